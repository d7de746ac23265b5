/*
 * Passes packets from the posting threads to one writing thread through a byte-counted queue.
 * `post` waits on `room_` and signals `wake_`; `run` does the reverse. Queue, counters and flags
 * are shared under `mutex_`, which is released during the write itself, and `end` closes the queue
 * and joins the thread.
 */
#include "media/packet_writer.h"

#include <algorithm>

namespace media {

// The thread starts during construction, so `thread_` must stay the last member declared: `run`
// uses the others at once.
PacketWriter::PacketWriter(Write write, qint64 byteLimit)
    : write_(std::move(write)), byteLimit_(std::max<qint64>(1, byteLimit)),
      thread_([this] { run(); })
{
}

PacketWriter::~PacketWriter()
{
    end(false);
}

bool PacketWriter::failure(QString* error) const
{
    if (failed_ >= 0)
        return false;
    if (error)
        *error = errorText(failed_);
    return true;
}

bool PacketWriter::post(PacketPtr packet, QString* error)
{
    if (!packet)
        return true;
    const qint64 size = std::max(0, packet->size);
    std::unique_lock lock(mutex_);
    // A packet above the limit gets in only when nothing is queued. With a limit of 100 and 60
    // queued, a packet of 50 waits (110) and one of 40 goes in.
    room_.wait(lock, [&] {
        return failed_ < 0 || closed_ || queuedBytes_ == 0 || queuedBytes_ + size <= byteLimit_;
    });
    if (failure(error))
        return false;
    if (closed_) {
        if (error)
            *error = QStringLiteral("the movie's writing has ended");
        return false;
    }
    queuedBytes_ += size;
    mostQueuedBytes_ = std::max(mostQueuedBytes_, queuedBytes_);
    queue_.push_back(std::move(packet));
    wake_.notify_one();
    return true;
}

bool PacketWriter::finish(QString* error)
{
    end(false);
    std::lock_guard lock(mutex_);
    return !failure(error);
}

void PacketWriter::discard()
{
    end(true);
}

qint64 PacketWriter::mostQueuedBytes() const
{
    std::lock_guard lock(mutex_);
    return mostQueuedBytes_;
}

void PacketWriter::end(bool dropQueued)
{
    // Outlives the lock's scope, so dropped packets are freed without holding the mutex.
    std::deque<PacketPtr> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        if (dropQueued) {
            dropping_ = true;
            dropped.swap(queue_);
            queuedBytes_ = 0;
        }
    }
    wake_.notify_all();
    room_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PacketWriter::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return !queue_.empty() || closed_; });
        if (queue_.empty() || dropping_)
            return;
        PacketPtr packet = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= std::max(0, packet->size);
        // After a failure packets are still taken and freed, unwritten, so the queue empties.
        const bool writes = failed_ >= 0;
        lock.unlock();
        room_.notify_all();
        const int written = writes ? write_(*packet) : 0;
        packet.reset();
        lock.lock();
        if (written < 0 && failed_ >= 0) {
            failed_ = written;
            room_.notify_all();
        }
    }
}

} // namespace media
