/*
 * Holds sent work in a queue under a mutex, and has the application object's event loop call
 * drain(), which empties it. A send posts a wake-up only while wakeQueued_ is clear.
 */
#include "input/main_thread_channel.h"

#include <QCoreApplication>
#include <QMetaObject>

MainThreadChannel& MainThreadChannel::shared()
{
    static MainThreadChannel channel;
    return channel;
}

void MainThreadChannel::send(Work work)
{
    QCoreApplication* application = QCoreApplication::instance();
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
        // Without an application the flag stays clear, so a later send can still post the wake-up.
        if (wakeQueued_ || !application)
            return;
        wakeQueued_ = true;
    }
    QMetaObject::invokeMethod(
        application, [this] { drain(); }, Qt::QueuedConnection);
}

void MainThreadChannel::drain()
{
    std::deque<Work> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the work runs without the mutex held and may itself call send().
        batch.swap(pending_);
        wakeQueued_ = false;
    }
    // What is sent while the batch runs comes with the next wake-up, after it.
    for (Work& work : batch)
        work();
}

std::size_t MainThreadChannel::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}
