// The live sources of a recording on scripted platform services: the screen source's stream
// options and kept-out windows, its samples on the session's queue, its lost and hidden events,
// its sound; the microphone source's device, its replacement said aloud, lost and back; the
// microphones list; the camera sources.
#include "media/camera_pictures.h"
#include "platform/cameras.h"
#include "platform/manual_scheduler.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_screen_stream.h"
#include "platform/sim/sim_windows.h"
#include "recorder/microphone_recording_source.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_source.h"
#include "recorder/recording_cameras.h"
#include "recorder/recording_microphones.h"
#include "recorder/recording_privacy.h"
#include "recorder/screen_recording_source.h"
#include "support/test_support.h"

#include <QCoreApplication>

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using platform::AudioInput;
using platform::ScreenFrame;
using platform::ScreenStreamOptions;
using platform::ScreenStreamSource;
using platform::SimAudioCapture;

namespace {

// A screen stream the test drives: it keeps what it was asked and hands frames when told.
class ScriptedScreenStream final : public platform::ScreenStream {
public:
    // The scripted answer to a source's start. Both hooks run on the caller's thread with the
    // mutex free, so a hook may wait for another thread that calls setExcludedWindows; if the
    // mutex were held across a hook, that thread would block and the wait would run to its limit.
    bool start(const ScreenStreamOptions& options, FrameHandler frames, EndHandler ended,
               QString* error) override
    {
        if (whileStarting)
            whileStarting();
        {
            // The lock ends with this block, before afterTakingOptions runs.
            std::lock_guard guard(mutex);
            // Counted before the refusal is looked at, so a count of 0 proves that no start was
            // even tried.
            ++starts;
            if (refusal) {
                // A refused start drops the pending list, so a later start takes the list from its
                // own options again.
                given.reset();
                *error = *refusal;
                return false;
            }
            running = true;
            started = options;
            // A list given since the last stop is newer than the options'.
            excluded = given ? *std::exchange(given, std::nullopt) : options.excludedWindows;
            // The handlers are stored under the mutex because frame() and end() may copy them from
            // another thread. A second start without a stop between replaces them, which is what a
            // restart does here.
            frames_ = std::move(frames);
            ended_ = std::move(ended);
        }
        if (afterTakingOptions)
            afterTakingOptions();
        return true;
    }
    // Drops the handlers and the pending list. After this, frame() and end() find an empty handler
    // and do nothing, but a copy taken earlier through endHandler() can still be called.
    void stop() override
    {
        std::lock_guard guard(mutex);
        running = false;
        given.reset();
        frames_ = nullptr;
        ended_ = nullptr;
    }
    bool isRunning() const override { return running; }
    platform::ScreenStreamCounts counts() const override { return {}; }
    // Stores the list twice. excluded is what the tests compare, and given is what a start under
    // way prefers to its options, since those options may have been made before this call.
    bool setExcludedWindows(const QList<quint32>& windows) override
    {
        std::lock_guard guard(mutex);
        excluded = windows;
        given = windows;
        ++updates;
        return true;
    }
    int poolSize() const override { return 4; }

    // Hands over one 64 × 32 picture of a single colour, which a test can read back at any pixel.
    // The handler is copied under the mutex and called without it, so it may call back into this
    // stream without locking itself out.
    void frame(qint64 hostNanos)
    {
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(0xff102030);
        FrameHandler handler;
        {
            std::lock_guard guard(mutex);
            handler = frames_;
        }
        if (handler)
            handler(ScreenFrame{picture, hostNanos, 0});
    }
    // Gives a copy that outlives a restart, so a test can play a replaced stream reporting its end
    // late.
    EndHandler endHandler()
    {
        std::lock_guard guard(mutex);
        return ended_;
    }
    // Calls the end handler on the caller's thread and leaves it in place, so two calls tell the
    // end twice and the source has to ignore the second.
    void end(const QString& reason)
    {
        EndHandler handler;
        {
            std::lock_guard guard(mutex);
            handler = ended_;
        }
        if (handler)
            handler(reason);
    }

    std::mutex mutex;
    bool running = false;
    int starts = 0;
    int updates = 0;
    // When set, start fails with this text and takes neither options nor handlers.
    std::optional<QString> refusal;
    // Called as the stream starts, before it takes its options, and once it has, before the
    // start returns.
    std::function<void()> whileStarting;
    std::function<void()> afterTakingOptions;
    ScreenStreamOptions started;
    QList<quint32> excluded;
    // The list set through setExcludedWindows and not yet taken by a start. A start uses it up,
    // and a stop or a refused start clears it.
    std::optional<QList<quint32>> given;

private:
    FrameHandler frames_;
    EndHandler ended_;
};

// What a source handed to its session, and the events it sent.
struct SessionLog {
    // Guards samples, which the session's queue appends while the test thread may be reading.
    // events is written without it, so the tests rely on events arriving on their own thread.
    std::mutex mutex;
    std::vector<RecordingSample> samples;
    std::vector<RecordingSourceEvent> events;

    // The handler keeps a pointer to this log, so the log must outlive whatever is still queued
    // for it. That is why the tests drain the queue before a log goes.
    RecordingSource::Deliver deliver()
    {
        return [this](const RecordingSample& sample) {
            std::lock_guard guard(mutex);
            samples.push_back(sample);
        };
    }
    RecordingSource::Events eventsHandler()
    {
        return [this](const RecordingSourceEvent& event) { this->events.push_back(event); };
    }
    // Takes the mutex itself, so it must not be called by a test that already holds it; such a
    // test reads samples.size() directly.
    std::size_t sampleCount()
    {
        std::lock_guard guard(mutex);
        return samples.size();
    }
};

// Windows 11 and 12 of the fixture's list carry this id, and desktop() passes the same id to the
// source, which makes those two this program's own.
const QString ownApp = QStringLiteral("app.tavelin.capture");
const QString chatApp = QStringLiteral("com.example.chat");

class ScreenRecordingSourceTest : public ::testing::Test {
protected:
    // The functions read the fixture's fields at the time they are called, so a test that changes
    // windows or windowState between two looks changes what the source sees next. No list of
    // screens is given here.
    ScreenRecordingSource::Desktop desktop()
    {
        ScreenRecordingSource::Desktop made{stream, audio, {}, {}, {}, {}, ownApp, {}};
        made.windows = [this] { return windows; };
        made.windowState = [this](quint32) { return windowState; };
        made.ownWindowCount = [this] { return ownWindows; };
        return made;
    }
    // The display id keeps its default, which fits desktop() giving no screens to look it up in.
    RecordingTarget screenTarget()
    {
        RecordingTarget target;
        target.kind = RecordingKind::screen;
        target.pixelWidth = 1440;
        target.pixelHeight = 900;
        return target;
    }
    RecordingTarget windowTarget(quint32 window)
    {
        RecordingTarget target;
        target.kind = RecordingKind::window;
        target.windowID = window;
        return target;
    }
    // The target, the excluded applications and the sound are what the tests vary; the other
    // arguments are the same for the whole fixture.
    std::unique_ptr<ScreenRecordingSource> source(RecordingTarget target, QStringList excluded = {},
                                                  bool sound = false)
    {
        return std::make_unique<ScreenRecordingSource>(desktop(), target, 30, true, sound, excluded,
                                                       QStringList{}, true);
    }
    // The register of hidden windows is reached through static calls and outlives a test, so a
    // panel left in it would change what the next test sees. The queue is drained because session
    // is declared after queue and destroyed before it: work still queued would write to a log that
    // is gone.
    void TearDown() override
    {
        RecordingPrivacy::unhide(quint64(ownPanel));
        queue.drain();
    }

