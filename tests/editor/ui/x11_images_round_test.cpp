// An image overlay added and placed as a person does on a real X server (Xvfb with openbox): a
// picture file dragged from a file manager's window (a program of its own) and dropped on the
// editor's images row, then moved and resized by its corner on the preview, in an editor window
// of its own program; the screen pictured after each, and the saved project exported, its
// frames read back and one looked at.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using editor_testing::EditorPeer;

// Fields of the peer's "state" line.
enum Field { count, steps, selected, x, y, width, height, start, end };

double field(const QStringList& state, Field which)
{
    return state.value(int(which)).toDouble();
}

// How many pixels of `frame` lie near `colour`, and how many of those inside `box`.
std::pair<int, int> near(const QImage& frame, QColor colour, const QRect& box)
{
    int all = 0, inside = 0;
    for (int py = 0; py < frame.height(); ++py)
        for (int px = 0; px < frame.width(); ++px) {
            const QColor c = frame.pixelColor(px, py);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 60) {
                ++all;
                inside += box.adjusted(-2, -2, 2, 2).contains(px, py);
            }
        }
    return {all, inside};
}

class X11ImagesRound : public editor_testing::X11EditorTest<1280, 1024> {
protected:
    void TearDown() override
    {
        if (source_.state() != QProcess::NotRunning) {
            source_.kill();
            source_.waitForFinished();
        }
        X11EditorTest::TearDown();
    }

    // The file manager's window with `file` at the bottom of the screen; where its name is.
    std::optional<QPoint> showSource(const QString& file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session()->display()));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        source_.setProcessEnvironment(environment);
        source_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source_.start(testing_support::buildPath(u"bin/x11_file_source"), {file, QStringLiteral("40"), QStringLiteral("940")});
        std::optional<QPoint> at;
        testing_support::waitUntil(
            [&] {
                source_.waitForReadyRead(20);
                while (source_.canReadLine()) {
                    const QList<QByteArray> words = source_.readLine().trimmed().split(' ');
                    if (words.size() == 3 && words[0] == "source")
                        at = QPoint(words[1].toInt(), words[2].toInt());
                }
                return at || source_.state() == QProcess::NotRunning;
            },
            60s);
        return at;
    }

    QProcess source_;
};

