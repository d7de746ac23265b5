#include "platform/serial_queue.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

TEST(SerialQueue, RunsWorkOneAtATimeInQueueOrderOffTheCallingThread)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.Test"));
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> ranOnCaller{false};
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            if (std::this_thread::get_id() == caller)
                ranOnCaller = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.drain();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(ranOnCaller);
}

TEST(SerialQueue, ThreadCarriesTheQueueLabel)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.Log"));
    char name[32] = {};
    queue.sync([&] { pthread_getname_np(pthread_self(), name, sizeof name); });
    EXPECT_STREQ(name, "Tavelin.Log");
}

// A queue marked as work that may lag runs its work at a lower weight from then on; the thread
// that marked it keeps its own.
TEST(SerialQueue, AQueueMarkedAsWorkThatMayLagRunsItsWorkNicer)
{
    const int mine = getpriority(PRIO_PROCESS, id_t(::gettid()));
    platform::SerialQueue queue(QStringLiteral("Tavelin.test.lag"));
    int before = 0;
    queue.sync([&] { before = getpriority(PRIO_PROCESS, id_t(::gettid())); });
    queue.markAsWorkThatMayLag();
    int after = 0;
    queue.sync([&] { after = getpriority(PRIO_PROCESS, id_t(::gettid())); });
    if (mine >= 10)
        GTEST_SKIP() << "this process already runs at nice " << mine;
    EXPECT_EQ(before, mine);
    EXPECT_GT(after, before);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(::gettid())), mine);
}

TEST(SerialQueue, SyncFromInsideTheQueueRunsInline)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.Nested"));
    bool inner = false;
    queue.sync([&] { queue.sync([&] { inner = queue.isCurrent(); }); });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DestructionFinishesQueuedWork)
{
    std::atomic<int> done{0};
    {
        platform::SerialQueue queue(QStringLiteral("Tavelin.Finish"));
        for (int i = 0; i < 50; ++i)
            queue.async([&] { done.fetch_add(1); });
    }
    EXPECT_EQ(done.load(), 50);
}

TEST(SerialQueue, UnusedQueueStartsNoThread)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.Idle"));
    queue.drain();
    EXPECT_FALSE(queue.isCurrent());
}

// A repeating timer puts its work on the queue at once and then every interval, on the queue's
// thread; the firings a busy queue missed are not made up, and once cancelled nothing more runs,
// also a firing already queued.
TEST(SerialQueue, ARepeatingTimerRunsItsWorkOnTheQueueUntilCancelled)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.Timer"));
    std::atomic<int> fired{0};
    std::atomic<bool> offQueue{false};
    const platform::SerialQueue::Timer timer =
        queue.every(std::chrono::milliseconds(1), [&] {
            if (!queue.isCurrent())
                offQueue = true;
            ++fired;
        });
    EXPECT_NE(timer, platform::SerialQueue::Timer::none);
    const auto bounded = [](const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return condition();
    };
    ASSERT_TRUE(bounded([&] { return fired >= 3; })) << "it fires again and again";
    // Held busy over many intervals: the firings missed meanwhile run once at most, not once
    // for each interval.
    std::atomic<int> heldAt{-1};
    const auto hold = [&](const std::function<void()>& whileHeld) {
        std::promise<void> open;
        std::atomic<bool> holding{false};
        queue.async([&, opened = open.get_future().share()] {
            heldAt = fired.load();
            holding = true;
            opened.wait();
        });
        ASSERT_TRUE(bounded([&] { return holding.load(); }));
        const auto since = std::chrono::steady_clock::now();
        ASSERT_TRUE(bounded([&] {
            return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(10);
        }));
        whileHeld();
        open.set_value();
    };
    std::atomic<int> atRelease{-1};
    std::atomic<int> afterCatchUp{-1};
    hold([&] {
        queue.async([&] {
            atRelease = fired.load();
            queue.async([&] { afterCatchUp = fired.load(); });
        });
    });
    ASSERT_TRUE(bounded([&] { return afterCatchUp >= 0; }));
    EXPECT_LE(atRelease - heldAt, 1);
    EXPECT_LE(afterCatchUp - atRelease, 1);
    ASSERT_TRUE(bounded([&] { return fired >= afterCatchUp + 2; })) << "and goes on firing";
    // Cancelled while held: what waits behind the hold never runs.
    int atCancel = 0;
    hold([&] {
        queue.cancel(timer);
        atCancel = fired;
    });
    queue.drain();
    queue.sync([] {});
    EXPECT_EQ(fired, atCancel);
    EXPECT_FALSE(offQueue);
    queue.cancel(timer); // twice: nothing
}

// A timer started from its own work, and one cancelled from its own work, both behave.
TEST(SerialQueue, ATimerCanBeCancelledFromItsOwnWork)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.TimerSelf"));
    std::atomic<int> fired{0};
    auto timer = std::make_shared<std::atomic<platform::SerialQueue::Timer>>(
        platform::SerialQueue::Timer::none);
    queue.sync([&] {
        *timer = queue.every(std::chrono::milliseconds(1), [&, timer] {
            if (++fired == 3)
                queue.cancel(*timer);
        });
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fired < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_EQ(fired, 3);
    // Later firings would have come within this many intervals.
    const auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - since < std::chrono::milliseconds(20))
        queue.sync([] {});
    EXPECT_EQ(fired, 3);
}

} // namespace