    // The one window these tests put on the register. Window 12 has the same owner and stays off
    // it, so the two tell apart being this program's and being hidden.
    static constexpr quint32 ownPanel = 11;
    ScriptedScreenStream stream;
    SimAudioCapture audio;
    // Each entry is a window number, the id of its application and a last value that is 0
    // throughout. Window 30 has no application id, so a source must cope with a window it cannot
    // match to any application.
    QList<RecordingExclusion::Window> windows = {
        {ownPanel, ownApp, 0}, {12, ownApp, 0}, {20, chatApp, 0}, {30, std::nullopt, 0}};
    ScreenRecordingSource::WindowState windowState = ScreenRecordingSource::WindowState::shown;
    // Agrees with windows 11 and 12 in the list above.
    int ownWindows = 2;
    platform::SerialQueue queue{QStringLiteral("Tavelin.Test.Session")};
    SessionLog session;
};

TEST_F(ScreenRecordingSourceTest, AWindowThatCannotBeRecordedFailsBeforeAnyStream)
{
    RecordingPrivacy::hide(quint64(ownPanel));
    // Three ways to be unfit for recording: 11 is this program's and hidden, 12 is this program's
    // though not hidden, and 99 is not in the window list at all.
    for (quint32 window : {quint32(ownPanel), quint32(12), quint32(99)}) {
        auto recorded = source(windowTarget(window));
        const RecordingSource::Result result =
            recorded->start(queue, session.deliver(), session.eventsHandler());
        // A result holds a failure and is empty on success. ASSERT_TRUE therefore means that the
        // start failed, and the ASSERT_FALSE around other starts means that it worked.
        ASSERT_TRUE(result) << "window " << window;
        EXPECT_EQ(result->error, RecordingError::noDisplay) << "window " << window;
    }
    EXPECT_EQ(stream.starts, 0);
    // Window 20 belongs to another application, so the same steps now succeed and the stream is
    // asked for that window by its number.
    auto foreign = source(windowTarget(20));
    ASSERT_FALSE(foreign->start(queue, session.deliver(), session.eventsHandler()));
    EXPECT_EQ(stream.started.source.kind, ScreenStreamSource::Kind::window);
    EXPECT_EQ(stream.started.source.window, 20u);
}

TEST_F(ScreenRecordingSourceTest, ADisplayKeepsOutTheHiddenWindowsAndFollowsTheRegister)
{
    // No application is excluded and nothing is registered yet, so the stream must begin with an
    // empty list although windows 11 and 12 exist.
    auto recorded = source(screenTarget());
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    EXPECT_EQ(stream.started.source.kind, ScreenStreamSource::Kind::display);
    EXPECT_TRUE(stream.excluded.isEmpty()) << "this program's windows not hidden show";
    QCoreApplication::processEvents(); // the watching starts
    RecordingPrivacy::hide(quint64(ownPanel));
    // The mutex is taken anew at each try, so the list is not read while another thread is writing
    // it, and the writer gets its turn between tries.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        std::lock_guard guard(stream.mutex);
        return stream.excluded == QList<quint32>{ownPanel};
    }));
    EXPECT_EQ(stream.starts, 1) << "the running stream's list changes, it is not restarted";
}

// A panel is registered as it opens, then shown: it is in the stream's list before the
// registering returns, also when it comes (from another thread) while the stream starts, and
// the registering never waits for the start to end.
TEST_F(ScreenRecordingSourceTest, AWindowRegisteredAsItOpensIsKeptOutBeforeItCanShow)
{
    enum class When { running, beforeTheOptionsAreTaken, afterTheOptionsAreTaken };
    for (const When when :
         {When::running, When::beforeTheOptionsAreTaken, When::afterTheOptionsAreTaken}) {
        SCOPED_TRACE(int(when));
        // The pass before left the panel registered. Without this, the list would hold it from the
        // start and the pass would prove nothing about a window registered later.
        RecordingPrivacy::unhide(quint64(ownPanel));
        // The start waits (bounded) for the registering, which must not wait for the start.
        bool registeredInTime = false;
        // Runs inside the stream's start, on the thread that called it, and holds that start open
        // until the registering on the other thread is done or 20 seconds have passed.
        const auto registerWhileStarting = [&registeredInTime] {
            std::packaged_task<void()> opening([] { RecordingPrivacy::hide(quint64(ownPanel)); });
            std::future<void> opened = opening.get_future();
            // Detached rather than joined: if the registering did wait for the start, a join would
            // hang the test, while this way the wait runs out and the expectation below fails. The
            // future comes from a packaged_task, so destroying it does not wait either.
            std::thread(std::move(opening)).detach();
            registeredInTime = opened.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        };
        // Both hooks are assigned on each pass, since the stream is shared and a hook left from
        // the pass before would run again.
        stream.whileStarting = when == When::beforeTheOptionsAreTaken ? registerWhileStarting
                                                                    : std::function<void()>();
        stream.afterTakingOptions = when == When::afterTheOptionsAreTaken
                                        ? registerWhileStarting
                                        : std::function<void()>();
        auto recorded = source(screenTarget());
        ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
        // In the running case the test thread registers the panel itself and the list is compared
        // straight after, without waiting, so the change has to be in the stream by the time hide
        // returns.
        if (when == When::running)
            RecordingPrivacy::hide(quint64(ownPanel));
        else
            EXPECT_TRUE(registeredInTime) << "the registering waited for the stream's start";
        {
            std::lock_guard guard(stream.mutex);
            EXPECT_EQ(stream.excluded, QList<quint32>{ownPanel});
        }
        // Stopping clears the stream's pending list, so the next pass cannot start with the panel
        // this one left there.
        recorded->stop();
    }
}

TEST_F(ScreenRecordingSourceTest, ExcludedApplicationsTakeThisProgramOutButNotItsOpenWindows)
{
    RecordingPrivacy::hide(quint64(ownPanel));
    auto recorded = source(screenTarget(), {chatApp});
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    // Window 11 is kept out because it is registered and 20 because its application is excluded.
    // Window 12 is this program's but not registered, and 30 has no application id, so both stay
    // in the picture. The order of the list is compared too.
    EXPECT_EQ(stream.excluded, (QList<quint32>{ownPanel, 20}));
}

TEST_F(ScreenRecordingSourceTest, AWindowAnExcludedApplicationOpensIsKeptOutAtTheNextLook)
{
    auto recorded = source(screenTarget(), {chatApp});
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    // watch is called directly, so the test decides when the source looks at the windows again. A
    // look at an unchanged list must leave window 20 alone in it.
    recorded->watch();
    EXPECT_EQ(stream.excluded, (QList<quint32>{20}));
    // The new window has the excluded application's id, so the next look takes the list from {20}
    // to {20, 21} without a restart.
    windows.append({21, chatApp, 0});
    recorded->watch();
    EXPECT_EQ(stream.excluded, (QList<quint32>{20, 21}));
    // Another application's new window stays in the picture.
    windows.append({40, QStringLiteral("com.example.other"), 0});
    recorded->watch();
    EXPECT_EQ(stream.excluded, (QList<quint32>{20, 21}));
}

TEST_F(ScreenRecordingSourceTest, AnAreaIsStreamedInPixelsAtItsScale)
{
    RecordingTarget target = screenTarget();
    target.kind = RecordingKind::area;
    // The area is in points while the stream wants pixels. 200 pixels for 100 points is a scale of
    // 2, so (10, 20, 100, 50) becomes (20, 40, 200, 100): the origin is scaled along with the
    // size.
    target.area = QRectF(10, 20, 100, 50);
    target.pixelWidth = 200;
    target.pixelHeight = 100;
    auto recorded = source(target);
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    EXPECT_EQ(stream.started.source.kind, ScreenStreamSource::Kind::area);
    EXPECT_EQ(stream.started.source.area, QRect(20, 40, 200, 100));
}

