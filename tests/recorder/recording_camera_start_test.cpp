// The camera's part in a recording about to start: which kind, which sources and processing,
// the notice and the frame rate, from the target, the style's rules and camera access.
#include "recorder/recording_camera_start.h"

#include "scripted_source.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using Kind = RecordingCameraRecording::Kind;

// One request for a camera source, kept so that tests can check which track, device and size it
// was made for.
struct Built {
    RecordingTakeTrack track;
    std::optional<QByteArray> device;
    QSize size;
};

// Services that note what is asked and built; access answers as `granted` says.
struct Desk {
    // True or false answers a request at once, inside the call. Empty keeps the callback in
    // `pending`, and the test answers later by calling it.
    std::optional<bool> granted = true;
    int asked = 0;
    std::function<void(bool)> pending;
    std::vector<Built> cameras;
    int sounds = 0;
    QByteArray chosen;

    // The services point back to this Desk, so it has to outlive whatever is started with them.
    RecordingCameraStart::Services services()
    {
        RecordingCameraStart::Services s;
        s.chosen = [this] { return chosen; };
        s.devices = [] { return QList<RecordingCamera>{{"cam-a", "A"}, {"cam-b", "B"}}; };
        // The second in the list, so a test can tell the default camera from merely the first one
        // listed.
        s.defaultId = [] { return std::optional<QByteArray>("cam-b"); };
        s.access = [this](std::function<void(bool)> then) {
            // Counted before the answer, so a request left pending counts too.
            ++asked;
            if (granted)
                then(*granted);
            else
                pending = std::move(then);
        };
        s.camera = [this](RecordingTakeTrack track, const std::optional<QByteArray>& device,
                          QSize size) -> std::shared_ptr<RecordingSource> {
            // Nothing is recorded: the request is noted and a scripted source stands in for the
            // camera.
            cameras.push_back({track, device, size});
            return std::make_shared<ScriptedSource>();
        };
        s.sound = [this](const RecordingTarget&) -> std::unique_ptr<RecordingSource> {
            ++sounds;
            return std::make_unique<ScriptedSource>();
        };
        s.screen = [](quint32 display) -> std::optional<platform::Display> {
            // Display 1 is the one that exists; another number acts like a display that has been
            // unplugged.
            if (display != 1)
                return std::nullopt;
            platform::Display screen;
            screen.frame = QRectF(0, 0, 1920, 1080);
            screen.number = 1;
            return screen;
        };
        return s;
    }
};

// The display is the one Desk knows, and the pixel size equals its frame. No area or window is
// set, so tests that need one add it.
RecordingTarget targetOf(RecordingKind kind)
{
    RecordingTarget target;
    target.kind = kind;
    target.displayID = 1;
    target.pixelWidth = 1920;
    target.pixelHeight = 1080;
    return target;
}

