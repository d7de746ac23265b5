// Writing a take beside the `ffmpeg` program. Both encode the same generated input (1080p60
// pictures of libavfilter's testsrc2 in BGRA, and two sine tones) with the same encoder settings
// (x264 superfast in real time with a picture per thread, width × height × 6 bit/s, a key
// picture every 2 s, no B-pictures; AAC 192 kbit/s stereo and 96 kbit/s mono) into 10-second
// pieces of fragmented QuickTime movies, one track per file. `take_vs_ffmpeg` is their time over ours.
// A second run feeds 1080p30 and 1080p60 at the wall clock's pace without waiting for the writers
// and counts the share of pictures the writers had to drop (`dropped_share`, on two cores,
// one of them busy with something else), and how far the writer
// fell behind at most (`most_held_s`, in seconds of the take). `convert_vs_scaler`:
// the recorder's BGRA to 4:2:0 conversion of a 1080p picture beside the general scaler's.
// Joining a take and making its GIF are set beside the same work written plainly with FFmpeg's
// libraries here (`join_vs_ffmpeg`, `gif_vs_ffmpeg`), and the peak memory of
// a join is counted for a 1- and a 10-minute take (`peak_rss_mb`: the same for both).
//
// `build_vs_join`: a project built from a 60-second generated take (1080p30, two tones) beside
// the join of a copy of the same take alone, the join the build runs (each sound a track of its
// own: two sound encodings where the quick join's mix has one), so the figure is what the
// builder adds (the join's time over the build's in five rounds of one of each in turn, every
// one of a copy of its own: the middle round's figure; `*_stage_s` tell where a
// build's time goes, `join_s` and `build_s` the rounds' mean; `mixed_join_s`, reported: the
// quick join of another copy, its sounds mixed; `removal_s`, reported: how long after the build
// the take's folder is gone, deleted on a thread of its own while nobody waits).
// `import_vs_cp`: the import of a 1 GB movie (made once in a temporary folder, removed after)
// beside `cp` of it followed by `sync` of the copy, as the import's movie is on the disk when it
// returns (cp's and sync's time over the import's; `import_vs_plain_cp`, reported:
// cp alone, whose copy is still in memory when it ends).
// `library_vs_listing`: the library's scan of 500 project packages and 500 videos beside a plain
// listing of that folder with a stat of each entry and of each package's files (the listing's
// time over the scan's). The scan reads no media: thumbnails and durations load
// later, once per item, and at most 256 thumbnails of 320 pixels are kept.
//
// `shm_vs_getimage`: 60 reads of a 1920 × 1080 root window through MIT-SHM, as the screen
// stream reads the display, beside 60 plain `GetImage` reads (the plain time over the shared
// one), on an Xvfb and openbox started for the run.
//
// `largest_gap_ms` and `largest_step`: a steady tone on the microphone, handed over in 10 ms
// buffers over a take of three pieces, as the save gives it back (no frame lost or added
// between pieces: no silence beyond the tone's own crossings and no step).
//
// `record_vs_ffmpeg`: 30 seconds of a 1920 × 1080 display recorded at 30 frames a second on
// such an X server, the screen source's frames written as a take with the video settings above,
// beside the `ffmpeg` program's x11grab of the same display into the same pieces (the processor
// time ffmpeg took over ours). The frames handed to the take and those the stream
// and the writer dropped are counted.
//
// `stop_vs_close`: a live session recording such a display for 8 seconds (within its first piece:
// a piece begun near the stop would be timed too) is stopped, from the
// stop to the closed take handed back, beside a take fed by the same screen source for as long
// whose writers alone are closed (the close's time over the stop's: the session should add
// little to the writers' own close). `start_to_first_frame_ms`, reported: from the session's
// start to its first picture in the take.
//
// `catalog_vs_capture`: the recorder's catalog built for 30 windows of such an X server (their
// listing and their 30 previews, three at a time as the set-up panel asks for them) beside 30
// bare captures of the same windows at the same sizes, one after the other (the bare time over
// the catalog's).
// `overlay_vs_fill`: one repaint of the pre-recording overlay of a 2560 × 1440 display with an
// area and its handles, beside one QPainter fill of the same picture (the fill's time over the
// overlay's), so that dragging an area stays smooth.
//
// `pointer_log`: the pointer log of an edit take at 120 samples a second for 2 seconds, the
// pointer moving at every sample, sampled and written on the log's own queue while the main
// thread only waits: the samples taken a second (`samples_per_s`), the queue's processor time a
// sample (`queue_us_per_sample`) and the main thread's processor time over the take
// (`main_cpu_ms`, what the log costs it).
#include "bench_thread_clock.h"
#include "editor/ui/recording_editor_controller.h"
#include "media/av_handles.h"
#include "media/colour_converter.h"
#include "media/filter_source.h"
#include "media/fragmented_movie.h"
#include "media/gif_maker.h"
#include "media/media_time.h"
#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "platform/linux/linux_file_copy.h"
#include "platform/linux/x11_screen_capture.h"
#include "platform/linux/x11_screen_stream.h"
#include "platform/qt_scheduler.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_audio_capture.h"
#include "recorder/recording_catalog.h"
#include "recorder/recording_join.h"
#include "recorder/recording_library.h"
#include "recorder/recording_package.h"
#include "recorder/recording_pointer_recorder.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_project_import.h"
#include "recorder/recording_session.h"
#include "recorder/recording_take.h"
#include "recorder/recording_take_folder.h"
#include "recorder/screen_recording_source.h"
#include "recorder/ui/recording_live_views.h"
#include "support/x11_session.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <future>
#include <map>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int seconds = 30;

struct TakeShape {
    int width = 1920;
    int height = 1080;
    int fps = 60;
    int seconds = 30;
};

struct TakeResult {
    // The take folder.
    QString path;
    double seconds = 0;
    int pictures = 0;
    int dropped = 0;
    // The most pictures the video writer held at once, converted or not.
    int mostHeld = 0;
    // The pictures dropped in each second of the take, as the feed saw them.
    std::vector<int> droppedBySecond;
};

TakeResult writeTake(const QString& folder, const TakeShape& shape, bool paced);

// Writes `seconds` of generated pictures at `fps` and two tones as a take in a take folder made
// in `folder`. With
// `paced`, samples are handed over at the wall clock's pace and the writers never make the feed
// wait; without, as fast as the writers take them.
TakeResult writeTake(const QString& folder, int fps, bool paced)
{
    return writeTake(folder, {width, height, fps, seconds}, paced);
}

