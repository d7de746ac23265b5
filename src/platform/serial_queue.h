#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// A named serial queue ("Tavelin." + feature): work runs one item at a time, in the order it
// was queued, on the queue's own thread. The thread starts with the first item. Destroying the
// queue finishes what was queued, then joins.
class SerialQueue final {
public:
    using Work = std::function<void()>;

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

private:
    void start();
    void loop();

    const QString label_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Work> work_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace platform