TEST(RecordingCameraStartTest, TheCameraTakesPartAsTheTargetRulesAndAccessSay)
{
    // What is expected of the camera: no part, drawn into the screen's pictures, recorded on a
    // track of its own, or being the recording itself.
    enum class Camera { none, beside, besideOnItsTrack, alone };
    struct Case {
        const char* name;
        RecordingKind kind;
        bool cameraSwitch;
        RecordingStyle style;
        int fps;
        bool sound;
        bool granted;
        // What comes of it; `starts` false: the recording cannot start.
        bool starts;
        Camera camera;
        bool notice;
        // The camera alone is held to 30: 60 becomes 30, while 24 stays as it is. Beside a screen
        // recording, the asked 60 stays.
        int recordedFps;
        // Access is asked for only when the camera is wanted: by its switch, or by a target that
        // is the camera itself, which ignores the switch.
        int asked;
        // Sound sources built here. The last row wants sound but expects 0, since refused access
        // ends the start before one is made.
        int sounds;
    };
    const QString refused =
        QStringLiteral("Camera access is off for Tavelin: the recording goes on without it.");
    const std::vector<Case> cases{
        {"camera switch off", RecordingKind::screen, false, RecordingStyle::quick, 60, false, true,
         true, Camera::none, false, 60, 0, 0},
        {"beside a quick recording", RecordingKind::screen, true, RecordingStyle::quick, 60, false,
         true, true, Camera::beside, false, 60, 1, 0},
        {"beside an editor recording", RecordingKind::area, true, RecordingStyle::edit, 60, false,
         true, true, Camera::besideOnItsTrack, false, 60, 1, 0},
        {"beside, access refused", RecordingKind::window, true, RecordingStyle::quick, 30, false,
         false, true, Camera::none, true, 30, 1, 0},
        {"alone at 60 fps", RecordingKind::camera, true, RecordingStyle::edit, 60, false, true,
         true, Camera::alone, false, 30, 1, 0},
        {"alone at 24 fps, the switch off", RecordingKind::camera, false, RecordingStyle::quick, 24,
         false, true, true, Camera::alone, false, 24, 1, 0},
        {"alone with the computer's sound", RecordingKind::camera, true, RecordingStyle::quick, 30,
         true, true, true, Camera::alone, false, 30, 1, 1},
        {"alone, access refused", RecordingKind::camera, true, RecordingStyle::quick, 30, true,
         false, false, Camera::none, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        desk.granted = c.granted;
        RecordingPrefs prefs;
        prefs.camera = c.cameraSwitch;
        prefs.cameraLook.mirrorRecording = true;
        RecordingStyleRules rules;
        rules.style = c.style;
        rules.fps = c.fps;
        rules.sound = c.sound;
        // Two levels, because there are two questions: the outer one says whether the callback
        // came at all, the inner one whether the recording can start.
        std::optional<std::optional<RecordingCameraStart::Start>> result;
        RecordingCameraStart::prepare(targetOf(c.kind), rules, prefs, desk.services(),
                                      [&](std::optional<RecordingCameraStart::Start> start) {
                                          result = std::move(start);
                                      });
        // Desk answers access inside the call, so the callback has to have run by the time
        // prepare() returns; the lines below read its result.
        ASSERT_TRUE(result) << "answered at once";
        EXPECT_EQ(desk.asked, c.asked);
        EXPECT_EQ(desk.sounds, c.sounds);
        ASSERT_EQ(result->has_value(), c.starts);
        // When the camera is the whole recording, a refusal leaves nothing to record. Beside a
        // screen, the recording goes on with a notice instead.
        if (!c.starts) {
            EXPECT_TRUE(desk.cameras.empty());
            continue;
        }
        const RecordingCameraStart::Start& start = **result;
        EXPECT_EQ(start.fps, c.recordedFps);
        // The notice is expected just in the row where a recording goes on without the camera it
        // wanted.
        EXPECT_EQ(start.notice, c.notice ? std::optional<QString>(refused) : std::nullopt);
        ASSERT_EQ(start.camera != nullptr, c.camera != Camera::none);
        if (c.camera == Camera::none) {
            EXPECT_TRUE(desk.cameras.empty());
            continue;
        }
        ASSERT_EQ(desk.cameras.size(), 1u);
        // The chosen camera is not listed: the default one.
        EXPECT_EQ(desk.cameras[0].device, QByteArray("cam-b"));
        const RecordingCameraRecording& camera = *start.camera;
        const RecordingCameraRecording::Parts& parts = camera.parts();
        if (c.camera == Camera::alone) {
            EXPECT_EQ(camera.kind(), Kind::only);
            EXPECT_EQ(desk.cameras[0].track, RecordingTakeTrack::video);
            // The camera alone is asked for the recording's own size and writes the main video
            // track, as nothing else gives pictures.
            EXPECT_EQ(desk.cameras[0].size, QSize(1920, 1080));
            EXPECT_TRUE(parts.mainSource);
            EXPECT_FALSE(parts.bubbleSource);
            EXPECT_TRUE(parts.frames);
            EXPECT_FALSE(camera.overlay());
            continue;
        }
        EXPECT_EQ(camera.kind(), Kind::bubble);
        EXPECT_EQ(desk.cameras[0].track, RecordingTakeTrack::camera);
        EXPECT_TRUE(parts.bubbleSource);
        // The main pictures still come from elsewhere, so the camera must not take the main
        // source's place.
        EXPECT_FALSE(parts.mainSource);
        // A quick recording draws the camera into its pictures; an editor recording does not.
        EXPECT_EQ(camera.overlay() != nullptr, c.camera == Camera::beside);
        // Both sides have to be the same object, or both null for an editor recording: the
        // processor that handles the frames is the very overlay the camera moves. The cast just
        // makes the pointer types match.
        EXPECT_EQ(parts.frames, std::static_pointer_cast<RecordingFrameProcessor>(camera.overlay()));
        // The recorded region is known from the start: the display, or the area within it.
        EXPECT_EQ(camera.targetFrame(), QRectF(0, 0, 1920, 1080));
    }
}

TEST(RecordingCameraStartTest, TheStartWaitsForTheAccessAnswerAndTakesTheChosenCamera)
{
    Desk desk;
    // No answer yet: prepare() has to return and leave the rest to the callback.
    desk.granted.reset();
    desk.chosen = "cam-a";
    RecordingPrefs prefs;
    prefs.camera = true;
    RecordingTarget target = targetOf(RecordingKind::area);
    target.area = QRectF(100, 50, 640, 360);
    target.displayID = 7; // no such display
    bool answered = false;
    std::unique_ptr<RecordingCameraRecording> camera;
    // The callback runs later, from desk.pending, so everything it captures by reference is
    // declared before this call and outlives it.
    RecordingCameraStart::prepare(target, RecordingStyleRules(), prefs, desk.services(),
                                  [&](std::optional<RecordingCameraStart::Start> start) {
                                      answered = true;
                                      // An ASSERT in a lambda leaves just the lambda, not the
                                      // test. The check on `camera` further down is what stops the
                                      // test then.
                                      ASSERT_TRUE(start);
                                      camera = std::move(start->camera);
                                  });
    EXPECT_FALSE(answered);
    // No camera source may be made before access is granted.
    EXPECT_TRUE(desk.cameras.empty());
    ASSERT_TRUE(desk.pending);
    // The answer runs the rest of the start inside this call, so the results can be checked right
    // after it.
    desk.pending(true);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(camera);
    ASSERT_EQ(desk.cameras.size(), 1u);
    EXPECT_EQ(desk.cameras[0].device, QByteArray("cam-a"));
    // A display that is gone leaves the recorded region unknown.
    EXPECT_FALSE(camera->targetFrame());
}

class RecordingCameraStartWindowTest : public testing_support::SimDesktopTest {
protected:
    // Needs services that grant access at once: the result is read without a check, and the local
    // pointer is returned as soon as prepare() comes back.
    std::unique_ptr<RecordingCameraRecording> prepareWindow(RecordingCameraStart::Services services)
    {
        RecordingPrefs prefs;
        prefs.camera = true;
        RecordingTarget target = targetOf(RecordingKind::window);
        target.windowID = 5;
        std::unique_ptr<RecordingCameraRecording> camera;
        RecordingCameraStart::prepare(target, RecordingStyleRules(), prefs, services,
                                      [&](std::optional<RecordingCameraStart::Start> start) {
                                          camera = std::move(start->camera);
                                      });
        return camera;
    }
    // The lookup under way, if any, has come back to the main thread.
    static bool settled(const RecordingCameraRecording& camera)
    {
        return testing_support::waitUntil([&] { return !camera.followingWindow(); });
    }
};

// A recorded window is followed every second for as long as the camera's part lives, its frame
// looked up away from the main thread.
TEST_F(RecordingCameraStartWindowTest, ARecordedWindowIsFollowedUntilTheRecordingEnds)
{
    Desk desk;
    RecordingCameraStart::Services services = desk.services();
    // The repeated lookups run on the simulated desktop's scheduler, so they come due when the
    // test advances the time, not by waiting.
    services.scheduler = &platform().scheduler();
    // Both are written by the lookup's thread and read by the test, hence atomic.
    std::atomic<int> looks = 0;
    std::atomic<bool> onMain = false;
    QThread* const main = QThread::currentThread();
    // Not atomic, though the lookup reads it on another thread. The test changes it only after
    // settled() says that no lookup is under way; a change at another time would be a data race.
    std::optional<QRectF> window = QRectF(100, 100, 640, 360);
    services.windowFrame = [&](quint32 id) {
        EXPECT_EQ(id, 5u);
        // Only noted here and checked at the end, so that one look on the main thread at any time
        // during the test is enough to fail it.
        if (QThread::currentThread() == main)
            onMain = true;
        ++looks;
        return window;
    };
    std::unique_ptr<RecordingCameraRecording> camera = prepareWindow(services);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(settled(*camera));
    // The first look comes with the start itself, before any time has passed.
    EXPECT_EQ(looks, 1);
    ASSERT_TRUE(camera->targetFrame());
    window = QRectF(300, 100, 640, 360);
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(settled(*camera));
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(camera->targetFrame()->left(), 300);
    // From here the lookup finds no window. The camera keeps the last known frame, so the left
    // edge stays at 300.
    window.reset();
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(settled(*camera));
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(camera->targetFrame()->left(), 300) << "a window that is gone leaves the camera";
    EXPECT_FALSE(onMain) << "the window system is asked on the main thread";
    // Destroying the camera's part has to end the repetition. Two more seconds would bring two
    // more looks if it did not.
    camera.reset();
    advance(std::chrono::seconds(2));
    EXPECT_EQ(looks, 3) << "no more looks once it is gone";
}

// A window system slow to answer holds neither the main thread nor more lookups: the looks due
// meanwhile are left out, and the answer that comes after the recording ended changes nothing.
TEST_F(RecordingCameraStartWindowTest, OneWindowLookupAtATime)
{
    Desk desk;
    RecordingCameraStart::Services services = desk.services();
    services.scheduler = &platform().scheduler();
    std::atomic<int> looks = 0;
    std::mutex mutex;
    std::condition_variable answer;
    bool answering = false;
    services.windowFrame = [&](quint32) -> std::optional<QRectF> {
        // Counted before the lock is taken, so the test can see that a lookup has begun while it
        // is still blocked.
        ++looks;
        std::unique_lock lock(mutex);
        // The condition covers an answer allowed before the wait begins as well as wake-ups
        // without cause.
        answer.wait(lock, [&] { return answering; });
        return QRectF(300, 100, 640, 360);
    };
    // Opens the gate and leaves it open: later lookups answer at once until the test sets
    // `answering` back to false.
    const auto letAnswer = [&] {
        {
            const std::lock_guard lock(mutex);
            answering = true;
        }
        answer.notify_all();
    };
    std::unique_ptr<RecordingCameraRecording> camera = prepareWindow(services);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(testing_support::waitUntil([&] { return looks == 1; }));
    EXPECT_TRUE(camera->followingWindow());
    // The start came back although the lookup is still blocked, so the region is not known yet.
    EXPECT_FALSE(camera->targetFrame());
    // Three looks come due in this time. Were they not left out, each could block a further thread
    // behind the slow answer.
    advance(std::chrono::seconds(3));
    EXPECT_EQ(looks, 1) << "a look due while one is under way is left out";
    letAnswer();
    ASSERT_TRUE(settled(*camera));
    ASSERT_TRUE(camera->targetFrame());
    EXPECT_EQ(camera->targetFrame()->left(), 300);
    // The looks left out are not made up for: the next second brings the second look, not a fourth
    // or fifth.
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(testing_support::waitUntil([&] { return looks == 2; }));
    ASSERT_TRUE(settled(*camera));

    // Gone while its lookup is under way: the answer finds nothing to change.
    {
        // Closes the gate again so that the third lookup blocks. The lock is needed because the
        // lookup's thread reads the flag.
        const std::lock_guard lock(mutex);
        answering = false;
    }
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(testing_support::waitUntil([&] { return looks == 3; }));
    // This has to return without waiting for the blocked lookup. The gate opens only on the next
    // line, so a wait here would never end.
    camera.reset();
    letAnswer();
    // The lookup uses the gate's locals by reference, so it has to be finished before they go out
    // of scope.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers an answer that may have been queued for the main thread, so its arrival after the
    // camera's end happens within this test and not in a later one.
    QCoreApplication::processEvents();
}

} // namespace
