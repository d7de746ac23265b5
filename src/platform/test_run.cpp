/*
 * Keeps one process-wide flag, false until set, that threads may read and write without a lock;
 * relaxed order publishes no other data.
 */
#include "platform/test_run.h"

#include <atomic>

namespace platform::TestRun {

namespace {
std::atomic<bool> active{false};
}

bool isActive()
{
    return active.load(std::memory_order_relaxed);
}

void markActive()
{
    active.store(true, std::memory_order_relaxed);
}

void setActive(bool value)
{
    active.store(value, std::memory_order_relaxed);
}

} // namespace platform::TestRun
