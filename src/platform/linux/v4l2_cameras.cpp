/*
 * Lists video capture nodes and runs cameras, each with its own file descriptor, memory-mapped
 * buffers and thread. start() opens the node, lets Capture::prepare() negotiate and queue buffers,
 * and only then launches the thread, which copies pictures out and calls the handlers. Device
 * access goes through V4l2Io, whose calls report failure as a negative errno or, for map(), null.
 * The mutex guards the table of running captures and the last known device list; it is not held
 * while a thread is joined, because a join can wait for a handler to finish.
 */
#include "platform/linux/v4l2_cameras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A steady clock, so setting the system time neither fakes nor hides a stall. The same clock
// stamps the pictures.
qint64 cameraNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class SystemV4l2Io final : public V4l2Io {
public:
    explicit SystemV4l2Io(QString folder) : folder_(std::move(folder)) {}
    QString folder() const override { return folder_; }
    QStringList nodes() override
    {
        QStringList found;
        const QDir dev(folder_);
        for (const QString& name :
             dev.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name))
            found.append(dev.filePath(name));
        return found;
    }
    int open(const QString& path) override
    {
        // O_NONBLOCK makes taking a buffer return EAGAIN instead of waiting, so the camera thread
        // waits only in poll(), where the timeout is bounded. O_CLOEXEC keeps child processes from
        // holding the camera open.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd < 0 ? -errno : fd;
    }
    void close(int fd) override { ::close(fd); }
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        int result = 0;
        // A signal can interrupt the call before it has done its work, so it is repeated and
        // callers see only real results.
        do
            result = ::ioctl(fd, request, argument);
        while (result < 0 && errno == EINTR);
        return result < 0 ? -errno : result;
    }
    void* map(int fd, std::size_t length, qint64 offset) override
    {
        void* address = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, off_t(offset));
        // mmap reports failure as MAP_FAILED, which is not null; callers test for null.
        return address == MAP_FAILED ? nullptr : address;
    }
    void unmap(void* address, std::size_t length) override { ::munmap(address, length); }
    int poll(int fd, int timeoutMs) override
    {
        pollfd watched{fd, POLLIN, 0};
        const int result = ::poll(&watched, 1, timeoutMs);
        // An interrupted wait looks like a timeout: the loop goes round, looks at its stop flag
        // and polls again.
        if (result < 0)
            return errno == EINTR ? 0 : -errno;
        // A positive result is the set of event bits, not the number of ready descriptors.
        return result == 0 ? 0 : watched.revents;
    }

private:
    const QString folder_;
};

bool capturesVideo(const v4l2_capability& caps)
{
    // capabilities covers the whole physical device, device_caps just the node opened. One camera
    // can have several nodes, and a metadata node would pass as a camera if the first were used
    // where the second is available.
    const quint32 offered =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (offered & V4L2_CAP_VIDEO_CAPTURE) && (offered & V4L2_CAP_STREAMING);
}

// Takes the negative errno as V4l2Io returns it.
QString errorText(int negativeErrno)
{
    return QString::fromLocal8Bit(std::strerror(-negativeErrno));
}

} // namespace

std::shared_ptr<V4l2Io> V4l2Io::system(const QString& folder)
{
    return std::make_shared<SystemV4l2Io>(folder);
}

// One running camera: its device, its mapped buffers and its thread.
class V4l2Cameras::Capture {
public:
    // Takes over the open descriptor: from here on the destructor closes it, also when prepare()
    // fails.
    Capture(std::shared_ptr<V4l2Io> io, int fd, int stallMs, int firstPictureMs)
        : io_(std::move(io)), fd_(fd), stallMs_(stallMs), firstPictureMs_(firstPictureMs)
    {}
    ~Capture()
    {
        // The thread reads the mappings and polls the descriptor, so it has to end before either
        // is released.
        stop();
        for (const Mapped& buffer : buffers_)
            io_->unmap(buffer.address, buffer.length);
        io_->close(fd_);
    }

    struct Mapped {
        void* address = nullptr;
        std::size_t length = 0;
    };

