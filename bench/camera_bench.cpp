// The live camera's costs, in capture_bench:
// `overlay_vs_draw`: the camera drawn into a 1920 × 1080 recorded picture as the overlay does it
// (what lies under the bubble kept, the shaped camera square with its border drawn) beside one
// QPainter drawImage of the same camera picture into the bubble (the drawImage's time over the
// overlay's). Beside them, what each pair of pictures costs around the drawing:
// `copy_ms`, the screen picture copied into a pooled buffer while it waits for the camera, and
// `picture_ms`, the camera's 1280 × 720 picture made into its shaped square with its border
// (once per camera picture, not per screen picture).
// `feed_vs_decode`: 720p MJPEG camera pictures through the feed to a reader that decodes them
// to BGRA as the camera source does, beside the bare libavcodec decode of the same pictures (the
// bare time over the feed's).
// `mask_ms`: the time one live person mask takes on 1280 × 720 YUYV pictures of a drawn person.
// `dropped`: a quick 1080p take at 30 fps for 10 s at wall-clock pace with the camera drawn in
// with a soft background blur and the live person mask, the whole run held to two cores (the
// first two it may use; `load_1m` says how busy the machine was), the overlay made as the
// recorder makes it (its buffers ready before the take): the screen pictures the overlay or the
// writer dropped (none, also with busy loops on those two cores; the masks may lag), beside
// the masks made (`masks`), the camera pictures the bubble skipped while two were being made
// (`camera_skipped`: the bubble lags) and the pictures written;
// argument 0 is the same take without the camera.
#include "media/av_handles.h"
#include "media/camera_pictures.h"
#include "media/filter_source.h"
#include "media/media_time.h"
#include "platform/linux/opencv_person_segmenter.h"
#include "platform/sim/sim_cameras.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_overlay.h"
#include "recorder/recording_camera_recording.h"
#include "recorder/recording_take.h"
#include "recorder/recording_take_folder.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <cstring>
#include <atomic>
#include <future>
#include <sched.h>
#include <thread>

namespace {

QImage cameraPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, size.width(), size.height());
    shade.setColorAt(0, QColor(40, 90, 160));
    shade.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(picture.rect(), shade);
    painter.setBrush(QColor(225, 180, 150));
    painter.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.4), size.height() * 0.18,
                        size.height() * 0.24);
    return picture;
}

void BM_CameraOverlayBesideDrawImage(benchmark::State& state)
{
    const QSize screenSize(1920, 1080);
    media::FramePtr screen = media::makeVideoFrame(screenSize.width(), screenSize.height(), AV_PIX_FMT_BGRA);
    std::memset(screen->data[0], 0x80, std::size_t(screen->linesize[0]) * screenSize.height());
    const QImage camera = cameraPicture(QSize(1280, 720));
    RecordingCameraOverlay::Placement placement;
    placement.rect = QRect(100, 700, 216, 216);
    placement.shape = RecordingCameraShape::circle;
    placement.borderWidth = 3;
    const int side = RecordingCameraOverlay::pictureSide(placement.rect.width(), 720);
    const auto made = [&] {
        return RecordingCameraDrawing::ringed(
            RecordingCameraDrawing::shaped(RecordingCameraDrawing::square(camera, side, false),
                                           placement.shape),
            placement.shape, placement.borderWidth * side / placement.rect.width(),
            placement.borderColour);
    };
    const QImage ready = made();
    QImage target(screenSize, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::gray);
    constexpr int rounds = 60;
    // The overlay's buffers come from its pools, as while recording.
    RecordingCameraOverlay pools(30, false);
    for (auto _ : state) {
        // The two in turn, so that a busy machine weighs on both alike.
        qint64 overlayNanos = 0;
        qint64 drawNanos = 0;
        QElapsedTimer timer;
        for (int i = 0; i < rounds; ++i) {
            timer.start();
            benchmark::DoNotOptimize(target.copy(placement.rect));
            RecordingCameraOverlay::drawCamera(target, ready, placement);
            overlayNanos += timer.nsecsElapsed();
            timer.restart();
            {
                QPainter painter(&target);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(placement.rect, ready);
            }
            drawNanos += timer.nsecsElapsed();
        }
        const double overlay = overlayNanos / 1e6 / rounds;
        const double draw = drawNanos / 1e6 / rounds;
        // What surrounds the drawing for each pair of pictures: the screen picture's copy into
        // a pooled buffer while it waits, and the camera's shaped square.
        timer.restart();
        for (int i = 0; i < rounds; ++i) {
            std::promise<void> copied;
            pools.behind([&] {
                media::FramePtr copy = pools.newBuffer(screenSize);
                for (int y = 0; y < screenSize.height(); ++y)
                    std::memcpy(copy->data[0] + std::ptrdiff_t(y) * copy->linesize[0],
                                screen->data[0] + std::ptrdiff_t(y) * screen->linesize[0],
                                std::size_t(screenSize.width()) * 4);
                copied.set_value();
            });
            copied.get_future().wait();
        }
        const double copy = timer.nsecsElapsed() / 1e6 / rounds;
        timer.restart();
        for (int i = 0; i < rounds; ++i)
            benchmark::DoNotOptimize(made());
        const double picture = timer.nsecsElapsed() / 1e6 / rounds;
        state.SetIterationTime(overlay / 1000);
        state.counters["overlay_ms"] = overlay;
        state.counters["draw_ms"] = draw;
        state.counters["overlay_vs_draw"] = draw / overlay;
        state.counters["copy_ms"] = copy;
        state.counters["picture_ms"] = picture;
    }
}
// goal: BM_CameraOverlayBesideDrawImage overlay_vs_draw >= 0.5
BENCHMARK(BM_CameraOverlayBesideDrawImage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

QByteArray jpegOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 85);
    return bytes;
}

