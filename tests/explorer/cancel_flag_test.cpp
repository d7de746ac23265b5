/*
 * Checks that a CancelFlag, once cancelled, stays so even after a second cancel(), and that a
 * worker thread polling it ends.
 */
#include "explorer/panes/cancel_flag.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(CancelFlag, CancellingIsFinal)
{
    CancelFlag flag;
    EXPECT_FALSE(flag.isCancelled());
    flag.cancel();
    EXPECT_TRUE(flag.isCancelled());
    flag.cancel();
    EXPECT_TRUE(flag.isCancelled());
}

TEST(CancelFlag, AWorkerPollingItStops)
{
    CancelFlag flag;
    std::atomic<long> steps{0};
    std::thread worker([&] {
        while (!flag.isCancelled())
            steps.fetch_add(1);
    });
    // Waiting for 100 steps proves that the worker is looping before cancel() is called.
    while (steps.load() < 100) {
    }
    flag.cancel();
    worker.join();
    EXPECT_TRUE(flag.isCancelled());
}

} // namespace
