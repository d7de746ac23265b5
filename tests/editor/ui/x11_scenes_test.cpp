// Scenes on a take recorded on a real X server (Xvfb with openbox) with the simulated camera:
// the editor, a program of its own on the display, opens the project; a scene is drawn across
// its scenes row with the pointer through XTest, more scenes switch the layout, and the frames
// exported from the saved project show each layout.
#include "editor/editor_packages.h"
#include "editor/export/x11_editor_test.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/scenes/recording_scene_operations.h"
#include "editor/ui/x11_pointer_take.h"
#include "media/media_time.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;
namespace ops = RecordingSceneOperations;
using Layout = RecordingSceneLayout;

constexpr QSize sceneScreen{1280, 800};
constexpr QRgb windowColour = 0xffc03030;

// The recorded red window's pixels, and the camera's dark blue field (its moving orange bar,
// about a third of its width, is neither, and may stand anywhere in the picture).
bool screenPixel(QRgb p)
{
    return qRed(p) > 140 && qBlue(p) < 90;
}
bool cameraPixel(QRgb p)
{
    return qBlue(p) > qRed(p) + 20;
}

// The share of a part of a picture whose pixels pass `test`.
template <typename Test>
double shareOf(const QImage& picture, QRect area, Test test)
{
    int passed = 0, n = 0;
    area &= picture.rect();
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            passed += test(picture.pixel(x, y)) ? 1 : 0;
            ++n;
        }
    return double(passed) / std::max(n, 1);
}

// The camera shows in a part once its blue field covers a good share of it; the screen alone
// once nearly all of the part is the red window and none of it the camera.
bool cameraIn(const QImage& picture, QRect area)
{
    return shareOf(picture, area, cameraPixel) > 0.3;
}
bool screenAloneIn(const QImage& picture, QRect area)
{
    return shareOf(picture, area, screenPixel) > 0.9 && shareOf(picture, area, cameraPixel) < 0.01;
}

// What a part shows, for a failure's message.
std::string sharesIn(const QImage& picture, QRect area)
{
    return "screen " + std::to_string(shareOf(picture, area, screenPixel)) + ", camera " +
           std::to_string(shareOf(picture, area, cameraPixel));
}

