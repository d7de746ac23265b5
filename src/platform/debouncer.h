#pragma once

#include "platform/scheduler.h"

namespace platform {

// Runs an action once, `delay` after the last of a burst of triggers. Main-thread only.
class Debouncer final {
public:
    Debouncer(Scheduler& scheduler, Duration delay, Scheduler::Task action);
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    // (Re)starts the wait.
    void trigger();
    // Forgets a pending run.
    void cancel();
    // Runs a pending action now instead of later; nothing happens when none is pending.
    void flush();
    bool isPending() const { return pending_ != TimerId::none; }
    Duration delay() const { return delay_; }

private:
    void fire();

    Scheduler& scheduler_;
    Duration delay_;
    Scheduler::Task action_;
    TimerId pending_ = TimerId::none;
};

} // namespace platform