// A display or area target on the simulated stream, whose display spans every screen from the
// top-left corner of their union, as the X root does.
class ScreenRecordingOnScreensTest : public testing_support::SimDesktopTest {
protected:
    // The capture permission and the application must be there before a test starts a stream or
    // adds a window: the marker windows name pid 42 as their owner.
    ScreenRecordingOnScreensTest()
    {
        desktop().privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        platform::SimApplication painter;
        painter.pid = 42;
        painter.name = QStringLiteral("Painter");
        desktop().windows().addApplication(painter);
    }
    // Frames are in points with y growing upwards, so a screen at y 900 stands above a primary 900
    // high. The visible frame is the whole frame, with nothing set aside.
    static platform::Display screen(quint32 number, QRectF frame, double scale = 1)
    {
        platform::Display display;
        display.frame = frame;
        display.visibleFrame = frame;
        display.number = number;
        display.name = QStringLiteral("Screen %1").arg(number);
        display.scale = scale;
        return display;
    }
    // The window the test paints where the recorded pixels must come from.
    quint32 windowOver(const QRect& pixels)
    {
        // The pixel rectangle is used as the window's frame unchanged, also for a screen at scale
        // 2, so the marker lies exactly where the stream's own coordinates put it.
        platform::SimWindow window;
        window.pid = 42;
        window.title = QStringLiteral("Marker");
        window.frame = QRectF(pixels);
        return desktop().windows().addWindow(window);
    }

    platform::SimAudioCapture audio;
    platform::SerialQueue queue{QStringLiteral("Tavelin.Test.Screens")};
    SessionLog session;
};

TEST_F(ScreenRecordingOnScreensTest, ADisplayOrAreaIsRecordedFromItsOwnScreen)
{
    // The primary has its bottom-left corner at the origin, and the other screens are placed
    // around it in the same points.
    const QRectF primary(0, 0, 1440, 900);
    struct Case {
        const char* name;
        QList<platform::Display> screens;
        quint32 target;
        std::optional<QRectF> area; // in points of the target's screen
        // The union of the screens in pixels. For a primary of 1440 × 900 and a screen of 1920 ×
        // 1080 to its right that is 1440 + 1920 = 3360 by the greater height, 1080.
        QSize streamDisplay;
        // Measured from the union's top-left corner with y growing downwards, so the vertical
        // direction flips. Beside a screen 1080 high, a primary 900 high has its top at 1080 - 900
        // = 180.
        QRect recorded; // in the stream's pixels
    };
    // With a screen at (-1280, 900, 1280, 1024) the union runs from x -1280 to 1440 and up to y
    // 1924, so the primary starts at x 1280 and y 1924 - 900 = 1024. At scale 2 the second
    // screen's x of 1440 becomes 2880. An area counts from its screen's top-left corner: with the
    // primary at (1280, 124), an area at (100, 50) lands at (1380, 174).
    const std::vector<Case> cases{
        {"the primary alone", {screen(1, primary)}, 1, std::nullopt, {1440, 900},
         {0, 0, 1440, 900}},
        {"the primary beside a taller screen",
         {screen(1, primary), screen(2, {1440, 0, 1920, 1080})}, 1, std::nullopt, {3360, 1080},
         {0, 180, 1440, 900}},
        {"a second screen right of the primary",
         {screen(1, primary), screen(2, {1440, 0, 1920, 1080})}, 2, std::nullopt, {3360, 1080},
         {1440, 0, 1920, 1080}},
        {"a screen left of and above the primary",
         {screen(1, primary), screen(2, {-1280, 900, 1280, 1024})}, 2, std::nullopt,
         {2720, 1924}, {0, 0, 1280, 1024}},
        {"the primary below and right of that screen",
         {screen(1, primary), screen(2, {-1280, 900, 1280, 1024})}, 1, std::nullopt,
         {2720, 1924}, {1280, 1024, 1440, 900}},
        {"a second screen at scale 2",
         {screen(1, primary, 2), screen(2, {1440, 0, 1440, 900}, 2)}, 2, std::nullopt,
         {5760, 1800}, {2880, 0, 2880, 1800}},
        {"an area of a screen left of the primary",
         {screen(1, primary), screen(2, {-1280, 0, 1280, 1024})}, 2, QRectF(100, 50, 200, 100),
         {2720, 1024}, {100, 50, 200, 100}},
        {"an area of the primary right of a screen",
         {screen(1, primary), screen(2, {-1280, 0, 1280, 1024})}, 1, QRectF(100, 50, 200, 100),
         {2720, 1024}, {1380, 174, 200, 100}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const quint32 marker = windowOver(testCase.recorded);
        // The desktop's own capture, on a stream whose display holds every screen.
        platform::SimScreenStream stream(
            std::shared_ptr<platform::SimScreenCapture>(std::shared_ptr<void>(),
                                                        &desktop().screenCapture()),
            testCase.streamDisplay);
        // Apart from the stream and the sound, this desktop gives the source just the list of
        // screens set below, so the place recorded has to follow from that list and the target.
        ScreenRecordingSource::Desktop screens{stream, audio, {}, {}, {}, {}, {}, {}};
        screens.screens = [&testCase] { return testCase.screens; };
        RecordingTarget target;
        target.kind = testCase.area ? RecordingKind::area : RecordingKind::screen;
        target.displayID = testCase.target;
        target.area = testCase.area;
        // The size in pixels comes from the expected rectangle, so an area of 200 points asking
        // for 200 pixels has a scale of 1.
        target.pixelWidth = testCase.recorded.width();
        target.pixelHeight = testCase.recorded.height();
        ScreenRecordingSource source(screens, target, 30, false, false, {}, {}, true);
        session.samples.clear();
        ASSERT_FALSE(source.start(queue, session.deliver(), session.eventsHandler()));
        // One tick gives one frame at that time. The frame goes through the queue, so the drain
        // has to come before the stop, as a stopped source hands nothing more to its session.
        stream.tick(1000);
        queue.drain();
        source.stop();
        ASSERT_EQ(session.sampleCount(), 1u);
        const QImage picture = media::imageOfFrame(*session.samples.front().video.frame);
        ASSERT_EQ(picture.size(), testCase.recorded.size());
        // The marker fills exactly the rectangle recorded: every corner is its colour.
        const QRgb colour = platform::SimScreenCapture::colorOf(marker).rgb();
        // The last column and row are at size minus one. Checking opposite corners catches a shift
        // in either direction, since a picture moved by one pixel would show something other than
        // the marker along one edge.
        const int right = picture.width() - 1;
        const int bottom = picture.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                    QPoint(right, bottom)})
            EXPECT_EQ(picture.pixel(corner), colour) << corner.x() << "," << corner.y();
        // The desktop is shared by the cases, and a marker left behind could colour the corners of
        // the next picture.
        desktop().windows().removeWindow(marker);
        session.samples.clear();
    }
}

TEST_F(ScreenRecordingOnScreensTest, AScreenNoLongerConnectedIsNoDisplay)
{
    // The shared pointer is made with an empty owner, so it does not delete what it points at. The
    // fixture's desktop owns the capture and outlives this stream.
    platform::SimScreenStream stream(std::shared_ptr<platform::SimScreenCapture>(
        std::shared_ptr<void>(), &desktop().screenCapture()));
    ScreenRecordingSource::Desktop screens{stream, audio, {}, {}, {}, {}, {}, {}};
    screens.screens = [] { return QList<platform::Display>{screen(1, {0, 0, 1440, 900})}; };
    RecordingTarget target;
    // The list holds screen 1 alone, so the id matches none. The start must fail rather than fall
    // back to the screen that is there.
    target.displayID = 2;
    ScreenRecordingSource source(screens, target, 30, false, false, {}, {}, true);
    const RecordingSource::Result result =
        source.start(queue, session.deliver(), session.eventsHandler());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, RecordingError::noDisplay);
    // The lookup fails before the stream is started, so there is nothing left to stop.
    EXPECT_FALSE(stream.isRunning());
}

