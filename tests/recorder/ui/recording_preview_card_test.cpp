// The preview card of a saved video: what it shows, where, that it stays out of recordings, and
// its actions on the file; and the program's own windows as the recorder tells them.
#include "platform/pasteboard.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "recorder/recording_own_window.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_reveal.h"
#include "recorder/ui/recording_preview_card.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class RecordingPreviewCardTest : public testing_support::SimDesktopTest {
protected:
    ~RecordingPreviewCardTest() override
    {
        if (RecordingPreviewCard* card = RecordingPreviewCard::shown())
            delete card;
        RecordingPreview::setPresenter(nullptr);
    }
    RecordingPreview saved(const QString& name)
    {
        QImage picture(256, 144, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        return {QDir(root()).filePath(name), picture, QStringLiteral("Video saved"), std::nullopt,
                true};
    }
    // Waits until the card is gone (closed cards delete themselves later).
    static bool gone(const QPointer<RecordingPreviewCard>& card)
    {
        return testing_support::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !card;
        });
    }
};

TEST_F(RecordingPreviewCardTest, TheCardShowsTheVideoInTheLowerRightCornerOutOfRecordings)
{
    RecordingPreviewCard::install();
    ASSERT_TRUE(RecordingPreview::show(saved(QStringLiteral("Recording 1.mp4"))));
    QPointer<RecordingPreviewCard> card = RecordingPreviewCard::shown();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    QStringList texts;
    const QList<QLabel*> labels = card->findChildren<QLabel*>();
    bool pictured = false;
    for (const QLabel* label : labels) {
        texts << label->text();
        pictured = pictured || (label->isVisible() && label->pixmap().size() == QSize(256, 144));
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Video saved")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Recording 1.mp4")));
    EXPECT_TRUE(pictured);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(card->frameGeometry().right(), available.right() - RecordingPreviewCard::margin);
    EXPECT_EQ(card->frameGeometry().bottom(), available.bottom() - RecordingPreviewCard::margin);
    // A picture of the card, to look at.
    const QDir folder(QStringLiteral(TAVELIN_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(card->grab().save(folder.filePath(QStringLiteral("recording_preview_card.png"))));

    ASSERT_TRUE(card->windowHandle());
    const quint32 number = quint32(card->windowHandle()->winId());
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(number));
    EXPECT_TRUE(RecordingOwnWindow::ids().contains(number));

    // A newer card replaces it, and the old one leaves the register.
    RecordingPreview second = saved(QStringLiteral("Recording 2.mp4"));
    second.thumbnail.reset();
    ASSERT_TRUE(RecordingPreview::show(second));
    EXPECT_TRUE(gone(card));
    EXPECT_FALSE(RecordingPrivacy::hiddenWindows().contains(number));
    ASSERT_TRUE(RecordingPreviewCard::shown());
    EXPECT_EQ(RecordingPreviewCard::shown()->preview().path, second.path);
}

TEST_F(RecordingPreviewCardTest, EachActionWorksOnTheVideoAndClosesTheCard)
{
    struct Case {
        const char* name;
        QPushButton* (RecordingPreviewCard::*button)() const;
        std::function<bool(const QString& path)> done;
    };
    const std::vector<Case> cases{
        {"open", &RecordingPreviewCard::openButton,
         [&](const QString& path) { return desktop().workspace().openedFiles().contains(path); }},
        {"show in folder", &RecordingPreviewCard::revealButton,
         [&](const QString& path) {
             return !RecordingReveal::busy() && desktop().workspace().revealed().contains(path);
         }},
        {"copy", &RecordingPreviewCard::copyButton,
         [&](const QString& path) {
             return platform().pasteboard().data(QStringLiteral("text/uri-list")) ==
                    QUrl::fromLocalFile(path).toEncoded() + "\r\n";
         }},
        {"close", &RecordingPreviewCard::closeButton, [](const QString&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingPreview preview = saved(QStringLiteral("%1.mp4").arg(QLatin1String(c.name)));
        QPointer<RecordingPreviewCard> card = RecordingPreviewCard::present(preview);
        QTest::mouseClick((card->*c.button)(), Qt::LeftButton);
        EXPECT_TRUE(testing_support::waitUntil([&] { return c.done(preview.path); }));
        EXPECT_TRUE(gone(card));
        EXPECT_FALSE(RecordingPreviewCard::shown());
    }
    EXPECT_EQ(desktop().workspace().openedFiles().size(), 1);
    EXPECT_EQ(desktop().workspace().revealed().size(), 1);
}

TEST_F(RecordingPreviewCardTest, OnlyWindowsThatExistAreTheProgramsOwn)
{
    const QSet<quint32> before = RecordingOwnWindow::ids();
    QWindow unmade;
    EXPECT_EQ(RecordingOwnWindow::ids(), before);
    QWindow made;
    made.create();
    const QSet<quint32> after = RecordingOwnWindow::ids();
    EXPECT_EQ(after, before + QSet<quint32>{quint32(made.winId())});
}

// Where the card stands on displays whose work area is not at the origin.
TEST(RecordingPreviewCardPlacement, TheLowerRightCornerOfTheWorkAreaLessTheMargin)
{
    EXPECT_EQ(RecordingPreviewCard::placement({0, 0, 1920, 1040}, {300, 200}),
              QPoint(1920 - 16 - 300, 1040 - 16 - 200));
    EXPECT_EQ(RecordingPreviewCard::placement({1920, 30, 1280, 994}, {300, 200}),
              QPoint(1920 + 1280 - 16 - 300, 30 + 994 - 16 - 200));
}

} // namespace
