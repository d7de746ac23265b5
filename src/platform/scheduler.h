#pragma once

#include "platform/clock.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <unordered_map>

namespace platform {

// Handle of a scheduled task; 0 is never handed out.
enum class TimerId : quint64 { none = 0 };

// Runs work on the main thread after a delay or at an interval. Tasks due at the same moment
// run in the order they were scheduled. Everything here is main-thread only.
class Scheduler {
public:
    using Task = std::function<void()>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    virtual ~Scheduler() = default;

    // Runs task once, delay from now (0 means on the next turn of the loop).
    virtual TimerId after(Duration delay, Task task) = 0;
    // Runs task every interval, first one interval from now, until cancelled.
    virtual TimerId every(Duration interval, Task task) = 0;
    // Forgets a task; unknown or finished ids are ignored. A repeating task may cancel itself.
    virtual void cancel(TimerId id) = 0;
    virtual const Clock& clock() const = 0;
};

// The ordered set of pending tasks that both schedulers share. Not a scheduler itself: the
// owner decides when time has come and calls runDue.
class TimerQueue final {
public:
    TimerId add(TimePoint due, Duration interval, Scheduler::Task task);
    void cancel(TimerId id);
    bool isEmpty() const { return byDue_.empty(); }
    std::size_t size() const { return byDue_.size(); }
    // The earliest due time, if any task is pending.
    std::optional<TimePoint> nextDue() const;
    // Takes the earliest task due at or before now and runs it; repeating tasks are put back
    // one interval after their due time (never in the past twice). Returns false when none is due.
    bool runOne(TimePoint now);

private:
    struct Key {
        TimePoint due;
        quint64 sequence;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        TimerId id;
        Duration interval;
        std::shared_ptr<Scheduler::Task> task;
    };

    std::map<Key, Entry> byDue_;
    std::unordered_map<quint64, Key> keyOf_;
    quint64 nextSequence_ = 1;
    quint64 nextId_ = 1;
};

} // namespace platform