TEST_F(ScreenRecordingSourceTest, FramesReachTheSessionOnItsQueueAndNothingAfterTheStop)
{
    auto recorded = source(screenTarget());
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    stream.frame(1000);
    stream.frame(2000);
    // The samples are appended on the queue and not inside frame(), so they are counted after a
    // drain.
    queue.drain();
    ASSERT_EQ(session.sampleCount(), 2u);
    {
        std::lock_guard guard(session.mutex);
        const RecordingSample& first = session.samples.front();
        EXPECT_EQ(first.track, RecordingTakeTrack::video);
        EXPECT_EQ(first.video.hostNanos, 1000);
        ASSERT_TRUE(first.video.frame);
        EXPECT_EQ(first.video.frame->width, 64);
        EXPECT_EQ(first.video.frame->height, 32);
        const QImage picture = media::imageOfFrame(*first.video.frame);
        EXPECT_EQ(picture.pixel(5, 5), 0xff102030u) << "the stream's pixels, as they were";
    }
    // A frame queued before the stop finds no session once the stop is through.
    queue.async([&] { recorded->stop(); });
    queue.drain();
    stream.frame(3000);
    queue.drain();
    EXPECT_EQ(session.sampleCount(), 2u);
    // A stop is final for a source: a later start or restart gives the failure `stopped` and does
    // not open the stream again. Reading the error through the arrow relies on a failure being
    // there.
    EXPECT_EQ(recorded->start(queue, session.deliver(), session.eventsHandler())->error,
              RecordingError::stopped);
    EXPECT_EQ(recorded->restart()->error, RecordingError::stopped);
}

TEST_F(ScreenRecordingSourceTest, AStreamThatEndsIsLostOnceAndAReplacedOnesEndIsIgnored)
{
    auto recorded = source(windowTarget(20));
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    // The handler is copied before the restart, because the restart puts a new one in its place in
    // the stream.
    const platform::ScreenStream::EndHandler replaced = stream.endHandler();
    ASSERT_FALSE(recorded->restart());
    EXPECT_EQ(stream.starts, 2);
    // The stream the restart replaced tells its end late.
    replaced(QStringLiteral("the window was closed"));
    // Events reach the session through the event loop. Without this call the list would be empty
    // whether or not the late end was ignored.
    QCoreApplication::processEvents();
    EXPECT_TRUE(session.events.empty());
    // Both calls use the current handler and both reach the source, which must turn them into one
    // event.
    stream.end(QStringLiteral("the window was closed"));
    stream.end(QStringLiteral("the window was closed"));
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()});
}

TEST_F(ScreenRecordingSourceTest, TheWatchReportsAWindowHiddenOnceAStretchAndLostOnce)
{
    using State = ScreenRecordingSource::WindowState;
    auto recorded = source(windowTarget(20));
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    // Traced: the first elsewhere begins a hidden stretch and sends an event, the second is the
    // same stretch, shown ends it, and the next elsewhere begins another. minimized continues that
    // stretch silently, and gone sends the loss.
    for (State state : {State::elsewhere, State::elsewhere, State::shown, State::elsewhere,
                        State::minimized, State::gone}) {
        windowState = state;
        recorded->watch();
    }
    using Event = RecordingSourceEvent;
    // No event loop has to run here: the events of a look are in the log once watch has returned.
    EXPECT_EQ(session.events, (std::vector{Event::hidden(), Event::hidden(), Event::lost()}));
}

TEST(ScreenRecordingWindowStateTest, TheWindowListSaysWhereARecordedWindowIs)
{
    using State = ScreenRecordingSource::WindowState;
    constexpr qint64 ownPID = 42;
    // Builds one entry as the system's window list gives it, with the number, the owner's process
    // id and the on-screen flag under their keys.
    const auto entry = [](qint64 number, qint64 pid, bool onScreen) {
        return QVariantMap{{QStringLiteral("kCGWindowNumber"), number},
                           {QStringLiteral("kCGWindowOwnerPID"), pid},
                           {QStringLiteral("kCGWindowIsOnscreen"), onScreen}};
    };
    struct Case {
        const char* what;
        QVariantMap entry;
        bool minimised;
        State state;
        // Whether the question about being minimised should be put at all. It is expected just
        // where the entry leaves the matter open: the window is listed, off screen, and owned by
        // another process.
        bool asked;
    };
    // The search is for window 7. The closed case lists window 8 instead, so 7 is gone. The
    // on-screen case would answer yes to being minimised and must still be shown, since the flag
    // settles it first. An owner of 0 means that no process is known to ask about.
    const QList<Case> cases{
        {"on screen", entry(7, 300, true), true, State::shown, false},
        {"closed", entry(8, 300, true), true, State::gone, false},
        {"minimised", entry(7, 300, false), true, State::minimized, true},
        {"of a hidden program", entry(7, 300, false), false, State::elsewhere, true},
        {"this program's, off screen", entry(7, ownPID, false), true, State::elsewhere, false},
        {"without an owner", entry(7, 0, false), true, State::elsewhere, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The list, the window, this program's process id and the question are all passed in, so
        // the decision is tested without a running window system.
        const State state = ScreenRecordingSource::windowStateIn(
            {c.entry}, 7, ownPID, [&](quint32 window, qint64 pid) {
                asked = true;
                EXPECT_EQ(window, 7u);
                EXPECT_EQ(pid, c.entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong());
                return c.minimised;
            });
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST_F(ScreenRecordingSourceTest, TheComputersSoundComesBesideTheFrames)
{
    // The last argument turns the computer's sound on, so one start begins a sound recording as
    // well as the stream.
    auto recorded = source(screenTarget(), {}, true);
    ASSERT_FALSE(recorded->start(queue, session.deliver(), session.eventsHandler()));
    ASSERT_EQ(audio.runningCount(), 1);
    // The simulated service numbers recordings from 1.
    audio.feed(1, {0.25f, -0.25f, 0.5f, -0.5f}, 5000);
    queue.drain();
    ASSERT_EQ(session.sampleCount(), 1u);
    {
        std::lock_guard guard(session.mutex);
        const RecordingSample& sound = session.samples.front();
        EXPECT_EQ(sound.track, RecordingTakeTrack::sound);
        EXPECT_EQ(sound.audio.hostNanos, 5000);
        // Four values make two frames, as the sound is stereo with its channels interleaved. The
        // value at index 2 is therefore the left one of the second frame, 0.5.
        EXPECT_EQ(sound.audio.frameCount(), 2);
        EXPECT_EQ(reinterpret_cast<const float*>(sound.audio.frame->data[0])[2], 0.5f);
    }
    // One stop must end both halves, the sound recording and the stream.
    recorded->stop();
    EXPECT_EQ(audio.runningCount(), 0);
    EXPECT_FALSE(stream.running);
}

class MicrophoneRecordingSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default is second in the list, so a source that wrongly took the first microphone
        // instead of the default would record "usb" and be noticed.
        audio.setMicrophones({{"usb", QStringLiteral("USB Microphone")},
                              {"builtin", QStringLiteral("Built-in Microphone")}},
                             QByteArray("builtin"));
    }
    // Sound still on the queue writes to session, which is destroyed before the queue.
    void TearDown() override { queue.drain(); }

    SimAudioCapture audio;
    platform::SerialQueue queue{QStringLiteral("Tavelin.Test.Session")};
    SessionLog session;
};

TEST_F(MicrophoneRecordingSourceTest, AMissingChosenMicrophoneIsReplacedAndSaidSo)
{
    struct Case {
        std::optional<QByteArray> chosen;
        QByteArray recorded;
        bool replaced;
    };
    // A choice that is not connected falls back to the default and counts as replaced. No choice
    // and an empty id both mean the default, and then nothing was replaced.
    for (const Case& c :
         {Case{QByteArray("usb"), "usb", false}, Case{QByteArray("gone"), "builtin", true},
          Case{std::nullopt, "builtin", false}, Case{QByteArray(), "builtin", false}}) {
        MicrophoneRecordingSource source(audio, c.chosen);
        // Counted afresh for each source, and the event loop has run before it is read, so a
        // second signal from the same start would show.
        int inputChanges = 0;
        QObject::connect(&source, &MicrophoneRecordingSource::inputChanged,
                         [&inputChanges] { ++inputChanges; });
        ASSERT_FALSE(source.start(queue, session.deliver(), session.eventsHandler()));
        EXPECT_EQ(source.input(), c.recorded) << c.chosen.value_or("none").constData();
        EXPECT_EQ(source.replacedChosen(), c.replaced) << c.chosen.value_or("none").constData();
        QCoreApplication::processEvents();
        EXPECT_EQ(inputChanges, 1) << "the device line is told the input recorded";
        source.stop();
    }
    // With no microphone at all there is no default to fall back to, so the start fails instead of
    // replacing the chosen one.
    audio.setMicrophones({}, std::nullopt);
    MicrophoneRecordingSource none(audio, QByteArray("usb"));
    EXPECT_EQ(none.start(queue, session.deliver(), session.eventsHandler())->error,
              RecordingError::noMicrophone);
}

TEST_F(MicrophoneRecordingSourceTest, SoundComesAsTheMicrophoneTrackUntilTheStop)
{
    MicrophoneRecordingSource source(audio, QByteArray("usb"));
    ASSERT_FALSE(source.start(queue, session.deliver(), session.eventsHandler()));
    // Two values are one stereo frame, so the frame count below is 1.
    audio.feed(1, {0.1f, 0.2f}, 777);
    queue.drain();
    ASSERT_EQ(session.sampleCount(), 1u);
    {
        std::lock_guard guard(session.mutex);
        EXPECT_EQ(session.samples.front().track, RecordingTakeTrack::microphone);
        EXPECT_EQ(session.samples.front().audio.hostNanos, 777);
        EXPECT_EQ(session.samples.front().audio.frameCount(), 1);
    }
    source.stop();
    EXPECT_EQ(audio.runningCount(), 0);
    // After a stop the restart is refused, although the microphone is still connected.
    EXPECT_EQ(source.restart()->error, RecordingError::stopped);
}

TEST_F(MicrophoneRecordingSourceTest, TheDeviceInUseIsLostOnceAndComesBack)
{
    MicrophoneRecordingSource source(audio, QByteArray("usb"));
    ASSERT_FALSE(source.start(queue, session.deliver(), session.eventsHandler()));
    QCoreApplication::processEvents(); // the watching starts
    audio.removeMicrophone("builtin"); // another device: nothing
    QCoreApplication::processEvents();
    EXPECT_TRUE(session.events.empty());
    // This is the device being recorded, so its going is told to the session, unlike that of the
    // built-in one just before.
    audio.removeMicrophone("usb");
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()});
    EXPECT_EQ(source.restart()->error, RecordingError::noMicrophone) << "never the default";

    // The new microphone is also the system's default, so this shows that a source which lost its
    // device keeps waiting for that one and does not move to the default.
    audio.setMicrophones({{"other", QStringLiteral("Other")}}, QByteArray("other"));
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events.size(), 1u) << "another device coming does nothing";
    audio.setMicrophones({{"usb", QStringLiteral("USB Microphone")}}, QByteArray("usb"));
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events,
              (std::vector{RecordingSourceEvent::lost(), RecordingSourceEvent::back()}));
    // The test has not called restart since the device returned: the source began recording by
    // itself before or with telling that it is back.
    EXPECT_EQ(audio.runningCount(), 1);
    EXPECT_EQ(source.input(), QByteArray("usb"));
}

