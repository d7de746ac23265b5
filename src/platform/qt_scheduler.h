#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QTimer>

namespace platform {

// The production scheduler: one precise Qt timer on the owning thread's event loop, armed for
// the earliest pending task.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(const Clock& clock = Clock::system(), QObject* parent = nullptr);

    TimerId after(Duration delay, Task task) override;
    TimerId every(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    const Clock& clock() const override { return clock_; }

private:
    void runDue();
    void rearm();

    const Clock& clock_;
    TimerQueue queue_;
    QTimer timer_;
    bool running_ = false;
};

} // namespace platform
