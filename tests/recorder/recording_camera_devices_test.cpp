/*
 * Tests the recorder's cameras, from the picker's texts and the choice of a device up to the feed
 * that shares one open camera among its readers. A reader gets an id from start, receives pictures
 * and an end reason through handlers, and leaves with stop. The feed opens and closes devices on
 * its own queue, and settle waits for that work. Handlers may run off the main thread, so picture
 * counters are atomic and lists sit behind a mutex. Simulated cameras serve the switching tests,
 * the V4L2 code over a scripted device the decoding and threading ones.
 */
#include "media/camera_pictures.h"
#include "platform/linux/v4l2_cameras.h"
#include "platform/platform.h"
#include "platform/sim/sim_cameras.h"
#include "platform/user_defaults.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_labels.h"
#include "recorder/recording_cameras.h"
#include "support/fake_camera_device.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <atomic>
#include <future>
#include <gtest/gtest.h>

#include <thread>

namespace {

using CameraList = QList<RecordingCamera>;
const RecordingCamera choiceA{"a", QStringLiteral("Camera A")};
const RecordingCamera choiceB{"b", QStringLiteral("Camera B")};

TEST(RecordingCameraLabelsTest, TheLooksCasesAreLabelledInThePickersOrder)
{
    // Whole lists are compared, so a case moved within allCases fails here just as a changed text
    // does.
    QStringList shapes, sizes, effects;
    for (RecordingCameraShape shape : allCases<RecordingCameraShape>())
        shapes << RecordingCameraLabels::label(shape);
    for (RecordingCameraSize size : allCases<RecordingCameraSize>())
        sizes << RecordingCameraLabels::label(size);
    for (RecordingCameraEffect effect : allCases<RecordingCameraEffect>())
        effects << RecordingCameraLabels::label(effect);
    EXPECT_EQ(shapes, (QStringList{"Circle", "Rounded square", "Square"}));
    EXPECT_EQ(sizes, (QStringList{"Small", "Medium", "Large"}));
    EXPECT_EQ(effects, (QStringList{"None", "Soft blur", "Strong blur", "Remove background"}));
}

TEST(RecordingCameraChoiceTest, ResolvesTheCameraToUseAndItsName)
{
    // An empty list cannot disprove a choice, so the chosen id is kept, and the default is used if
    // nothing was chosen. Once cameras are listed an id counts only if it is among them: the
    // chosen one, then the default, then simply the first camera.
    const struct {
        const char* name;
        QByteArray chosen;
        CameraList available;
        std::optional<QByteArray> defaultId;
        std::optional<QByteArray> resolved;
    } cases[] = {
        {"nothing at all", {}, {}, std::nullopt, std::nullopt},
        {"chosen but none listed", "b", {}, QByteArray("a"), QByteArray("b")},
        {"none listed, default", {}, {}, QByteArray("a"), QByteArray("a")},
        {"chosen listed", "b", {choiceA, choiceB}, QByteArray("a"), QByteArray("b")},
        {"chosen unplugged", "b", {choiceA}, QByteArray("a"), QByteArray("a")},
        {"nothing chosen", {}, {choiceA, choiceB}, QByteArray("a"), QByteArray("a")},
        {"no default device", {}, {choiceA, choiceB}, std::nullopt, QByteArray("a")},
        {"default not listed", {}, {choiceB}, QByteArray("a"), QByteArray("b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingCameraChoice::resolve(c.chosen, c.available, c.defaultId), c.resolved)
            << c.name;

    // The name falls back in a similar way but knows no default: the unknown z takes the first
    // camera's name, and the bare word is left for an empty list.
    EXPECT_EQ(RecordingCameraChoice::name(std::nullopt, {}), "Camera");
    EXPECT_EQ(RecordingCameraChoice::name(QByteArray("b"), {choiceA, choiceB}), "Camera B");
    EXPECT_EQ(RecordingCameraChoice::name(QByteArray("z"), {choiceA, choiceB}), "Camera A");
    EXPECT_EQ(RecordingCameraChoice::name(std::nullopt, {choiceB}), "Camera B");
}

// The access the cameras give is published at each refresh, with its reason while denied; a
// refresh that finds what was there still marks the list loaded.
TEST(RecordingCamerasTest, PublishesTheCameraAccess)
{
    platform::SimCameras cameras;
    RecordingCameras list(cameras);
    int accessChanged = 0;
    QObject::connect(&list, &RecordingCameras::accessChanged, [&] { ++accessChanged; });
    EXPECT_FALSE(list.isLoaded());
    // Before the first refresh the access is neither granted nor denied, so a caller can tell "not
    // asked yet" from a refusal.
    EXPECT_EQ(list.access(), RecordingCameras::Access::undetermined);
    int refreshed = 0;
    // The answer comes through the callback, so the test waits for the count before it reads the
    // list again.
    list.refresh([&] { ++refreshed; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return refreshed == 1; }));
    EXPECT_TRUE(list.isLoaded());
    EXPECT_EQ(list.access(), RecordingCameras::Access::granted);
    EXPECT_TRUE(RecordingCameraAccess::ensure(cameras));

    // The list takes over this state and its reason at the refresh below.
    cameras.setAccess({platform::CameraAccess::State::denied, QStringLiteral("not in the group")});
    list.refresh([&] { ++refreshed; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return refreshed == 2; }));
    EXPECT_EQ(list.access(), RecordingCameras::Access::denied);
    EXPECT_EQ(list.accessReason(), "not in the group");
    EXPECT_FALSE(RecordingCameraAccess::ensure(cameras));
    // An id of 0 means that nothing was started; the later tests rely on the same convention when
    // they check a start.
    EXPECT_EQ(cameras.start("sim-camera-0", QSize(64, 48), {}, {}).id, 0)
        << "a refused camera does not open";
    list.refresh([&] { ++refreshed; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return refreshed == 3; }));
    EXPECT_EQ(accessChanged, 2) << "granted, then denied; the same again says nothing";
}

// A picture of 4 by 2 at 2 bytes a pixel: 8 bytes a line and 16 in all. The tests only count such
// pictures, so the content does not matter, but the sizes agree with the data.
platform::CameraFrame switchPicture()
{
    platform::CameraFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.bytesPerLine = 8;
    frame.data = QByteArray(16, char(120));
    return frame;
}

// Choosing a camera stores it and moves a preview to it at once, while a recording keeps the
// camera it records; every picture is offered to the segmenter after the readers had it.
class RecordingCameraSwitchTest : public testing_support::SimDesktopTest {};

TEST_F(RecordingCameraSwitchTest, ChoosingACameraMovesThePreviewButNotARecording)
{
    platform::SimCameras cameras;
    cameras.setDevices({{"a", QStringLiteral("Camera A")}, {"b", QStringLiteral("Camera B")}});
    RecordingCameraFeed feed(cameras);
    std::atomic<int> offered = 0;
    feed.setOffer([&](const platform::CameraFrame&) { ++offered; });
    // Handing the feed to the list is what lets a new choice move the open camera.
    RecordingCameras list(cameras, nullptr, &feed);
    int refreshed = 0;
    list.refresh([&] { ++refreshed; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return refreshed == 1; }));

