// Records a take of a real X server's display for editing, kept apart from the editor's
// headers (the recorder's and the editor's types share names).
#include "editor/ui/x11_pointer_take.h"

#include "core/recording_key_feed.h"
#include "media/media_time.h"
#include "platform/event_tap_port.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_screen_stream.h"
#include "platform/platform.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_windows.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_source.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_saver.h"
#include "recorder/screen_recording_source.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace x11_pointer_take {

// Records the whole display for editing while `act` moves the pointer and clicks; the
// project package made.
QString record(const QByteArray& display, const QString& folder, QSize screen, const std::function<void()>& act,
               Recorded recorded)
{
    // The locals from here to `recorder` are reached by its services through references, so they
    // have to be declared before it: C++ destroys locals in reverse order, and the recorder must
    // go first.
    platform::SimCameras cameras(true);
    RecordingCameraFeed feed(cameras);
    platform::X11ScreenStream stream(display);
    platform::SimAudioCapture silence;
    platform::QtScheduler scheduler;
    platform::X11Pointer pointer(display);
    // The checks in this function are EXPECT ones because gtest's ASSERT returns without a value,
    // which a function returning QString can't do. A failed check is therefore reported and the
    // run goes on.
    EXPECT_TRUE(pointer.isAvailable());
    RecordingPrefs prefs;
    // Finished projects and takes in progress both stay under the caller's `folder`.
    prefs.folder = QDir(folder).filePath(QStringLiteral("Movies"));
    prefs.sounds = prefs.microphone = prefs.systemAudio = false;
    prefs.style = RecordingStyle::edit;
    prefs.fps = prefs.editFps = 30;
    prefs.pointerSeparate = true;
    prefs.recordKeys = recorded.keys;
    prefs.afterQuick = RecordingAfterQuick::nothing;
    prefs.camera = recorded.camera;
    prefs.autoZoom = recorded.clickZooms;
    QString package;
    LiveRecorder::Services services;
    services.scheduler = &scheduler;
    // The lambda returns by value, so each call hands out a fresh copy of `prefs`.
    services.prefs = [&prefs] { return prefs; };
    services.freeSpace = [](const QString& path) { return RecordingSpace::free(path); };
    services.inProgressFolder = QDir(folder).filePath(QStringLiteral("Recordings in progress"));
    services.sources = [&](const RecordingTarget& target, const RecordingPrefs&, const RecordingStyleRules& rules,
                           bool) {
        ScreenRecordingSource::Desktop desktop{stream, silence, {}, {}, {}, {}, QString(), {}};
        LiveRecorder::Sources sources;
        sources.screen = std::make_shared<ScreenRecordingSource>(desktop, target, rules.fps, rules.cursorInVideo,
                                                                 false, QStringList(), QStringList(), true);
        return sources;
    };
    services.camera.camera = RecordingCameraStart::sourcesOf(feed);
    services.save = [&package](const QString& take, const RecordingPrefs& chosen) {
        // This is where the function's result comes from: the recorder calls the service with the
        // finished take, and the built path is kept in `package` for the return at the end.
        const RecordingProjectBuilder::Result built = RecordingProjectBuilder::build(take, chosen);
        // The take's folder is gone before the test looks at the disk.
        if (built.removed.valid())
            built.removed.wait();
        package = built.path;
        // The reason is passed on only when the path is empty, that is, when no project was built.
        return LiveRecorder::Saved{built.path, built.path.isEmpty() ? built.why : QString(), true, {}, {}};
    };
    services.pointerLocation = [&pointer] { return pointer.location(); };
    services.pointerButtons = [&pointer] { return pointer.pressedButtons(); };
    services.cursorPicture = [&pointer] { return pointer.cursorPicture(); };
    services.hostNow = [] { return media::hostSeconds(); };
    services.quit = [] {};
    LiveRecorder recorder(services);
    // The keys as the shell's tap sees them, handed to the key feed the recording listens to.
    std::unique_ptr<platform::X11EventStream> events;
    // Declared after `events`, which creates it, so the tap is destroyed before its stream.
    std::unique_ptr<platform::EventTapPort> tap;
    if (recorded.keys) {
        events = std::make_unique<platform::X11EventStream>(display);
        EXPECT_TRUE(events->isAvailable());
        tap = events->createTap(QStringLiteral("take keys"),
                                platform::eventMaskBit(platform::InputEventType::keyDown) |
                                    platform::eventMaskBit(platform::InputEventType::keyUp),
                                [](platform::InputEventType type, platform::InputEvent& event) {
                                    RecordingKeyFeed::shared().pressed(type, event);
                                    // Returning the same event hands it back unchanged.
                                    return &event;
                                });
        EXPECT_TRUE(tap);
    }

    // The simulated desktop's displays stand for the X server's: the recorded one is its screen,
    // a point a pixel, with cursor pictures at two pixels a point.
    if (auto* displays = dynamic_cast<platform::SimDisplays*>(&platform::Platform::current().displays())) {
        // With displays of another type the cast gives null and this whole block is skipped.
        platform::Display recordedDisplay;
        recordedDisplay.frame = QRectF(QPointF(0, 0), QSizeF(screen));
        recordedDisplay.number = 0;
        recordedDisplay.scale = 2;
        displays->setScreens({recordedDisplay});
    }
    RecordingTarget whole;
    whole.kind = RecordingKind::screen;
    // The size in pixels is the screen's own, not multiplied by the scale of 2 set above: a 1280
    // by 1024 screen is recorded as 1280 by 1024.
    whole.pixelWidth = screen.width();
    whole.pixelHeight = screen.height();
    whole.sourceName = QStringLiteral("Display");
    recorder.start(whole);
    EXPECT_TRUE(testing_support::waitUntil([&] { return recorder.phase() != Recorder::Phase::starting; }, 60s));
    // The wait above ends on any phase other than starting, including a start that failed, so the
    // phase reached is checked separately.
    EXPECT_EQ(recorder.phase(), Recorder::Phase::recording);
    // Runs on this thread between start and stop, so the time it takes sets the take's length. An
    // ASSERT failing inside it leaves only `act`, and the recorder is still stopped.
    act();
    recorder.stop();
    // Stopping is not the end: `package` is filled by the save service, so both the idle phase and
    // an empty list of savings are awaited.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return recorder.phase() == Recorder::Phase::idle && recorder.saving().isEmpty(); }, 120s));
    // Still empty if the build gave no path or nothing was saved in time; callers check for that.
    return package;
}


} // namespace x11_pointer_take