TakeResult writeTake(const QString& folder, const TakeShape& shape, bool paced)
{
    TakeResult result;
    const int width = shape.width;
    const int height = shape.height;
    const int fps = shape.fps;
    const int seconds = shape.seconds;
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
            take->appendAudio({media::share(sound.nextSound(1024)), soundAt},
                              RecordingTakeTrack::sound);
            take->appendAudio({media::share(microphone.nextSound(1024)), soundAt},
                              RecordingTakeTrack::microphone);
            soundFrames += 1024;
        }
        take->appendVideo({media::share(pictures.next()), at});
        const std::size_t second = std::size_t(i / fps);
        if (result.droppedBySecond.size() <= second)
            result.droppedBySecond.resize(second + 1, 0);
        result.droppedBySecond[second] = take->videoWriter().dropped();
    }
    // From running counts to each second's own.
    for (std::size_t second = result.droppedBySecond.size(); second-- > 1;)
        result.droppedBySecond[second] -= result.droppedBySecond[second - 1];
    take->stopAt(double(start + qint64(count) * media::nanoScale / fps) / 1e9);
    take->close();
    take->writersDone(std::chrono::minutes(5));
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.pictures = count;
    result.dropped = take->videoWriter().dropped();
    result.mostHeld = take->videoWriter().mostPicturesHeld();
    result.path = takeFolder->path();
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
    arguments << "-map" << "0:v" << "-c:v" << "libx264" << "-preset" << "superfast"
              << "-x264-params" << media::liveX264Params << "-b:v" << QString::number(qint64(width) * height * 6) << "-g"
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
// goal: BM_TakeBesideFfmpeg take_vs_ffmpeg >= 1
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
        // How far the writer fell behind at most, in seconds of the take.
        state.counters["most_held_s"] = double(take.mostHeld) / fps;
        // Where they fell: the first second (the encoder's first pictures), and the seconds
        // at which a new piece begins.
        const auto in = [&](std::size_t second) {
            return second < take.droppedBySecond.size() ? take.droppedBySecond[second] : 0;
        };
        state.counters["dropped_first_second"] = in(0);
        int atPieces = 0;
        for (std::size_t second = 10; second < take.droppedBySecond.size(); second += 10)
            atPieces += in(second - 1) + in(second);
        state.counters["dropped_at_new_pieces"] = atPieces;
    }
}
// goal: BM_TakeAtWallClockPace/30 dropped_share <= 0
// goal: BM_TakeAtWallClockPace/60 dropped_share <= 0.01
BENCHMARK(BM_TakeAtWallClockPace)->Arg(30)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A 30-second take of small pictures with a steady 660 Hz tone on the microphone, handed over as
// a sound server hands it (10 ms buffers of 16-bit mono, which no piece length divides into the
// encoder's blocks), over three pieces, then joined as a save joins it: `largest_gap_ms` is the
// longest stretch of the saved tone that falls silent beyond its own zero crossings, and
// `largest_step` the largest change from one frame to the next of its left channel (the tone
// alone moves at most 0.015 there).
void BM_MicrophoneToneAcrossPieces(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir parent;
        QString error;
        std::shared_ptr<RecordingTakeFolder> folder = RecordingTakeFolder::create(
            parent.path(),
            RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Generated",
                                        QDateTime::currentDateTimeUtc()),
            &error);
        RecordingWriting writing;
        writing.waitsForWriters = true;
        std::unique_ptr<RecordingTake> take =
            folder ? RecordingTake::create(std::make_shared<TakeFolderStore>(folder),
                                           {320, 180, 30}, writing, &error)
                   : nullptr;
        media::FilterSource pictures("testsrc2=size=320x180:rate=30,format=bgra", false);
        if (!take || !pictures.isValid()) {
            state.SkipWithError("the take could not start");
            return;
        }
        constexpr int takeSeconds = 30;
        constexpr double frequency = 660;
        const media::AudioFormat format{48000, 1, AV_SAMPLE_FMT_S16};
        const qint64 start = media::hostNanos();
        qint64 frame = 0;
        QElapsedTimer timer;
        timer.start();
        for (int picture = 0; picture < takeSeconds * 30; ++picture) {
            for (; frame < qint64(picture + 1) * 48000 / 30; frame += 480) {
                media::FramePtr buffer = media::makeAudioFrame(format, 480);
                auto* samples = reinterpret_cast<qint16*>(buffer->data[0]);
                for (int i = 0; i < 480; ++i)
                    samples[i] = qint16(std::lround(
                        0.25 * 32767 * std::sin(2 * M_PI * frequency * double(frame + i) / 48000)));
                take->appendAudio({media::share(std::move(buffer)), start + frame * media::nanoScale / 48000},
                                  RecordingTakeTrack::microphone);
            }
            take->appendVideo({media::share(pictures.next()), start + qint64(picture) * media::nanoScale / 30});
        }
        take->stopAt(double(start) / 1e9 + takeSeconds);
        take->close();
        take->writersDone(std::chrono::minutes(5));
        take.reset();
        const RecordingJoin::Outcome joined = RecordingJoin::join(*folder);
        if (joined.error) {
            state.SkipWithError("the take could not be joined");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // The saved sound's left channel, placed by its times.
        std::vector<float> left;
        media::MovieReader reader(joined.path);
        reader.readSound([&](media::DecodedSound&& sound) {
            const qint64 at = std::llround(sound.seconds * 48000);
            for (size_t i = 0; i < sound.samples.size() / 2; ++i) {
                if (at + qint64(i) < 0)
                    continue;
                const size_t place = size_t(at + qint64(i));
                if (left.size() <= place)
                    left.resize(place + 1, 0.0f);
                left[place] = sound.samples[i * 2];
            }
            return true;
        });
        // From a quarter of a second into the tone (the encoder's start) to a tenth before the end.
        const std::map<RecordingTakeTrack, std::vector<RecordingPiece>> pieces =
            RecordingPiece::all(folder->path());
        const auto microphone = pieces.find(RecordingTakeTrack::microphone);
        if (microphone == pieces.end() || left.size() < size_t(takeSeconds - 1) * 48000) {
            state.SkipWithError("the saved movie holds no tone");
            return;
        }
        const size_t from = size_t(microphone->second.front().startNanos * 48e-6) + 12000;
        const size_t to = size_t(takeSeconds) * 48000 - 4800;
        size_t quiet = 0;
        size_t longest = 0;
        float step = 0;
        for (size_t i = from; i < to && i < left.size(); ++i) {
            // The tone of 0.18 on each channel is within 0.02 of silence for two frames at most.
            quiet = std::abs(left[i]) < 0.02f ? quiet + 1 : 0;
            if (quiet > 3)
                longest = std::max(longest, quiet);
            step = std::max(step, std::abs(left[i] - left[i - 1]));
        }
        state.counters["largest_gap_ms"] = longest * 1000.0 / 48000;
        state.counters["largest_step"] = step;
        state.counters["microphone_pieces"] = double(microphone->second.size());
    }
}
// goal: BM_MicrophoneToneAcrossPieces largest_gap_ms <= 0
// goal: BM_MicrophoneToneAcrossPieces largest_step <= 0.03
BENCHMARK(BM_MicrophoneToneAcrossPieces)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One 1080p BGRA picture into the encoder's 4:2:0 by the recorder's converter beside the general
// scaler doing the same (bilinear, BT.709 limited range): `convert_vs_scaler` is the scaler's
// time over the converter's. The converter runs once for every recorded frame.
void BM_ConvertBesideScaler(benchmark::State& state)
{
    media::FilterSource pictures(
        QStringLiteral("testsrc2=size=%1x%2:rate=30,format=bgra").arg(width).arg(height), false);
    media::FramePtr picture = pictures.next();
    media::FramePtr yuv = media::makeVideoFrame(width, height, AV_PIX_FMT_YUV420P);
    media::ScalerPtr scaler(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height,
                                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                           nullptr));
    if (!picture || !yuv || !scaler) {
        state.SkipWithError("no picture or scaler");
        return;
    }
    const int* matrix = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler.get(), matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
    media::ColourConverter converter(width, height, AV_PIX_FMT_YUV420P);
    constexpr int rounds = 60;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            benchmark::DoNotOptimize(converter.convert(*picture));
        const double ours = timer.nsecsElapsed() / 1e6 / rounds;
        timer.restart();
        for (int i = 0; i < rounds; ++i)
            sws_scale(scaler.get(), picture->data, picture->linesize, 0, height, yuv->data,
                      yuv->linesize);
        const double theirs = timer.nsecsElapsed() / 1e6 / rounds;
        state.SetIterationTime(ours / 1000);
        state.counters["convert_ms"] = ours;
        state.counters["scaler_ms"] = theirs;
        state.counters["convert_vs_scaler"] = theirs / ours;
    }
}
BENCHMARK(BM_ConvertBesideScaler)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- joining and GIF beside a plain pipeline of the same libraries

// A filter graph made of one description, with named sources ("in0", "in1"...) and one sink.
struct Graph {
    media::FilterGraphPtr graph;
    std::vector<AVFilterContext*> sources;
    AVFilterContext* sink = nullptr;
};

