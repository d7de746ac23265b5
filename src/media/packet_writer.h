#pragma once

#include "media/av_handles.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A movie's packets written on a thread of their own, in the order they are handed over, so
// that the thread that encodes them never waits for the muxer or the disk: a disk that stalls
// for a moment holds up only the packets queued behind it. The queue holds at most `byteLimit`
// bytes of packets (always at least one packet); a packet that finds it full waits for room, as
// encoded packets cannot be dropped. The first write that fails ends the writing: its error is
// told to the next `post` and to `finish`, and the packets after it are not written.
namespace media {

class PacketWriter final {
public:
    // Writes one packet (it may take its data); FFmpeg's error code when that fails, else 0 or
    // more.
    using Write = std::function<int(AVPacket& packet)>;

    PacketWriter(Write write, qint64 byteLimit);
    // Writes what is queued, then ends the thread (as `finish`, its error left unread).
    ~PacketWriter();
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    // Queues `packet`, waiting while the queue is full. False, with the error, once a write has
    // failed, or after `finish` or `discard` (the packet is dropped then).
    bool post(PacketPtr packet, QString* error);
    // Writes everything queued, waits for it and ends the thread. False, with the error of the
    // first write that failed.
    bool finish(QString* error);
    // Ends the thread once the write under way (if any) returns; what is queued is dropped.
    void discard();

    // The most bytes ever queued at once, the packet being written not counted.
    qint64 mostQueuedBytes() const;

private:
    void run();
    void end(bool dropQueued);
    bool failure(QString* error) const; // under mutex_

    const Write write_;
    const qint64 byteLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable room_;
    std::deque<PacketPtr> queue_;
    qint64 queuedBytes_ = 0;
    qint64 mostQueuedBytes_ = 0;
    int failed_ = 0; // the first failing write's code
    bool closed_ = false;   // nothing more is taken
    bool dropping_ = false; // what is queued goes unwritten
    std::thread thread_;
};

} // namespace media
