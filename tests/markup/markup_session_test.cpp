/*
 * Opens markup sessions on a picture in a scratch folder, changes the model and closes it, then
 * checks the returned flags against what really reached the disk, the pasteboard, the library and
 * the system log. The fixture puts a plain history picture on disk before each test body, and the
 * path of the editable document is derived from that picture's path. Several tests close more than
 * one session against the same fixture, so files, reload counts and pasteboard contents carry over
 * from step to step and the order of the steps matters.
 */
#include "core/capture_library.h"
#include "markup/markup_session.h"
#include "markup/snap_document.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_system_log.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

struct SessionCountingLibrary final : CaptureLibrary {
    void reload() override { ++reloads; }
    int reloads = 0;
};

namespace {

// Tests pass a size other than 400 by 300 when they need to tell the caller's picture from the
// stored one.
QImage sessionPicture(int width = 400, int height = 300)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    return picture;
}

// The top edge runs from x 10 to 60 at y 10, so the pixel (35, 10) lies in the middle of it; the
// copy check samples that point.
Annotation sessionBox()
{
    Annotation box;
    box.kind = AnnotationKind::rectangle;
    box.points = {{10, 10}, {60, 40}};
    box.color = Qt::red;
    return box;
}

} // namespace

class MarkupSessionTest : public testing_support::SimDesktopTest {
protected:
    MarkupSessionTest() : history_(QDir(root()).filePath(QStringLiteral("20250101-120000-000.png")))
    {
        sessionPicture().save(history_);
    }

    // Holds pointers into the fixture, so the simulated pasteboard and the counter show exactly
    // what a close did.
    MarkupSession::Delivery delivery(bool copy) { return {&pasteboard_, &library_, copy}; }
    // Writes a document beside the history picture as delivery would.
    void writeDocument(const QList<Annotation>& annotations, const Framing& framing = {})
    {
        SnapDocument document;
        document.picture = sessionPicture();
        document.annotations = annotations;
        document.framing = framing;
        // A failed assertion here leaves this helper but not the calling test, which then goes on
        // without a document.
        ASSERT_TRUE(SnapDocument::writeFile(documentPath(), *document.encode()));
    }
    QString documentPath() const { return SnapDocument::pathFor(history_); }
    QDateTime written(const QString& path) const { return QFileInfo(path).lastModified(); }

    QString history_;
    platform::SimPasteboard pasteboard_;
    SessionCountingLibrary library_;
};

TEST(MarkupSessionGeometry, ContentSizeFitsTheScreenAboveItsMinimum)
{
    struct Case {
        QSize picture;
        std::optional<QRectF> frame;
        QSizeF expected;
    };
    // The first two rows share a screen and differ in picture size; the last has no screen at all.
    // The 400 by 300 picture still expects 1100 by 480, so the content does not shrink to a small
    // picture.
    const Case cases[] = {
        {{2880, 1800}, QRectF(0, 0, 1440, 900), {1100, 720}},
        {{400, 300}, QRectF(0, 0, 1440, 900), {1100, 480}},
        {{5000, 1000}, std::nullopt, {1120, 480}},
    };
    for (const Case& c : cases) {
        const QSizeF size = MarkupSession::contentSize(c.picture, c.frame);
        EXPECT_NEAR(size.width(), c.expected.width(), 0.5) << c.picture.width();
        EXPECT_NEAR(size.height(), c.expected.height(), 0.5) << c.picture.width();
    }
}