Graph makeGraph(const QStringList& sourceArgs, bool audio, const QString& description)
{
    Graph made;
    made.graph.reset(avfilter_graph_alloc());
    AVFilterInOut* outputs = nullptr;
    for (int i = sourceArgs.size() - 1; i >= 0; --i) {
        AVFilterContext* source = nullptr;
        if (avfilter_graph_create_filter(&source, avfilter_get_by_name(audio ? "abuffer" : "buffer"),
                                         QStringLiteral("in%1").arg(i).toUtf8().constData(),
                                         sourceArgs[i].toUtf8().constData(), nullptr,
                                         made.graph.get()) < 0)
            return {};
        made.sources.insert(made.sources.begin(), source);
        AVFilterInOut* link = avfilter_inout_alloc();
        link->name = av_strdup(QStringLiteral("in%1").arg(i).toUtf8().constData());
        link->filter_ctx = source;
        link->pad_idx = 0;
        link->next = outputs;
        outputs = link;
    }
    if (avfilter_graph_create_filter(&made.sink, avfilter_get_by_name(audio ? "abuffersink" : "buffersink"),
                                     "out", nullptr, nullptr, made.graph.get()) < 0)
        return {};
    AVFilterInOut* inputs = avfilter_inout_alloc();
    inputs->name = av_strdup("out");
    inputs->filter_ctx = made.sink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    const int parsed = avfilter_graph_parse_ptr(made.graph.get(), description.toUtf8().constData(),
                                                &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0 || avfilter_graph_config(made.graph.get(), nullptr) < 0)
        return {};
    return made;
}

// The decoded frames of one track's pieces, one piece after the other, with times in the
// stream's time base from the start of the take.
class PieceFrames {
public:
    PieceFrames(std::vector<QString> paths, AVMediaType type) : paths_(std::move(paths)), type_(type) {}

    AVCodecContext* decoder() { return (decoder_ || open()) ? decoder_.get() : nullptr; }

    media::FramePtr next()
    {
        media::FramePtr frame = media::allocateFrame();
        while (decoder_ || open()) {
            const int got = avcodec_receive_frame(decoder_.get(), frame.get());
            if (got == 0) {
                frame->pts = av_rescale_q(frame->best_effort_timestamp, base_, AVRational{1, 48000}) + offset_;
                end_ = std::max<qint64>(end_, frame->pts + frame->nb_samples);
                return frame;
            }
            if (got == AVERROR_EOF) {
                decoder_.reset();
                input_.reset();
                continue;
            }
            media::PacketPtr packet = media::allocatePacket();
            int read = av_read_frame(input_.get(), packet.get());
            while (read >= 0 && packet->stream_index != stream_) {
                av_packet_unref(packet.get());
                read = av_read_frame(input_.get(), packet.get());
            }
            avcodec_send_packet(decoder_.get(), read >= 0 ? packet.get() : nullptr);
        }
        return {};
    }

private:
    bool open()
    {
        while (index_ < paths_.size()) {
            offset_ = end_;
            input_ = media::openMovie(paths_[index_++]);
            if (!input_)
                continue;
            stream_ = av_find_best_stream(input_.get(), type_, -1, -1, nullptr, 0);
            if (stream_ < 0)
                continue;
            const AVCodecParameters* parameters = input_->streams[stream_]->codecpar;
            const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
            decoder_.reset(avcodec_alloc_context3(codec));
            base_ = input_->streams[stream_]->time_base;
            decoder_->pkt_timebase = base_;
            if (avcodec_parameters_to_context(decoder_.get(), parameters) < 0 ||
                avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
                decoder_.reset();
                continue;
            }
            return true;
        }
        return false;
    }

    std::vector<QString> paths_;
    AVMediaType type_;
    size_t index_ = 0;
    media::InputContext input_;
    media::CodecContext decoder_;
    int stream_ = -1;
    AVRational base_{1, 1};
    qint64 offset_ = 0;
    qint64 end_ = 0;
};

std::vector<QString> piecePaths(const QString& take, RecordingTakeTrack track)
{
    std::vector<QString> paths;
    auto pieces = RecordingPiece::all(take);
    for (const RecordingPiece& piece : pieces[track])
        paths.push_back(piece.path);
    return paths;
}

// What the ffmpeg program does for concat + stream copy + amix, written with the libraries: the
// picture pieces' packets copied one after the other, both sound tracks decoded, added by amix
// and encoded as AAC at 160 kbit/s into one MP4. Seconds taken, 0 on a failure.
double libraryJoin(const QString& take, const QString& output)
{
    QElapsedTimer timer;
    timer.start();
    const std::vector<QString> video = piecePaths(take, RecordingTakeTrack::video);
    if (video.empty())
        return 0;
    media::InputContext first = media::openMovie(video.front());
    if (!first)
        return 0;
    const int firstStream = av_find_best_stream(first.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVFormatContext* raw = nullptr;
    if (firstStream < 0 || avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr) < 0)
        return 0;
    media::OutputContext out(raw);
    AVStream* videoOut = avformat_new_stream(out.get(), nullptr);
    avcodec_parameters_copy(videoOut->codecpar, first->streams[firstStream]->codecpar);
    videoOut->codecpar->codec_tag = 0;
    videoOut->time_base = first->streams[firstStream]->time_base;
    first.reset();

    PieceFrames sound(piecePaths(take, RecordingTakeTrack::sound), AVMEDIA_TYPE_AUDIO);
    PieceFrames microphone(piecePaths(take, RecordingTakeTrack::microphone), AVMEDIA_TYPE_AUDIO);
    std::vector<PieceFrames*> tracks;
    QStringList sourceArgs;
    for (PieceFrames* track : {&sound, &microphone}) {
        AVCodecContext* decoder = track->decoder();
        if (!decoder)
            continue;
        char layout[64] = {};
        av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout);
        sourceArgs << QStringLiteral("time_base=1/48000:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
                          .arg(decoder->sample_rate)
                          .arg(av_get_sample_fmt_name(decoder->sample_fmt))
                          .arg(layout);
        tracks.push_back(track);
    }
    QStringList labels;
    for (int i = 0; i < int(tracks.size()); ++i)
        labels << QStringLiteral("[in%1]").arg(i);
    Graph mix = makeGraph(sourceArgs, true,
                          labels.join("") +
                              QStringLiteral("amix=inputs=%1:normalize=0:duration=longest,"
                                             "aformat=sample_fmts=fltp:sample_rates=48000:"
                                             "channel_layouts=stereo[out]")
                                  .arg(tracks.size()));
    if (!mix.sink)
        return 0;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    media::CodecContext encoder(avcodec_alloc_context3(aac));
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = 48000;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->bit_rate = 160000;
    encoder->time_base = AVRational{1, 48000};
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), aac, nullptr) < 0)
        return 0;
    av_buffersink_set_frame_size(mix.sink, encoder->frame_size);
    AVStream* soundOut = avformat_new_stream(out.get(), nullptr);
    avcodec_parameters_from_context(soundOut->codecpar, encoder.get());
    soundOut->time_base = encoder->time_base;
    if (avio_open(&out->pb, QFile::encodeName(output).constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.get(), nullptr) < 0)
        return 0;

    // The pictures, each piece after the one before.
    qint64 videoOffset = 0;
    media::PacketPtr packet = media::allocatePacket();
    for (const QString& path : video) {
        media::InputContext piece = media::openMovie(path);
        const int stream = piece ? av_find_best_stream(piece.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
        if (stream < 0)
            continue;
        qint64 end = videoOffset;
        while (av_read_frame(piece.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream) {
                av_packet_rescale_ts(packet.get(), piece->streams[stream]->time_base, videoOut->time_base);
                packet->pts += videoOffset;
                packet->dts += videoOffset;
                end = std::max<qint64>(end, packet->pts + packet->duration);
                packet->stream_index = videoOut->index;
                packet->pos = -1;
                av_write_frame(out.get(), packet.get());
            }
            av_packet_unref(packet.get());
        }
        videoOffset = end;
    }

    // The sounds mixed, each track fed while it is behind the others.
    std::vector<qint64> fed(tracks.size(), 0);
    std::vector<bool> ended(tracks.size(), false);
    media::FramePtr mixed = media::allocateFrame();
    const auto drain = [&](bool flush) {
        while (av_buffersink_get_frame(mix.sink, mixed.get()) >= 0) {
            avcodec_send_frame(encoder.get(), mixed.get());
            av_frame_unref(mixed.get());
            while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
                av_packet_rescale_ts(packet.get(), encoder->time_base, soundOut->time_base);
                packet->stream_index = soundOut->index;
                av_write_frame(out.get(), packet.get());
            }
        }
        if (flush) {
            avcodec_send_frame(encoder.get(), nullptr);
            while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
                av_packet_rescale_ts(packet.get(), encoder->time_base, soundOut->time_base);
                packet->stream_index = soundOut->index;
                av_write_frame(out.get(), packet.get());
            }
        }
    };
    for (;;) {
        int behind = -1;
        for (int i = 0; i < int(tracks.size()); ++i)
            if (!ended[size_t(i)] && (behind < 0 || fed[size_t(i)] < fed[size_t(behind)]))
                behind = i;
        if (behind < 0)
            break;
        media::FramePtr frame = tracks[size_t(behind)]->next();
        if (!frame) {
            ended[size_t(behind)] = true;
            if (av_buffersrc_add_frame(mix.sources[size_t(behind)], nullptr) < 0)
                return 0;
        } else {
            fed[size_t(behind)] = frame->pts + frame->nb_samples;
            if (av_buffersrc_add_frame(mix.sources[size_t(behind)], frame.get()) < 0)
                return 0;
        }
        drain(false);
    }
    drain(true);
    if (av_write_trailer(out.get()) < 0)
        return 0;
    out.reset();
    return timer.nsecsElapsed() / 1e9;
}

