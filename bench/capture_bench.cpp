// Writing a take beside the `ffmpeg` program. Both encode the same generated input (1080p60
// pictures of libavfilter's testsrc2 in BGRA, and two sine tones) with the same encoder settings
// (x264 superfast with zero latency, width × height × 6 bit/s, a key picture every 2 s, no
// B-pictures; AAC 192 kbit/s stereo and 96 kbit/s mono) into 10-second pieces of fragmented
// QuickTime movies, one track per file. `take_vs_ffmpeg` is their time over ours (goal ≥ 1).
// A second run feeds 1080p30 at the wall clock's pace without waiting for the writers and counts
// the pictures the writers had to drop (goal: none).
#include "media/filter_source.h"
#include "media/media_time.h"
#include "recorder/recording_take.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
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
TakeResult writeTake(const QString& folder, int fps, bool paced)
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
    auto take = RecordingTake::create(std::make_shared<TakeFolderStore>(takeFolder),
                                      {width, height, fps}, writing, &error);
    if (!take)
        return result;
    const int count = seconds * fps;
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

} // namespace
