#pragma once

#include "platform/background_work.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// A named serial queue ("Tavelin." + feature): work runs one item at a time, in the order it
// was queued, on the queue's own thread. The thread starts with the first item. Repeating
// timers put their work on the queue as it falls due, on the system's steady clock. Destroying
// the queue drops its timers, finishes what was queued, then joins. The program's end waits
// (bounded, BackgroundWork::waitForAll) until what every queue still alive then holds has run.
class SerialQueue final {
public:
    using Work = std::function<void()>;
    // Handle of a repeating timer; `none` is never handed out.
    enum class Timer : std::uint64_t { none = 0 };

    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return label_; }

    // Queues work and returns at once.
    void async(Work work);
    // Queues work and waits until it ran. Called from the queue's own thread, runs it inline.
    void sync(const Work& work);
    // Waits until everything queued so far has run.
    void drain();
    // True on the queue's own thread.
    bool isCurrent() const;
    // From now on the queue's work gives way to other work: on busy processors it gets a small
    // share of them (markThreadAsWorkThatMayLag), for work nobody waits on as it happens.
    void markAsWorkThatMayLag();

    // Queues `work` now and then every `interval` (at least a millisecond) until cancelled. A
    // firing that falls due while the one before still waits on the queue is let go: a busy
    // queue runs the timer's work once when it gets to it, not once for every interval it
    // missed. Any thread.
    Timer every(std::chrono::nanoseconds interval, Work work);
    // Stops a timer: a firing already queued does not run either, unless it already began.
    // Unknown or cancelled handles are ignored. Any thread, the timer's own work included.
    void cancel(Timer timer);

private:
    struct Repeating {
        std::chrono::steady_clock::time_point due;
        std::chrono::nanoseconds interval;
        std::shared_ptr<const Work> work;
        // A firing of it waits on the queue.
        std::shared_ptr<bool> queued;
    };

    void start();
    void loop();
    // Waits until everything queued so far has run, at most until `deadline`; true once it has.
    bool drainBy(BackgroundWork::Deadline deadline);
    // Queues the timers due by `now` and gives the earliest due time left. Under `mutex_`.
    std::chrono::steady_clock::time_point queueDue(std::chrono::steady_clock::time_point now);

    const QString label_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Work> work_;
    std::map<std::uint64_t, Repeating> timers_;
    std::uint64_t lastTimer_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
    BackgroundWork::Enlisted enlisted_;
};

} // namespace platform
