/*
 * Races an answer against a time-out and checks that the caller gets one result, either the value
 * or an empty optional. Virtual time is moved by hand, so the tests can stop just before a
 * time-out. Results notes what the callback received and on which thread. Where real threads take
 * part, the tests join them or wait for a flag before they compare. The last two tests race
 * threads over the pieces that let one caller win.
 */
#include "recorder/recording_deadline.h"
#include "support/test_support.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Every result `done` was given, in order, and the threads it came on.
template <class T> struct Results {
    std::vector<std::optional<T>> values;
    // Entry i belongs to values[i], because both lists grow in the same call.
    std::vector<QThread*> threads;

    std::function<void(std::optional<T>)> done()
    {
        // The callback holds a pointer to this object, so the object must stay in place and
        // outlive every call. The lists have no lock and rely on calls that don't overlap.
        return [this](std::optional<T> value) {
            values.push_back(std::move(value));
            threads.push_back(QThread::currentThread());
        };
    }
};

class RecordingDeadlineTest : public testing_support::SimDesktopTest {
protected:
    platform::Scheduler& scheduler() { return platform().scheduler(); }
};

TEST_F(RecordingDeadlineTest, TheFirstOfAnswerAndTimeOutWins)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double seconds;
        // Answers the body gives before it returns.
        std::vector<int> answers;
        // When virtual time reaches the time-out, and what `done` got by then.
        platform::Duration timeOut;
        std::vector<std::optional<int>> results;
    };
    const std::vector<Case> cases{
        {"answer before returning", 5, {7}, 5s, {7}},
        {"two answers count once", 5, {7, 8}, 5s, {7}},
        {"no answer", 5, {}, 5s, {std::nullopt}},
        {"a time-out of 0 and an answer", 0, {7}, 0s, {7}},
        {"a time-out of 0 alone", 0, {}, 0s, {std::nullopt}},
        {"a negative time-out", -3, {}, 0s, {std::nullopt}},
        {"a time-out that is not a number", nan, {}, 0s, {std::nullopt}},
        {"a negative time-out and an answer", -3, {9}, 0s, {9}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Results<int> results;
        std::function<void(int)> kept;
        RecordingDeadline::wait<int>(
            scheduler(), testCase.seconds,
            [&](std::function<void(int)> answer) {
                // These answers arrive while wait() is still running. For {7, 8} the second call
                // finds the result already decided, so 8 must not show up.
                for (const int value : testCase.answers)
                    answer(value);
                // The copy outlives the body, so the test can answer again after the time-out.
                kept = answer;
            },
            results.done());
        if (testCase.timeOut > 0s) {
            // Stops one nanosecond short of the time-out. With no answer the list must still be
            // empty here; with {7} or {7, 8} it holds one value.
            advance(testCase.timeOut - 1ns);
            // Only an answer given already is there before the time-out.
            EXPECT_EQ(results.values.size(), testCase.answers.empty() ? 0U : 1U);
            advance(1ns);
        } else {
            // Zero, negative and NaN time-outs are due at the current time, so the clock need not
            // move. An answer given inside the body still beats them, as the cases with 7 and 9
            // show.
            advance(0ns);
        }
        EXPECT_EQ(results.values, testCase.results);
        // A late answer changes nothing.
        kept(42);
        // Goes well past the time-out, so a second result from either the late 42 or a leftover
        // timer would be seen.
        advance(10s);
        EXPECT_EQ(results.values, testCase.results);
        for (QThread* thread : results.threads)
            EXPECT_EQ(thread, QThread::currentThread());
    }
}

TEST_F(RecordingDeadlineTest, AnAnswerFromAnotherThreadComesBackToTheMainThread)
{
    Results<QString> results;
    std::thread answering;
    RecordingDeadline::wait<QString>(
        scheduler(), 5,
        [&](std::function<void(QString)> answer) {
            // The lambda copies `answer`, because the parameter is gone once the body returns and
            // the thread may run later than that.
            answering = std::thread([answer] { answer(QStringLiteral("started")); });
        },
        results.done());
    // Joining before the clock moves makes sure the answer comes first; otherwise the time-out at
    // 5 s could win. A std::thread that is still joinable when destroyed would also end the
    // program.
    answering.join();
    // The answer was taken before the time-out; it reaches the caller on the main thread.
    advance(5s);
    // The value has to cross from the answering thread, so the test waits for it to arrive before
    // reading the list.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !results.values.empty(); }));
    ASSERT_EQ(results.values.size(), 1U);
    EXPECT_EQ(results.values[0], QStringLiteral("started"));
    EXPECT_EQ(results.threads[0], QThread::currentThread());
}