// A recording that fails while its microphone is still there is started again one second
// later, once, without an event; when that cannot be done (the microphone went meanwhile) the
// source is lost, and it comes back with its microphone. A stop meanwhile starts nothing.
TEST_F(MicrophoneRecordingSourceTest, AFailedRecordingStartsAgainASecondLaterElseIsLost)
{
    // What happens in the second between the failure and the planned restart.
    enum class Meanwhile { nothing, microphoneGoes, stopped };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        std::vector<RecordingSourceEvent> events;
        int running;
    };
    for (const Case& c :
         {Case{"restarted", Meanwhile::nothing, {}, 1},
          Case{"lost", Meanwhile::microphoneGoes, {RecordingSourceEvent::lost()}, 0},
          Case{"stopped", Meanwhile::stopped, {}, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case has its own service, so its first recording is number 1 and the restarted one
        // is number 2.
        SimAudioCapture capture;
        capture.setMicrophones({{"usb", QStringLiteral("USB Microphone")}}, QByteArray("usb"));
        SessionLog log;
        platform::ManualClock clock;
        // Time moves only through advance, so the one-second wait can be tested just before and at
        // its end without sleeping.
        platform::ManualScheduler scheduler(clock);
        MicrophoneRecordingSource source(capture, QByteArray("usb"), &scheduler);
        ASSERT_FALSE(source.start(queue, log.deliver(), log.eventsHandler()));
        QCoreApplication::processEvents(); // the watching starts
        // The recording ends while the microphone stays listed, which is what sets this failure
        // apart from a device that goes.
        ASSERT_TRUE(capture.failRecording(1, QStringLiteral("the server ended the recording")));
        QCoreApplication::processEvents();
        EXPECT_EQ(capture.runningCount(), 0);
        // The two advances, 0.9 and 0.1 seconds, add up to exactly one second, so a restart that
        // came early would be seen here.
        scheduler.advance(platform::seconds(0.9));
        EXPECT_EQ(capture.runningCount(), 0) << "not before a second";
        if (c.meanwhile == Meanwhile::microphoneGoes)
            capture.removeMicrophone("usb");
        if (c.meanwhile == Meanwhile::stopped)
            source.stop();
        // A microphone that went is dealt with before the second is up. A single loss is still
        // expected, so the removal and the restart that cannot be done must not both report one.
        QCoreApplication::processEvents();
        scheduler.advance(platform::seconds(0.1));
        QCoreApplication::processEvents();
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(capture.runningCount(), c.running);
        // Holds for the three cases: a restart that ran, one that could not be done and one called
        // off by a stop leave nothing waiting on the scheduler.
        EXPECT_EQ(scheduler.pendingCount(), 0u) << "one restart, not more";
        if (c.meanwhile == Meanwhile::nothing) {
            // The new recording must hand its sound to the same session. Number 1 has ended, so
            // the sound is fed to number 2.
            capture.feed(2, {0.25f, 0.5f}, 900);
            queue.drain();
            EXPECT_EQ(log.sampleCount(), 1u) << "the restarted recording is the source's";
        }
        if (c.meanwhile == Meanwhile::microphoneGoes) {
            // The source that was lost now finds its microphone again and resumes without waiting
            // on the scheduler.
            capture.setMicrophones({{"usb", QStringLiteral("USB Microphone")}}, QByteArray("usb"));
            QCoreApplication::processEvents();
            EXPECT_EQ(log.events,
                      (std::vector{RecordingSourceEvent::lost(), RecordingSourceEvent::back()}));
            EXPECT_EQ(capture.runningCount(), 1);
        }
        // The log and the service belong to this pass while the queue belongs to the fixture, so
        // what is still queued has to run before they are destroyed.
        source.stop();
        queue.drain();
    }
}

TEST(RecordingMicrophonesTest, ListsEachMicrophoneOnceAndChangesOnlyWhatChanged)
{
    SimAudioCapture audio;
    // The id "a" is there twice under different names. The list keeps the first entry, so "A
    // again" does not appear.
    audio.setMicrophones(
        {{"a", QStringLiteral("A")}, {"b", QStringLiteral("B")}, {"a", QStringLiteral("A again")}},
        QByteArray("a"));
    RecordingMicrophones microphones(audio);
    int devicesChanged = 0;
    QObject::connect(&microphones, &RecordingMicrophones::devicesChanged,
                     [&devicesChanged] { ++devicesChanged; });
    EXPECT_FALSE(microphones.isLoaded());
    int applied = 0;
    // The list is read in the background and the callback tells when it has been applied, so the
    // test waits for the count instead of reading the devices at once.
    microphones.refresh([&] { ++applied; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return applied == 1; }));
    EXPECT_TRUE(microphones.isLoaded());
    EXPECT_EQ(microphones.access(), RecordingMicrophones::Access::granted);
    EXPECT_EQ(microphones.devices(),
              (QList<RecordingMicrophone>{{"a", QStringLiteral("A")}, {"b", QStringLiteral("B")}}));
    // The callback comes for each refresh, also when nothing differs, while devicesChanged is kept
    // for real changes. Waiting for the callback first makes the unchanged count below mean
    // something.
    microphones.refresh([&] { ++applied; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return applied == 2; }));
    EXPECT_EQ(devicesChanged, 1) << "the same list changes nothing";
    // A microphone plugged in is listed without being asked.
    audio.setMicrophones({{"b", QStringLiteral("B")}}, QByteArray("b"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return devicesChanged == 2; }));
    EXPECT_EQ(microphones.devices(), (QList<RecordingMicrophone>{{"b", QStringLiteral("B")}}));
}

