// Writing a take beside the `ffmpeg` program. Both encode the same generated input (1080p60
// pictures of libavfilter's testsrc2 in BGRA, and two sine tones) with the same encoder settings
// (x264 superfast with zero latency, width × height × 6 bit/s, a key picture every 2 s, no
// B-pictures; AAC 192 kbit/s stereo and 96 kbit/s mono) into 10-second pieces of fragmented
// QuickTime movies, one track per file. `take_vs_ffmpeg` is their time over ours (goal ≥ 1).
// A second run feeds 1080p30 at the wall clock's pace without waiting for the writers and counts
// the pictures the writers had to drop (goal: none).
//
// `build_vs_join`: a project built from a 60-second generated take (1080p30, two tones) beside
// the join of a copy of the same take alone (the join's time over the build's; goal ≥ 0.9, the
// builder adds little to the join). `import_vs_cp`: the import of a 1 GB movie (made once in a
// temporary folder, removed after) beside `cp` of it (cp's time over the import's; goal ≥ 0.9).
//
// `shm_vs_getimage`: 60 reads of a 1920 × 1080 root window through MIT-SHM, as the screen
// stream reads the display, beside 60 plain `GetImage` reads (the plain time over the shared
// one), on an Xvfb and openbox started for the run.
#include "media/av_handles.h"
#include "media/filter_source.h"
#include "media/media_time.h"
#include "platform/linux/linux_file_copy.h"
#include "recorder/recording_join.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_project_import.h"
#include "recorder/recording_take.h"
#include "recorder/recording_take_folder.h"
#include "support/x11_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int seconds = 30;

struct TakeResult {
    double seconds = 0;
    int pictures = 0;
    int dropped = 0;
};

// Writes `seconds` of generated pictures at `fps` and two tones as a take in a take folder made
// in `folder`. With
// `paced`, samples are handed over at the wall clock's pace and the writers never make the feed
// wait; without, as fast as the writers take them.
TakeResult writeTake(const QString& folder, int fps, bool paced, int length = seconds,
                     QString* takePath = nullptr)
{
    TakeResult result;
    media::FilterSource pictures(
        QStringLiteral("testsrc2=size=%1x%2:rate=%3,format=bgra").arg(width).arg(height).arg(fps),
        false);
    media::FilterSource sound("sine=frequency=440:sample_rate=48000,aformat=sample_fmts=flt:channel_layouts=stereo", true);
    media::FilterSource microphone("sine=frequency=660:sample_rate=48000,aformat=sample_fmts=s16:channel_layouts=mono", true);
    if (!pictures.isValid() || !sound.isValid() || !microphone.isValid())
        return result;
    RecordingWriting writing;
    writing.waitsForWriters = !paced;
    QString error;
    std::shared_ptr<RecordingTakeFolder> takeFolder = RecordingTakeFolder::create(
        folder,
        RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Generated",
                                    QDateTime::currentDateTimeUtc()),
        &error);
    if (!takeFolder)
        return result;
    if (takePath)
        *takePath = takeFolder->path();
    auto take = RecordingTake::create(std::make_shared<TakeFolderStore>(takeFolder),
                                      {width, height, fps}, writing, &error);
    if (!take)
        return result;
    const int count = length * fps;
    const qint64 start = media::hostNanos();
    qint64 soundFrames = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const qint64 at = start + qint64(i) * media::nanoScale / fps;
        if (paced)
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                std::chrono::nanoseconds(at)));
        while (soundFrames < qint64(i + 1) * 48000 / fps) {
            const qint64 soundAt = start + soundFrames * media::nanoScale / 48000;
            take->appendAudio({media::share(sound.nextSound(1024)), soundAt}, RecordingTrack::sound);
            take->appendAudio({media::share(microphone.nextSound(1024)), soundAt},
                              RecordingTrack::microphone);
            soundFrames += 1024;
        }
        take->appendVideo({media::share(pictures.next()), at});
    }
    take->stopAt(double(start + qint64(count) * media::nanoScale / fps) / 1e9);
    take->close();
    take->writersDone(std::chrono::minutes(5));
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.pictures = count;
    result.dropped = take->videoWriter().dropped();
    return result;
}