TEST_F(X11ImagesRound, APictureDroppedOnTheRowMovedResizedAndExported)
{
    const QString package = editor_testing::makePackage(folder_.path(), "Pictured", 6, {}, 10);
    // The picture: orange over blue halves.
    const QString file = QDir(folder_.path()).filePath(QStringLiteral("Logo.png"));
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(QColor(255, 140, 0));
    for (int py = 50; py < 100; ++py)
        for (int px = 0; px < 200; ++px)
            logo.setPixelColor(px, py, QColor(30, 90, 220));
    ASSERT_TRUE(logo.save(file, "png"));
    const QString desk = QDir(folder_.path()).filePath(QStringLiteral("peer"));
    QDir().mkpath(desk);
    EditorPeer peer(*session(), testing_support::buildPath(u"bin/editor_images_peer"), desk, package);

    // Dragged from the file manager onto the images row: added there, selected.
    // Where the row stands once the timeline has laid it out.
    ASSERT_TRUE(peer.told(QStringLiteral("row"))) << "the timeline shows no images row";
    peer.settle(QStringLiteral("row"));
    const std::optional<QStringList> row = peer.told(QStringLiteral("row"));
    const std::optional<QPoint> source = showSource(file);
    ASSERT_TRUE(source) << "the file manager's window did not show";
    picture("x11-images-before");
    drag(peer, *source, EditorPeer::at(*row));
    std::optional<QStringList> state =
        peer.told(QStringLiteral("state"), [](const QStringList& w) { return field(w, count) == 1; }, 60s);
    picture("x11-images-dropped");
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString() << " / the file manager told: "
                       << source_.readAll().toStdString() << " / toast: "
                       << peer.told(QStringLiteral("toast"), {}, 1s).value_or(QStringList()).join(' ').toStdString();
    EXPECT_EQ(field(*state, selected), 1);
    EXPECT_NEAR(field(*state, end) - field(*state, start), 3, 0.05);
    EXPECT_LT(field(*state, start), 1.5);
    peer.settle(QStringLiteral("state"));

    // Moved on the preview, left and down: one step.
    const double steps0 = field(*peer.told(QStringLiteral("state")), steps);
    const QStringList placed = *peer.told(QStringLiteral("state"));
    const std::optional<QStringList> box = peer.told(QStringLiteral("box"));
    ASSERT_TRUE(box) << "no selected image on the preview";
    drag(peer, EditorPeer::at(*box), EditorPeer::at(*box) + QPoint(-80, 40));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return field(w, steps) == steps0 + 1; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    EXPECT_LT(field(*state, x), field(placed, x) - 0.05);
    EXPECT_GT(field(*state, y), field(placed, y) + 0.05);
    EXPECT_DOUBLE_EQ(field(*state, width), field(placed, width));
    peer.settle(QStringLiteral("state"));
    picture("x11-images-moved");

    // Its bottom right corner dragged outwards: larger, its ratio kept, one step more.
    peer.settle(QStringLiteral("corner"));
    const std::optional<QStringList> corner = peer.told(QStringLiteral("corner"));
    ASSERT_TRUE(corner);
    drag(peer, EditorPeer::at(*corner), EditorPeer::at(*corner) + QPoint(60, 30));
    state = peer.told(QStringLiteral("state"), [&](const QStringList& w) { return field(w, steps) == steps0 + 2; });
    ASSERT_TRUE(state) << peer.told(QStringLiteral("state"))->join(' ').toStdString();
    EXPECT_GT(field(*state, width), field(placed, width) * 1.2);
    EXPECT_NEAR(field(*state, width) / field(*state, height), field(placed, width) / field(placed, height), 0.01);
    peer.settle(QStringLiteral("state"));
    picture("x11-images-resized");

    // The saved project exported: the picture where it was put while it shows, gone after.
    const double shownWidth = field(*state, width);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QJsonArray items =
                editor_testing::readProject(package).edits.value("images").toObject().value("images").toArray();
            return items.size() == 1 && std::abs(items[0].toObject().value("width").toDouble() - shownWidth) < 1e-6;
        },
        30s))
        << "the project was not saved";
    std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    ASSERT_TRUE(model && model->isLoaded());
    const std::vector<RecordingImagePiece> pieces =
        RecordingImagePiece::pieces(RecordingImageOperations::track(*model).images, model->cut());
    ASSERT_EQ(pieces.size(), 1u);
    const double middle = (pieces[0].start + pieces[0].end) / 2;
    const QImage during = exportedGif(*model, QStringLiteral("shown"), 640, QStringLiteral("x11-images-"), middle);
    const QImage after = exportedGif(*model, QStringLiteral("after"), 640, QStringLiteral("x11-images-"), pieces[0].end + 1);
    ASSERT_FALSE(during.isNull());
    ASSERT_EQ(during.size(), after.size());
    const std::vector<RecordingImagePlacement> boxes = RecordingImageOperations::imageBoxes(*model, middle);
    ASSERT_EQ(boxes.size(), 1u);
    const double k = during.width() / model->canvasLayout()->size.width();
    const QRectF drawn(boxes[0].centre * k - QPointF(boxes[0].size.width(), boxes[0].size.height()) * k / 2,
                       boxes[0].size * k);
    // The orange top half, inside the overlay's box.
    const auto [orange, orangeInside] = near(during, QColor(255, 140, 0), drawn.toAlignedRect());
    EXPECT_GT(orange, int(drawn.width() * drawn.height() / 4));
    EXPECT_GT(orangeInside, orange * 9 / 10);
    EXPECT_LT(near(after, QColor(255, 140, 0), drawn.toAlignedRect()).first, 20);
}

} // namespace
