// The V4L2 cameras' real capture code against a scripted device: the format agreed, pictures
// in order, every odd buffer dropped and counted and never read past, a device that vanishes
// ending the pictures without a hang, and one that falls silent told quiet while it stays open.
#include "platform/linux/v4l2_cameras.h"
#include "support/fake_camera_device.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <chrono>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <mutex>
#include <optional>
#include <poll.h>

using platform::CameraFrame;
using platform::CameraPixels;
using platform::V4l2Cameras;
using platform::V4l2Io;
using testing_support::FakeCameraDevice;

namespace {

// What a running camera handed over.
struct CameraLog {
    std::mutex mutex;
    std::vector<CameraFrame> frames;
    QString ended;
    // "quiet", "back" and "picture", in the order they came.
    std::vector<QString> heard;

    platform::Cameras::FrameHandler frameHandler()
    {
        return [this](const CameraFrame& frame) {
            std::lock_guard guard(mutex);
            frames.push_back(frame);
            heard.push_back(QStringLiteral("picture"));
        };
    }
    platform::Cameras::EndHandler endHandler()
    {
        return [this](const QString& reason) {
            std::lock_guard guard(mutex);
            ended = reason;
        };
    }
    platform::Cameras::QuietHandler quietHandler()
    {
        return [this](bool quiet) {
            std::lock_guard guard(mutex);
            heard.push_back(quiet ? QStringLiteral("quiet") : QStringLiteral("back"));
        };
    }
    std::vector<QString> events()
    {
        std::lock_guard guard(mutex);
        return heard;
    }
    std::size_t count()
    {
        std::lock_guard guard(mutex);
        return frames.size();
    }
    QString endReason()
    {
        std::lock_guard guard(mutex);
        return ended;
    }
};

QByteArray picture(std::size_t bytes, char code)
{
    QByteArray data(qsizetype(bytes), '\x80');
    data[0] = code;
    return data;
}

// A picture whose buffer claims `used` bytes (and, when given, another buffer's index).
FakeCameraDevice::Served served(QByteArray bytes, std::size_t used,
                                std::optional<quint32> index = std::nullopt)
{
    FakeCameraDevice::Served made;
    made.bytes = std::move(bytes);
    made.bytesUsed = quint32(used);
    made.index = index;
    return made;
}

TEST(V4l2CamerasTest, YuyvPicturesArriveInOrderAndOddBuffersAreDroppedUnread)
{
    auto device =
        std::make_shared<FakeCameraDevice>(QList<quint32>{V4L2_PIX_FMT_YUYV}, QSize(64, 48));
    V4l2Cameras cameras(device);
    ASSERT_EQ(cameras.devices(),
              (QList<platform::CameraDevice>{{"/dev/video7", QStringLiteral("Fake Camera")}}));
    CameraLog log;
    const auto running =
        cameras.start("/dev/video7", QSize(1280, 720), log.frameHandler(), log.endHandler());
    ASSERT_NE(running.id, 0) << running.error.toStdString();
    EXPECT_EQ(running.pixels, CameraPixels::yuyv);
    EXPECT_EQ(running.size, QSize(64, 48)) << "the size the camera offers";
    const std::size_t whole = device->bufferBytes();
    device->serve(served(picture(whole, 1), whole));
    device->serve(served(picture(whole, 99), whole - 1));    // short: part of a picture
    device->serve(served(picture(whole, 98), whole + 4096)); // more than the buffer holds
    device->serve(served(picture(whole, 97), whole, 12));    // a buffer that is not ours
    device->serve(served(picture(whole, 96), 0));            // empty
    device->serve(served(picture(whole, 2), whole));
    device->serve(served(picture(whole, 3), whole));
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.count() == 3; }));
    EXPECT_EQ(cameras.droppedBuffers(running.id), 4u);
    cameras.stop(running.id);
    EXPECT_FALSE(device->streaming());
    std::lock_guard guard(log.mutex);
    for (std::size_t i = 0; i < log.frames.size(); ++i) {
        const CameraFrame& frame = log.frames[i];
        EXPECT_EQ(frame.sequence, i);
        EXPECT_EQ(int(frame.data[0]), int(i) + 1) << "in the order served";
        EXPECT_EQ(frame.data.size(), qsizetype(whole));
        EXPECT_EQ(frame.bytesPerLine, 128);
    }
    EXPECT_TRUE(log.ended.isEmpty()) << "a stop is not an end";
}