    // Agrees on a format, maps the buffers and starts streaming; the reason when it cannot.
    QString prepare(QSize wanted, Running& running);
    void run(FrameHandler frames, EndHandler ended, QuietHandler quiet);
    void stop()
    {
        // The flag goes first, or the join would wait for a loop that has no reason to end. A
        // thread that was never started is not joinable, so this also works after a failed
        // prepare() and when called twice.
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    quint64 dropped() const { return dropped_; }

private:
    // Gives a buffer back to the device; false when the device is gone.
    bool requeue(quint32 index);
    void loop();

    std::shared_ptr<V4l2Io> io_;
    const int fd_;
    const int stallMs_;
    const int firstPictureMs_;
    // The position in this list is the driver's buffer index. It is filled in prepare() and not
    // changed while the thread runs.
    std::vector<Mapped> buffers_;
    CameraPixels pixels_ = CameraPixels::yuyv;
    int width_ = 0;
    int height_ = 0;
    int bytesPerLine_ = 0;
    // Bytes a whole YUYV picture takes, line padding included; 0 for MJPEG, whose pictures vary in
    // size.
    std::size_t pictureBytes_ = 0;
    bool streaming_ = false;
    FrameHandler frames_;
    EndHandler ended_;
    QuietHandler quiet_;
    std::thread thread_;
    // Set by the thread that stops the capture and read by the camera thread; dropped_ goes the
    // other way.
    std::atomic<bool> stopping_ = false;
    std::atomic<quint64> dropped_ = 0;
};

// Follows the order V4L2 needs: query, choose format and size, set them, request buffers, map
// them, queue them, start. An early return leaves what was already mapped in buffers_ for the
// destructor. An empty string means success, and only then is `running` filled in.
QString V4l2Cameras::Capture::prepare(QSize wanted, Running& running)
{
    v4l2_capability caps{};
    if (int result = io_->ioctl(fd_, VIDIOC_QUERYCAP, &caps); result < 0)
        return QStringLiteral("not a V4L2 device: ") + errorText(result);
    if (!capturesVideo(caps))
        return QStringLiteral("the device does not stream video");

    // The formats it offers that we read, MJPEG first (less to carry at large sizes).
    std::optional<quint32> chosen;
    // The driver ends its list with an error; the bound ends it even if that error never comes.
    for (quint32 index = 0; index < 64; ++index) {
        v4l2_fmtdesc description{};
        description.index = index;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io_->ioctl(fd_, VIDIOC_ENUM_FMT, &description) < 0)
            break;
        // MJPEG replaces an earlier YUYV, while YUYV is taken only when nothing is chosen yet, so
        // the order in which the camera lists them does not matter.
        if (description.pixelformat == V4L2_PIX_FMT_MJPEG)
            chosen = V4L2_PIX_FMT_MJPEG;
        else if (description.pixelformat == V4L2_PIX_FMT_YUYV && !chosen)
            chosen = V4L2_PIX_FMT_YUYV;
    }
    if (!chosen)
        return QStringLiteral("the camera offers neither YUYV nor MJPEG");

