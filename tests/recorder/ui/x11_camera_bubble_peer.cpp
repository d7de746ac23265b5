// The live camera bubble and a quick recording on a real display, for the x11 test beside it:
// the simulated camera (a moving pattern), the recorder recording the X server's screen, and
// the bubble's controller as the recorder's set-up shows it. It says on its standard output
// "bubble <x> <y> <width> <height>" (the window system's points) each time the bubble changes,
// and "saved <path>" once a recording is saved. On its standard input, "record <x> <y> <width>
// <height>" records that area of the display for 1.5 seconds; "cover" puts a green window over
// the whole display, as the pre-recording overlay does, has the bubble decide again and says
// "covered <width> <height>".
#include "platform/linux/qt_displays.h"
#include "platform/linux/x11_screen_stream.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_desktop.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/ui/recording_camera_bubble.h"
#include "recorder/x11_takes.h"
#include "support/peer_input.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Ends the line and flushes at once: standard output to a pipe is buffered in blocks, so without
// the flush the test would wait for a line still held in this process.
void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// Only the displays and the screen pictures come from the X server; the camera, the sound and the
// other desktop services are simulated. Locals are destroyed in reverse order, so the controller
// goes before the recorder, and the recorder before the stream, feed and scheduler it was built
// with.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: x11_camera_bubble_peer <display>\n");
        return 2;
    }
    const QByteArray display = argv[1];
    // Both variables must be set before QApplication is constructed, since it picks its platform
    // plugin and connects to the display there.
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    platform::SimDesktop desktop(folder.path(), platform::SimDesktop::Time::real);
    platform::Platform::Services services = desktop.services(
        platform::Bundle::forProgramName(QStringLiteral("x11_camera_bubble_peer")));
    // Replaced before the services are moved into the platform, so the bubble is placed on the X
    // server's screens rather than on simulated ones.
    services.displays = std::make_shared<platform::QtDisplays>();
    platform::Platform system(std::move(services));
    platform::ScopedPlatform installation(system);

    platform::SimCameras cameras(true);
    RecordingCameraFeed feed(cameras);
    platform::X11ScreenStream stream(display);
    platform::SimAudioCapture silence;
    platform::QtScheduler scheduler;
    // The one copy of the preferences: the recorder, the bubble and the saved-movie watch read it
    // by reference, so an edit through editPrefs is seen at their next read.
    RecordingPrefs prefs = x11_takes::quickCameraPrefs(folder.path());
    LiveRecorder recorder(x11_takes::cameraTakeServices(folder.path(), stream, silence, feed,
                                                        scheduler, [&] { return prefs; }, {}));

    RecordingCameraBubbleController::Services bubble;
    bubble.scheduler = &scheduler;
    bubble.defaults = &system.defaults();
    bubble.prefs = [&] { return prefs; };
    bubble.editPrefs = [&](const std::function<void(RecordingPrefs&)>& change) { change(prefs); };
    bubble.taskbar = [] {
        BarPrefs none;
        none.enabled = false;
        return none;
    };
    // Worked out afresh at each call. The set-up counts as showing throughout, though no panel is
    // opened here. While the recorder starts, recorderBusy and starting are both true, since busy
    // means any phase but idle.
    bubble.state = [&] {
        RecordingCameraBubbleRules::State state;
        state.cameraOn = prefs.camera;
        state.setUpShowing = true;
        state.recorderBusy = recorder.phase() != Recorder::Phase::idle;
        state.starting = recorder.phase() == Recorder::Phase::starting;
        state.cameraActive = recorder.cameraActive();
        return state;
    };
    bubble.recordedDisplay = [&]() -> std::optional<quint32> {
        if (recorder.target())
            return recorder.target()->displayID;
        return std::nullopt;
    };
    bubble.nearScreen = [] { return RecordingDisplays::underPointer(); };
    bubble.screens = [&] { return system.displays().screens(); };
    bubble.cameras = &feed;
    bubble.device = [] { return QByteArray("sim-camera-0"); };
    // The recorder is told first, and also when there is no frame, so it learns that the bubble
    // went away; only a shown bubble is reported. On the test's 640 by 480 display the first line
    // is "bubble 24 256 200 200", with y counted from the top.
    bubble.bubbleChanged = [&](std::optional<QRectF> frame, const RecordingCameraLook& look) {
        recorder.setCameraBubble(frame, look);
        if (!frame)
            return;
        const QRect shown = RecordingDisplays::flipped(*frame).toRect();
        say(QStringLiteral("bubble %1 %2 %3 %4")
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height())
                .toUtf8());
    };
    RecordingCameraBubbleController controller(bubble);
    // The state and the recorded display are read from the recorder, so the controller has to ask
    // again whenever it changes.
    QObject::connect(&recorder, &LiveRecorder::changed, &controller, [&] { controller.refresh(); });

    // The recorder can report several changes during one recording; this flag lets only the first
    // of them start the stop timer. The 1.5 seconds therefore run from the first change seen in
    // the recording phase, not from the command.
    bool stopping = false;
    QObject::connect(&recorder, &LiveRecorder::changed, &recorder, [&] {
        if (recorder.phase() == Recorder::Phase::recording && !stopping) {
            stopping = true;
            QTimer::singleShot(1500, &recorder, [&] { recorder.stop(); });
        }
        // Cleared only when the recorder is idle and nothing is left to save, so that the next
        // recording gets a stop timer of its own.
        if (stopping && recorder.phase() == Recorder::Phase::idle && recorder.saving().isEmpty())
            stopping = false;
    });

    // Held outside the input handler so that the window stays up after the handler returns; a
    // second "cover" replaces it.
    std::unique_ptr<QWidget> cover;
    const auto input = testing_support::followInputLines([&](const QList<QByteArray>& words) {
        if (words.size() == 1 && words[0] == "cover") {
            // Bypassing the window manager keeps it from moving, resizing or framing the window,
            // which has to fill the display exactly.
            cover = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                           Qt::WindowStaysOnTopHint |
                                                           Qt::BypassWindowManagerHint);
            cover->setPalette(QPalette(QColor(0, 255, 0)));
            cover->setAutoFillBackground(true);
            cover->setGeometry(
                RecordingDisplays::flipped(system.displays().screens().first().frame).toRect());
            cover->show();
            cover->raise();
            // As the set-up does once what is on screen settled.
            QTimer::singleShot(0, &controller, [&] {
                // Refreshed before the answer is written, so the controller has already decided
                // again when the test reads "covered".
                controller.refresh();
                say("covered " + QByteArray::number(cover->width()) + " " +
                    QByteArray::number(cover->height()));
            });
            return;
        }
        // Lines of another shape are dropped without an answer.
        if (words.size() != 5 || words[0] != "record")
            return;
        const platform::Display screen = system.displays().screens().first();
        RecordingTarget target;
        target.kind = RecordingKind::area;
        target.displayID = screen.number.value_or(system.displays().mainDisplayID());
        target.area = QRectF(words[1].toDouble(), words[2].toDouble(), words[3].toDouble(),
                             words[4].toDouble());
        // One pixel per point: "record 0 0 520 480" makes a movie 520 by 480. Width and height
        // must be whole numbers, as toInt() gives 0 for "520.5".
        target.pixelWidth = words[3].toInt();
        target.pixelHeight = words[4].toInt();
        target.sourceName = QStringLiteral("Area");
        recorder.start(target);
    });
    // Tells each saved movie.
    QTimer watch;
    // Names already reported, so that each file is told once although the folder is listed every
    // 100 ms.
    QStringList told;
    QObject::connect(&watch, &QTimer::timeout, &application, [&] {
        const QDir movies(prefs.folder);
        // A file can be in the folder before it is complete, so a name is told only when the
        // recorder is idle with nothing left to save; until then it is looked at again at the next
        // tick.
        for (const QString& name : movies.entryList(QDir::Files))
            if (!told.contains(name) && recorder.phase() == Recorder::Phase::idle &&
                recorder.saving().isEmpty()) {
                told << name;
                say("saved " + movies.filePath(name).toUtf8());
            }
    });
    watch.start(100);

    // Brings up the first bubble without waiting for a change in the recorder; the test waits for
    // its line before it sends a command.
    controller.refresh();
    return application.exec();
}
