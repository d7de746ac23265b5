/*
 * Pins down when posted work runs. Under a hand-moved clock, advance() steps through the due
 * moments, runs each task with the clock standing at its moment and leaves the clock at the end of
 * the span, so the tests can name exact milliseconds without waiting. Debouncer works on the same
 * scheduler, and its bursts, flush and destruction are observed through that clock and
 * pendingCount(). The QtScheduler tests run on the event loop instead, so they wait for a result
 * rather than step to it.
 */
#include "platform/debouncer.h"
#include "platform/manual_scheduler.h"
#include "platform/qt_scheduler.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::Debouncer;
using platform::ManualClock;
using platform::ManualScheduler;
using platform::seconds;
using platform::TimerId;

namespace {

struct ManualTime : ::testing::Test {
    // Declared before the scheduler, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::vector<std::string> ran;
    auto record(std::string name)
    {
        // The name is captured by value because the task runs long after record() has returned.
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(ManualTime, TasksRunAtTheirDueTimeInDueThenPostingOrder)
{
    scheduler.after(300ms, record("c"));
    scheduler.after(100ms, record("a"));
    scheduler.after(100ms, record("b"));
    // Posted last but due first, so due time outranks posting order; "a" and "b" share 100 ms and
    // fall back to posting order.
    scheduler.after(0ms, record("now"));

    EXPECT_EQ(scheduler.runPending(), 1);
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    scheduler.advance(99ms);
    EXPECT_EQ(ran.size(), 1u);
    // 99 ms + 1 ms lands exactly on 100 ms: a task runs at its due moment, not only after it.
    scheduler.advance(1ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a", "b"}));
    scheduler.advance(1s);
    EXPECT_EQ(ran.back(), "c");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ManualTime, ClockStandsAtEachDueMomentWhileItsTaskRuns)
{
    std::vector<platform::Duration> seen;
    const auto start = clock.now();
    scheduler.after(250ms, [&] { seen.push_back(clock.now() - start); });
    scheduler.after(700ms, [&] { seen.push_back(clock.now() - start); });
    // If the clock jumped straight to the end, both tasks would read 2 s.
    scheduler.advance(2s);
    EXPECT_EQ(seen, (std::vector<platform::Duration>{250ms, 700ms}));
    EXPECT_EQ(clock.now() - start, 2s);
}

TEST_F(ManualTime, RepeatingTaskRunsEveryIntervalUntilItCancelsItself)
{
    int count = 0;
    TimerId id{};
    // The task needs its own id to cancel itself, so id is declared first and captured by
    // reference; it is set before the first run, a full interval away.
    id = scheduler.every(2s, [&] {
        if (++count == 3)
            scheduler.cancel(id);
    });
    scheduler.advance(1900ms);
    EXPECT_EQ(count, 0);
    // Runs fall at 2, 4 and 6 s; without the cancel at the third, this span would hold 50 of them.
    scheduler.advance(100s);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ManualTime, TaskScheduledByATaskForLaterRunsInTheSameAdvanceWhenDue)
{
    scheduler.after(1s, [&] {
        ran.push_back("first");
        // Its delay counts from the clock at 1 s, so it is due at 2 s, the very end of the advance
        // below.
        scheduler.after(1s, record("second"));
    });
    scheduler.advance(2s);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ManualTime, CancelledOrUnknownTasksAreIgnored)
{
    const TimerId id = scheduler.after(1s, record("x"));
    scheduler.cancel(id);
    scheduler.cancel(id);
    scheduler.cancel(TimerId{12345});
    scheduler.advance(5s);
    EXPECT_TRUE(ran.empty());
}

TEST_F(ManualTime, DebounceFiresOnceDelayAfterTheLastOfABurst)
{
    int saves = 0;
    const auto start = clock.now();
    platform::TimePoint firedAt{};
    Debouncer save(scheduler, seconds(0.4), [&] {
        ++saves;
        firedAt = clock.now();
    });
    for (int i = 0; i < 10; ++i) {
        save.trigger();
        scheduler.advance(100ms);
    }
    // The clock is at 1.0 s, only 100 ms past the last trigger. Each trigger restarted the 0.4 s
    // wait; had the first one counted, the save would have run at 0.4 s.
    EXPECT_EQ(saves, 0);
    scheduler.advance(2s);
    EXPECT_EQ(saves, 1);
    // Last trigger at 0.9 s, so the save runs at 1.3 s.
    EXPECT_EQ(firedAt - start, 1300ms);
    EXPECT_FALSE(save.isPending());
}

TEST_F(ManualTime, DebounceFlushRunsAPendingActionAtOnceAndOnlyThen)
{
    int runs = 0;
    Debouncer save(scheduler, seconds(0.4), [&] { ++runs; });
    save.flush();
    EXPECT_EQ(runs, 0);
    save.trigger();
    save.flush();
    EXPECT_EQ(runs, 1);
    // Passes the 0.4 s at which the timer would have fired: the flush used up the pending run.
    scheduler.advance(1s);
    EXPECT_EQ(runs, 1);
}

TEST_F(ManualTime, DestroyedDebouncerLeavesNothingBehind)
{
    {
        Debouncer save(scheduler, 1s, [] { FAIL() << "must not run"; });
        save.trigger();
    }
    // The destructor withdraws the timer; left in place, it would call into a destroyed object.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(5s);
}

TEST(QtScheduler, RunsDueTasksOnTheEventLoopInPostingOrder)
{
    // Due times are taken from the scheduler's clock when a task is posted; a held clock keeps
    // them apart however long the poster is kept off the processor between two posts.
    ManualClock clock;
    platform::QtScheduler scheduler(clock);
    std::vector<int> ran;
    scheduler.after(20ms, [&] { ran.push_back(3); });
    scheduler.after(0ms, [&] { ran.push_back(1); });
    scheduler.after(0ms, [&] { ran.push_back(2); });
    const TimerId dropped = scheduler.after(0ms, [&] { ran.push_back(99); });
    scheduler.cancel(dropped);
    // Even a task with no delay is not run inside after(); it waits for the event loop.
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // Until this step the third task cannot come due, however much real time the wait above took.
    clock.advance(20ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(QtScheduler, RepeatingTaskKeepsRunning)
{
    platform::QtScheduler scheduler;
    int count = 0;
    TimerId id{};
    id = scheduler.every(5ms, [&] {
        if (++count == 3)
            scheduler.cancel(id);
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return count == 3; }));
}

} // namespace