    // Kept as it is when the camera lists no discrete sizes, as with stepwise ranges; the driver
    // then adjusts it when the format is set.
    QSize size = wanted;
    {
        // The offered discrete size nearest the one wanted.
        qint64 best = -1;
        for (quint32 index = 0; index < 256; ++index) {
            v4l2_frmsizeenum frameSize{};
            frameSize.index = index;
            frameSize.pixel_format = *chosen;
            if (io_->ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &frameSize) < 0 ||
                frameSize.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                break;
            // Nearness is by pixel count, not shape. For 1280x720 (921600 pixels), 640x480 is
            // 614400 away and 1920x1080 is 1152000 away, so 640x480 wins. On a tie the first
            // listed stays.
            const qint64 distance =
                std::abs(qint64(frameSize.discrete.width) * frameSize.discrete.height -
                         qint64(wanted.width()) * wanted.height());
            if (best < 0 || distance < best) {
                best = distance;
                size = QSize(int(frameSize.discrete.width), int(frameSize.discrete.height));
            }
        }
    }

    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // An empty or invalid QSize has sides of 0 or -1, and -1 would become a huge unsigned number.
    format.fmt.pix.width = quint32(std::max(size.width(), 1));
    format.fmt.pix.height = quint32(std::max(size.height(), 1));
    format.fmt.pix.pixelformat = *chosen;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (int result = io_->ioctl(fd_, VIDIOC_S_FMT, &format); result < 0)
        return QStringLiteral("the camera refused the format: ") + errorText(result);
    // What the driver agreed to is what every buffer is checked against.
    const v4l2_pix_format& agreed = format.fmt.pix;
    // Setting a format may succeed with another one than asked for, so the result is checked again
    // and not assumed to be the chosen one.
    if (agreed.pixelformat != V4L2_PIX_FMT_YUYV && agreed.pixelformat != V4L2_PIX_FMT_MJPEG)
        return QStringLiteral("the camera agreed to a format we do not read");
    // The bound also keeps the int and size arithmetic below far from overflow.
    if (agreed.width == 0 || agreed.height == 0 || agreed.width > 16384 || agreed.height > 16384)
        return QStringLiteral("the camera agreed to an odd picture size");
    pixels_ = agreed.pixelformat == V4L2_PIX_FMT_YUYV ? CameraPixels::yuyv : CameraPixels::mjpeg;
    width_ = int(agreed.width);
    height_ = int(agreed.height);
    if (pixels_ == CameraPixels::yuyv) {
        // YUYV takes two bytes a pixel: at 640x480 a line is at least 1280 bytes and a picture
        // 614400. A driver that leaves the line length at 0 gets that minimum, while a length of,
        // say, 1000 is refused.
        bytesPerLine_ = std::max(int(agreed.bytesperline), width_ * 2);
        if (agreed.bytesperline != 0 && int(agreed.bytesperline) < width_ * 2)
            return QStringLiteral("the camera agreed to lines shorter than its pictures");
        pictureBytes_ = std::size_t(bytesPerLine_) * std::size_t(height_);
    } else {
        bytesPerLine_ = 0;
        pictureBytes_ = 0;
    }

    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (int result = io_->ioctl(fd_, VIDIOC_REQBUFS, &request); result < 0)
        return QStringLiteral("the camera gave no buffers: ") + errorText(result);
    // The driver may grant another number than requested, so the loop below goes by the count it
    // wrote back.
    if (request.count < 2 || request.count > 32)
        return QStringLiteral("the camera gave %1 buffers").arg(request.count);
    for (quint32 index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.index = index;
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (int result = io_->ioctl(fd_, VIDIOC_QUERYBUF, &buffer); result < 0)
            return QStringLiteral("the camera's buffer cannot be read: ") + errorText(result);
        // Makes sure that copying a whole picture in loop() stays inside the mapping. For MJPEG
        // only the test for an empty buffer counts, as pictureBytes_ is 0.
        if (buffer.length == 0 || buffer.length < pictureBytes_)
            return QStringLiteral("the camera's buffers are smaller than its pictures");
        void* address = io_->map(fd_, buffer.length, buffer.m.offset);
        if (!address)
            return QStringLiteral("the camera's buffer cannot be mapped");
        // Recorded right after mapping, so that a failure at a later buffer still gets this one
        // unmapped.
        buffers_.push_back({address, buffer.length});
    }
    // The driver can only fill buffers it has been given, so all are queued before streaming
    // starts.
    for (quint32 index = 0; index < buffers_.size(); ++index)
        if (!requeue(index))
            return QStringLiteral("the camera took no buffer back");
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (int result = io_->ioctl(fd_, VIDIOC_STREAMON, &type); result < 0)
        return QStringLiteral("the camera does not start: ") + errorText(result);
    streaming_ = true;
    running.pixels = pixels_;
    running.size = QSize(width_, height_);
    return {};
}

// Once this succeeds the driver may overwrite the buffer at any time, so whatever is needed from
// it has to be copied out before.
bool V4l2Cameras::Capture::requeue(quint32 index)
{
    v4l2_buffer buffer{};
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    return io_->ioctl(fd_, VIDIOC_QBUF, &buffer) >= 0;
}

// Call once, after prepare() succeeded. The handlers are stored before the thread starts, so it
// reads them without a lock; all of them are called on that thread.
void V4l2Cameras::Capture::run(FrameHandler frames, EndHandler ended, QuietHandler quiet)
{
    frames_ = std::move(frames);
    ended_ = std::move(ended);
    quiet_ = std::move(quiet);
    // The thread holds a plain pointer to this object. Moving the owning unique_ptr into or out of
    // the table leaves the object where it is, and the destructor joins before it goes.
    thread_ = std::thread([this] { loop(); });
}

