// A quick recording of a real X display with the simulated camera: the camera is drawn into the
// saved movie's pictures once, in its bubble, and nowhere else.
#include "media/media_time.h"
#include "platform/linux/x11_screen_stream.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_desktop.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_recording.h"
#include "recorder/recording_camera_source.h"
#include "recorder/recording_saver.h"
#include "recorder/screen_recording_source.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "x11_takes.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <mutex>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;

// One size serves the display, the recording target and the expected movie picture, so a point on
// the screen has the same coordinates in the picture.
constexpr QSize cameraScreen{640, 480};
constexpr QRgb background = 0xff808080;

class X11CameraRecordingTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession(cameraScreen); }
};

TEST_F(X11CameraRecordingTest, AQuickRecordingHasTheCameraDrawnOnceInItsPictures)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    platform::SimDesktop desktop(temporary.path());
    const std::unique_ptr<platform::Platform> system = desktop.makePlatform(platform::Bundle::main());
    const platform::ScopedPlatform installation(*system);

    // A plain grey display, so anything else in the pictures is the camera. The grey is
    // published as the desktop's picture, as a background setter does: a take that keeps a
    // window out (a notice shown while it starts) draws the desktop from it.
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    // Closing an X connection by default frees what was created on it, so this one stays open
    // until the recorder, declared later, is gone.
    const auto disconnect = qScopeGuard([&] { xcb_disconnect(connection); });
    ASSERT_TRUE(x11_takes::paintDesktop(connection, background));

    platform::SimCameras cameras(true);
    RecordingCameraFeed feed(cameras);
    platform::X11ScreenStream stream(session().display());
    platform::SimAudioCapture silence;
    platform::QtScheduler scheduler;
    const RecordingPrefs prefs = x11_takes::quickCameraPrefs(temporary.path());
    // The callbacks below capture the preferences, this mutex and the results by reference, so all
    // three are declared before the recorder and outlive it.
    std::mutex savedMutex;
    std::vector<RecordingSaver::Result> saved;
    LiveRecorder recorder(x11_takes::cameraTakeServices(
        temporary.path(), stream, silence, feed, scheduler, [&] { return prefs; },
        [&](const RecordingSaver::Result& result) {
            const std::lock_guard guard(savedMutex);
            saved.push_back(result);
        }));

    RecordingTarget target;
    target.kind = RecordingKind::screen;
    target.pixelWidth = cameraScreen.width();
    target.pixelHeight = cameraScreen.height();
    target.sourceName = QStringLiteral("Display");
    recorder.start(target);
    // Waiting for the end of `starting`, not for `recording`, lets a failed start show at the next
    // assertion instead of using up the whole timeout.
    ASSERT_TRUE(testing_support::waitUntil([&] { return recorder.phase() != Recorder::Phase::starting; }, 60s));
    ASSERT_EQ(recorder.phase(), Recorder::Phase::recording);
    EXPECT_TRUE(recorder.cameraActive());
    const double begun = media::hostSeconds();
    // The picture checked below is the one at 1.0 s; recording for 1.5 s leaves half a second to
    // spare.
    ASSERT_TRUE(testing_support::waitUntil([&] { return media::hostSeconds() >= begun + 1.5; }, 60s));
    recorder.stop();
    // An idle phase is not enough: the list of takes being saved must be empty too before the
    // results are read.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return recorder.phase() == Recorder::Phase::idle && recorder.saving().isEmpty(); }, 120s));
    // Held until the test returns, and released before the recorder is destroyed because it is
    // declared later.
    std::lock_guard guard(savedMutex);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_FALSE(saved.front().path.isEmpty()) << saved.front().why.toStdString();
    EXPECT_TRUE(saved.front().camera.isEmpty()) << "no camera movie kept beside: it is drawn in";

    const QImage picture = x11_takes::moviePicture(saved.front().path, 1.0);
    // A fatal check, since the pixel reads below need these bounds; a picture that could not be
    // read has an empty size and stops here too.
    ASSERT_EQ(picture.size(), cameraScreen);
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    // Saved ahead of the pixel checks, so the picture is there to look at when one fails.
    picture.save(testing_support::buildPath(u"screenshots/recorded_camera_quick.png"));
    const QRect bubble =
        RecordingCameraRecording::placement(cameraScreen, prefs.cameraLook).rect;
    EXPECT_FALSE(x11_takes::near(picture.pixel(bubble.center()), background))
        << "the camera in its bubble";
    // In a circle 100 pixels across, for example, this point is about 68 from the centre, well
    // beyond the radius of 50.
    EXPECT_TRUE(x11_takes::near(picture.pixel(bubble.topLeft() + QPoint(2, 2)), background))
        << "a circle leaves its corners to the screen";
    // Nothing but grey outside the bubble: the camera is drawn once.
    int elsewhere = 0;
    // Three pixels of margin on each side keep the bubble's blended edge out of the count.
    const QRect around = bubble.adjusted(-3, -3, 3, 3);
    // Every fourth pixel each way gives 160 x 120 samples, and a stray patch of 4 x 4 pixels or
    // more cannot fall between them.
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (!around.contains(x, y) && !x11_takes::near(picture.pixel(x, y), background))
                ++elsewhere;
    EXPECT_EQ(elsewhere, 0);
}

} // namespace