TEST_F(RecordingDeadlineTest, ATimedOutOperationStillRunsToItsEnd)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished = false;
    Results<int> results;
    RecordingDeadline::run<int>(
        scheduler(), 2,
        [released, &finished] {
            // Blocks the thread it runs on until the test sets `release` further down. The
            // operation therefore has to run away from the test's own thread, or the test would
            // never get that far.
            released.wait();
            finished = true;
            return 5;
        },
        results.done());
    // The operation is still blocked when its 2 s are over, so the caller gets the empty optional.
    advance(2s);
    EXPECT_EQ(results.values, (std::vector<std::optional<int>>{std::nullopt}));

    // Lets the operation end after the time-out. Its 5 must be dropped, while `finished` shows
    // that it was not cut short.
    release.set_value();
    EXPECT_TRUE(testing_support::waitUntil([&] { return finished.load(); }));
    // Gives queued deliveries a turn before the list is compared a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(results.values, (std::vector<std::optional<int>>{std::nullopt}));
}

TEST_F(RecordingDeadlineTest, AnOptionalErrorTellsTimeOutSuccessAndFailureApart)
{
    using Outcome = std::optional<QString>; // an error text, or none for success
    // Two optionals are nested here. An empty outer one means time-out, an outer one holding an
    // empty inner one means success, and an inner text means failure. Flattening them would make
    // time-out and success look alike.
    struct Case {
        const char* name;
        std::optional<Outcome> operationGives; // nothing: it never ends in time
        std::optional<Outcome> result;
    };
    const std::vector<Case> cases{
        {"done", Outcome(), Outcome()},
        {"failed", Outcome(QStringLiteral("disk full")), Outcome(QStringLiteral("disk full"))},
        {"timed out", std::nullopt, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> finished = false;
        Results<Outcome> results;
        const bool ends = testCase.operationGives.has_value();
        RecordingDeadline::run<Outcome>(
            scheduler(), 1,
            [&finished, released, ends, gives = testCase.operationGives.value_or(Outcome())] {
                if (!ends)
                    released.wait();
                finished = true;
                return gives;
            },
            results.done());
        if (ends) {
            // An operation that ends has to deliver before the clock reaches 1 s, or the time-out
            // could win the race.
            EXPECT_TRUE(testing_support::waitUntil([&] { return !results.values.empty(); }));
        }
        advance(1s);
        release.set_value();
        EXPECT_TRUE(testing_support::waitUntil([&] { return finished.load(); }));
        QCoreApplication::processEvents();
        // For the operations that ended, this also shows that the later time-out at 1 s added no
        // second result.
        ASSERT_EQ(results.values.size(), 1U);
        EXPECT_EQ(results.values[0], testCase.result);
    }
}

TEST_F(RecordingDeadlineTest, AnEndlessTimeOutWaitsForTheAnswer)
{
    Results<int> results;
    std::function<void(int)> kept;
    RecordingDeadline::wait<int>(
        scheduler(), std::numeric_limits<double>::infinity(),
        [&](std::function<void(int)> answer) { kept = answer; }, results.done());
    advance(std::chrono::hours(24 * 365));
    EXPECT_TRUE(results.values.empty());
    // Given on the test's own thread, the answer is in the list as soon as this call returns,
    // without any event processing.
    kept(3);
    EXPECT_EQ(results.values, (std::vector<std::optional<int>>{3}));
}

TEST(RecordingClaimTest, OnlyTheFirstClaimWins)
{
    RecordingClaim claim;
    EXPECT_TRUE(claim.claim());
    EXPECT_FALSE(claim.claim());
    EXPECT_FALSE(claim.claim());

    // Racing threads: exactly one of them does its work, round after round.
    for (int round = 0; round < 50; ++round) {
        RecordingClaim shared;
        std::atomic<int> winners = 0;
        std::atomic<bool> go = false;
        std::vector<std::thread> racers;
        for (int racer = 0; racer < 4; ++racer) {
            racers.emplace_back([&] {
                // The racers spin until `go` is set, so that they reach claim() close together
                // rather than in the order they were created.
                while (!go)
                    std::this_thread::yield();
                if (shared.claim())
                    ++winners;
            });
        }
        go = true;
        for (std::thread& racer : racers)
            racer.join();
        EXPECT_EQ(winners, 1);
    }
}

TEST(RecordingResumeOnceTest, RacingResumesResumeOnce)
{
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> calls = 0;
        std::optional<int> got;
        // Either thread may run this callback. `calls` is atomic for that reason, while `got` is
        // read only after both threads are joined.
        RecordingResumeOnce<int> once([&](std::optional<int> value) {
            ++calls;
            got = value;
        });
        std::atomic<bool> go = false;
        std::thread timeOut([&] {
            while (!go)
                std::this_thread::yield();
            once.resume(std::nullopt);
        });
        std::thread answer([&] {
            while (!go)
                std::this_thread::yield();
            once.resume(1);
        });
        go = true;
        timeOut.join();
        answer.join();
        EXPECT_EQ(calls, 1);
        // A resume after the race is decided must be ignored too, so `got` ends as empty or 1 but
        // not 2.
        once.resume(2);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(!got || *got == 1);
    }
}

} // namespace