// What the ffmpeg program does for fps + scale + palettegen/paletteuse to a GIF, written with
// the libraries: one decode of the movie through one filter graph into the GIF encoder.
double libraryGif(const QString& movie, const QString& gif, int maxWidth, double fps)
{
    QElapsedTimer timer;
    timer.start();
    media::InputContext input = media::openMovie(movie);
    const int stream = input ? av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (stream < 0)
        return 0;
    const AVCodecParameters* parameters = input->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    media::CodecContext decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), parameters);
    decoder->pkt_timebase = input->streams[stream]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return 0;
    const double scale = std::min({1.0, double(maxWidth) / decoder->width, 4.0 * maxWidth / decoder->height});
    const int w = std::max(1, int(std::lround(decoder->width * scale)));
    const int h = std::max(1, int(std::lround(decoder->height * scale)));
    const AVRational base = input->streams[stream]->time_base;
    Graph graph = makeGraph({QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=1/1")
                                 .arg(decoder->width).arg(decoder->height).arg(int(decoder->pix_fmt))
                                 .arg(base.num).arg(base.den)},
                            false,
                            QStringLiteral("[in0]fps=%1,scale=%2:%3:flags=lanczos,split[a][b];"
                                           "[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1[out]")
                                .arg(fps).arg(w).arg(h));
    if (!graph.sink)
        return 0;
    const AVCodec* gifCodec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    media::CodecContext encoder(avcodec_alloc_context3(gifCodec));
    encoder->width = w;
    encoder->height = h;
    encoder->pix_fmt = AV_PIX_FMT_PAL8;
    encoder->time_base = av_buffersink_get_time_base(graph.sink);
    AVFormatContext* raw = nullptr;
    if (avcodec_open2(encoder.get(), gifCodec, nullptr) < 0 ||
        avformat_alloc_output_context2(&raw, nullptr, "gif", nullptr) < 0)
        return 0;
    media::OutputContext out(raw);
    AVStream* gifStream = avformat_new_stream(out.get(), nullptr);
    avcodec_parameters_from_context(gifStream->codecpar, encoder.get());
    gifStream->time_base = encoder->time_base;
    if (avio_open(&out->pb, QFile::encodeName(gif).constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.get(), nullptr) < 0)
        return 0;
    media::PacketPtr packet = media::allocatePacket();
    media::FramePtr frame = media::allocateFrame();
    media::FramePtr filtered = media::allocateFrame();
    const auto encode = [&](AVFrame* picture) {
        avcodec_send_frame(encoder.get(), picture);
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            av_packet_rescale_ts(packet.get(), encoder->time_base, gifStream->time_base);
            packet->stream_index = gifStream->index;
            av_write_frame(out.get(), packet.get());
        }
    };
    const auto pull = [&] {
        while (av_buffersink_get_frame(graph.sink, filtered.get()) >= 0) {
            encode(filtered.get());
            av_frame_unref(filtered.get());
        }
    };
    const auto decoded = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            frame->pts = frame->best_effort_timestamp;
            if (av_buffersrc_add_frame(graph.sources.front(), frame.get()) >= 0)
                pull();
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoder.get(), packet.get());
            decoded();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    decoded();
    if (av_buffersrc_add_frame(graph.sources.front(), nullptr) < 0)
        return 0;
    pull();
    encode(nullptr);
    if (av_write_trailer(out.get()) < 0)
        return 0;
    out.reset();
    return timer.nsecsElapsed() / 1e9;
}

// The highest resident memory of the process since `resetPeakMemory`, in MB (0 when unknown).
void resetPeakMemory()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// A quick join of a generated 60 s take (1080p30, two tones) beside the same join written
// plainly with the libraries (join_vs_ffmpeg, their time over ours); then the GIF of
// the joined movie beside its plain counterpart (gif_vs_ffmpeg).
void BM_JoinAndGifBesideLibraryPipelines(benchmark::State& state)
{
    media::quietLibraryLog();
    for (auto _ : state) {
        QTemporaryDir folder;
        const TakeResult made = writeTake(folder.path(), TakeShape{1920, 1080, 30, 60}, false);
        QString error;
        auto take = made.path.isEmpty() ? nullptr : RecordingTakeFolder::open(made.path, &error);
        if (!take) {
            state.SkipWithError("the take could not be made");
            return;
        }
        // Each timing starts with nothing waiting to be written back: the join's first sync
        // would otherwise wait for what the work before it left.
        ::sync();
        const double theirs = libraryJoin(made.path, folder.filePath("library.mp4"));
        ::sync();
        RecordingJoin::Outcome joined;
        const double ours = timed([&] { joined = RecordingJoin::join(*take); });
        if (joined.error || theirs <= 0) {
            state.SkipWithError("a join failed");
            return;
        }
        const int gifWidth = int(RecordingPrefs().gifMaxWidth);
        media::GifResult gif;
        ::sync();
        const double oursGif = timed([&] {
            gif = media::makeGif(joined.path, folder.filePath("ours.gif"), gifWidth, 12);
        });
        ::sync();
        const double theirsGif = libraryGif(joined.path, folder.filePath("library.gif"), gifWidth, 12);
        if (gif.frames < 1 || theirsGif <= 0) {
            state.SkipWithError("a GIF failed");
            return;
        }
        state.SetIterationTime(ours);
        state.counters["join_s"] = ours;
        state.counters["library_join_s"] = theirs;
        state.counters["join_vs_ffmpeg"] = theirs / ours;
        state.counters["gif_s"] = oursGif;
        state.counters["library_gif_s"] = theirsGif;
        state.counters["gif_vs_ffmpeg"] = theirsGif / oursGif;
    }
}
// goal: BM_JoinAndGifBesideLibraryPipelines join_vs_ffmpeg >= 1
// goal: BM_JoinAndGifBesideLibraryPipelines gif_vs_ffmpeg >= 0.9
BENCHMARK(BM_JoinAndGifBesideLibraryPipelines)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The peak memory of a quick join of a 10-minute take (small pictures, two tones), which
// stays the same whatever the take's length: the join holds one block per stream.
void BM_JoinPeakMemory(benchmark::State& state)
{
    media::quietLibraryLog();
    for (auto _ : state) {
        QTemporaryDir folder;
        const TakeResult made =
            writeTake(folder.path(), TakeShape{320, 180, 30, int(state.range(0))}, false);
        QString error;
        auto take = made.path.isEmpty() ? nullptr : RecordingTakeFolder::open(made.path, &error);
        if (!take) {
            state.SkipWithError("the take could not be made");
            return;
        }
        resetPeakMemory();
        const double before = peakMemoryMb();
        RecordingJoin::Outcome joined;
        const double took = timed([&] { joined = RecordingJoin::join(*take); });
        if (joined.error) {
            state.SkipWithError("the join failed");
            return;
        }
        state.SetIterationTime(took);
        state.counters["peak_rss_mb"] = peakMemoryMb();
        state.counters["rss_rise_mb"] = peakMemoryMb() - before;
    }
}
BENCHMARK(BM_JoinPeakMemory)->Arg(60)->Arg(600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);


void copyBenchFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

void BM_BuildBesideJoin(benchmark::State& state)
{
    // Rounds of a join and a build, each of a copy of the take of its own, one right after the
    // other and in turn first: the load of the machine, which changes from one second to the
    // next, falls on both alike.
    constexpr int rounds = 5;
    using Stage = RecordingProjectBuilder::Stage;
    for (auto _ : state) {
        QTemporaryDir root;
        const TakeResult written = writeTake(root.filePath("takes"), {width, height, 30, 60}, false);
        const QString take = written.path;
        if (written.pictures == 0) {
            state.SkipWithError("the take could not be written");
            return;
        }
        const QString mixedCopy = root.filePath("mixed-copy");
        copyBenchFolder(take, mixedCopy);
        QStringList joinCopies;
        QStringList buildCopies;
        for (int round = 0; round < rounds; ++round) {
            joinCopies << root.filePath(QStringLiteral("join-copy-%1").arg(round));
            copyBenchFolder(take, joinCopies.back());
            // The last build is of the take itself.
            buildCopies << (round + 1 < rounds ? root.filePath(QStringLiteral("build-copy-%1").arg(round)) : take);
            if (round + 1 < rounds)
                copyBenchFolder(take, buildCopies.back());
        }
        QString error;
        std::unique_ptr<RecordingTakeFolder> mixedTake = RecordingTakeFolder::open(mixedCopy, &error);
        if (!mixedTake) {
            state.SkipWithError("the take's copy could not be opened");
            return;
        }
        // Each timing starts with nothing waiting to be written back.
        ::sync();
        QElapsedTimer timer;
        timer.start();
        const RecordingJoin::Outcome mixed = RecordingJoin::join(*mixedTake);
        const double mixedJoin = timer.nsecsElapsed() / 1e9;
        if (mixed.error) {
            state.SkipWithError("the mixed join failed");
            return;
        }

        double join = 0;
        double build = 0;
        double removal = 0;
        // Each round's join over its build.
        std::vector<double> ratios;
        std::map<std::string, double> stages;
        for (int round = 0; round < rounds; ++round) {
            const auto timeJoin = [&] {
                std::unique_ptr<RecordingTakeFolder> copy = RecordingTakeFolder::open(joinCopies[round], &error);
                if (!copy)
                    return false;
                ::sync();
                timer.restart();
                const RecordingJoin::Outcome joined = RecordingJoin::join(*copy, RecordingProjectBuilder::joinOptions());
                join += timer.nsecsElapsed() / 1e9;
                return !joined.error;
            };
            const auto timeBuild = [&] {
                RecordingProjectBuilder::Options options;
                options.destination = root.filePath("Recordings");
                // Where the build's time goes: each stage's seconds from the one before.
                std::map<Stage, double> began;
                options.stage = [&](Stage stage) { began[stage] = timer.nsecsElapsed() / 1e9; };
                ::sync();
                timer.restart();
                const RecordingProjectBuilder::Result built =
                    RecordingProjectBuilder::build(buildCopies[round], RecordingPrefs(), options);
                const double took = timer.nsecsElapsed() / 1e9;
                build += took;
                if (built.removed.valid())
                    built.removed.wait();
                removal += timer.nsecsElapsed() / 1e9 - took;
                stages["join_stage_s"] += began[Stage::cameraJoin] - began[Stage::joining];
                stages["camera_stage_s"] += began[Stage::writingPackage] - began[Stage::cameraJoin];
                stages["package_stage_s"] += began[Stage::placing] - began[Stage::writingPackage];
                stages["placing_stage_s"] += took - began[Stage::placing];
                return !built.error;
            };
            const double joinBefore = join;
            const double buildBefore = build;
            const bool joinFirst = round % 2 == 0;
            if (!(joinFirst ? timeJoin() && timeBuild() : timeBuild() && timeJoin())) {
                state.SkipWithError("the join or the build failed");
                return;
            }
            ratios.push_back((join - joinBefore) / (build - buildBefore));
        }
        std::sort(ratios.begin(), ratios.end());
        state.SetIterationTime(build / rounds);
        for (const auto& [name, seconds] : stages)
            state.counters[name] = seconds / rounds;
        state.counters["mixed_join_s"] = mixedJoin;
        state.counters["join_s"] = join / rounds;
        state.counters["build_s"] = build / rounds;
        state.counters["removal_s"] = removal / rounds;
        // The middle round's: a burst of load on the machine that slows one timing spoils only
        // its own round.
        state.counters["build_vs_join"] = ratios[ratios.size() / 2];
    }
}
// goal: BM_BuildBesideJoin build_vs_join >= 0.9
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
        const double plainCp = timer.nsecsElapsed() / 1e9;
        // The import's movie is on the disk when it returns; so is cp's copy after its sync.
        const int synced = QProcess::execute("sync", {root.filePath("copy.mov")});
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
        if (copied != 0 || synced != 0 || imported.error) {
            state.SkipWithError("cp or the import failed");
            return;
        }
        state.SetIterationTime(import);
        state.counters["cp_s"] = cp;
        state.counters["plain_cp_s"] = plainCp;
        state.counters["import_s"] = import;
        state.counters["import_vs_cp"] = cp / import;
        state.counters["import_vs_plain_cp"] = plainCp / import;
    }
}
// goal: BM_ImportBesideCp import_vs_cp >= 0.9
BENCHMARK(BM_ImportBesideCp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A library refresh's scan of a folder of 500 project packages and 500 videos beside a plain
// listing of the same folder with a stat of each entry and of each package's files.
void BM_LibraryBesideListing(benchmark::State& state)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Movies");
    QDir().mkpath(folder);
    RecordingProject project;
    project.width = 1920;
    project.height = 1080;
    project.duration = 60;
    project.tracks.push_back({RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}});
    // Each project cut into three clips, so its listed length is its cut's.
    QJsonArray clips;
    for (const auto& [start, end] : {std::pair{0.0, 10.0}, {20.0, 35.0}, {40.0, 60.0}})
        clips.append(QJsonObject{{"start", start}, {"end", end}});
    project.edits.insert("clips", clips);
    for (int i = 0; i < 500; ++i) {
        const QString package = QDir(folder).filePath(QStringLiteral("Take %1.tavelincapture").arg(i));
        QDir().mkpath(package);
        QString error;
        project.created = QDateTime::currentDateTimeUtc().addSecs(-i);
        if (!RecordingPackage::write(project, package, &error)) {
            state.SkipWithError("a package could not be written");
            return;
        }
        QFile movie(QDir(package).filePath("recording.mov"));
        if (!movie.open(QIODevice::WriteOnly) || movie.write(QByteArray(4096, 'm')) != 4096) {
            state.SkipWithError("a package could not be written");
            return;
        }
        QFile video(QDir(folder).filePath(QStringLiteral("Clip %1.mp4").arg(i)));
        if (!video.open(QIODevice::WriteOnly) || video.write(QByteArray(4096, 'v')) != 4096) {
            state.SkipWithError("a video could not be written");
            return;
        }
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint64 seen = 0;
        for (const QFileInfo& entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort)) {
            struct stat facts {};
            if (::stat(QFile::encodeName(entry.filePath()).constData(), &facts) == 0)
                seen += facts.st_size;
            if (entry.isDir())
                for (const QFileInfo& inside :
                     QDir(entry.filePath()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort))
                    if (::stat(QFile::encodeName(inside.filePath()).constData(), &facts) == 0)
                        seen += facts.st_size;
        }
        const double listing = timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(seen);
        timer.restart();
        // As the program scans: projects with the length of their edited cut.
        RecordingLibrary::setEditedLength(&RecordingEditorController::editedLength);
        const QList<RecordingLibrary::Item> items = RecordingLibrary::scan(folder, {});
        RecordingLibrary::setEditedLength({});
        const double library = timer.nsecsElapsed() / 1e9;
        if (items.size() != 1000) {
            state.SkipWithError("the scan did not list every recording");
            return;
        }
        if (std::any_of(items.cbegin(), items.cend(), [](const RecordingLibrary::Item& item) {
                return item.kind == RecordingLibrary::Item::Kind::project && item.duration != 45.0;
            })) {
            state.SkipWithError("a project was not listed with its edited length");
            return;
        }
        state.SetIterationTime(library);
        state.counters["listing_ms"] = listing * 1000;
        state.counters["library_ms"] = library * 1000;
        state.counters["library_vs_listing"] = listing / library;
    }
}
// goal: BM_LibraryBesideListing library_vs_listing >= 0.5
BENCHMARK(BM_LibraryBesideListing)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The processor time (user and system) of this process, or of its waited-for children.
double processorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The whole 1920 × 1080 display of an X server as the screen source records it, without sound.
struct DisplaySource {
    DisplaySource(const QByteArray& display, int fps)
        : stream(display), desktop{stream, silence, {}, {}, {}, {}, QString(), {}},
          source(desktop, target(), fps, true, false, {}, {}, true)
    {}
    static RecordingTarget target()
    {
        RecordingTarget whole;
        whole.pixelWidth = width;
        whole.pixelHeight = height;
        return whole;
    }
    platform::X11ScreenStream stream;
    platform::SimAudioCapture silence;
    ScreenRecordingSource::Desktop desktop;
    ScreenRecordingSource source;
};

