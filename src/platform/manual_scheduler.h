#pragma once

#include "platform/scheduler.h"

namespace platform {

// A scheduler on virtual time for tests: nothing runs until the test advances the clock.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock);

    TimerId after(Duration delay, Task task) override;
    TimerId every(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    const Clock& clock() const override { return clock_; }

    // Moves time forward by `by`, stopping at each due moment on the way to run what is due
    // then, in order. Returns how many tasks ran.
    int advance(Duration by);
    // Runs what is due now (tasks scheduled with a zero delay). Returns how many ran.
    int runPending();
    std::size_t pendingCount() const { return queue_.size(); }
    std::optional<TimePoint> nextDue() const { return queue_.nextDue(); }

private:
    ManualClock& clock_;
    TimerQueue queue_;
};

} // namespace platform
