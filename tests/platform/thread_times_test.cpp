#include "platform/thread_times.h"

#include <QScopeGuard>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

std::optional<platform::ThreadTimes> timesOf(qint64 thread)
{
    for (const platform::ThreadTimes& times : platform::threadTimes())
        if (times.thread == thread)
            return times;
    return std::nullopt;
}

// Bounded polling: whether `done` comes to hold within 30 s.
bool eventually(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
        if (std::chrono::steady_clock::now() > until)
            return false;
    return true;
}

// The calling thread is ready (it runs); one waiting for a condition is not, and its time on
// the processors stands still meanwhile; one that spins is ready and its time goes on.
TEST(ThreadTimesTest, TellsWhichThreadsAreReadyAndHowLongTheyRan)
{
    const std::optional<platform::ThreadTimes> self = timesOf(platform::currentThreadId());
    ASSERT_TRUE(self);
    EXPECT_TRUE(self->ready);
    EXPECT_GT(self->ran.count(), 0);

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<qint64> id = 0;
    bool go = false;
    std::thread waiting([&] {
        id = platform::currentThreadId();
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return go; });
    });
    const auto wake = [&] {
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        changed.notify_all();
        if (waiting.joinable())
            waiting.join();
    };
    const auto woken = qScopeGuard(wake);
    // Until the thread has come to its wait.
    std::optional<platform::ThreadTimes> asleep;
    EXPECT_TRUE(eventually([&] {
        asleep = id ? timesOf(id) : std::nullopt;
        return asleep && !asleep->ready;
    }));
    if (asleep) {
        const std::optional<platform::ThreadTimes> still = timesOf(id);
        ASSERT_TRUE(still);
        EXPECT_EQ(still->ran, asleep->ran);
    }
    wake();
    EXPECT_TRUE(eventually([&] { return !timesOf(id); })) << "an ended thread is not listed";

    std::atomic<bool> stop = false;
    std::atomic<qint64> spinner = 0;
    std::thread spinning([&] {
        spinner = platform::currentThreadId();
        while (!stop) {
        }
    });
    const auto stopped = qScopeGuard([&] {
        stop = true;
        spinning.join();
    });
    std::optional<platform::ThreadTimes> first;
    std::optional<platform::ThreadTimes> later;
    EXPECT_TRUE(eventually([&] {
        (first ? later : first) = spinner ? timesOf(spinner) : std::nullopt;
        return first && later && later->ran > first->ran;
    }));
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->ready);
}

// A thread marked as bulk work, and one it starts afterwards, take the batch policy with their
// share (the nice value) kept; the thread that started the marked one is not touched.
TEST(ThreadTimesTest, ABulkThreadAndThoseItStartsKeepTheirShare)
{
    struct Seen {
        int before = -1;
        int after = -1;
        int started = -1;
        int niceBefore = 0;
        int niceAfter = 0;
    } seen;
    std::thread bulk([&] {
        seen.before = sched_getscheduler(0);
        seen.niceBefore = getpriority(PRIO_PROCESS, id_t(::gettid()));
        platform::markThreadAsBulkWork();
        seen.after = sched_getscheduler(0);
        seen.niceAfter = getpriority(PRIO_PROCESS, id_t(::gettid()));
        std::thread child([&] { seen.started = sched_getscheduler(0); });
        child.join();
    });
    bulk.join();
    EXPECT_EQ(seen.before, SCHED_OTHER);
    EXPECT_EQ(seen.after, SCHED_BATCH);
    EXPECT_EQ(seen.started, SCHED_BATCH);
    EXPECT_EQ(seen.niceAfter, seen.niceBefore);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

// A thread whose work may lag weighs less than the ordinary ones, and so do the threads it
// starts; the thread that marked nothing keeps its weight.
TEST(ThreadTimesTest, AThreadThatMayLagAndThoseItStartsWeighLess)
{
    const int mine = getpriority(PRIO_PROCESS, id_t(::gettid()));
    int marked = mine;
    int started = mine;
    std::thread lagging([&] {
        platform::markThreadAsWorkThatMayLag();
        marked = getpriority(PRIO_PROCESS, id_t(::gettid()));
        std::thread child([&] { started = getpriority(PRIO_PROCESS, id_t(::gettid())); });
        child.join();
    });
    lagging.join();
    if (mine >= 10)
        GTEST_SKIP() << "this process already runs at nice " << mine;
    EXPECT_EQ(marked, 10);
    EXPECT_EQ(started, 10);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(::gettid())), mine);
}

} // namespace