void BM_CameraFeedBesideDecode(benchmark::State& state)
{
    const QSize size(1280, 720);
    std::vector<platform::CameraFrame> pictures;
    for (int i = 0; i < 30; ++i) {
        QImage picture = cameraPicture(size);
        QPainter(&picture).fillRect(QRect(i * 40, 0, 40, 720), Qt::white);
        platform::CameraFrame frame;
        frame.pixels = platform::CameraPixels::mjpeg;
        frame.width = size.width();
        frame.height = size.height();
        frame.data = jpegOf(picture);
        frame.sequence = quint64(i);
        pictures.push_back(frame);
    }
    platform::SimCameras cameras;
    RecordingCameraFeed feed(cameras);
    media::CameraPictures decoder;
    int decoded = 0;
    const platform::Cameras::Running running =
        feed.start("sim-camera-0", size, [&](const platform::CameraFrame& frame) {
            if (media::FramePtr made = decoder.picture(frame))
                ++decoded;
        }, {});
    feed.settle();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    media::CodecContext bare(avcodec_alloc_context3(codec));
    if (!running.id || !bare || avcodec_open2(bare.get(), codec, nullptr) < 0) {
        state.SkipWithError("no camera or decoder");
        return;
    }
    // Each picture through both in turn, so that a busy machine weighs on both alike.
    constexpr int passes = 4;
    for (auto _ : state) {
        qint64 oursNanos = 0;
        qint64 theirsNanos = 0;
        QElapsedTimer timer;
        for (int pass = 0; pass < passes; ++pass)
            for (const platform::CameraFrame& frame : pictures) {
                timer.start();
                cameras.feed(running.id, frame);
                oursNanos += timer.nsecsElapsed();
                timer.restart();
                media::PacketPtr packet(av_packet_alloc());
                av_new_packet(packet.get(), int(frame.data.size()));
                std::memcpy(packet->data, frame.data.constData(), std::size_t(frame.data.size()));
                media::FramePtr out(av_frame_alloc());
                avcodec_send_packet(bare.get(), packet.get());
                avcodec_receive_frame(bare.get(), out.get());
                benchmark::DoNotOptimize(out->data[0]);
                theirsNanos += timer.nsecsElapsed();
            }
        const double ours = oursNanos / 1e6 / double(passes * pictures.size());
        const double theirs = theirsNanos / 1e6 / double(passes * pictures.size());
        state.SetIterationTime(ours / 1000);
        state.counters["feed_ms"] = ours;
        state.counters["decode_ms"] = theirs;
        state.counters["feed_vs_decode"] = theirs / ours;
    }
    feed.stop(running.id);
    if (decoded == 0)
        state.SkipWithError("nothing decoded");
}
// goal: BM_CameraFeedBesideDecode feed_vs_decode >= 0.9
BENCHMARK(BM_CameraFeedBesideDecode)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 1280 × 720 YUYV picture of the camera picture above (its face as the person).
platform::CameraFrame yuyvPicture(const QImage& picture)
{
    platform::CameraFrame frame;
    frame.width = picture.width();
    frame.height = picture.height();
    frame.bytesPerLine = frame.width * 2;
    frame.data.resize(qsizetype(frame.bytesPerLine) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<uchar*>(frame.data.data()) + qsizetype(y) * frame.bytesPerLine;
        for (int x = 0; x < frame.width; ++x) {
            out[x * 2] = uchar(16 + (66 * qRed(row[x]) + 129 * qGreen(row[x]) + 25 * qBlue(row[x])) / 256);
            out[x * 2 + 1] = 128;
        }
    }
    return frame;
}

