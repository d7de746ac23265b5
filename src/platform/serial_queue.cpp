#include "platform/serial_queue.h"

#include <pthread.h>

namespace platform {

SerialQueue::SerialQueue(QString label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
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

void SerialQueue::loop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (work_.empty()) {
            if (stopping_)
                return;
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
