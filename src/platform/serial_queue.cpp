#include "platform/serial_queue.h"

#include "platform/thread_times.h"

#include <pthread.h>

namespace platform {

SerialQueue::SerialQueue(QString label)
    : label_(std::move(label)),
      enlisted_(BackgroundWork::enlist(label_, [this](BackgroundWork::Deadline deadline) {
          return drainBy(deadline);
      }))
{}

SerialQueue::~SerialQueue()
{
    // Waits for the program's end that may be waiting on the queue right now.
    enlisted_ = {};
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        timers_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SerialQueue::async(Work work)
{
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        if (!thread_.joinable())
            start();
    }
    wake_.notify_one();
}

void SerialQueue::sync(const Work& work)
{
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        work();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void SerialQueue::drain()
{
    if (isCurrent())
        return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void SerialQueue::markAsWorkThatMayLag()
{
    async(&markThreadAsWorkThatMayLag);
}

bool SerialQueue::drainBy(BackgroundWork::Deadline deadline)
{
    if (isCurrent())
        return true;
    std::unique_lock lock(mutex_);
    return idle_.wait_until(lock, deadline, [this] { return work_.empty() && !busy_; });
}

bool SerialQueue::isCurrent() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

void SerialQueue::start()
{
    thread_ = std::thread([this] { loop(); });
    // Thread names are limited to 15 bytes.
    const QByteArray name = label_.toUtf8().left(15);
    pthread_setname_np(thread_.native_handle(), name.constData());
}

SerialQueue::Timer SerialQueue::every(std::chrono::nanoseconds interval, Work work)
{
    Timer timer = Timer::none;
    {
        std::lock_guard lock(mutex_);
        timer = Timer(++lastTimer_);
        timers_.emplace(lastTimer_, Repeating{std::chrono::steady_clock::now(),
                                              std::max<std::chrono::nanoseconds>(
                                                  interval, std::chrono::milliseconds(1)),
                                              std::make_shared<const Work>(std::move(work)),
                                              std::make_shared<bool>(false)});
        if (!thread_.joinable())
            start();
    }
    wake_.notify_one();
    return timer;
}

void SerialQueue::cancel(Timer timer)
{
    std::lock_guard lock(mutex_);
    const auto found = timers_.find(std::uint64_t(timer));
    if (found == timers_.end())
        return;
    // A firing still waiting finds its timer gone.
    *found->second.queued = false;
    timers_.erase(found);
}

std::chrono::steady_clock::time_point SerialQueue::queueDue(std::chrono::steady_clock::time_point now)
{
    auto earliest = std::chrono::steady_clock::time_point::max();
    for (auto& [id, timer] : timers_) {
        if (timer.due <= now) {
            if (!*timer.queued) {
                *timer.queued = true;
                work_.push_back([this, id = id, work = timer.work, queued = timer.queued] {
                    {
                        std::lock_guard lock(mutex_);
                        if (!*queued || !timers_.contains(id))
                            return;
                        *queued = false;
                    }
                    (*work)();
                });
            }
            // The next firing one interval on; one that the queue fell behind is not made up.
            timer.due += timer.interval;
            if (timer.due <= now)
                timer.due = now + timer.interval;
        }
        earliest = std::min(earliest, timer.due);
    }
    return earliest;
}

void SerialQueue::loop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        // Without timers no clock is read.
        const auto due = timers_.empty() ? std::chrono::steady_clock::time_point::max()
                                         : queueDue(std::chrono::steady_clock::now());
        if (work_.empty()) {
            if (stopping_)
                return;
            if (due == std::chrono::steady_clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, due);
            continue;
        }
        Work work = std::move(work_.front());
        work_.pop_front();
        busy_ = true;
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        busy_ = false;
        if (work_.empty())
            idle_.notify_all();
    }
}

} // namespace platform