// Cameras that come and go change the list without being asked; the list is each camera once,
// in the system's order, and the default the first of them.
TEST(RecordingCamerasTest, FollowsCamerasThatComeAndGo)
{
    platform::SimCameras cameras;
    RecordingCameras list(cameras);
    int devicesChanged = 0;
    QObject::connect(&list, &RecordingCameras::devicesChanged,
                     [&devicesChanged] { ++devicesChanged; });
    // The first reading takes the list from empty to one camera and so counts as the first change.
    list.refresh();
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return devicesChanged == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(list.devices(),
              (QList<RecordingCamera>{{"sim-camera-0", QStringLiteral("Built-in Camera")}}));

    struct Step {
        const char* name;
        std::function<void()> change;
        QList<RecordingCamera> listed;
    };
    // The steps build on one another: each starts from the cameras the step before left. In the
    // doubled list the second "usb-1" is dropped together with its other name.
    const Step steps[] = {
        {"plugged in", [&] { cameras.addDevice({"usb-1", QStringLiteral("USB Camera")}); },
         {{"sim-camera-0", QStringLiteral("Built-in Camera")},
          {"usb-1", QStringLiteral("USB Camera")}}},
        {"built-in one gone", [&] { cameras.removeDevice("sim-camera-0"); },
         {{"usb-1", QStringLiteral("USB Camera")}}},
        {"listed twice",
         [&] {
             cameras.setDevices({{"usb-1", QStringLiteral("USB Camera")},
                                 {"usb-2", QStringLiteral("Other")},
                                 {"usb-1", QStringLiteral("USB Camera again")}});
         },
         {{"usb-1", QStringLiteral("USB Camera")}, {"usb-2", QStringLiteral("Other")}}},
        {"all gone", [&] { cameras.setDevices({}); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step must bring exactly one signal. The wait is for equality, so a step that sent
        // two could pass the expected count and fail.
        const int before = devicesChanged;
        step.change();
        ASSERT_TRUE(testing_support::waitUntil([&] { return devicesChanged == before + 1; },
                                               std::chrono::seconds(30)));
        EXPECT_EQ(list.devices(), step.listed);
        // The default follows the list: after the built-in camera goes it is "usb-1", and with no
        // cameras it is no value rather than an empty id.
        EXPECT_EQ(list.defaultId(), step.listed.isEmpty()
                                        ? std::nullopt
                                        : std::optional<QByteArray>(step.listed.first().id));
    }
}

// Cameras the test drives: one device, whose pictures and end the test hands over.
class ScriptedCameras final : public platform::Cameras {
public:
    QList<platform::CameraDevice> devices() override { return {{"cam0", QStringLiteral("Cam")}}; }
    // Opens the one device whatever size is asked and answers 4 × 2, so a source has to go by the
    // size it is given. A refusal is told by the id 0 and a reason, and leaves the handlers
    // untaken.
    Running start(const QByteArray& device, QSize, FrameHandler frames, EndHandler ended,
                  QuietHandler quiet) override
    {
        std::lock_guard guard(mutex);
        // Noted before the refusal, so a test can tell which device was asked for even when the
        // opening fails.
        opened = device;
        if (refuses)
            return {0, platform::CameraPixels::yuyv, {}, QStringLiteral("busy")};
        frames_ = std::move(frames);
        ended_ = std::move(ended);
        quiet_ = std::move(quiet);
        running = true;
        return {1, platform::CameraPixels::yuyv, QSize(4, 2), {}};
    }
    // Ignores the id, as there is one camera. With the handlers gone, later pictures, ends and
    // quiet spells reach nobody.
    void stop(int) override
    {
        std::lock_guard guard(mutex);
        running = false;
        frames_ = nullptr;
        ended_ = nullptr;
        quiet_ = nullptr;
    }
    quint64 droppedBuffers(int) const override { return 0; }

    // A grey YUYV picture of 4 × 2 pixels (or one cut short).
    void picture(qint64 hostNanos, bool whole = true)
    {
        platform::CameraFrame frame;
        frame.width = 4;
        frame.height = 2;
        frame.bytesPerLine = 8;
        frame.data = QByteArray(whole ? 16 : 9, char(126));
        frame.hostNanos = hostNanos;
        // The handler is copied and then called without the mutex, so it may stop the camera,
        // which takes the same mutex.
        FrameHandler handler;
        {
            std::lock_guard guard(mutex);
            handler = frames_;
        }
        if (handler)
            handler(frame);
    }
    // The handler stays in place, so a test can report the end twice.
    void end()
    {
        EndHandler handler;
        {
            std::lock_guard guard(mutex);
            handler = ended_;
        }
        if (handler)
            handler(QStringLiteral("camera lost"));
    }
    // True tells that the camera has fallen quiet, false that it gives pictures again.
    void quiet(bool quiet)
    {
        QuietHandler handler;
        {
            std::lock_guard guard(mutex);
            handler = quiet_;
        }
        if (handler)
            handler(quiet);
    }

    std::mutex mutex;
    QByteArray opened;
    bool refuses = false;
    bool running = false;

private:
    FrameHandler frames_;
    EndHandler ended_;
    QuietHandler quiet_;
};

// A source the test drives, standing for the sound-only screen source.
class ScriptedSource final : public RecordingSource {
public:
    // The queue is not used: hand() calls the session's handler directly on the caller's thread,
    // so its samples can be checked without a drain.
    Result start(platform::SerialQueue&, Deliver deliver, Events events) override
    {
        // A refused start keeps no handlers, so hand() and send() then do nothing.
        if (refusal)
            return RecordingSourceFailure::platform(*refusal);
        deliver_ = std::move(deliver);
        events_ = std::move(events);
        return std::nullopt;
    }
    Result restart() override { return std::nullopt; }
    // Only notes the stop. The handlers are kept, so this source by itself would go on delivering.
    void stop() override { stopped = true; }

    void hand(RecordingTakeTrack track)
    {
        RecordingSample sample;
        sample.track = track;
        if (deliver_)
            deliver_(sample);
    }
    void send(RecordingSourceEvent event)
    {
        if (events_)
            events_(event);
    }

    std::optional<QString> refusal;
    bool stopped = false;

private:
    Deliver deliver_;
    Events events_;
};

class RecordingCameraSourceTest : public ::testing::Test {
protected:
    // Pictures still on the queue write to session, which is destroyed before the queue.
    void TearDown() override { queue.drain(); }

    ScriptedCameras cameras;
    platform::SerialQueue queue{QStringLiteral("Tavelin.Test.Session")};
    SessionLog session;
};

TEST_F(RecordingCameraSourceTest, PicturesReachTheSessionAsFramesOfItsTrackUntilTheCameraIsLost)
{
    RecordingCameraSource camera(cameras, RecordingTakeTrack::camera, std::nullopt);
    ASSERT_FALSE(camera.start(queue, session.deliver(), session.eventsHandler()));
    EXPECT_EQ(cameras.opened, QByteArray("cam0")) << "none chosen: the first camera";
    // The middle picture is damaged and must be counted and skipped without ending the recording,
    // so the samples carry the times 100 and 200.
    cameras.picture(100);
    cameras.picture(150, false); // cut short: not read
    cameras.picture(200);
    queue.drain();
    ASSERT_EQ(session.sampleCount(), 2u);
    {
        std::lock_guard guard(session.mutex);
        EXPECT_EQ(session.samples[0].track, RecordingTakeTrack::camera);
        EXPECT_EQ(session.samples[0].video.hostNanos, 100);
        EXPECT_EQ(session.samples[1].video.hostNanos, 200);
        ASSERT_TRUE(session.samples[1].video.frame);
        EXPECT_EQ(session.samples[1].video.frame->width, 4);
    }
    EXPECT_EQ(camera.damagedPictures(), 1u);

    // Told twice, but the session is to hear of one loss.
    cameras.end();
    cameras.end();
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()});
    // Pictures after the loss (the camera back) are not taken into the recording again.
    cameras.picture(300);
    queue.drain();
    EXPECT_EQ(session.sampleCount(), 2u);
    // The same camera can be lost by its end or by falling quiet. Once either has been told, the
    // other adds nothing.
    cameras.quiet(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()}) << "lost once";
    EXPECT_FALSE(camera.restart()) << "a restart leaves the camera as it is";
    // The camera is still held after its loss, so it is the stop that closes it and not the loss.
    camera.stop();
    EXPECT_FALSE(cameras.running);
    EXPECT_EQ(camera.start(queue, session.deliver(), session.eventsHandler())->error,
              RecordingError::stopped);
}