void BM_RecordBesideFfmpegX11Grab(benchmark::State& state)
{
    constexpr int fps = 30;
    testing_support::X11Session session;
    session.start({width, height});
    if (!session.skipReason().empty() || !session.error().empty()) {
        state.SkipWithError("no X server for the run");
        return;
    }
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) {
        state.SkipWithError("no ffmpeg program to compare with");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir ours;
        QTemporaryDir theirs;
        DisplaySource display(session.display(), fps);
        ScreenRecordingSource& source = display.source;
        platform::X11ScreenStream& stream = display.stream;
        QString error;
        std::shared_ptr<RecordingTakeFolder> takeFolder = RecordingTakeFolder::create(
            ours.path(),
            RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Display",
                                        QDateTime::currentDateTimeUtc()),
            &error);
        RecordingWriting writing;
        writing.waitsForWriters = false;
        auto take = takeFolder ? RecordingTake::create(std::make_shared<TakeFolderStore>(takeFolder),
                                                       {width, height, fps}, writing, &error)
                               : nullptr;
        if (!take) {
            state.SkipWithError("no take could be made");
            return;
        }
        platform::SerialQueue queue(QStringLiteral("Tavelin.Bench.Session"));
        std::atomic<int> handed = 0;
        const double before = processorSeconds(RUSAGE_SELF);
        const qint64 start = media::hostNanos();
        const RecordingSource::Result started = source.start(
            queue,
            [&](const RecordingSample& sample) {
                take->appendVideo(sample.video);
                ++handed;
            },
            {});
        if (started) {
            state.SkipWithError("the screen source did not start");
            return;
        }
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(start + qint64(seconds) * media::nanoScale)));
        source.stop();
        queue.drain();
        take->stopAt(double(media::hostNanos()) / 1e9);
        take->close();
        take->writersDone(std::chrono::minutes(5));
        const double ourProcessor = processorSeconds(RUSAGE_SELF) - before;

        const QString fragments =
            "movflags=empty_moov+delay_moov+default_base_moof:frag_duration=1000000";
        const QStringList arguments{
            "-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate",
            QString::number(fps), "-video_size", QStringLiteral("%1x%2").arg(width).arg(height),
            "-draw_mouse", "1", "-t", QString::number(seconds), "-i",
            QString::fromLatin1(session.display()), "-map", "0:v", "-c:v", "libx264", "-preset",
            "superfast", "-x264-params", media::liveX264Params, "-b:v", QString::number(qint64(width) * height * 6),
            "-g", QString::number(2 * fps), "-bf", "0", "-pix_fmt", "yuv420p", "-colorspace",
            "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-force_key_frames",
            "expr:gte(t,n_forced*10)", "-f", "segment", "-segment_time", "10", "-segment_format",
            "mov", "-segment_format_options", fragments,
            QDir(theirs.path()).filePath("video-%05d.mov")};
        const double childrenBefore = processorSeconds(RUSAGE_CHILDREN);
        QProcess process;
        process.start(ffmpeg, arguments);
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("the ffmpeg program could not record the display");
            return;
        }
        const double theirProcessor = processorSeconds(RUSAGE_CHILDREN) - childrenBefore;
        state.SetIterationTime(ourProcessor);
        state.counters["record_cpu_s"] = ourProcessor;
        state.counters["ffmpeg_cpu_s"] = theirProcessor;
        state.counters["record_vs_ffmpeg"] = theirProcessor / ourProcessor;
        const platform::ScreenStreamCounts counts = stream.counts();
        state.counters["frames_handed"] = handed.load();
        state.counters["stream_dropped"] = double(counts.dropped);
        state.counters["stream_missed"] = double(counts.missed);
        state.counters["writer_dropped"] = double(take->videoWriter().dropped());
    }
}
// goal: BM_RecordBesideFfmpegX11Grab record_vs_ffmpeg >= 1
BENCHMARK(BM_RecordBesideFfmpegX11Grab)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Turns the event loop until `condition` holds or `limit` passes.
bool turnLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(1);
    while (!condition()) {
        if (timer.hasExpired(limit.count()))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A take for the display in a fresh take folder of `parent`.
std::shared_ptr<RecordingTake> displayTake(const QString& parent, int fps, QString* error)
{
    std::shared_ptr<RecordingTakeFolder> takeFolder = RecordingTakeFolder::create(
        parent,
        RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Display",
                                    QDateTime::currentDateTimeUtc()),
        error);
    if (!takeFolder)
        return nullptr;
    return std::shared_ptr<RecordingTake>(RecordingTake::create(
        std::make_shared<TakeFolderStore>(takeFolder), {width, height, fps}, RecordingWriting(), error));
}