    std::atomic<int> previewPictures = 0;
    QString previewEnd;
    const platform::Cameras::Running preview = feed.start(
        "a", QSize(64, 48), [&](const platform::CameraFrame&) { ++previewPictures; },
        [&](const QString& reason) { previewEnd = reason; });
    ASSERT_NE(preview.id, 0);
    // The device is opened on the queue, so without this wait the picture fed next might find no
    // running camera to come from.
    feed.settle();
    cameras.feedDevice("a", switchPicture());
    EXPECT_EQ(previewPictures, 1);
    EXPECT_EQ(offered, 1);

    list.setChosenId(QStringLiteral("b"));
    EXPECT_EQ(platform().defaults().value(QStringLiteral("recordingCamera")).toString(), "b");
    EXPECT_EQ(RecordingCameras::chosenId(), "b");
    // The feed names the new camera at once, while the old one may still be closing on the queue;
    // the count of running cameras is therefore read after settle.
    EXPECT_EQ(feed.openId(), QByteArray("b"));
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 1) << "camera A closed";
    // Two pictures go in but one is counted, since camera A no longer has a reader: 1 + 1 = 2.
    cameras.feedDevice("a", switchPicture());
    cameras.feedDevice("b", switchPicture());
    EXPECT_EQ(previewPictures, 2) << "the preview shows camera B now";
    EXPECT_EQ(offered, 2);
    // Moving to another camera is no end for the reader: its end handler stays silent, and the id
    // it got from start still serves to stop it later.
    EXPECT_TRUE(previewEnd.isEmpty());

    // A recording of camera B keeps it when A is chosen; the preview stays with it.
    std::atomic<int> recorded = 0;
    // The recording joins a camera that is already open, so its first picture can be fed without a
    // settle in between.
    const platform::Cameras::Running recording = feed.startRecording(
        "b", QSize(64, 48), [&](const platform::CameraFrame&) { ++recorded; }, {});
    // An empty id asks for the default camera, which with these two devices is A. The choice is
    // stored all the same, while the feed stays on B for the recording.
    list.setChosenId(QString());
    EXPECT_EQ(RecordingCameras::chosenId(), QString());
    EXPECT_EQ(feed.openId(), QByteArray("b"));
    // One picture serves both readers: the recording goes from 0 to 1 and the preview from 2 to 3.
    cameras.feedDevice("b", switchPicture());
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(previewPictures, 3);
    // With both readers gone nothing holds the camera any more, but it closes on the queue, so the
    // count is read after settle.
    feed.stop(recording.id);
    feed.stop(preview.id);
    feed.settle();
    EXPECT_EQ(cameras.runningCount(), 0);
}

