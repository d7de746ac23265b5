#pragma once

#include "platform/cameras.h"

#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// The device calls the V4L2 cameras make, so that tests run the real capture code against a
// scripted device. Failures return -errno (mmap: nullptr).
class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    // The device nodes present ("/dev/video0"...).
    virtual QStringList nodes() = 0;
    // The folder that holds them, watched for nodes that come and go; empty: not watched.
    virtual QString folder() const { return {}; }
    virtual int open(const QString& path) = 0;
    virtual void close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void* map(int fd, std::size_t length, qint64 offset) = 0;
    virtual void unmap(void* address, std::size_t length) = 0;
    // The returned events of POLLIN on the device, 0 at the time-out, or -errno.
    virtual int poll(int fd, int timeoutMs) = 0;

    // The system's own calls on the `video*` nodes of `folder`.
    static std::shared_ptr<V4l2Io> system(const QString& folder = QStringLiteral("/dev"));
};

// Cameras through V4L2: the capture devices among the /dev/video* nodes (VIDIOC_QUERYCAP), a
// format they offer in YUYV or MJPEG (VIDIOC_ENUM_FMT, MJPEG first, the frame size nearest the
// one wanted), and memory-mapped streaming of four buffers on a thread that polls the device.
// Every buffer the device hands back is checked before it is read: a known index, a byte count
// within the buffer, and for YUYV the whole picture the negotiated format describes; anything
// else is dropped and counted. A device that goes (ENODEV, an error on the poll) ends with
// "camera lost"; one that gives no picture for `firstPictureMs` after it starts, or for `stallMs`
// after its last picture, is quiet (told once) and stays open: its next picture ends the quiet.
// Stopping never waits longer than one poll. The nodes' folder is watched (from the main thread):
// a change there is looked at after `settleMs` (a new node gets its permissions a moment after
// it appears), and `changed` is told when the list of cameras is not the one last read.
class V4l2Cameras final : public Cameras {
    Q_OBJECT
public:
    static constexpr int bufferCount = 4;
    static constexpr int pollMs = 100;
    static constexpr int settleMs = 200;

    explicit V4l2Cameras(std::shared_ptr<V4l2Io> io = V4l2Io::system(), int stallMs = 2500,
                         int firstPictureMs = 6000);
    ~V4l2Cameras() override;

    QList<CameraDevice> devices() override;
    // Granted when a video node opens or there is none; denied, with the reason, when every
    // node present refuses this user.
    CameraAccess access() override;
    Running start(const QByteArray& device, QSize wanted, FrameHandler frames,
                  EndHandler ended, QuietHandler quiet = {}) override;
    void stop(int running) override;
    quint64 droppedBuffers(int running) const override;

private:
    class Capture;
    void folderChanged();

    std::shared_ptr<V4l2Io> io_;
    const int stallMs_;
    const int firstPictureMs_;
    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<Capture>> running_;
    int nextId_ = 1;
    // The list last read, guarded by mutex_; none before the first.
    std::optional<QList<CameraDevice>> known_;
    QTimer settle_;
};

} // namespace platform