// A desktop of windows with moving content on an X server of the bench's own: a large window,
// two beside it, a bar along the bottom and a small panel over the middle (the two left out of
// composed takes), and a box that crosses the screen and changes colour every 16 ms on its own
// connection and thread while the desktop lives.
class BusyDesktop final {
public:
    explicit BusyDesktop(const QByteArray& display)
    {
        connection_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        using testing_support::mapPlainWindow;
        mapPlainWindow(connection_, screen, {80, 60, 1300, 860}, 0xe8e8e8);
        mapPlainWindow(connection_, screen, {1400, 60, 480, 420}, 0x3060c0);
        mapPlainWindow(connection_, screen, {1400, 500, 480, 480}, 0x40a060);
        bar_ = mapPlainWindow(connection_, screen, {0, height - 48, width, 48}, 0x202020);
        panel_ = mapPlainWindow(connection_, screen, {760, 900, 400, 56}, 0x303030);
        box_ = mapPlainWindow(connection_, screen, {0, 300, 480, 320}, 0xc03030);
        mover_ = std::thread([this] { move(); });
    }
    ~BusyDesktop()
    {
        running_ = false;
        if (mover_.joinable())
            mover_.join();
        if (connection_)
            xcb_disconnect(connection_);
    }
    bool isReady() const { return mover_.joinable(); }
    // The windows a composed take leaves out.
    QList<quint32> keptOut() const { return {bar_, panel_}; }

private:
    void move()
    {
        for (int step = 0; running_; ++step) {
            const uint32_t place[] = {uint32_t((step * 12) % (width - 480)),
                                      uint32_t(300 + (step * 5) % 400)};
            xcb_configure_window(connection_, box_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                                 place);
            const uint32_t colour[] = {uint32_t(0xc03030 + (step * 0x010307 & 0x3f3f3f))};
            xcb_change_window_attributes(connection_, box_, XCB_CW_BACK_PIXEL, colour);
            xcb_clear_area(connection_, 0, box_, 0, 0, 0, 0);
            std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                                nullptr));
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t bar_ = 0;
    xcb_window_t panel_ = 0;
    xcb_window_t box_ = 0;
    std::atomic<bool> running_ = true;
    std::thread mover_;
};

// `dropped_share` of a 1080p display with moving content recorded for 30 s at 30 and 60 frames a
// second, the way a real take records it: its bar and a panel left out, so that every frame is
// composed on the server (second argument 1), beside the same display read whole (0). The ticks
// the stream missed or dropped and the pictures the writer dropped, over every tick.
void BM_ComposedTakeAtWallClockPace(benchmark::State& state)
{
    const int fps = int(state.range(0));
    const bool composed = state.range(1) != 0;
    testing_support::X11Session session;
    session.start({width, height});
    if (!session.skipReason().empty() || !session.error().empty()) {
        state.SkipWithError("no X server for the run");
        return;
    }
    BusyDesktop busy(session.display());
    if (!busy.isReady()) {
        state.SkipWithError("no windows on the X server");
        return;
    }
    if (composed)
        for (const quint32 window : busy.keptOut())
            RecordingPrivacy::hide(window);
    for (auto _ : state) {
        QTemporaryDir folder;
        DisplaySource display(session.display(), fps);
        ScreenRecordingSource& source = display.source;
        QString error;
        const std::shared_ptr<RecordingTake> take = displayTake(folder.path(), fps, &error);
        if (!take) {
            state.SkipWithError("no take could be made");
            break;
        }
        platform::SerialQueue queue(QStringLiteral("Tavelin.Bench.Composed"));
        const double before = processorSeconds(RUSAGE_SELF);
        const qint64 start = media::hostNanos();
        if (source.start(queue, [&](const RecordingSample& sample) { take->appendVideo(sample.video); },
                         {})) {
            state.SkipWithError("the screen source did not start");
            break;
        }
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(start + qint64(seconds) * media::nanoScale)));
        source.stop();
        queue.drain();
        take->stopAt(media::hostSeconds());
        take->close();
        take->writersDone(std::chrono::minutes(5));
        const double processor = processorSeconds(RUSAGE_SELF) - before;
        const platform::ScreenStreamCounts counts = display.stream.counts();
        const double ticks = double(counts.delivered + counts.dropped + counts.missed);
        const int writerDropped = take->videoWriter().dropped();
        state.SetIterationTime(processor);
        state.counters["cpu_s"] = processor;
        state.counters["stream_dropped"] = double(counts.dropped);
        state.counters["stream_missed"] = double(counts.missed);
        state.counters["writer_dropped"] = writerDropped;
        state.counters["most_held_s"] = double(take->videoWriter().mostPicturesHeld()) / fps;
        state.counters["dropped_share"] =
            ticks > 0 ? (double(counts.dropped + counts.missed) + writerDropped) / ticks : 1;
    }
    for (const quint32 window : busy.keptOut())
        RecordingPrivacy::unhide(window);
}
BENCHMARK(BM_ComposedTakeAtWallClockPace)
    ->Args({30, 1})->Args({60, 1})->Args({60, 0})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_StopBesideClose(benchmark::State& state)
{
    constexpr int fps = 30;
    constexpr double recorded = 8;
    testing_support::X11Session session;
    session.start({width, height});
    if (!session.skipReason().empty() || !session.error().empty()) {
        state.SkipWithError("no X server for the run");
        return;
    }
    RecordingTarget target;
    target.pixelWidth = width;
    target.pixelHeight = height;
    for (auto _ : state) {
        QTemporaryDir folder;
        platform::QtScheduler scheduler;
        platform::SimAudioCapture silence;

        // The live session, from its start to its first picture and from its stop to its take.
        double firstFrameMs = 0;
        double stopSeconds = 0;
        {
            platform::X11ScreenStream stream(session.display());
            ScreenRecordingSource::Desktop desktop{stream, silence, {}, {}, {}, {}, QString(), {}};
            auto screen = std::make_shared<ScreenRecordingSource>(desktop, target, fps, true, false,
                                                                  QStringList(), QStringList(), true);
            const QString parent = folder.path();
            auto live = RecordingSession::create(scheduler, screen, nullptr, nullptr, nullptr,
                                                 [parent](QString* error) {
                                                     return displayTake(parent, fps, error);
                                                 });
            std::optional<std::optional<RecordingSessionFailure>> started;
            QElapsedTimer clock;
            clock.start();
            live->start(5, [&](std::optional<RecordingSessionFailure> failure) { started = failure; });
            if (!turnLoopUntil([&] { return started.has_value(); }, std::chrono::seconds(60))
                || *started) {
                state.SkipWithError("the session did not start");
                return;
            }
            firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
            const double begun = media::hostSeconds();
            turnLoopUntil([&] { return media::hostSeconds() >= begun + recorded; },
                          std::chrono::seconds(60));
            std::optional<std::shared_ptr<RecordingTake>> stopped;
            clock.restart();
            live->stop(media::hostSeconds(), [&](std::shared_ptr<RecordingTake> take) { stopped = take; });
            if (!turnLoopUntil([&] { return stopped.has_value(); }, std::chrono::minutes(5))
                || !*stopped) {
                state.SkipWithError("the session's stop gave no take");
                return;
            }
            stopSeconds = double(clock.nsecsElapsed()) / 1e9;
        }

        // The same source feeding a take alone; only the writers' close is timed.
        double closeSeconds = 0;
        double sourceStopSeconds = 0;
        {
            DisplaySource display(session.display(), fps);
            ScreenRecordingSource& source = display.source;
            QString error;
            const std::shared_ptr<RecordingTake> take = displayTake(folder.path(), fps, &error);
            if (!take) {
                state.SkipWithError("no take could be made");
                return;
            }
            platform::SerialQueue queue(QStringLiteral("Tavelin.Bench.Close"));
            if (source.start(queue, [&](const RecordingSample& sample) { take->appendVideo(sample.video); },
                             {})) {
                state.SkipWithError("the screen source did not start");
                return;
            }
            const double begun = media::hostSeconds();
            turnLoopUntil([&] { return media::hostSeconds() >= begun + recorded; },
                          std::chrono::seconds(60));
            QElapsedTimer clock;
            clock.start();
            source.stop();
            queue.drain();
            sourceStopSeconds = double(clock.nsecsElapsed()) / 1e9;
            clock.restart();
            take->stopAt(media::hostSeconds());
            take->close();
            take->writersDone(std::chrono::minutes(5));
            closeSeconds = double(clock.nsecsElapsed()) / 1e9;
        }
        state.SetIterationTime(stopSeconds);
        state.counters["stop_s"] = stopSeconds;
        state.counters["close_s"] = closeSeconds;
        state.counters["source_stop_s"] = sourceStopSeconds;
        state.counters["stop_vs_close"] = closeSeconds / stopSeconds;
        state.counters["start_to_first_frame_ms"] = firstFrameMs;
    }
}
// goal: BM_StopBesideClose stop_vs_close >= 0.9
BENCHMARK(BM_StopBesideClose)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);