// Records `seconds` of the display, with the simulated camera beside it.
class X11Scenes : public editor_testing::X11EditorTest<1280, 800> {
protected:
    QString recordTake(double seconds)
    {
        return x11_pointer_take::record(session()->display(), folder_.path(), sceneScreen, [seconds] {
            const double until = media::hostSeconds() + seconds;
            EXPECT_TRUE(testing_support::waitUntil([&] { return media::hostSeconds() >= until; }, 90s));
        }, {.camera = true});
    }
    QImage exportedFrame(const RecordingEditorModel& model, double time, const char* name)
    {
        return exportedGif(model, QString::fromLatin1(name), 640, QString(), time).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(X11Scenes, ScenesDrawnOnTheRowSwitchTheLayoutOfTheExportedFrames)
{
    const xcb_window_t window =
        testing_support::mapPlainWindow(connection_, screen_, QRect(QPoint(0, 0), sceneScreen), windowColour);
    const QString package = recordTake(5);
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
    ASSERT_FALSE(package.isEmpty());

    // The editor in a program of its own on the display, its scenes row on the timeline.
    const QString shots = testing_support::buildPath(u"screenshots");
    QDir().mkpath(shots);
    QFile::remove(QDir(shots).filePath("scenes_x11_editor.png"));
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(testing_support::buildPath(u"bin/x11_scenes_peer"), {QString::fromLatin1(session()->display()), package, shots});
    ASSERT_TRUE(peer.waitForStarted(5000));
    const auto closePeer = qScopeGuard([&] {
        peer.closeWriteChannel();
        if (!peer.waitForFinished(5000))
            peer.kill();
    });
    QList<QByteArray> said;
    const auto heard = [&](const QByteArray& start) -> std::optional<QByteArray> {
        while (peer.canReadLine())
            said.push_back(peer.readLine().trimmed());
        for (auto line = said.rbegin(); line != said.rend(); ++line)
            if (line->startsWith(start))
                return *line;
        peer.waitForReadyRead(100);
        return std::nullopt;
    };
    std::optional<QByteArray> row;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (row = heard("row ")).has_value(); }, 60s))
        << "the timeline shows no scenes row";
    const QList<QByteArray> place = row->split(' ');
    ASSERT_EQ(place.size(), 4);
    const QPoint zero(place[1].toInt(), place[2].toInt());
    const double pps = place[3].toDouble();
    ASSERT_GT(pps, 0);

    // A drag across the empty row from 0.5 s to 1.8 s, as a person does it.
    const auto at = [&](double time) { return zero + QPoint(int(std::lround(time * pps)), 0); };
    fake(XCB_MOTION_NOTIFY, 0, at(0.5));
    fake(XCB_BUTTON_PRESS, 1);
    for (int i = 1; i <= 10; ++i)
        fake(XCB_MOTION_NOTIFY, 0, at(0.5 + 1.3 * i / 10));
    fake(XCB_BUTTON_RELEASE, 1);
    std::optional<QByteArray> drawn;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (drawn = heard("scenes 1 ")).has_value(); }, 30s))
        << "no scene was drawn; heard: " << said.join(" | ").toStdString();
    const QList<QByteArray> scene = drawn->split(' ');
    EXPECT_NEAR(scene[2].toDouble(), 0.5, 2 / pps + 0.01);
    EXPECT_NEAR(scene[3].toDouble(), 1.8, 2 / pps + 0.01);
    EXPECT_EQ(scene[4], "cameraOnly");

    // Two more scenes switch to the screen alone, then side by side; all change at once.
    peer.write("switch\n");
    std::optional<QByteArray> saved;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (saved = heard("saved")).has_value(); }, 30s));
    EXPECT_EQ(*saved, "saved 1");
    EXPECT_TRUE(testing_support::waitUntil([&] { return heard("shot").has_value(); }, 60s))
        << "the preview showed no picture";

    // The frames as exported from the saved project: camera only fills the canvas with the
    // camera; the screen alone shows no camera, not even in a corner; side by side shows both;
    // outside the scenes the screen.
    const std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(package);
    ASSERT_TRUE(model->isLoaded());
    ASSERT_EQ(ops::track(*model).scenes.size(), 3u);
    const QImage cameraOnly = exportedFrame(*model, 1.2, "scenes-export-camera-only");
    ASSERT_FALSE(cameraOnly.isNull());
    const QRect whole = cameraOnly.rect();
    const QRect middle(whole.width() / 3, whole.height() / 3, whole.width() / 3, whole.height() / 3);
    EXPECT_TRUE(cameraIn(cameraOnly, middle)) << sharesIn(cameraOnly, middle);

    const QImage screenOnly = exportedFrame(*model, 2.7, "scenes-export-screen-only");
    for (const QRect& part : {middle, QRect(whole.width() * 3 / 4, whole.height() * 3 / 4, whole.width() / 8,
                                            whole.height() / 8)})
        EXPECT_TRUE(screenAloneIn(screenOnly, part)) << sharesIn(screenOnly, part);

    // Each side's panel, whichever side the camera takes.
    const QImage sideBySide = exportedFrame(*model, 4.0, "scenes-export-side-by-side");
    const QRect left(whole.width() / 32, whole.height() * 2 / 5, whole.width() / 4, whole.height() / 5);
    const QRect right(whole.width() * 23 / 32, whole.height() * 2 / 5, whole.width() / 4, whole.height() / 5);
    EXPECT_TRUE((screenAloneIn(sideBySide, left) && cameraIn(sideBySide, right)) ||
                (cameraIn(sideBySide, left) && screenAloneIn(sideBySide, right)))
        << sharesIn(sideBySide, left) << " | " << sharesIn(sideBySide, right);

    const QImage outside = exportedFrame(*model, 0.2, "scenes-export-outside");
    EXPECT_TRUE(screenAloneIn(outside, middle)) << sharesIn(outside, middle);
}

} // namespace