double ffmpegTime(const QString& folder, int fps)
{
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return 0;
    const QString fragments = "movflags=empty_moov+delay_moov+default_base_moof:frag_duration=1000000";
    auto segments = [&](const QString& track) {
        return QStringList{"-f", "segment", "-segment_time", "10", "-segment_format", "mov",
                           "-segment_format_options", fragments,
                           QDir(folder).filePath(track + "-%05d.mov")};
    };
    QStringList arguments{
        "-nostdin", "-loglevel", "error", "-y",
        "-f", "lavfi", "-i",
        QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4,format=bgra")
            .arg(width).arg(height).arg(fps).arg(seconds),
        "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
        "-f", "lavfi", "-i", QStringLiteral("sine=frequency=660:sample_rate=48000:duration=%1").arg(seconds)};
    arguments << "-map" << "0:v" << "-c:v" << "libx264" << "-preset" << "superfast" << "-tune"
              << "zerolatency" << "-b:v" << QString::number(qint64(width) * height * 6) << "-g"
              << QString::number(2 * fps) << "-bf" << "0" << "-pix_fmt" << "yuv420p"
              << "-colorspace" << "bt709" << "-color_primaries" << "bt709" << "-color_trc"
              << "bt709" << "-force_key_frames" << "expr:gte(t,n_forced*10)"
              << segments("video");
    arguments << "-map" << "1:a" << "-c:a" << "aac" << "-b:a" << "192k" << "-ac" << "2"
              << segments("sound");
    arguments << "-map" << "2:a" << "-c:a" << "aac" << "-b:a" << "96k" << "-ac" << "1"
              << segments("microphone");
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(ffmpeg, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return 0;
    return timer.nsecsElapsed() / 1e9;
}

void BM_TakeBesideFfmpeg(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir ours;
        QTemporaryDir theirs;
        const TakeResult take = writeTake(ours.path(), 60, false);
        const double ffmpeg = ffmpegTime(theirs.path(), 60);
        if (take.seconds <= 0 || ffmpeg <= 0) {
            state.SkipWithError("the take or the ffmpeg program could not run");
            return;
        }
        state.SetIterationTime(take.seconds);
        state.counters["take_s"] = take.seconds;
        state.counters["ffmpeg_s"] = ffmpeg;
        state.counters["take_vs_ffmpeg"] = ffmpeg / take.seconds;
        state.counters["dropped"] = take.dropped;
    }
}
BENCHMARK(BM_TakeBesideFfmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_TakeAtWallClockPace(benchmark::State& state)
{
    const int fps = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir ours;
        const TakeResult take = writeTake(ours.path(), fps, true);
        if (take.pictures == 0) {
            state.SkipWithError("the take could not run");
            return;
        }
        state.SetIterationTime(take.seconds);
        state.counters["dropped_share"] = double(take.dropped) / take.pictures;
        state.counters["dropped"] = take.dropped;
    }
}
BENCHMARK(BM_TakeAtWallClockPace)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void copyBenchFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

