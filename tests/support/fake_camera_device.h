/*
 * Answers the capture calls of platform::V4l2Io from memory, so a test can play the camera without
 * hardware. A picture goes from serve() into a queue, poll() reports it once a buffer has been
 * queued too, and VIDIOC_DQBUF copies it into that buffer's storage. The test and the capturing
 * code may run on different threads, so one mutex guards the state that changes. Failures come
 * back as negated errno values. After vanish(), poll() and ioctl() only report failure.
 */
#pragma once

#include "platform/linux/v4l2_cameras.h"

#include <QList>
#include <QSize>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <linux/videodev2.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <vector>

namespace testing_support {

constexpr int fakeFd = 7;

// A camera device in memory: it offers the formats scripted, agrees to one size, maps its
// buffers from its own storage and hands back the pictures the test serves, in order.
class FakeCameraDevice final : public platform::V4l2Io {
public:
    struct Served {
        QByteArray bytes;
        // What the device claims it wrote; may lie.
        quint32 bytesUsed = 0;
        // Claims another buffer than the one it fills, when set.
        std::optional<quint32> index;
    };

    FakeCameraDevice(QList<quint32> formats, QSize size) : formats_(formats), size_(size) {}

    void serve(Served picture)
    {
        {
            std::lock_guard guard(mutex_);
            pending_.push_back(std::move(picture));
        }
        // Notified after the lock is released, so a woken poll() does not run straight into a held
        // mutex.
        wake_.notify_all();
    }
    void vanish()
    {
        {
            std::lock_guard guard(mutex_);
            // Final: nothing sets this back, and pictures still pending are no longer handed out.
            gone_ = true;
        }
        wake_.notify_all();
    }
    // Two bytes a pixel whatever the format, so 640x480 gives 614400. It takes no lock because
    // size_ never changes.
    std::size_t bufferBytes() const { return std::size_t(size_.width()) * size_.height() * 2; }
    quint32 agreedFormat() const
    {
        std::lock_guard guard(mutex_);
        return agreed_;
    }
    bool streaming() const
    {
        std::lock_guard guard(mutex_);
        return streaming_;
    }

    QStringList nodes() override { return {QStringLiteral("/dev/video7")}; }
    int open(const QString& path) override
    {
        return path == QStringLiteral("/dev/video7") ? fakeFd : -ENOENT;
    }
    void close(int) override {}
    void* map(int, std::size_t length, qint64 offset) override
    {
        std::lock_guard guard(mutex_);
        // Accepts just the length and offsets that VIDIOC_QUERYBUF gives out. With 16-byte
        // buffers, offset 32 is buffer 2, while offset 20 gives null.
        if (length != bufferBytes() || offset % qint64(length) != 0)
            return nullptr;
        const auto index = std::size_t(offset / qint64(length));
        return index < storage_.size() ? storage_[index].data() : nullptr;
    }
    void unmap(void*, std::size_t) override {}
    int poll(int, int timeoutMs) override
    {
        std::unique_lock lock(mutex_);
        // A picture alone does not end the wait: without a queued buffer there is nowhere to put
        // it, and the call returns 0 at the timeout.
        wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [this] { return gone_ || (!pending_.empty() && !queued_.empty()); });
        if (gone_)
            return POLLERR;
        return !pending_.empty() && !queued_.empty() ? POLLIN : 0;
    }
    int ioctl(int, unsigned long request, void* argument) override
    {
        std::lock_guard guard(mutex_);
        if (gone_)
            return -ENODEV;
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* caps = static_cast<v4l2_capability*>(argument);
            std::strcpy(reinterpret_cast<char*>(caps->card), "Fake Camera");
            caps->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* description = static_cast<v4l2_fmtdesc*>(argument);
            // The caller counts the index up from 0 until this error: with two formats, index 2
            // ends the list.
            if (description->index >= quint32(formats_.size()))
                return -EINVAL;
            description->pixelformat = formats_[int(description->index)];
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* frameSize = static_cast<v4l2_frmsizeenum*>(argument);
            if (frameSize->index > 0)
                return -EINVAL;
            frameSize->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            frameSize->discrete.width = quint32(size_.width());
            frameSize->discrete.height = quint32(size_.height());
            return 0;
        }
        case VIDIOC_S_FMT: {
            // The size asked for is overwritten with the device's own, while the pixel format is
            // taken as asked, without a look at formats_. A YUYV row 640 pixels wide is 1280
            // bytes; other formats report 0.
            v4l2_pix_format& pix = static_cast<v4l2_format*>(argument)->fmt.pix;
            pix.width = quint32(size_.width());
            pix.height = quint32(size_.height());
            pix.bytesperline = pix.pixelformat == V4L2_PIX_FMT_YUYV ? pix.width * 2 : 0;
            pix.sizeimage = quint32(bufferBytes());
            agreed_ = pix.pixelformat;
            return 0;
        }
        case VIDIOC_REQBUFS: {
            auto* buffers = static_cast<v4l2_requestbuffers*>(argument);
            // Grants as many buffers as asked for. The old storage is replaced, so pointers map()
            // gave out before this no longer hold.
            storage_.assign(buffers->count, std::vector<uchar>(bufferBytes()));
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (buffer->index >= storage_.size())
                return -EINVAL;
            buffer->length = quint32(bufferBytes());
            buffer->m.offset = buffer->index * buffer->length;
            return 0;
        }
        case VIDIOC_QBUF:
            queued_.push_back(static_cast<v4l2_buffer*>(argument)->index);
            return 0;
        case VIDIOC_DQBUF: {
            if (pending_.empty() || queued_.empty())
                return -EAGAIN;
            Served served = std::move(pending_.front());
            pending_.pop_front();
            const quint32 index = queued_.front();
            queued_.pop_front();
            std::vector<uchar>& storage = storage_[index];
            // The copy is cut to the buffer's size, whatever bytesUsed claims. A picture shorter
            // than the buffer leaves the earlier bytes behind it in place.
            std::memcpy(storage.data(), served.bytes.constData(),
                        std::min(storage.size(), std::size_t(served.bytes.size())));
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            buffer->index = served.index.value_or(index);
            buffer->bytesused = served.bytesUsed;
            // If buffer 0 was filled but index is 9, the caller is told 9 and cannot give 0 back,
            // so the device requeues it itself.
            if (served.index)
                // The buffer it really filled goes back to the queue of the device.
                queued_.push_back(index);
            return 0;
        }
        case VIDIOC_STREAMON:
            streaming_ = true;
            return 0;
        case VIDIOC_STREAMOFF:
            streaming_ = false;
            return 0;
        default:
            return -ENOTTY;
        }
    }

private:
    const QList<quint32> formats_;
    const QSize size_;
    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Served> pending_;
    // Indexes of the buffers the device may fill, oldest first.
    std::deque<quint32> queued_;
    std::vector<std::vector<uchar>> storage_;
    quint32 agreed_ = 0;
    bool streaming_ = false;
    bool gone_ = false;
};

} // namespace testing_support