TEST(V4l2CamerasTest, MjpegIsPreferredAndEachPictureKeepsItsOwnLength)
{
    auto device = std::make_shared<FakeCameraDevice>(
        QList<quint32>{V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}, QSize(32, 16));
    V4l2Cameras cameras(device);
    CameraLog log;
    const auto running =
        cameras.start("/dev/video7", QSize(32, 16), log.frameHandler(), log.endHandler());
    ASSERT_NE(running.id, 0) << running.error.toStdString();
    EXPECT_EQ(running.pixels, CameraPixels::mjpeg);
    EXPECT_EQ(device->agreedFormat(), quint32(V4L2_PIX_FMT_MJPEG));
    device->serve(served(picture(300, 5), 300));
    device->serve(served(picture(120, 6), 120));
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.count() == 2; }));
    cameras.stop(running.id);
    std::lock_guard guard(log.mutex);
    EXPECT_EQ(log.frames[0].data.size(), 300);
    EXPECT_EQ(log.frames[1].data.size(), 120);
    EXPECT_EQ(log.frames[1].pixels, CameraPixels::mjpeg);
}

TEST(V4l2CamerasTest, ADeviceThatVanishesEndsWithoutAHang)
{
    auto device =
        std::make_shared<FakeCameraDevice>(QList<quint32>{V4L2_PIX_FMT_YUYV}, QSize(16, 8));
    V4l2Cameras cameras(device, 400);
    CameraLog log;
    const auto running = cameras.start("/dev/video7", QSize(16, 8), log.frameHandler(),
                                       log.endHandler(), log.quietHandler());
    ASSERT_NE(running.id, 0);
    device->serve(served(picture(device->bufferBytes(), 1), device->bufferBytes()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.count() == 1; }));
    device->vanish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !log.endReason().isEmpty(); }));
    EXPECT_EQ(log.endReason(), QStringLiteral("camera lost"));
    cameras.stop(running.id);
    EXPECT_EQ(log.events(), std::vector<QString>{QStringLiteral("picture")});
}

// A camera that gives no picture for too long is quiet, once, and stays open; its next picture
// ends the quiet before it is handed over, and a later silence is told again. A camera is
// given longer for its first picture than between two.
TEST(V4l2CamerasTest, ACameraFallingSilentIsQuietUntilItsNextPictureAndStaysOpen)
{
    auto device = std::make_shared<FakeCameraDevice>(QList<quint32>{V4L2_PIX_FMT_YUYV}, QSize(16, 8));
    const int stallMs = 100;
    const int firstPictureMs = 900;
    V4l2Cameras cameras(device, stallMs, firstPictureMs);
    CameraLog log;
    const auto started = std::chrono::steady_clock::now();
    const auto running = cameras.start("/dev/video7", QSize(16, 8), log.frameHandler(),
                                       log.endHandler(), log.quietHandler());
    ASSERT_NE(running.id, 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !log.events().empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(firstPictureMs));
    const std::size_t whole = device->bufferBytes();
    device->serve(served(picture(whole, 1), whole));
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.events().size() >= 4; }));
    device->serve(served(picture(whole, 2), whole));
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.events().size() >= 7; }));
    cameras.stop(running.id);
    const std::vector<QString> told = log.events();
    // Quiet once per silence however long it lasts: the next event is always the picture's.
    EXPECT_EQ(std::vector<QString>(told.begin(), told.begin() + 7),
              (std::vector<QString>{"quiet", "back", "picture", "quiet", "back", "picture", "quiet"}));
    EXPECT_TRUE(log.endReason().isEmpty()) << "a silent camera does not end";
    EXPECT_EQ(log.count(), 2u);
}

// Camera nodes as files of a folder standing for /dev, listed by the system's own listing of
// it: a "video*" file holding a name is a capture device of that name, an empty one a node
// that is not a camera (a metadata node).
class FolderCameraNodes final : public V4l2Io {
public:
    explicit FolderCameraNodes(const QString& folder)
        : system_(V4l2Io::system(folder)), folder_(folder)
    {}
    QString folder() const override { return folder_; }
    QStringList nodes() override { return system_->nodes(); }
    int open(const QString& path) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -ENOENT;
        std::lock_guard guard(mutex_);
        names_[next_] = file.readAll();
        return next_++;
    }
    void close(int fd) override
    {
        std::lock_guard guard(mutex_);
        names_.erase(fd);
    }
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        std::lock_guard guard(mutex_);
        if (request != VIDIOC_QUERYCAP || !names_.count(fd))
            return -ENOTTY;
        auto* caps = static_cast<v4l2_capability*>(argument);
        const QByteArray& name = names_[fd];
        std::memcpy(caps->card, name.constData(),
                    std::min(std::size_t(name.size()), sizeof caps->card - 1));
        caps->capabilities =
            name.isEmpty() ? V4L2_CAP_META_CAPTURE : V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    void* map(int, std::size_t, qint64) override { return nullptr; }
    void unmap(void*, std::size_t) override {}
    int poll(int, int) override { return -ENODEV; }