// The simulated cameras, noting how often they were listed on the main thread and started.
class NotedCameras final : public platform::Cameras {
public:
    // The wrapped cameras are held by reference and must outlive this object.
    explicit NotedCameras(platform::SimCameras& cameras) : cameras_(cameras) {}
    QList<platform::CameraDevice> devices() override
    {
        // Listing from the feed's queue is expected, so only calls on the application's own thread
        // are counted.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++listedOnMain;
        return cameras_.devices();
    }
    platform::CameraAccess access() override { return cameras_.access(); }
    Running start(const QByteArray& device, QSize wanted, FrameHandler frames, EndHandler ended,
                  QuietHandler quiet = {}) override
    {
        // Counts the attempt before the wrapped call decides whether the camera opens.
        ++starts;
        return cameras_.start(device, wanted, std::move(frames), std::move(ended), std::move(quiet));
    }
    void stop(int running) override { cameras_.stop(running); }
    quint64 droppedBuffers(int running) const override { return cameras_.droppedBuffers(running); }

    std::atomic<int> listedOnMain = 0;
    std::atomic<int> starts = 0;

private:
    platform::SimCameras& cameras_;
};

// The default camera is worked out where the camera opens, on the feed's queue, never by the
// caller; choosing it opens the camera afresh even when the open one is the default.
TEST_F(RecordingCameraSwitchTest, TheDefaultCameraIsWorkedOutWhereItOpensAndOpenedAfresh)
{
    platform::SimCameras sim;
    sim.setDevices({{"a", QStringLiteral("Camera A")}, {"b", QStringLiteral("Camera B")}});
    NotedCameras cameras(sim);
    RecordingCameraFeed feed(cameras);
    std::atomic<int> pictures = 0;
    QString ended;
    const platform::Cameras::Running preview = feed.start(
        "a", QSize(64, 48), [&](const platform::CameraFrame&) { ++pictures; },
        [&](const QString& reason) { ended = reason; });
    ASSERT_NE(preview.id, 0);
    feed.settle();
    // Fixes the starting count, so that 2 further down means exactly one new opening.
    ASSERT_EQ(cameras.starts, 1);

    // An empty id asks for the default. Finding it can take a device listing, so the count for the
    // main thread is checked right after the call as well as the result after settle.
    feed.switchDevice({});
    EXPECT_EQ(cameras.listedOnMain, 0);
    feed.settle();
    EXPECT_EQ(cameras.starts, 2) << "opened afresh";
    EXPECT_EQ(feed.openId(), QByteArray("a"));
    // The earlier opening of camera A was closed and not left beside the new one, so the single
    // picture fed next is counted once.
    EXPECT_EQ(sim.runningCount(), 1);
    sim.feedDevice("a", switchPicture());
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(ended.isEmpty());
    feed.stop(preview.id);
    feed.settle();
}

} // namespace