TEST_F(MarkupSessionTest, OpensFromTheDocumentWhenItReads)
{
    Framing framing;
    framing.padding = 0.1;
    writeDocument({sessionBox()}, framing);
    // The picture handed in is 1200 by 900 and the document's is 400 by 300, so the size below
    // shows which of them was used.
    const auto model = MarkupSession::open(sessionPicture(1200, 900), history_);
    EXPECT_EQ(model->size(), QSize(400, 300));
    EXPECT_EQ(model->annotations().size(), 1);
    EXPECT_EQ(model->framing(), framing);
    EXPECT_TRUE(model->loadedDocument());
    EXPECT_FALSE(model->isEdited());
    EXPECT_EQ(model->historyPath(), history_);

    // A damaged document, or none: the picture alone.
    QFile damaged(documentPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("bplist00 and then nothing");
    damaged.close();
    // With the document unreadable the size comes from the argument, and so does the default
    // width: 3000 pixels across expects 10, 600 across expects 3.
    const auto plain = MarkupSession::open(sessionPicture(3000, 100), history_);
    EXPECT_EQ(plain->size(), QSize(3000, 100));
    EXPECT_TRUE(plain->annotations().isEmpty());
    EXPECT_EQ(plain->width(), 10);
    EXPECT_EQ(MarkupSession::open(sessionPicture(600, 100), std::nullopt)->width(), 3);
}

TEST_F(MarkupSessionTest, CloseWritesOnlyWhatWasEdited)
{
    // Unedited: nothing written, reloaded or copied, even with copying on.
    const QDateTime before = written(history_);
    auto fresh = MarkupSession::open(sessionPicture(), history_);
    fresh->add(sessionBox());
    // The first deletion covers an add that leaves the new box selected, the explicit selection
    // and second deletion one that does not. Either way the model must end up empty.
    fresh->deleteSelection();
    fresh->setSelection(0);
    fresh->deleteSelection();
    ASSERT_TRUE(fresh->annotations().isEmpty());
    // Without a loaded document, a model whose annotations are all gone again counts as unedited,
    // although it was changed on the way.
    auto closed = MarkupSession::close(*fresh, delivery(true));
    EXPECT_FALSE(closed.picture || closed.document || closed.copied);
    EXPECT_EQ(library_.reloads, 0);
    EXPECT_FALSE(QFile::exists(documentPath()));
    EXPECT_EQ(written(history_), before);
    EXPECT_EQ(pasteboard_.changeCount(), 0);

    // Edited without a history picture: copied only when asked, no file.
    auto loose = MarkupSession::open(sessionPicture(), std::nullopt);
    loose->add(sessionBox());
    closed = MarkupSession::close(*loose, delivery(false));
    EXPECT_FALSE(closed.picture || closed.document || closed.copied);
    // The same model is closed a second time, so closing must leave its annotations in place.
    closed = MarkupSession::close(*loose, delivery(true));
    EXPECT_TRUE(closed.copied);
    EXPECT_FALSE(closed.picture || closed.document);
    const QImage copied = QImage::fromData(*pasteboard_.data(QStringLiteral("image/png")));
    EXPECT_EQ(copied.pixelColor(35, 10), QColor(Qt::red));

    // Edited with a history picture: the framed picture over it and the document beside it.
    auto edited = MarkupSession::open(sessionPicture(), history_);
    edited->add(sessionBox());
    Framing framing;
    framing.background.kind = Framing::Background::Kind::color;
    // Components run from 0 to 1 in the order red, green, blue, alpha: opaque blue, which the
    // corner pixel of the saved picture must show.
    framing.background.color = {0, 0, 1, 1};
    framing.padding = 0.1;
    edited->setFraming(framing);
    closed = MarkupSession::close(*edited, delivery(false));
    EXPECT_TRUE(closed.picture && closed.document);
    EXPECT_FALSE(closed.copied);
    // The counter runs for the whole test, so 1 also proves that the two closes without a history
    // picture reloaded nothing.
    EXPECT_EQ(library_.reloads, 1);
    const QImage framed(history_);
    EXPECT_GT(framed.width(), 400);
    EXPECT_EQ(framed.pixelColor(1, 1), QColor(Qt::blue));
    const auto document = SnapDocument::read(documentPath());
    ASSERT_TRUE(document);
    // The document keeps the bare 400 by 300 picture while the history file holds the framed one.
    // Storing the framed picture here would apply the frame twice on reopening.
    EXPECT_EQ(document->picture.size(), QSize(400, 300));
    EXPECT_EQ(document->annotations.size(), 1);
    EXPECT_EQ(document->framing, framing);
}

TEST_F(MarkupSessionTest, AReopenedDocumentIsEditedByAnyChange)
{
    writeDocument({sessionBox()});
    auto looked = MarkupSession::open(sessionPicture(), history_);
    EXPECT_FALSE(MarkupSession::close(*looked, delivery(true)).document);

    // Adding and deleting again counts for a document.
    auto changed = MarkupSession::open(sessionPicture(), history_);
    changed->add(sessionBox());
    // Index 0 is the box from the document, so the added one is at 1.
    changed->setSelection(1);
    changed->deleteSelection();
    ASSERT_TRUE(changed->isEdited());
    const auto closed = MarkupSession::close(*changed, delivery(false));
    EXPECT_TRUE(closed.picture && closed.document);

    // A text still being typed is written with the rest.
    auto typing = MarkupSession::open(sessionPicture(), history_);
    // The text is never committed by the test; closing has to take it in before it decides what to
    // write.
    typing->startNewText({20, 20, 200, 40});
    TextAttributes font;
    font.font = TextFont::system(20);
    typing->setEditingText(RichText::plain(QStringLiteral("typed"), font));
    EXPECT_TRUE(MarkupSession::close(*typing, delivery(false)).document);
    const auto document = SnapDocument::read(documentPath());
    ASSERT_TRUE(document);
    // The previous close saved the document with its one original box, so the typed text comes
    // second.
    ASSERT_EQ(document->annotations.size(), 2);
    EXPECT_EQ(document->annotations[1].text.text, QStringLiteral("typed"));
}

TEST_F(MarkupSessionTest, AFailedDocumentWriteIsLoggedAndLeavesThePictureWritten)
{
    // A folder where the document would go: it cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(documentPath()));
    auto model = MarkupSession::open(sessionPicture(), history_);
    model->add(sessionBox());
    const auto closed = MarkupSession::close(*model, delivery(false));
    // The two flags are independent: a failed document does not undo or hide the written picture.
    EXPECT_TRUE(closed.picture);
    EXPECT_FALSE(closed.document);
    const QStringList errors = desktop().systemLog().errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Snap document not saved: ")))
        << errors.first().toStdString();
    EXPECT_TRUE(QFileInfo(documentPath()).isDir());
}