void BM_CatalogBesideCapture(benchmark::State& state)
{
    constexpr int windowCount = 30;
    testing_support::X11Session session;
    session.start({width, height});
    if (!session.skipReason().empty() || !session.error().empty()) {
        state.SkipWithError("no X server for the run");
        return;
    }
    xcb_connection_t* connection = xcb_connect(session.display().constData(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QList<quint32> made;
    for (int i = 0; i < windowCount; ++i) {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t background = 0x204060u + uint32_t(i) * 0x030507u;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, (i % 6) * 300,
                          (i / 6) * 200, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        const QByteArray title = "Catalogued " + QByteArray::number(i);
        xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8, uint32_t(title.size()),
                              title.constData());
        made.append(window);
    }
    auto capture = std::make_shared<platform::X11ScreenCapture>(session.display());
    // A manager that has just started may miss the first maps: map again if so.
    const auto shown = [&] {
        int listed = 0;
        for (const platform::ShareableWindow& window : capture->shareableContent().windows)
            listed += made.contains(window.windowID) && window.onScreen ? 1 : 0;
        return listed == windowCount;
    };
    bool ready = false;
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        for (const quint32 window : std::as_const(made)) {
            xcb_unmap_window(connection, window);
            xcb_map_window(connection, window);
        }
        xcb_flush(connection);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (!(ready = shown()) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    if (!ready) {
        xcb_disconnect(connection);
        state.SkipWithError("the manager did not show the 30 windows");
        return;
    }

    RecordingCatalog::Desktop desktop;
    desktop.content = [capture] { return capture->shareableContent(); };
    desktop.windowPicture = [capture](quint32 window, QSize size) {
        const platform::WindowCapture taken =
            capture->captureWindow(window, size.width(), size.height(), false, true);
        return taken.ok() ? taken.image : QImage();
    };
    desktop.ownPID = -1;
    RecordingCatalog catalog(desktop);
    // The windows' sizes as the capture service lists them, and a first capture of each, so that
    // neither side pays for the first redirection of the windows.
    QList<std::pair<quint32, QSize>> sizes;
    for (const platform::ShareableWindow& window : capture->shareableContent().windows)
        if (made.contains(window.windowID)) {
            sizes.append({window.windowID, RecordingCatalog::previewSize(window.frame.size())});
            capture->captureWindow(window.windowID, sizes.last().second.width(),
                                   sizes.last().second.height());
        }

    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<RecordingWindowChoice> listed = catalog.windows({}, {});
        std::atomic<int> pictured = 0;
        {
            std::vector<std::jthread> previews;
            for (const RecordingWindowChoice& window : listed)
                previews.emplace_back([&catalog, &pictured, id = window.id] {
                    pictured += catalog.windowThumbnail(id).isNull() ? 0 : 1;
                });
        }
        const double built = timer.nsecsElapsed() / 1e9;
        timer.restart();
        int bare = 0;
        for (const auto& [window, size] : std::as_const(sizes))
            bare += capture->captureWindow(window, size.width(), size.height()).ok() ? 1 : 0;
        const double captured = timer.nsecsElapsed() / 1e9;
        if (pictured < windowCount || bare < windowCount) {
            state.SkipWithError("not every window was pictured");
            break;
        }
        state.SetIterationTime(built);
        state.counters["catalog_ms"] = built * 1000;
        state.counters["capture_ms"] = captured * 1000;
        state.counters["catalog_vs_capture"] = captured / built;
    }
    capture.reset();
    xcb_disconnect(connection);
}
// goal: BM_CatalogBesideCapture catalog_vs_capture >= 0.8
BENCHMARK(BM_CatalogBesideCapture)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OverlayBesideFill(benchmark::State& state)
{
    const QSize size(2560, 1440);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    RecordingAreaEditor editor;
    editor.bounds = QRectF(0, 0, size.width(), size.height());
    editor.selection = QRectF(600, 400, 1200, 700);
    constexpr int repaints = 30;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repaints; ++i) {
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            RecordingOverlayView::paintOverlay(painter, size, editor.selection, editor,
                                               RecordingKind::area, QString());
        }
        const double overlay = timer.nsecsElapsed() / 1e9 / repaints;
        timer.restart();
        for (int i = 0; i < repaints; ++i) {
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.fillRect(QRect(QPoint(0, 0), size), QColor(0, 0, 0, 115));
        }
        const double fill = timer.nsecsElapsed() / 1e9 / repaints;
        benchmark::DoNotOptimize(picture.constBits());
        state.SetIterationTime(overlay);
        state.counters["overlay_ms"] = overlay * 1000;
        state.counters["fill_ms"] = fill * 1000;
        state.counters["overlay_vs_fill"] = fill / overlay;
    }
}
// goal: BM_OverlayBesideFill overlay_vs_fill >= 0.5
BENCHMARK(BM_OverlayBesideFill)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PointerLogOffTheMainThread(benchmark::State& state)
{
    constexpr double seconds = 2;
    for (auto _ : state) {
        QTemporaryDir folder;
        std::atomic<int> samples{0};
        std::atomic<std::int64_t> firstCpu{-1};
        std::atomic<std::int64_t> lastCpu{0};
        RecordingPointerRecorder::Services services;
        services.location = [&] {
            const std::int64_t cpu = BenchThreadClock::nanoseconds();
            std::int64_t none = -1;
            firstCpu.compare_exchange_strong(none, cpu);
            lastCpu = cpu;
            const int n = ++samples;
            return QPointF(100 + n % 500, 200 + n % 300);
        };
        services.buttons = [] { return std::uint32_t(0); };
        services.hostNow = [] { return media::hostSeconds(); };
        services.folder = [path = folder.path()] { return path; };
        RecordingPointerRecorder pointer(services, 120);
        const std::int64_t mainBefore = BenchThreadClock::nanoseconds();
        QElapsedTimer wall;
        wall.start();
        pointer.start();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const int taken = samples;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        std::promise<bool> written;
        pointer.finish(folder.path(), [&written](bool done) { written.set_value(done); });
        if (!written.get_future().get()) {
            state.SkipWithError("the log was not written");
            return;
        }
        const double mainMs = double(BenchThreadClock::nanoseconds() - mainBefore) / 1e6;
        state.SetIterationTime(elapsed);
        state.counters["samples_per_s"] = taken / elapsed;
        state.counters["queue_us_per_sample"] =
            taken > 1 ? double(lastCpu - firstCpu) / 1e3 / (taken - 1) : 0;
        state.counters["main_cpu_ms"] = mainMs;
        state.counters["log_kb"] =
            double(QFileInfo(QDir(folder.path()).filePath(QStringLiteral("pointer.log"))).size()) / 1024;
    }
}
// goal: BM_PointerLogOffTheMainThread samples_per_s >= 60
BENCHMARK(BM_PointerLogOffTheMainThread)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