namespace {

// A YUYV picture of one grey level.
QByteArray greyYuyv(QSize size, int luma)
{
    // YUYV takes 2 bytes a pixel, brightness at the even positions and colour at the odd ones.
    // Filling with 128 makes the colour neutral, and the loop then overwrites the even bytes
    // alone. A picture of 64 by 48 has 6144 bytes.
    QByteArray bytes(size.width() * size.height() * 2, char(128));
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        bytes[i] = char(luma);
    return bytes;
}

// JPEG is lossy, so the level that comes back may differ a little from the one put in; a flat
// picture at quality 95 keeps the difference small.
QByteArray greyJpeg(QSize size, int level)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(level, level, level));
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// The feed over the real V4L2 capture code and a scripted device gives every reader the
// camera's pictures in the order taken, decoded from YUYV and MJPEG alike.
TEST(RecordingCameraFeedTest, PicturesOfAV4l2CameraReachTheReadersInOrder)
{
    const QSize size(64, 48);
    for (const quint32 format : {quint32(V4L2_PIX_FMT_YUYV), quint32(V4L2_PIX_FMT_MJPEG)}) {
        SCOPED_TRACE(format == V4L2_PIX_FMT_YUYV ? "YUYV" : "MJPEG");
        // The device offers a single format, so each round of the loop is sure to test the
        // decoding it is named after.
        auto device = std::make_shared<testing_support::FakeCameraDevice>(QList<quint32>{format}, size);
        platform::V4l2Cameras cameras(device);
        RecordingCameraFeed feed(cameras);
        std::mutex mutex;
        std::vector<int> levels;
        // Only the frame handler uses the decoder, and it does so before taking the lock, which
        // guards the levels alone.
        media::CameraPictures decoder;
        const platform::Cameras::Running running = feed.start(
            "/dev/video7", size,
            [&](const platform::CameraFrame& frame) {
                media::FramePtr decoded = decoder.picture(frame);
                std::lock_guard guard(mutex);
                // Reads row 24, column 32, the middle of the picture, at 4 bytes a pixel; in a
                // grey picture one colour byte is enough. A picture that fails to decode leaves
                // -1, which the checks below refuse.
                levels.push_back(decoded ? decoded->data[0][24 * decoded->linesize[0] + 32 * 4 + 1] : -1);
            },
            {});
        ASSERT_NE(running.id, 0) << running.error.toStdString();
        for (const int level : {40, 120, 200}) {
            const QByteArray bytes =
                format == V4L2_PIX_FMT_YUYV ? greyYuyv(size, level) : greyJpeg(size, level);
            testing_support::FakeCameraDevice::Served served;
            served.bytes = bytes;
            // A compressed picture has no fixed length, so the number of used bytes is taken from
            // this very picture.
            served.bytesUsed = quint32(bytes.size());
            device->serve(served);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] {
            std::lock_guard guard(mutex);
            return levels.size() == 3;
        }));
        feed.stop(running.id);
        std::lock_guard guard(mutex);
        ASSERT_EQ(levels.size(), 3u);
        // Only the order is compared, because compression and the conversion from YUV may shift
        // the levels. Strictly rising values show that no pictures were swapped, and a first value
        // above 0 then rules out a -1 in any of them.
        EXPECT_LT(levels[0], levels[1]);
        EXPECT_LT(levels[1], levels[2]);
        EXPECT_GT(levels[0], 0);
    }
}

// The cameras of the real V4L2 capture code, noting the threads that open and close them: the
// main thread must not wait on a camera, and a stop from the thread a camera runs on would wait
// for that thread itself.
class WatchedCameras final : public platform::Cameras {
public:
    explicit WatchedCameras(platform::Cameras& inner) : inner_(inner) {}
    QList<platform::CameraDevice> devices() override { return inner_.devices(); }
    Running start(const QByteArray& device, QSize wanted, FrameHandler frames, EndHandler ended,
                  QuietHandler quiet) override
    {
        if (QThread::currentThread() == qApp->thread())
            ++startedOnMain;
        return inner_.start(device, wanted, std::move(frames), std::move(ended), std::move(quiet));
    }
    void stop(int running) override
    {
        {
            // The lock covers the note alone. The wrapped stop may have to wait for the camera's
            // thread, and holding the lock through that would block a test polling stops()
            // meanwhile.
            std::lock_guard guard(mutex);
            stoppedOn.push_back(std::this_thread::get_id());
        }
        inner_.stop(running);
    }
    quint64 droppedBuffers(int running) const override { return inner_.droppedBuffers(running); }
    std::vector<std::thread::id> stops()
    {
        // Hands out a copy, so the caller can look at it while further stops are being noted.
        std::lock_guard guard(mutex);
        return stoppedOn;
    }

    std::atomic<int> startedOnMain = 0;

private:
    platform::Cameras& inner_;
    std::mutex mutex;
    std::vector<std::thread::id> stoppedOn;
};