// A camera that gives no picture for too long is lost to the take, once; its pictures coming
// again are not taken back in, though the camera stayed open.
TEST_F(RecordingCameraSourceTest, ACameraFallingQuietIsLostOnceAndItsPicturesAfterAreNotTaken)
{
    RecordingCameraSource camera(cameras, RecordingTakeTrack::camera, std::nullopt);
    ASSERT_FALSE(camera.start(queue, session.deliver(), session.eventsHandler()));
    cameras.picture(100);
    queue.drain();
    ASSERT_EQ(session.sampleCount(), 1u);
    // Unlike an end, this leaves the camera open and its handlers in place, so the later picture
    // does reach the source and the source itself has to leave it out.
    cameras.quiet(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()});
    cameras.quiet(false);
    cameras.picture(3'000);
    queue.drain();
    // A second quiet spell after pictures have come again. The count of events must stay at one.
    cameras.quiet(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(session.sampleCount(), 1u);
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()});
    EXPECT_TRUE(cameras.running) << "still the camera's reader until stopped";
    camera.stop();
    EXPECT_FALSE(cameras.running);
}

TEST_F(RecordingCameraSourceTest, ACameraThatCannotOpenIsLostNotAFailedStart)
{
    // The camera is listed but refuses to open. The start still gives no failure and the loss
    // arrives as an event, so a recording with other sources can go on without it.
    cameras.refuses = true;
    RecordingCameraSource camera(cameras, RecordingTakeTrack::video, QByteArray("cam0"));
    EXPECT_FALSE(camera.start(queue, session.deliver(), session.eventsHandler()));
    QCoreApplication::processEvents();
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::lost()});
}

TEST_F(RecordingCameraSourceTest, APictureQueuedWhenTheStopRunsIsDropped)
{
    RecordingCameraSource camera(cameras, RecordingTakeTrack::camera, std::nullopt);
    ASSERT_FALSE(camera.start(queue, session.deliver(), session.eventsHandler()));
    // The queue is held until the picture is on it and the stop is through.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    queue.async([released] { released.wait(); });
    // The picture is queued behind the waiting task, and the stop then runs on the test thread.
    // The stop must therefore not wait for the queue, which is held until the promise is set.
    // Whether to deliver has to be decided when the queued picture runs, not when it was queued.
    cameras.picture(100);
    camera.stop();
    release.set_value();
    queue.drain();
    EXPECT_EQ(session.sampleCount(), 0u);
}

TEST_F(RecordingCameraSourceTest, CameraOnlyTakesTheSoundSourcesSoundAndInterruptionsAlone)
{
    auto owned = std::make_unique<ScriptedSource>();
    // Kept to drive the source after its ownership has moved. It is valid for as long as the
    // combined source lives.
    ScriptedSource* sound = owned.get();
    RecordingCameraOnlySource source(
        std::make_unique<RecordingCameraSource>(cameras, RecordingTakeTrack::video, std::nullopt),
        std::move(owned));
    ASSERT_FALSE(source.start(queue, session.deliver(), session.eventsHandler()));
    // The picture track comes from the camera, so a video sample from the sound source must be
    // dropped and the sound sample after it passed on.
    sound->hand(RecordingTakeTrack::video);
    sound->hand(RecordingTakeTrack::sound);
    // Of the four events only the interruption is passed on. A loss, a hidden window or a return
    // told by the sound source says nothing about the camera, and passing it on would make the
    // session treat the picture as lost.
    for (const RecordingSourceEvent& event :
         {RecordingSourceEvent::lost(), RecordingSourceEvent::hidden(),
          RecordingSourceEvent::back(), RecordingSourceEvent::interrupted(true)})
        sound->send(event);
    {
        std::lock_guard guard(session.mutex);
        ASSERT_EQ(session.samples.size(), 1u);
        EXPECT_EQ(session.samples[0].track, RecordingTakeTrack::sound);
    }
    EXPECT_EQ(session.events, std::vector{RecordingSourceEvent::interrupted(true)});
    source.stop();
    EXPECT_TRUE(sound->stopped);
    EXPECT_FALSE(cameras.running);
}

TEST_F(RecordingCameraSourceTest, CameraOnlyGoesOnWithoutSoundThatCannotStart)
{
    auto owned = std::make_unique<ScriptedSource>();
    // Set before the source is handed over, so its very first start is refused.
    owned->refusal = QStringLiteral("no sound server");
    RecordingCameraOnlySource source(
        std::make_unique<RecordingCameraSource>(cameras, RecordingTakeTrack::video, std::nullopt),
        std::move(owned));
    EXPECT_FALSE(source.start(queue, session.deliver(), session.eventsHandler()));
    cameras.picture(100);
    queue.drain();
    // The camera is running although the sound refused, so its picture still reaches the session.
    EXPECT_EQ(session.sampleCount(), 1u);
}

// A grey YUYV picture of the simulated camera.
platform::CameraFrame simCameraPicture(int width, int height)
{
    // Two bytes for a pixel and no padding, so 640 × 480 gives lines of 1280 bytes and 614400
    // bytes in all.
    platform::CameraFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerLine = width * 2;
    frame.data = QByteArray(width * height * 2, char(126));
    return frame;
}