// Each round waits for a buffer, takes it, copies a good picture and gives the buffer back. It
// ends when stopping_ is set or the device fails; only a failure sets `reason`.
void V4l2Cameras::Capture::loop()
{
    quint64 sequence = 0;
    // Starts now, so the time allowed for the first picture counts from the start of the thread.
    qint64 lastPicture = cameraNow();
    // No picture came for too long; told once, until the next picture.
    bool quiet = false;
    QString reason;
    while (!stopping_) {
        // The timeout bounds how long a stop request goes unnoticed while no picture comes.
        const int events = io_->poll(fd_, pollMs);
        // Errors are looked at before POLLIN, so a device that reports both is treated as lost.
        if (events < 0 || (events & (POLLERR | POLLHUP | POLLNVAL))) {
            reason = QStringLiteral("camera lost");
            break;
        }
        if (!(events & POLLIN)) {
            // A camera takes longer for its first picture than between two.
            const int limitMs = sequence == 0 ? firstPictureMs_ : stallMs_;
            // Limits are in milliseconds and the clock in nanoseconds. The product needs 64 bits:
            // 3000 ms is 3,000,000,000 ns, more than an int holds.
            if (!quiet && cameraNow() - lastPicture > qint64(limitMs) * 1'000'000) {
                quiet = true;
                if (quiet_)
                    quiet_(true);
            }
            continue;
        }
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        const int result = io_->ioctl(fd_, VIDIOC_DQBUF, &buffer);
        // The device reported a buffer but has none to give right now; that is no loss, so poll
        // again.
        if (result == -EAGAIN || result == -EINTR)
            continue;
        if (result < 0) {
            reason = QStringLiteral("camera lost");
            break;
        }
        if (buffer.index >= buffers_.size()) {
            // Not one of ours: nothing to read, nothing to give back.
            ++dropped_;
            continue;
        }
        const Mapped& mapped = buffers_[buffer.index];
        const std::size_t used = buffer.bytesused;
        // A YUYV picture must be complete: at 640x480 with no padding, 614400 bytes pass and
        // 300000 do not. MJPEG may have any length above 0 that fits the mapping. A buffer the
        // driver flags as damaged is refused in both cases.
        const bool fits = used > 0 && used <= mapped.length &&
                          (pixels_ == CameraPixels::mjpeg ? true : used >= pictureBytes_) &&
                          !(buffer.flags & V4L2_BUF_FLAG_ERROR);
        if (fits) {
            CameraFrame frame;
            frame.pixels = pixels_;
            frame.width = width_;
            frame.height = height_;
            frame.bytesPerLine = bytesPerLine_;
            // For YUYV, bytes after the last line are left out; for MJPEG, only the bytes used are
            // taken, not the whole buffer.
            const std::size_t taken = pixels_ == CameraPixels::yuyv ? pictureBytes_ : used;
            // This constructor makes a deep copy, so the frame stays valid after the buffer is
            // given back or unmapped.
            frame.data = QByteArray(static_cast<const char*>(mapped.address), qsizetype(taken));
            frame.hostNanos = cameraNow();
            // Counts good pictures, not the driver's buffers, so a dropped buffer leaves no gap.
            // Once it is above 0, the shorter-term stall limit applies instead of the
            // first-picture one.
            frame.sequence = sequence++;
            lastPicture = frame.hostNanos;
            // Given back before the handlers run, so a slow handler does not keep this buffer from
            // the driver.
            if (!requeue(buffer.index)) {
                reason = QStringLiteral("camera lost");
                break;
            }
            // The end of the silence is told before the picture that ended it, and only if the
            // silence itself had been noticed.
            if (std::exchange(quiet, false) && quiet_)
                quiet_(false);
            if (frames_)
                frames_(frame);
            continue;
        }
        ++dropped_;
        // A bad picture still has to return its buffer, or the driver would run out of buffers to
        // fill.
        if (!requeue(buffer.index)) {
            reason = QStringLiteral("camera lost");
            break;
        }
    }
    if (streaming_) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        io_->ioctl(fd_, VIDIOC_STREAMOFF, &type);
        streaming_ = false;
    }
    // A requested stop is not reported as an end. After a loss the capture stays in the table,
    // with its descriptor and mappings, until stop() or the destructor removes it.
    if (!reason.isEmpty() && !stopping_ && ended_)
        ended_(reason);
}

V4l2Cameras::V4l2Cameras(std::shared_ptr<V4l2Io> io, int stallMs, int firstPictureMs)
    : io_(std::move(io)), stallMs_(stallMs), firstPictureMs_(firstPictureMs)
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &V4l2Cameras::folderChanged);
    const QString folder = io_->folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    auto* watcher = new QFileSystemWatcher(this);
    if (!watcher->addPath(folder)) {
        qInfo("Cameras: %s cannot be watched; cameras that come or go are not seen",
              qPrintable(folder));
        return;
    }
    // Each change restarts the single-shot timer, so a burst of them leads to one folderChanged(),
    // once the folder has been still for settleMs.
    connect(watcher, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
}

