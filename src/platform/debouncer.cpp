/*
 * Keeps at most one scheduled task, whose id in pending_ tells whether a run is due.
 */
#include "platform/debouncer.h"

namespace platform {

Debouncer::Debouncer(Scheduler& scheduler, Duration delay, Scheduler::Task action)
    : scheduler_(scheduler), delay_(delay), action_(std::move(action))
{
}

Debouncer::~Debouncer()
{
    // The scheduled task captures this, so it must not outlive the object.
    cancel();
}

void Debouncer::trigger()
{
    cancel();
    pending_ = scheduler_.after(delay_, [this] { fire(); });
}

void Debouncer::cancel()
{
    if (pending_ != TimerId::none) {
        scheduler_.cancel(pending_);
        pending_ = TimerId::none;
    }
}

void Debouncer::flush()
{
    if (isPending()) {
        cancel();
        action_();
    }
}

void Debouncer::fire()
{
    // Cleared before the action runs, so that an action calling trigger() keeps its new timer id.
    pending_ = TimerId::none;
    action_();
}

} // namespace platform
