/*
 * Feeds made-up thread readings to the clock and checks how much of the wall time it counts for
 * the start. A baseline goes to the constructor, each advance brings the wall time passed, the
 * thread the start runs on (0 before it has begun) and new readings, and available gives the sum.
 * A ready thread counts for what it ran, a sleeping one for the wall time less its wait for a
 * processor, and the smallest result wins.
 */
#include "recorder/recording_start_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::Duration;
using platform::ThreadTimes;

constexpr qint64 waiter = 1;  // the thread that waits for the start
constexpr qint64 starter = 2; // the thread the start runs on
constexpr qint64 other = 3;   // another thread of the program, there before
constexpr qint64 encoder = 9; // a thread the encoder started

// Both times are running totals, not steps: 11ms after a baseline of 1ms means 10ms run.
ThreadTimes ready(qint64 thread, Duration ran, Duration waited = {})
{
    return {thread, true, ran, waited};
}
ThreadTimes sleeping(qint64 thread, Duration ran = {}, Duration waited = {})
{
    return {thread, false, ran, waited};
}

TEST(RecordingStartClockTest, CountsTheTimeTheLeastServedOfTheStartsThreadsCouldGoOn)
{
    // Threads listed here other than the starter are left out of the count later; an id that first
    // appears afterwards, such as encoder, is taken as the start's own and measured from zero.
    const std::vector<ThreadTimes> before = {sleeping(waiter), sleeping(starter, 1ms, 4ms),
                                             sleeping(other)};
    const struct {
        const char* what;
        qint64 thread;
        std::vector<ThreadTimes> now;
        Duration counted;
    } cases[] = {
        {"not begun on its thread: it waits for a processor", 0,
         {sleeping(waiter), ready(starter, 1ms), sleeping(other)}, 0ms},
        {"ready, and given 10 ms of the 100", starter,
         {sleeping(waiter), ready(starter, 11ms, 4ms), sleeping(other)}, 10ms},
        {"spinning all along", starter,
         {sleeping(waiter), ready(starter, 101ms, 4ms), sleeping(other)}, 100ms},
        {"stalled on a lock or the disk", starter,
         {sleeping(waiter), sleeping(starter, 1ms, 4ms), sleeping(other)}, 100ms},
        {"kept 70 ms off the processors, then stalled", starter,
         {sleeping(waiter), sleeping(starter, 2ms, 74ms), sleeping(other)}, 30ms},
        {"waiting for an encoder's thread that is given 5 ms", starter,
         {sleeping(waiter), sleeping(starter, 1ms, 4ms), sleeping(other), ready(encoder, 5ms)},
         5ms},
        {"waiting for an encoder's thread kept off 90 ms", starter,
         {sleeping(waiter), sleeping(starter, 1ms, 4ms), sleeping(other),
          sleeping(encoder, 3ms, 90ms)},
         10ms},
        {"another thread of the program kept off does not slow it", starter,
         {sleeping(waiter), sleeping(starter, 1ms, 4ms), ready(other, 0ms, 100ms)}, 100ms},
        {"what the system cannot tell is wall time", starter, {}, 100ms},
        {"not begun, and nothing told", 0, {}, 100ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh clock for each case, so every reading is measured from the same baseline. Kept
        // off 70 ms: 74 - 4 = 70 waited, 100 - 70 = 30 counted.
        RecordingStartClock clock(before);
        clock.advance(100ms, c.thread, c.now);
        EXPECT_EQ(clock.available(), c.counted);
    }
}

// The readings add up, each from the one before; a start stalled once the busy time has passed
// reaches the limit as wall time does.
TEST(RecordingStartClockTest, AddsEachReadingFromTheOneBefore)
{
    RecordingStartClock clock({sleeping(starter)});
    clock.advance(50ms, 0, {ready(starter, 0ms)});
    clock.advance(50ms, starter, {ready(starter, 2ms, 40ms)});
    // The starter ran 1ms more; the new encoder slept but had waited 45ms of the 50, leaving 5ms.
    // The smaller, 1ms, is added.
    clock.advance(50ms, starter, {ready(starter, 3ms, 40ms), sleeping(encoder, 1ms, 45ms)});
    EXPECT_EQ(clock.available(), 2ms + 1ms);
    clock.advance(50ms, starter, {sleeping(starter, 3ms, 40ms), sleeping(encoder, 1ms, 45ms)});
    // A negative step must add nothing and take nothing back.
    clock.advance(-5ms, starter, {sleeping(starter, 3ms, 40ms), sleeping(encoder, 1ms, 45ms)});
    EXPECT_EQ(clock.available(), 3ms + 50ms);
}

} // namespace