void V4l2Cameras::folderChanged()
{
    std::optional<QList<CameraDevice>> before;
    {
        // Copied under the lock and released before devices() runs, since devices() takes the same
        // mutex.
        std::lock_guard lock(mutex_);
        before = known_;
    }
    // Reading the list makes it the one known.
    if (devices() != before)
        emit changed();
}

V4l2Cameras::~V4l2Cameras()
{
    std::map<int, std::unique_ptr<Capture>> running;
    {
        std::lock_guard lock(mutex_);
        // The captures are moved out under the lock and destroyed when `running` goes out of
        // scope, after the lock is released. Each destruction joins its camera thread.
        running.swap(running_);
    }
}

QList<CameraDevice> V4l2Cameras::devices()
{
    QList<CameraDevice> found;
    for (const QString& node : io_->nodes()) {
        const int fd = io_->open(node);
        // A node that cannot be opened is left out of the list without an error; access() is what
        // tells a refusal by permissions.
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        if (io_->ioctl(fd, VIDIOC_QUERYCAP, &caps) >= 0 && capturesVideo(caps)) {
            // The card name is a fixed-size field, so its length is bounded by the field and not
            // left to a terminator. A camera with an empty name is shown by its node path.
            const QString card = QString::fromUtf8(
                reinterpret_cast<const char*>(caps.card),
                qsizetype(strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card)));
            found.append({QFile::encodeName(node), card.isEmpty() ? node : card});
        }
        io_->close(fd);
    }
    // Locked only after the device calls, which can be slow, so they do not hold up the other
    // users of the mutex.
    std::lock_guard lock(mutex_);
    known_ = found;
    return found;
}

// Denied only if no node opens and at least one fails for lack of permission. If video0 gives
// EACCES but video1 opens, the default result is returned, as it is with no nodes at all or with
// other errors such as a busy device.
CameraAccess V4l2Cameras::access()
{
    QString refused;
    bool opened = false;
    for (const QString& node : io_->nodes()) {
        const int fd = io_->open(node);
        if (fd >= 0) {
            io_->close(fd);
            opened = true;
            break;
        }
        if ((fd == -EACCES || fd == -EPERM) && refused.isEmpty())
            refused = node;
    }
    if (opened || refused.isEmpty())
        return {};
    return {CameraAccess::State::denied,
            QStringLiteral("%1 cannot be opened by this user (a member of the \"video\" group "
                           "may open it)")
                .arg(refused)};
}

Cameras::Running V4l2Cameras::start(const QByteArray& device, QSize wanted, FrameHandler frames,
                                    EndHandler ended, QuietHandler quiet)
{
    Running running;
    const int fd = io_->open(QFile::decodeName(device));
    if (fd < 0) {
        running.error = QStringLiteral("cannot open the camera: ") + errorText(fd);
        return running;
    }
    auto capture = std::make_unique<Capture>(io_, fd, stallMs_, firstPictureMs_);
    // On failure the capture is destroyed on return, which unmaps its buffers and closes the
    // descriptor.
    if (QString reason = capture->prepare(wanted, running); !reason.isEmpty()) {
        running.error = reason;
        return running;
    }
    // From here the handlers can run, possibly before the caller has received the id.
    capture->run(std::move(frames), std::move(ended), std::move(quiet));
    std::lock_guard lock(mutex_);
    running.id = nextId_++;
    running_.emplace(running.id, std::move(capture));
    return running;
}

void V4l2Cameras::stop(int running)
{
    std::unique_ptr<Capture> capture;
    {
        std::lock_guard lock(mutex_);
        const auto found = running_.find(running);
        if (found == running_.end())
            return;
        // Taken out of the table under the lock, so a second stop() with the same id finds nothing
        // and returns.
        capture = std::move(found->second);
        running_.erase(found);
    }
    // Joins the thread outside the lock, so droppedBuffers() and other cameras are not held up.
    // Once this returns, none of this camera's handlers is running or will be called again.
    capture.reset();
}

quint64 V4l2Cameras::droppedBuffers(int running) const
{
    // Holding the lock keeps the capture from being taken out and destroyed during the read; the
    // counter itself is atomic because the camera thread raises it without this lock. An unknown
    // or stopped id gives 0.
    std::lock_guard lock(mutex_);
    const auto found = running_.find(running);
    return found == running_.end() ? 0 : found->second->dropped();
}

} // namespace platform
