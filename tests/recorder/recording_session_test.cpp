#include "fake_movies.h"
#include "scripted_source.h"
#include "media/media_time.h"
#include "media/test_media.h"
#include "platform/scheduler.h"
#include "platform/serial_queue.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "recorder/recording_session.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using Kind = RecordingSession::Event::Kind;
using SessionEvent = RecordingSession::Event;

// Long enough never to pass in a test: only the limit a test is about is short.
constexpr double never = 1e6;

// A session over scripted sources whose takes write fake pieces into folders of the test's root.
class SessionTest : public testing_support::SimDesktopTest {
protected:
    SessionTest()
    {
        writing.movies = movies;
        movies->finishWaitsAtGate = true;
    }
    ~SessionTest() override
    {
        settle();
        EXPECT_TRUE(madeTakes.empty() && madeQueues.empty())
            << madeTakes.size() << " takes and " << madeQueues.size()
            << " recording queues outlived the test";
    }

    // Lets everything held go on and waits, bounded, until the work the sessions left on
    // threads of their own is over, so that none of it outlasts what it uses.
    void settle()
    {
        movies->openGate();
        screen->release();
        microphone->release();
        unblockQueue();
        session.reset();
        const auto gone = [](auto& list) {
            std::erase_if(list, [](const auto& weak) { return weak.expired(); });
            return list.empty();
        };
        runUntil([&] { return gone(madeTakes) & gone(madeQueues); }, 100ms);
    }

    std::shared_ptr<RecordingSession> makeSession(bool withMicrophone = false)
    {
        session = RecordingSession::create(
            platform().scheduler(), screen, withMicrophone ? microphone : nullptr, nullptr, nullptr,
            [this](QString* error) -> std::shared_ptr<RecordingTake> {
                const QString folder = QDir(root()).filePath(QStringLiteral("take%1").arg(++takes));
                folders.push_back(folder);
                if (factoryFails) {
                    *error = QStringLiteral("no room for a take");
                    return nullptr;
                }
                auto store = std::make_shared<FakeTakeStore>(folder);
                store->beforeMake = beforeMake;
                std::shared_ptr<RecordingTake> take = RecordingTake::open(store, {64, 36, 30}, writing);
                madeTakes.push_back(take);
                return take;
            });
        madeQueues.push_back(session->queue());
        session->limits = {never, never, never, never};
        session->onEvent = [this](const SessionEvent& event) { events.push_back(event); };
        return session;
    }
    media::VideoSample picture(double secondsFromNow) const
    {
        return {picturePainted, qint64(std::llround((base + secondsFromNow) * 1e9))};
    }
    // Turns the event loop, moving virtual time on in small steps, until `condition` holds.
    bool runUntil(const std::function<bool()>& condition, platform::Duration step = 10ms)
    {
        return testing_support::waitUntil(
            [&] {
                if (condition())
                    return true;
                advance(step);
                return condition();
            },
            60s);
    }
    // As runUntil, but virtual time stops at `latest` seconds after `from`: from there the test
    // waits in real time alone, so that an answer decided in time but handed over slowly
    // between threads (a loaded machine) does not count the virtual time turned meanwhile.
    bool runUntilAtMost(const std::function<bool()>& condition, double from, double latest,
                        platform::Duration step)
    {
        const bool inTime = testing_support::waitUntil(
            [&] {
                if (condition() || virtualSeconds() - from >= latest)
                    return true;
                advance(step);
                return condition();
            },
            60s);
        return inTime && testing_support::waitUntil(condition, 60s);
    }
    // Turns the event loop with virtual time standing still until a task falls due within
    // `within` from now: a wait that begins only after work on other threads (a source's start,
    // the queue's close) then begins at the virtual moment the test measures from, however long
    // that work takes on a loaded machine.
    bool untilDueWithin(platform::Duration within)
    {
        platform::ManualScheduler& scheduler = desktop().manualScheduler();
        return testing_support::waitUntil(
            [&] {
                const std::optional<platform::TimePoint> due = scheduler.nextDue();
                return due && *due - scheduler.clock().now() <= within;
            },
            60s);
    }
    double virtualSeconds() const
    {
        return platform::toSeconds(
            const_cast<SessionTest*>(this)->platform().scheduler().clock().now().time_since_epoch());
    }
    // Starts a session with a screen that gives its first picture; true once it runs.
    bool startRunning(bool withMicrophone = false)
    {
        makeSession(withMicrophone);
        std::optional<std::optional<RecordingSessionFailure>> result;
        session->start(never, [&](auto failure) { result = failure; });
        if (!runUntil([&] { return screen->starts > 0; }))
            return false;
        screen->deliver(picture(0));
        return runUntil([&] { return result.has_value(); }) && !*result;
    }
    // Holds the recording queue until `unblockQueue`.
    void blockQueue()
    {
        auto opened = std::make_shared<std::promise<void>>();
        queueOpen = opened->get_future().share();
        queueOpener = opened;
        session->queue()->async([open = queueOpen] { open.wait(); });
    }
    void unblockQueue()
    {
        if (queueOpener) {
            queueOpener->set_value();
            queueOpener.reset();
        }
    }

