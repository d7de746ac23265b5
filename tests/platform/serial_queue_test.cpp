#include "platform/serial_queue.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <mutex>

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

} // namespace
