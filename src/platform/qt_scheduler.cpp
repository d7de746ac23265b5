#include "platform/qt_scheduler.h"

namespace platform {

namespace {
constexpr Duration minimumInterval = std::chrono::milliseconds(1);
}

QtScheduler::QtScheduler(const Clock& clock, QObject* parent) : QObject(parent), clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtScheduler::runDue);
}

TimerId QtScheduler::after(Duration delay, Task task)
{
    const TimerId id = queue_.add(clock_.now() + std::max(delay, Duration::zero()), Duration::zero(),
                                  std::move(task));
    rearm();
    return id;
}

TimerId QtScheduler::every(Duration interval, Task task)
{
    interval = std::max(interval, minimumInterval);
    const TimerId id = queue_.add(clock_.now() + interval, interval, std::move(task));
    rearm();
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    queue_.cancel(id);
    rearm();
}

void QtScheduler::runDue()
{
    running_ = true;
    // Work that is due now, including tasks that due tasks add for "now", runs in this turn;
    // later work waits for the timer.
    const TimePoint now = clock_.now();
    while (queue_.runOne(now)) {
    }
    running_ = false;
    rearm();
}

void QtScheduler::rearm()
{
    if (running_)
        return;
    const auto due = queue_.nextDue();
    if (!due) {
        timer_.stop();
        return;
    }
    const Duration wait = std::max(*due - clock_.now(), Duration::zero());
    // Round up so the timer never fires before the task is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
    timer_.start(ms);
}

} // namespace platform
