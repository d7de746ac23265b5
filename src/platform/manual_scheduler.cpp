/*
 * Runs tasks on a clock moved by hand: after() and every() queue them, advance() steps from one
 * due moment to the next.
 */
#include "platform/manual_scheduler.h"

namespace platform {

ManualScheduler::ManualScheduler(ManualClock& clock) : clock_(clock) {}

TimerId ManualScheduler::after(Duration delay, Task task)
{
    return queue_.add(clock_.now() + std::max(delay, Duration::zero()), Duration::zero(),
                      std::move(task));
}

TimerId ManualScheduler::every(Duration interval, Task task)
{
    // At least a millisecond: a zero interval would stay due at the same moment and never let
    // advance() finish.
    interval = std::max(interval, Duration(std::chrono::milliseconds(1)));
    return queue_.add(clock_.now() + interval, interval, std::move(task));
}

void ManualScheduler::cancel(TimerId id)
{
    queue_.cancel(id);
}

int ManualScheduler::advance(Duration by)
{
    const TimePoint target = clock_.now() + std::max(by, Duration::zero());
    int ran = 0;
    while (true) {
        // Asked anew each round, so a task queued by another still runs if due by the target,
        // inclusive.
        const auto due = queue_.nextDue();
        if (!due || *due > target)
            break;
        clock_.advanceTo(*due);
        if (queue_.runOne(clock_.now()))
            ++ran;
    }
    clock_.advanceTo(target);
    return ran;
}

int ManualScheduler::runPending()
{
    int ran = 0;
    while (queue_.runOne(clock_.now()))
        ++ran;
    return ran;
}

} // namespace platform