private:
    std::shared_ptr<V4l2Io> system_;
    QString folder_;
    std::mutex mutex_;
    std::map<int, QByteArray> names_;
    int next_ = 3;
};

// Nodes that come and go in the watched folder change the cameras listed, and each change is
// told; a node that is not a camera is not listed.
TEST(V4l2CamerasTest, FollowsCameraNodesComingAndGoingInTheirFolder)
{
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    auto node = [&dev](const QString& name, const QByteArray& camera) {
        QFile file(dev.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(camera) == camera.size();
    };
    auto device = [&dev](const QString& name, const QString& camera) {
        return platform::CameraDevice{QFile::encodeName(dev.filePath(name)), camera};
    };
    ASSERT_TRUE(node("video0", "Front Camera"));
    ASSERT_TRUE(node("null", "Not a video node"));
    V4l2Cameras cameras(std::make_shared<FolderCameraNodes>(dev.path()));
    EXPECT_EQ(cameras.devices(), QList{device("video0", "Front Camera")});
    int changes = 0;
    QObject::connect(&cameras, &platform::Cameras::changed, [&changes] { ++changes; });

    struct Step {
        const char* name;
        std::function<bool()> change;
        QList<platform::CameraDevice> listed;
    };
    const Step steps[] = {
        {"plugged in", [&] { return node("video2", "USB Camera"); },
         {device("video0", "Front Camera"), device("video2", "USB Camera")}},
        {"a camera with its metadata node",
         [&] { return node("video3", "Desk Camera") && node("video4", ""); },
         {device("video0", "Front Camera"), device("video2", "USB Camera"),
          device("video3", "Desk Camera")}},
        {"unplugged",
         [&] { return QFile::remove(dev.filePath("video0")) && QFile::remove(dev.filePath("video4")); },
         {device("video2", "USB Camera"), device("video3", "Desk Camera")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = changes;
        ASSERT_TRUE(step.change());
        ASSERT_TRUE(testing_support::waitUntil([&] { return changes > before; },
                                               std::chrono::seconds(30)));
        EXPECT_EQ(cameras.devices(), step.listed);
    }
}

TEST(V4l2CamerasTest, ADeviceWithoutAFormatWeReadDoesNotStart)
{
    auto device =
        std::make_shared<FakeCameraDevice>(QList<quint32>{V4L2_PIX_FMT_H264}, QSize(16, 8));
    V4l2Cameras cameras(device);
    CameraLog log;
    const auto running =
        cameras.start("/dev/video7", QSize(16, 8), log.frameHandler(), log.endHandler());
    EXPECT_EQ(running.id, 0);
    EXPECT_FALSE(running.error.isEmpty());
    EXPECT_EQ(cameras.start("/dev/video9", QSize(16, 8), {}, {}).id, 0);
}

// Nodes this user may not open.
class RefusingNodes final : public V4l2Io {
public:
    explicit RefusingNodes(QStringList nodes) : nodes_(std::move(nodes)) {}
    QStringList nodes() override { return nodes_; }
    int open(const QString&) override { return -EACCES; }
    void close(int) override {}
    int ioctl(int, unsigned long, void*) override { return -EINVAL; }
    void* map(int, std::size_t, qint64) override { return nullptr; }
    void unmap(void*, std::size_t) override {}
    int poll(int, int) override { return -EINVAL; }

private:
    QStringList nodes_;
};

// Access is granted when a node opens or there is none, and denied with the node's name when
// every one refuses this user.
TEST(V4l2CamerasTest, AccessIsWhatOpeningTheNodesSays)
{
    V4l2Cameras refused(std::make_shared<RefusingNodes>(QStringList{QStringLiteral("/dev/video3")}));
    const platform::CameraAccess denied = refused.access();
    EXPECT_EQ(denied.state, platform::CameraAccess::State::denied);
    EXPECT_TRUE(denied.reason.contains(QStringLiteral("/dev/video3"))) << denied.reason.toStdString();
    EXPECT_TRUE(refused.devices().isEmpty());

    V4l2Cameras none(std::make_shared<RefusingNodes>(QStringList()));
    EXPECT_EQ(none.access().state, platform::CameraAccess::State::granted);
    V4l2Cameras opening(
        std::make_shared<FakeCameraDevice>(QList<quint32>{V4L2_PIX_FMT_YUYV}, QSize(16, 8)));
    EXPECT_EQ(opening.access().state, platform::CameraAccess::State::granted);
}

} // namespace