void BM_BuildBesideJoin(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir root;
        QString take;
        if (writeTake(root.filePath("takes"), 30, false, 60, &take).pictures == 0) {
            state.SkipWithError("the take could not be written");
            return;
        }
        const QString joinCopy = root.filePath("join-copy");
        copyBenchFolder(take, joinCopy);
        QString error;
        std::unique_ptr<RecordingTakeFolder> copy = RecordingTakeFolder::open(joinCopy, &error);
        if (!copy) {
            state.SkipWithError("the take's copy could not be opened");
            return;
        }
        // Each timing starts with nothing waiting to be written back.
        ::sync();
        QElapsedTimer timer;
        timer.start();
        const RecordingJoin::Outcome joined = RecordingJoin::join(*copy);
        const double join = timer.nsecsElapsed() / 1e9;

        RecordingProjectBuilder::Options options;
        options.destination = root.filePath("Recordings");
        ::sync();
        timer.restart();
        const RecordingProjectBuilder::Result built =
            RecordingProjectBuilder::build(take, RecordingPrefs(), options);
        const double build = timer.nsecsElapsed() / 1e9;
        if (joined.error || built.error) {
            state.SkipWithError("the join or the build failed");
            return;
        }
        state.SetIterationTime(build);
        state.counters["join_s"] = join;
        state.counters["build_s"] = build;
        state.counters["build_vs_join"] = join / build;
    }
}
BENCHMARK(BM_BuildBesideJoin)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A QuickTime movie of `pictures` uncompressed 1080p BGRA pictures (8 MB each), written
// straight through libavformat: big without taking an encoder's time.
bool writeLargeMovie(const QString& path, int pictures)
{
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mov", QFile::encodeName(path).constData()) < 0)
        return false;
    media::OutputContext output(raw);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    stream->codecpar->format = AV_PIX_FMT_BGRA;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    stream->codecpar->codec_tag = MKTAG('B', 'G', 'R', 'A');
    stream->time_base = {1, 30};
    if (avio_open(&output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(output.get(), nullptr) < 0)
        return false;
    const int size = width * height * 4;
    for (int i = 0; i < pictures; ++i) {
        media::PacketPtr packet = media::allocatePacket();
        if (av_new_packet(packet.get(), size) < 0)
            return false;
        std::memset(packet->data, i & 0xff, size_t(size));
        packet->pts = packet->dts = av_rescale_q(i, {1, 30}, stream->time_base);
        packet->duration = av_rescale_q(1, {1, 30}, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = 0;
        if (av_write_frame(output.get(), packet.get()) < 0)
            return false;
    }
    return av_write_trailer(output.get()) >= 0;
}

void BM_ImportBesideCp(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir root;
        const QString movie = root.filePath("Large.mov");
        if (!writeLargeMovie(movie, 128)) {
            state.SkipWithError("the movie could not be written");
            return;
        }
        ::sync();
        QElapsedTimer timer;
        timer.start();
        const int copied = QProcess::execute("cp", {movie, root.filePath("copy.mov")});
        const double cp = timer.nsecsElapsed() / 1e9;
        QFile::remove(root.filePath("copy.mov"));
        platform::LinuxFileCopy fileCopy;
        RecordingProjectImport::ImportOptions options;
        options.destination = root.filePath("Recordings");
        options.fileCopy = &fileCopy;
        ::sync();
        timer.restart();
        const RecordingProjectImport::Result imported =
            RecordingProjectImport::importVideo(movie, RecordingPrefs(), options);
        const double import = timer.nsecsElapsed() / 1e9;
        if (copied != 0 || imported.error) {
            state.SkipWithError("cp or the import failed");
            return;
        }
        state.SetIterationTime(import);
        state.counters["cp_s"] = cp;
        state.counters["import_s"] = import;
        state.counters["import_vs_cp"] = cp / import;
    }
}
BENCHMARK(BM_ImportBesideCp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ShmBesideGetImage(benchmark::State& state)
{
    testing_support::X11Session session;
    session.start({width, height});
    if (!session.skipReason().empty() || !session.error().empty()) {
        state.SkipWithError("no X server for the run");
        return;
    }
    xcb_connection_t* connection = xcb_connect(session.display().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::size_t bytes = std::size_t(width) * height * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* refused =
        memory == reinterpret_cast<void*>(-1)
            ? nullptr
            : xcb_request_check(connection,
                                xcb_shm_attach_checked(connection, segment, uint32_t(id), 0));
    if (id >= 0)
        shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1) || refused) {
        std::free(refused);
        xcb_disconnect(connection);
        state.SkipWithError("no shared memory with the server");
        return;
    }
    constexpr int reads = 60;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < reads; ++i)
            std::free(xcb_shm_get_image_reply(
                connection,
                xcb_shm_get_image(connection, root, 0, 0, width, height, ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
                nullptr));
        const double shared = timer.nsecsElapsed() / 1e9;
        timer.restart();
        for (int i = 0; i < reads; ++i)
            std::free(xcb_get_image_reply(connection,
                                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                        root, 0, 0, width, height, ~0u),
                                          nullptr));
        const double plain = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(shared);
        state.counters["shm_ms"] = shared * 1000 / reads;
        state.counters["getimage_ms"] = plain * 1000 / reads;
        state.counters["shm_vs_getimage"] = plain / shared;
    }
    shmdt(memory);
    xcb_disconnect(connection);
}
BENCHMARK(BM_ShmBesideGetImage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