// Readers that stop from inside their end handlers, as an unplugged camera tells them on its
// own thread: the feed closes the camera once, on its own queue: neither on the main thread nor
// on the thread that is telling the end (which cannot wait for itself to finish). It opens
// the camera there too.
TEST(RecordingCameraFeedTest, ReadersStoppingInsideTheirEndHandlersLetTheCameraGoFromTheFeedsQueue)
{
    const QSize size(64, 48);
    auto device = std::make_shared<testing_support::FakeCameraDevice>(
        QList<quint32>{quint32(V4L2_PIX_FMT_YUYV)}, size);
    platform::V4l2Cameras v4l2(device);
    WatchedCameras cameras(v4l2);
    // Held by pointer so that the test decides when the feed is destroyed.
    auto feed = std::make_unique<RecordingCameraFeed>(cameras);
    std::mutex mutex;
    QStringList heard;
    std::map<QString, int> ids;
    std::thread::id teller;
    // Starts a reader whose end handler stops that same reader. The name is captured by value
    // because the handler outlives this call; the other variables belong to the test and are
    // shared by reference.
    const auto reader = [&](const QString& name) {
        const platform::Cameras::Running running =
            feed->start("/dev/video7", size, {}, [&, name](const QString& reason) {
                int id = 0;
                {
                    std::lock_guard guard(mutex);
                    heard.append(name + ": " + reason);
                    // The handler is made before start returns the id, so it has to look the id up
                    // when it runs, under the lock that also guards the writing of it below.
                    id = ids[name];
                    teller = std::this_thread::get_id();
                }
                // The lock is released before this call into the feed, so nothing that stop may
                // wait for can itself be waiting for the lock.
                feed->stop(id);
            });
        std::lock_guard guard(mutex);
        ids[name] = running.id;
        return running.id;
    };
    ASSERT_NE(reader(QStringLiteral("preview")), 0);
    ASSERT_NE(reader(QStringLiteral("recording")), 0);
    // The opening has to be over before the device vanishes and before the count of starts on the
    // main thread means anything.
    feed->settle();
    EXPECT_EQ(cameras.startedOnMain, 0);
    device->vanish();
    // Two readers stop, yet a single close is waited for: the feed lets the device go once for
    // both, from its queue and so possibly after the handlers have returned.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cameras.stops().size() == 1; },
                                           std::chrono::seconds(30)));
    {
        std::lock_guard guard(mutex);
        // Both readers hear the same reason, in the order in which they started.
        EXPECT_EQ(heard, (QStringList{"preview: camera lost", "recording: camera lost"}));
        EXPECT_NE(cameras.stops()[0], teller);
    }
    EXPECT_NE(cameras.stops()[0], std::this_thread::get_id());
    EXPECT_EQ(feed->openDevices(), 0);
    // Destroying the feed must not close the camera a second time.
    feed.reset();
    EXPECT_EQ(cameras.stops().size(), 1u) << "closed once";

    // The feed going before the close's turn came still closes the camera.
    auto again = std::make_shared<testing_support::FakeCameraDevice>(
        QList<quint32>{quint32(V4L2_PIX_FMT_YUYV)}, size);
    platform::V4l2Cameras v4l2Again(again);
    WatchedCameras camerasAgain(v4l2Again);
    feed = std::make_unique<RecordingCameraFeed>(camerasAgain);
    // Fulfilled inside the end handler, this lets the test go on as soon as the stop has been
    // asked for, without waiting for the close itself.
    std::promise<void> told;
    // Declared ahead of the start because the handler refers to it. The device vanishes only after
    // the assignment, so the id is set by the time the handler reads it.
    int only = 0;
    only = feed->start("/dev/video7", size, {},
                       [&](const QString&) {
                           feed->stop(only);
                           told.set_value();
                       })
               .id;
    ASSERT_NE(only, 0);
    feed->settle();
    again->vanish();
    ASSERT_EQ(told.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The close may still be waiting in the queue at this point. One stop must have been noted
    // when the reset returns, so destroying the feed has to see a pending close through.
    feed.reset();
    ASSERT_EQ(camerasAgain.stops().size(), 1u);
    // Even then the camera is closed on another thread than the one that destroys the feed.
    EXPECT_NE(camerasAgain.stops()[0], std::this_thread::get_id());
}

} // namespace