void BM_PersonMask(benchmark::State& state)
{
    platform::OpenCvPersonSegmenter segmenter;
    if (!segmenter.isReady()) {
        state.SkipWithError("no face cascade");
        return;
    }
    segmenter.setWanted(true);
    const platform::CameraFrame frame = yuyvPicture(cameraPicture(QSize(1280, 720)));
    constexpr int rounds = 20;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            const quint64 before = segmenter.segmented();
            segmenter.offer(frame);
            while (segmenter.segmented() == before)
                std::this_thread::yield();
        }
        const double each = timer.nsecsElapsed() / 1e6 / rounds;
        state.SetIterationTime(each / 1000);
        state.counters["mask_ms"] = each;
    }
}
BENCHMARK(BM_PersonMask)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Holds the calling thread, and every thread started from it while this lives, to its first
// two cores.
class TwoCores final {
public:
    TwoCores()
    {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t two;
        CPU_ZERO(&two);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        held_ = taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoCores() { sched_setaffinity(0, sizeof before_, &before_); }
    bool held() const { return held_; }

private:
    cpu_set_t before_;
    bool held_ = false;
};

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

void BM_CameraTakeOnTwoCores(benchmark::State& state)
{
    constexpr int fps = 30;
    constexpr int seconds = 10;
    const QSize screenSize(1920, 1080);
    for (auto _ : state) {
        const double load = loadAverage();
        const TwoCores cores;
        if (!cores.held()) {
            state.SkipWithError("fewer than two cores");
            return;
        }
        platform::OpenCvPersonSegmenter segmenter;
        if (!segmenter.isReady()) {
            state.SkipWithError("no face cascade");
            return;
        }
        segmenter.setWanted(true);
        media::FilterSource screens(
            QStringLiteral("testsrc2=size=%1x%2:rate=%3,format=bgra")
                .arg(screenSize.width()).arg(screenSize.height()).arg(fps),
            false);
        QTemporaryDir folder;
        QString error;
        std::shared_ptr<RecordingTakeFolder> takeFolder = RecordingTakeFolder::create(
            folder.path(),
            RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Generated",
                                        QDateTime::currentDateTimeUtc()),
            &error);
        std::shared_ptr<RecordingTake> take;
        if (takeFolder)
            take = RecordingTake::create(std::make_shared<TakeFolderStore>(takeFolder),
                                         {screenSize.width(), screenSize.height(), fps},
                                         RecordingWriting(), &error);
        if (!screens.isValid() || !take) {
            state.SkipWithError("no take could be made");
            return;
        }
        RecordingCameraLook look;
        look.effect = RecordingCameraEffect::softBlur;
        // Made as the recorder makes it, its buffers ready before the take.
        const std::shared_ptr<RecordingCameraOverlay> made = RecordingCameraRecording::overlay(
            screenSize, fps, look, [&] { return segmenter.latestMask(); });
        RecordingCameraOverlay& overlay = *made;
        const bool withCamera = state.range(0) != 0;
        segmenter.setWanted(withCamera);
        if (!withCamera)
            overlay.setPlacement(std::nullopt);
        std::promise<void> ready;
        overlay.behind([&] { ready.set_value(); });
        ready.get_future().wait();
        std::atomic<int> written = 0;
        overlay.setOutput([&](const media::VideoSample& picture) {
            take->appendVideo(picture);
            ++written;
        });

        // The camera's thread: a picture every 33 ms, offered to the segmenter, decoded and
        // handed to the overlay, as the feed and the camera source do.
        const platform::CameraFrame face = yuyvPicture(cameraPicture(QSize(1280, 720)));
        std::atomic<bool> filming = true;
        const qint64 start = media::hostNanos();
        std::thread camera([&] {
            media::CameraPictures pictures;
            for (int i = 0; filming; ++i) {
                const qint64 at = start + qint64(i) * media::nanoScale / fps;
                std::this_thread::sleep_until(
                    std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at)));
                platform::CameraFrame frame = face;
                frame.hostNanos = at;
                segmenter.offer(frame);
                if (!withCamera)
                    continue;
                if (const media::FramePtr decoded = pictures.picture(frame))
                    overlay.camera({media::share(media::FramePtr(av_frame_clone(decoded.get()))), at});
            }
        });
        const int count = seconds * fps;
        for (int i = 0; i < count; ++i) {
            const qint64 at = start + qint64(i) * media::nanoScale / fps;
            std::this_thread::sleep_until(
                std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at)));
            overlay.main({media::share(screens.next()), at});
        }
        std::promise<void> flushed;
        overlay.flush(double(start + qint64(count) * media::nanoScale / fps) / 1e9,
                      [&] { flushed.set_value(); });
        flushed.get_future().wait();
        filming = false;
        camera.join();
        take->stopAt(double(start + qint64(count) * media::nanoScale / fps) / 1e9);
        take->close();
        take->writersDone(std::chrono::minutes(5));
        const double dropped = double(overlay.dropped() + take->videoWriter().dropped());
        state.SetIterationTime(seconds);
        state.counters["dropped"] = dropped;
        state.counters["overlay_dropped"] = double(overlay.dropped());
        state.counters["writer_dropped"] = double(take->videoWriter().dropped());
        state.counters["written"] = written.load();
        state.counters["masks"] = double(segmenter.segmented());
        state.counters["camera_skipped"] = double(overlay.cameraSkipped());
        state.counters["load_1m"] = load;
    }
}
// goal: BM_CameraTakeOnTwoCores dropped <= 0
BENCHMARK(BM_CameraTakeOnTwoCores)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