// The feed opens a camera once for all its readers, at the first reader's size, and closes it
// with the last; the camera's end reaches every reader once, and a reader after it opens the
// camera afresh.
TEST(RecordingCameraFeedTest, ReadersShareOneOpenCameraUntilTheLastStops)
{
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras);
    std::atomic<int> firstPictures = 0;
    std::atomic<int> secondPictures = 0;
    std::vector<QString> ended;
    std::mutex endedMutex;
    // Makes an end handler that notes who was told. The name is captured by value because the
    // returned handler outlives this call, and the mutex is there because an end may come from
    // another thread.
    const auto noteEnd = [&](const char* who) {
        return [&, who](const QString& reason) {
            std::lock_guard guard(endedMutex);
            ended.push_back(QString::fromLatin1(who) + ": " + reason);
        };
    };
    const platform::Cameras::Running first =
        feed.start({}, QSize(640, 480), [&](const platform::CameraFrame&) { ++firstPictures; },
                   noteEnd("first"));
    ASSERT_NE(first.id, 0);
    EXPECT_FALSE(first.size.isValid()) << "a start returns before the camera is open";
    // Waits until the feed's pending opening or closing is done. The counts of running cameras and
    // the sizes below are meaningful only after it.
    feed.settle();
    // A reader asking for another camera joins the one open.
    cameras.addDevice({"sim-camera-1", QStringLiteral("USB Camera")});
    const platform::Cameras::Running second = feed.start(
        "sim-camera-1", QSize(1280, 720), [&](const platform::CameraFrame&) { ++secondPictures; },
        noteEnd("second"));
    ASSERT_NE(second.id, 0);
    EXPECT_NE(second.id, first.id);
    // This start joins a camera already open, so its size is known at once. The 1280 × 720 it
    // asked for and its choice of device are both passed over.
    EXPECT_EQ(second.size, QSize(640, 480)) << "the open camera's size";
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1);
    EXPECT_EQ(feed.size("sim-camera-0"), QSize(640, 480));

    cameras.feedDevice("sim-camera-0", simCameraPicture(640, 480));
    EXPECT_EQ(firstPictures, 1);
    EXPECT_EQ(secondPictures, 1);
    // The stopping of a reader takes effect at once: the next picture is fed without a settle and
    // must not reach it. Just the closing of a camera needs one.
    feed.stop(first.id);
    cameras.feedDevice("sim-camera-0", simCameraPicture(640, 480));
    EXPECT_EQ(firstPictures, 1) << "a stopped reader gets nothing";
    EXPECT_EQ(secondPictures, 2);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1);
    feed.stop(second.id);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);
    EXPECT_FALSE(feed.size("sim-camera-0"));
    // The id no longer stands for a reader, so this must not disturb a camera opened later.
    feed.stop(second.id); // twice does no harm

    // The picture handler is empty here, so the feed has to accept readers that only want to know
    // of the end.
    const platform::Cameras::Running third =
        feed.start({}, QSize(320, 240), {}, noteEnd("third"));
    const platform::Cameras::Running fourth =
        feed.start({}, QSize(320, 240), {}, noteEnd("fourth"));
    feed.settle();
    cameras.removeDevice("sim-camera-0");
    // The ends are told in the order the readers joined. The first and second readers were stopped
    // earlier and hear nothing.
    EXPECT_EQ(ended, (std::vector<QString>{"third: camera lost", "fourth: camera lost"}));
    EXPECT_EQ(feed.openDevices(), 0);
    cameras.addDevice({"sim-camera-0", QStringLiteral("Built-in Camera")});
    const platform::Cameras::Running again = feed.start({}, QSize(320, 240), {}, {});
    EXPECT_NE(again.id, 0);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1) << "opened afresh";
    // These readers ended with the camera that went. Their late stops must not be counted against
    // the new opening, which still has one reader.
    feed.stop(third.id);
    feed.stop(fourth.id);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1);
    feed.stop(again.id);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);

    // A camera that is not there opens nothing: its reader is told it ended.
    const platform::Cameras::Running missing = feed.start("usb-9", QSize(320, 240), {}, noteEnd("missing"));
    // The start cannot tell yet that the device is missing, so it gives a valid id and the failure
    // comes through the end handler.
    EXPECT_NE(missing.id, 0);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);
    EXPECT_EQ(feed.openDevices(), 0);
    {
        std::lock_guard guard(endedMutex);
        // Two from the camera that went and one from the missing device. The reader started again
        // was stopped in the normal way, and it had no end handler.
        ASSERT_EQ(ended.size(), 3u);
        EXPECT_TRUE(ended.back().startsWith(QStringLiteral("missing: "))) << ended.back().toStdString();
    }
    feed.stop(missing.id);
}

// A camera that falls quiet stays open with its readers: each is told once, and all are told
// just before the next picture, which they all get; a reader joining meanwhile too.
TEST(RecordingCameraFeedTest, ACameraFallingQuietStaysOpenAndItsReadersSeeItsPicturesComeBack)
{
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras);
    std::mutex heardMutex;
    std::vector<QString> heard;
    const auto note = [&](const QString& what) {
        std::lock_guard guard(heardMutex);
        heard.push_back(what);
    };
    // Starts a reader that writes pictures, ends and quiet spells into one list under its name, so
    // the order between readers can be compared.
    const auto reader = [&](const QString& who) {
        return feed.start(
            {}, QSize(320, 240), [&, who](const platform::CameraFrame&) { note(who + ": picture"); },
            [&, who](const QString& reason) { note(who + ": " + reason); },
            [&, who](bool quiet) { note(who + (quiet ? ": quiet" : ": back")); });
    };
    const platform::Cameras::Running first = reader(QStringLiteral("first"));
    ASSERT_NE(first.id, 0);
    feed.settle();
    // Silenced twice, yet the list below holds "first: quiet" once.
    cameras.silence("sim-camera-0");
    cameras.silence("sim-camera-0");
    EXPECT_EQ(feed.openDevices(), 1);
    EXPECT_EQ(cameras.runningCount(), 1);
    // Joins while the camera is quiet. It is not told of the quiet, but it does hear the return,
    // so a reader must accept a return without a quiet before it.
    const platform::Cameras::Running second = reader(QStringLiteral("second"));
    ASSERT_NE(second.id, 0);
    EXPECT_EQ(cameras.runningCount(), 1) << "joins the open camera";
    cameras.feedDevice("sim-camera-0", simCameraPicture(320, 240));
    // Both readers hear of the return before either gets the picture, so nobody is shown a new
    // picture while another still believes the camera quiet.
    EXPECT_EQ(heard, (std::vector<QString>{"first: quiet", "first: back", "second: back",
                                           "first: picture", "second: picture"}));
    feed.stop(first.id);
    feed.stop(second.id);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);
}

// A hold keeps the camera open for its time, or until its handle goes; a reader that started
// meanwhile keeps it open after the hold.
TEST(RecordingCameraFeedTest, AHoldKeepsTheCameraOpenForItsTime)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras, &scheduler);
    std::shared_ptr<void> held = feed.hold("sim-camera-0", std::chrono::seconds(3));
    ASSERT_TRUE(held);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1);
    // 2.9 seconds are just short of the hold's 3, and the next 100 milliseconds complete them.
    scheduler.advance(std::chrono::milliseconds(2900));
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1);
    scheduler.advance(std::chrono::milliseconds(100));
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0) << "let go at its time";
    // The hold is already over, so letting go of its handle must change nothing.
    held.reset();

    held = feed.hold("sim-camera-0", std::chrono::seconds(3));
    // The reader joins during the hold, so dropping the handle just after takes away the hold
    // while the reader remains.
    const platform::Cameras::Running reader = feed.start("sim-camera-0", QSize(), {}, {});
    held.reset();
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1) << "the reader keeps it";
    // Passes the time the dropped hold would have ended at. The close expected below comes from
    // the reader's stop.
    scheduler.advance(std::chrono::seconds(5));
    feed.stop(reader.id);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);
    // This feed is made without a scheduler, so it could not end a hold at its time, and it gives
    // an empty handle instead.
    EXPECT_FALSE(RecordingCameraFeed(cameras).hold("sim-camera-0", std::chrono::seconds(3)))
        << "no hold without a clock";
}

// A live simulated camera gives its pictures by itself, in the size it runs at, each later
// than the one before, until it is stopped.
TEST(RecordingCameraFeedTest, ALiveSimulatedCameraGivesPicturesUntilStopped)
{
    // The argument makes the simulated camera produce pictures by itself, so they arrive while the
    // test waits.
    platform::SimCameras cameras(true);
    std::mutex mutex;
    std::vector<platform::CameraFrame> pictures;
    const platform::Cameras::Running running =
        cameras.start("sim-camera-0", QSize(64, 36), [&](const platform::CameraFrame& frame) {
            std::lock_guard guard(mutex);
            pictures.push_back(frame);
        }, {});
    ASSERT_NE(running.id, 0);
    // Three pictures give two comparisons of neighbouring times further down.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        std::lock_guard guard(mutex);
        return pictures.size() >= 3;
    }, std::chrono::seconds(30)));
    // Stopped before the mutex is taken, since a picture on its way needs the same mutex. It must
    // also be stopped in the test: cameras is declared first and destroyed last, after the list
    // and the mutex its handler uses.
    cameras.stop(running.id);
    std::lock_guard guard(mutex);
    const std::size_t seen = pictures.size();
    media::CameraPictures decoder;
    for (std::size_t i = 0; i < seen; ++i) {
        EXPECT_EQ(pictures[i].width, 64);
        EXPECT_EQ(pictures[i].height, 36);
        // The pictures must also be readable by the decoder, beyond stating the right size.
        EXPECT_TRUE(decoder.picture(pictures[i]));
        // The first picture has none before it to compare with.
        if (i > 0) {
            EXPECT_GT(pictures[i].hostNanos, pictures[i - 1].hostNanos);
        }
    }
    EXPECT_EQ(cameras.runningCount(), 0);
}

} // namespace