    void prepareAside(const std::function<void()>& hold, const std::function<void()>& release);

    // Given to each take's store.
    std::function<void()> beforeMake;
    const double base = media::hostSeconds();
    std::shared_ptr<FakeMovies> movies = std::make_shared<FakeMovies>();
    RecordingWriting writing;
    std::shared_ptr<ScriptedSource> screen = std::make_shared<ScriptedSource>();
    std::shared_ptr<ScriptedSource> microphone = std::make_shared<ScriptedSource>();
    std::shared_ptr<RecordingSession> session;
    std::vector<SessionEvent> events;
    std::vector<QString> folders;
    int takes = 0;
    bool factoryFails = false;
    media::SharedFrame picturePainted = media::share(test_media::paintedPicture(64, 36, 0));
    std::shared_future<void> queueOpen;
    std::shared_ptr<std::promise<void>> queueOpener;
    std::vector<std::weak_ptr<RecordingTake>> madeTakes;
    std::vector<std::weak_ptr<platform::SerialQueue>> madeQueues;
};

TEST_F(SessionTest, AStartWaitsForItsSourcesWithinTheirLimits)
{
    using Answer = ScriptedSource::Answer;
    struct Case {
        const char* name;
        Answer microphone;
        Answer screen;
        bool picture;
        std::optional<RecordingSessionFailure> failure;
        // Virtual seconds at least until the start answers.
        double takesAtLeast;
        std::vector<SessionEvent> events;
    };
    const RecordingSessionFailure noFirstFrame{RecordingError::noFirstFrame, {}};
    const std::vector<Case> cases{
        {"all start", Answer::ok, Answer::ok, true, std::nullopt, 0, {}},
        {"the screen never answers", Answer::ok, Answer::hangs, true, noFirstFrame, 15, {}},
        {"the screen refuses", Answer::ok, Answer::fails, true,
         RecordingSessionFailure{std::nullopt, QStringLiteral("capture refused")}, 0, {}},
        {"no first picture", Answer::ok, Answer::ok, false, noFirstFrame, 5, {}},
        {"the microphone never answers", Answer::hangs, Answer::ok, true, std::nullopt, 15,
         {{Kind::microphoneMissing, false}}},
        {"the microphone refuses", Answer::fails, Answer::ok, true, std::nullopt, 0,
         {{Kind::microphoneMissing, false}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        microphone = std::make_shared<ScriptedSource>();
        events.clear();
        screen->startAnswer = testCase.screen;
        microphone->startAnswer = testCase.microphone;
        makeSession(true);
        session->limits.start = 15;
        const double began = virtualSeconds();
        std::optional<std::optional<RecordingSessionFailure>> result;
        session->start(5, [&](auto failure) { result = failure; });
        if (testCase.picture) {
            ASSERT_TRUE(runUntil([&] { return screen->starts > 0 || result.has_value(); }));
            if (screen->starts > 0)
                screen->deliver(picture(0));
        }
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        EXPECT_GE(virtualSeconds() - began, testCase.takesAtLeast);
        EXPECT_EQ(*result, testCase.failure);
        EXPECT_EQ(session->state(), testCase.failure ? RecordingSession::State::ended
                                                     : RecordingSession::State::running);
        // A failed start leaves no take folder behind.
        EXPECT_EQ(QFileInfo::exists(folders.back()), !testCase.failure);
        QCoreApplication::processEvents();
        EXPECT_EQ(events, testCase.events);
        if (testCase.microphone == Answer::hangs) {
            // The hung microphone is stopped in the background.
            microphone->release();
            EXPECT_TRUE(runUntil([&] { return microphone->stops > 0; }));
        }
        screen->release();
        microphone->release();
    }
}

TEST_F(SessionTest, AStartOnlyOnceAndNotAfterAFailedTakeFactory)
{
    factoryFails = true;
    makeSession();
    std::vector<std::optional<RecordingSessionFailure>> results;
    session->start(5, [&](auto failure) { results.push_back(failure); });
    session->start(5, [&](auto failure) { results.push_back(failure); });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (RecordingSessionFailure{std::nullopt, QStringLiteral("no room for a take")}));
    EXPECT_EQ(results[1], (RecordingSessionFailure{RecordingError::stopped, {}}));
    EXPECT_EQ(screen->starts, 0);
}

// The take's folder is made, and the first piece's encoder started, off the main thread: the
// test holds one of them (`hold`) and lets it go (`release`).
void SessionTest::prepareAside(const std::function<void()>& hold,
                               const std::function<void()>& release)
{
    hold();
    makeSession();
    std::optional<std::optional<RecordingSessionFailure>> result;
    session->start(never, [&](auto failure) { result = failure; });
    // The main thread goes on turning its event loop, its clock too, while the take prepares.
    bool turned = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(runUntil([&] { return turned; }));
    advance(60s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    EXPECT_EQ(session->state(), RecordingSession::State::starting);
    // No source starts, and no picture is taken, before the writers are ready.
    EXPECT_EQ(screen->starts, 0);
    EXPECT_FALSE(session->current());
    // Its folder is in use meanwhile: nothing takes it for an interrupted take's.
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(session->activeFolder(), folders.front());
    // Nothing records into it before the take begins.
    EXPECT_TRUE(session->recordingFolder().isEmpty());

    release();
    ASSERT_TRUE(runUntil([&] { return screen->starts > 0; }));
    screen->deliver(picture(0));
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(session->state(), RecordingSession::State::running);
    // The take begins with the first picture after the start.
    ASSERT_EQ(session->current()->timeline().parts.size(), 1u);
    EXPECT_NEAR(session->current()->timeline().parts[0].start, base, 1e-6);
}

TEST_F(SessionTest, ATakeIsPreparedAsideAndBeginsOnceItsWritersAreReady)
{
    // The first piece's encoder is slow to start.
    prepareAside(
        [this] {
            movies->createWaitsAtGate = true;
            movies->closeGate();
        },
        [this] { movies->openGate(); });
}

TEST_F(SessionTest, ATakesFolderIsMadeAsideWhileTheMainThreadGoesOn)
{
    // The disk is slow to make the folder and write its manifest (a flush under load).
    std::promise<void> disk;
    std::shared_future<void> written = disk.get_future().share();
    beforeMake = [written] { written.wait(); };
    prepareAside([] {},
                 [&] {
                     EXPECT_FALSE(QFileInfo::exists(folders.front()));
                     disk.set_value();
                 });
    EXPECT_TRUE(QFileInfo::exists(folders.front()));
}

TEST_F(SessionTest, AStartEndedOrFailingWhileItsTakePreparesLeavesNoTake)
{
    struct Case {
        const char* name;
        // The take's encoder never starts in time, and is let go at once.
        bool encoderLate;
        bool discarded;
        RecordingSessionFailure failure;
    };
    const std::vector<Case> cases{
        {"discarded", false, true, {RecordingError::stopped, {}}},
        {"the encoder does not start",
         true,
         false,
         {std::nullopt, QStringLiteral("the video encoder did not start within 0 ms")}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        writing.startLimit = testCase.encoderLate ? 0ms : RecordingWriting{}.startLimit;
        writing.letGoLimit = testCase.encoderLate ? 0ms : RecordingWriting{}.letGoLimit;
        movies->createWaitsAtGate = true;
        movies->closeGate();
        makeSession();
        std::optional<std::optional<RecordingSessionFailure>> result;
        session->start(never, [&](auto failure) { result = failure; });
        bool discarded = false;
        if (testCase.discarded) {
            session->discard([&] { discarded = true; });
            ASSERT_TRUE(runUntil([&] { return discarded; }));
            movies->openGate();
        }
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, testCase.failure);
        EXPECT_EQ(session->state(), RecordingSession::State::ended);
        EXPECT_EQ(screen->starts, 0);
        EXPECT_FALSE(session->current());
        EXPECT_FALSE(QFileInfo::exists(folders.back()));
        movies->openGate();
    }
}

TEST_F(SessionTest, ARestartKeepsRecordingTheOldTakeWhileTheFreshOnePrepares)
{
    ASSERT_TRUE(startRunning());
    const std::shared_ptr<RecordingTake> first = session->current();
    movies->createWaitsAtGate = true;
    movies->closeGate();
    std::optional<std::optional<RecordingSessionFailure>> result;
    session->restart(base + 1, [&](auto failure) { result = failure; });
    screen->deliver(picture(0.5));
    session->queue()->drain();
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    EXPECT_EQ(session->current(), first);
    EXPECT_GT(first->recordedSeconds(base + 0.5), 0.4);

    movies->openGate();
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_NE(session->current(), first);
    // The fresh take begins with the old one's last picture.
    EXPECT_EQ(session->current()->timeline().parts.size(), 1u);
}

TEST_F(SessionTest, SamplesFromTooFarAheadOrWithoutTimeAreDropped)
{
    makeSession();
    std::optional<std::optional<RecordingSessionFailure>> result;
    session->start(30, [&](auto failure) { result = failure; });
    ASSERT_TRUE(runUntil([&] { return screen->starts > 0; }));
    screen->deliver(media::VideoSample{picturePainted, media::noTime});
    screen->deliver(picture(61));
    session->queue()->drain();
    EXPECT_TRUE(session->current()->timeline().parts.empty());
    screen->deliver(picture(58));
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    ASSERT_EQ(session->current()->timeline().parts.size(), 1u);
    EXPECT_NEAR(session->current()->timeline().parts[0].start, base + 58, 1e-6);
}

TEST_F(SessionTest, AStopWhoseWritersHangKeepsTheTakeAfterTheLimit)
{
    ASSERT_TRUE(startRunning());
    session->limits.writers = 5;
    movies->closeGate();
    screen->deliver(picture(0.5));
    session->queue()->drain();
    std::shared_ptr<RecordingTake> given;
    bool answered = false;
    const double began = virtualSeconds();
    session->stop(base + 1, [&](std::shared_ptr<RecordingTake> take) {
        given = std::move(take);
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_GE(virtualSeconds() - began, 5.0);
    ASSERT_TRUE(given);
    EXPECT_TRUE(QFileInfo::exists(given->folder()));
    EXPECT_EQ(session->state(), RecordingSession::State::ended);
    EXPECT_EQ(session->activeFolder(), given->folder());
    EXPECT_EQ(screen->stops, 1);

    // A second stop gives nothing, at once.
    bool second = false;
    session->stop(base + 2, [&](std::shared_ptr<RecordingTake> take) {
        EXPECT_FALSE(take);
        second = true;
    });
    EXPECT_TRUE(second);
}

TEST_F(SessionTest, ATakeOutlivedByItsWriterWaitGoesOnTheMainThread)
{
    ASSERT_TRUE(startRunning());
    // The wait for the writers ends by the session's clock, long before the real one.
    session->limits.writers = 1000;
    movies->closeGate();
    screen->deliver(picture(0.5));
    session->queue()->drain();
    std::shared_ptr<RecordingTake> given;
    session->stop(base + 1, [&](std::shared_ptr<RecordingTake> take) { given = std::move(take); });
    ASSERT_TRUE(testing_support::waitUntil([&] {
        advance(100s);
        return given != nullptr;
    }));

    // The wait for the hung writers, on a thread of its own, is now the take's only holder.
    std::atomic<QThread*> destroyedOn = nullptr;
    QObject::connect(given.get(), &QObject::destroyed,
                     [&destroyedOn] { destroyedOn = QThread::currentThread(); });
    given.reset();
    session.reset();
    EXPECT_EQ(destroyedOn.load(), nullptr) << "the writer wait still holds the take";
    movies->openGate();
    ASSERT_TRUE(testing_support::waitUntil([&] { return destroyedOn.load() != nullptr; }));
    EXPECT_EQ(destroyedOn.load(), QCoreApplication::instance()->thread());
}

TEST_F(SessionTest, EndsPassOverABlockedQueueAndAHungScreen)
{
    struct Case {
        const char* name;
        bool discard;
        bool screenStopHangs;
        bool folderKept;
    };
    const std::vector<Case> cases{
        {"stop, queue blocked", false, false, true},
        {"stop, screen never stops", false, true, true},
        {"discard, queue blocked", true, false, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        ASSERT_TRUE(startRunning());
        session->limits.queue = 5;
        session->limits.sources = 5;
        screen->stopHangs = testCase.screenStopHangs;
        if (!testCase.screenStopHangs)
            blockQueue();
        const QString folder = session->current()->folder();
        bool answered = false;
        std::shared_ptr<RecordingTake> given;
        const double began = virtualSeconds();
        if (testCase.discard)
            session->discard([&] { answered = true; });
        else
            session->stop(base + 1, [&](std::shared_ptr<RecordingTake> take) {
                given = std::move(take);
                answered = true;
            });
        ASSERT_TRUE(runUntil([&] { return answered; }));
        EXPECT_GE(virtualSeconds() - began, 5.0);
        EXPECT_EQ(QFileInfo::exists(folder), testCase.folderKept);
        EXPECT_EQ(bool(given), testCase.folderKept);
        EXPECT_EQ(session->state(), RecordingSession::State::ended);
        unblockQueue();
        screen->release();
    }
}

// The first picture, the recording queue and the stop's writers are each waited for the
// seconds of their limit from when the wait begins on the scheduler's clock, however the
// machine serves the threads meanwhile: the picture 5 s after the screen started, the queue 5 s
// after the stop's call, the writers 5 s after the sources stopped.
TEST_F(SessionTest, TheWaitsForThePictureTheQueueAndTheWritersCountSecondsFromTheirBeginning)
{
    enum class Wait { firstPicture, queue, writers };
    const struct {
        const char* what;
        Wait wait;
    } cases[] = {
        {"first picture", Wait::firstPicture},
        {"queue", Wait::queue},
        {"writers", Wait::writers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen = std::make_shared<ScriptedSource>();
        double began = 0;
        // Held by the callbacks, so that an assertion that ends the test early leaves none of
        // them pointing at a local that is gone.
        const auto answered = std::make_shared<bool>(false);
        if (c.wait == Wait::firstPicture) {
            makeSession();
            const auto result =
                std::make_shared<std::optional<std::optional<RecordingSessionFailure>>>();
            session->start(5, [result](auto failure) { *result = failure; });
            ASSERT_TRUE(runUntil([&] { return screen->starts > 0; }));
            began = virtualSeconds();
            // Its first look for the picture, once the screen's start has answered.
            ASSERT_TRUE(untilDueWithin(10ms)) << "the wait for the picture never began";
            ASSERT_TRUE(
                runUntilAtMost([&] { return result->has_value(); }, began, 5 + 0.6, 100ms));
            EXPECT_EQ(**result, (RecordingSessionFailure{RecordingError::noFirstFrame, {}}));
        } else {
            ASSERT_TRUE(startRunning());
            if (c.wait == Wait::queue) {
                session->limits.queue = 5;
                blockQueue();
            } else {
                session->limits.writers = 5;
                movies->closeGate();
            }
            began = virtualSeconds();
            // Without a frame processor the wait on the queue begins within the call.
            session->stop(base + 1, [answered](auto) { *answered = true; });
            // The writers' once the close and the sources' stop are over.
            if (c.wait == Wait::writers) {
                ASSERT_TRUE(untilDueWithin(5s)) << "the stop's wait never began";
            }
            ASSERT_TRUE(runUntilAtMost([&] { return *answered; }, began, 5 + 0.6, 100ms));
            unblockQueue();
            movies->openGate();
        }
        const double waited = virtualSeconds() - began;
        EXPECT_GE(waited, 5 - 0.01);
        EXPECT_LT(waited, 5 + 1);
    }
}

// A close the recording queue comes to only after the stop stopped waiting for it never runs:
// the take was handed on as it was on disk, and nothing writes to it afterwards.
TEST_F(SessionTest, AStopThatPassesOverABlockedQueueNeverClosesTheTakeLate)
{
    ASSERT_TRUE(startRunning());
    session->limits.queue = 5;
    blockQueue();
    std::shared_ptr<RecordingTake> given;
    bool stopped = false;
    session->stop(base + 1, [&](std::shared_ptr<RecordingTake> take) {
        given = std::move(take);
        stopped = true;
    });
    ASSERT_TRUE(runUntil([&] { return stopped; }));
    ASSERT_TRUE(given) << "saved from what is on disk";
    const auto anyFinished = [&] {
        const std::vector<FakeMovies::Piece> pieces = movies->pieces();
        return std::any_of(pieces.begin(), pieces.end(), [](const auto& piece) { return piece.finishedAt.has_value(); });
    };
    EXPECT_FALSE(anyFinished());
    unblockQueue();
    // Everything put on the queue before now has run once this does.
    session->queue()->sync([] {});
    EXPECT_FALSE(anyFinished());
}

TEST_F(SessionTest, ARestartPutsAFreshTakeInPlaceAndDeletesTheOldOne)
{
    ASSERT_TRUE(startRunning());
    const QString first = session->current()->folder();
    std::optional<std::optional<RecordingSessionFailure>> result;
    session->restart(base + 2, [&](auto failure) { result = failure; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    const std::shared_ptr<RecordingTake> fresh = session->current();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->folder(), first);
    // The new take starts at once with the last picture, at the restart's time.
    ASSERT_EQ(fresh->timeline().parts.size(), 1u);
    EXPECT_NEAR(fresh->timeline().parts[0].start, base + 2, 1e-6);
    EXPECT_TRUE(runUntil([&] { return !QFileInfo::exists(first); }));
    EXPECT_EQ(session->state(), RecordingSession::State::running);
}

TEST_F(SessionTest, ARestartThatLosesToAStopIsRefusedAndItsTakeDeleted)
{
    ASSERT_TRUE(startRunning());
    const QString first = session->current()->folder();
    blockQueue();
    std::optional<std::optional<RecordingSessionFailure>> restarted;
    session->restart(base + 2, [&](auto failure) { restarted = failure; });
    ASSERT_EQ(folders.size(), 2u);
    const QString fresh = folders.back();
    // Made aside.
    EXPECT_TRUE(runUntil([&] { return QFileInfo::exists(fresh); }));
    std::shared_ptr<RecordingTake> given;
    bool stopped = false;
    session->stop(base + 3, [&](std::shared_ptr<RecordingTake> take) {
        given = std::move(take);
        stopped = true;
    });
    unblockQueue();
    ASSERT_TRUE(runUntil([&] { return stopped && restarted.has_value(); }));
    EXPECT_EQ(*restarted, (RecordingSessionFailure{RecordingError::stopped, {}}));
    ASSERT_TRUE(given);
    EXPECT_EQ(given->folder(), first);
    EXPECT_TRUE(runUntil([&] { return !QFileInfo::exists(fresh); }))
        << QDir(fresh).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(first));

    // Once ended, a restart makes no take.
    restarted.reset();
    session->restart(base + 4, [&](auto failure) { restarted = failure; });
    EXPECT_EQ(*restarted, (RecordingSessionFailure{RecordingError::stopped, {}}));
    EXPECT_EQ(folders.size(), 2u);
}

TEST_F(SessionTest, SourceEventsBecomeSessionEventsOnlyWhileRunning)
{
    using SourceKind = RecordingSourceEvent::Kind;
    struct Case {
        const char* name;
        bool fromScreen;
        RecordingSourceEvent event;
        std::vector<SessionEvent> raised;
    };
    const std::vector<Case> cases{
        {"screen lost", true, {SourceKind::lost, false}, {{Kind::targetLost, false}}},
        {"screen hidden", true, {SourceKind::hidden, false}, {{Kind::targetHidden, false}}},
        {"stopped by the user", true, {SourceKind::interrupted, true}, {{Kind::stoppedBySystem, true}}},
        {"screen back", true, {SourceKind::back, false}, {}},
        {"microphone lost", false, {SourceKind::lost, false}, {{Kind::microphoneLost, false}}},
        {"microphone back", false, {SourceKind::back, false}, {{Kind::microphoneBack, false}}},
        {"microphone hidden", false, {SourceKind::hidden, false}, {}},
    };
    ASSERT_TRUE(startRunning(true));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        events.clear();
        (testCase.fromScreen ? screen : microphone)->report(testCase.event);
        EXPECT_EQ(events, testCase.raised);
    }
    bool stopped = false;
    session->stop(base + 1, [&](auto) { stopped = true; });
    ASSERT_TRUE(runUntil([&] { return stopped; }));
    events.clear();
    for (const Case& testCase : cases)
        (testCase.fromScreen ? screen : microphone)->report(testCase.event);
    EXPECT_TRUE(events.empty());
}

TEST_F(SessionTest, AnInterruptedCaptureIsRetriedThreeTimesAtMost)
{
    using Answer = ScriptedSource::Answer;
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        int attempts;
        std::vector<SessionEvent> raised;
    };
    const std::vector<Case> cases{
        {"back at once", {Answer::ok}, 1, {}},
        {"back at the second attempt", {Answer::fails, Answer::ok}, 2, {}},
        {"never back", {Answer::fails, Answer::fails, Answer::fails, Answer::ok}, 3,
         {{Kind::stoppedBySystem, false}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        ASSERT_TRUE(startRunning());
        events.clear();
        screen->setRestartAnswers(testCase.answers);
        screen->report({RecordingSourceEvent::Kind::interrupted, false});
        EXPECT_TRUE(session->retrying());
        // A second interruption while retrying starts nothing more.
        screen->report({RecordingSourceEvent::Kind::interrupted, false});
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(runUntil([&] { return !session->retrying(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->restarts, testCase.attempts);
        EXPECT_EQ(events, testCase.raised);
        // The next interruption starts a fresh retry.
        screen->setRestartAnswers({Answer::ok});
        screen->report({RecordingSourceEvent::Kind::interrupted, false});
        ASSERT_TRUE(runUntil([&] { return !session->retrying(); }));
        EXPECT_EQ(screen->restarts, testCase.attempts + 1);
    }
}

TEST_F(SessionTest, AStopDuringARetryEndsItWithoutAnEvent)
{
    ASSERT_TRUE(startRunning());
    screen->report({RecordingSourceEvent::Kind::interrupted, false});
    bool stopped = false;
    session->stop(base + 1, [&](auto) { stopped = true; });
    ASSERT_TRUE(runUntil([&] { return stopped && !session->retrying(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->restarts, 0);
    EXPECT_TRUE(events.empty());
}

TEST(SessionDiskFullTest, TheSystemsWordsForAFullDiskAreRecognised)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("No space left on device"), true},
        {QStringLiteral("Recording video piece failed (video): No space left on device"), true},
        {QStringLiteral("Input/output error"), false},
        {QString(), false},
    };
    for (const auto& [error, full] : cases)
        EXPECT_EQ(RecordingSession::isDiskFull(error), full) << error.toStdString();
}

} // namespace
