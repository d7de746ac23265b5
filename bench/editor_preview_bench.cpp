// The editor's preview player, on a 10-minute project of a 1080p30 screen movie with its sound,
// drawn through the track families without padding, on the simulated desktop (its sound output
// counts the frames it plays on the desktop's clock).
// `scrub_vs_decode`: 100 seeks to random times, each from the seek to its picture shown
// (`scrub_ms`, median) beside the picture at the same time fetched alone through a frame
// fetcher of its own, decoded and turned into BGRA (`decode_ms`, median). Real time.
// `late_share`: 30 s of such a movie played at half quality (the preview's side 960) on the real clock:
// the share of the frames shown more than a frame after their time, overtaken before shown or
// left out since their time had come; `cores_used`: the process's processor time over the 30 s;
// its goal holds on 2 cores (run under `taskset -c 0,1`). Once as one clip (/0), once with a cut
// every second (/1): clips of a second taken every other second of a minute's movie, so that
// each cut goes to a place its lane's decoder must seek to, most of a key frame's stretch in.
// `rss_rise_mb`: the whole 10 minutes played at full quality on virtual time (the desktop's
// manual clock moved on a frame at a time once that frame is composed and its sound written, so
// it runs as fast as the player composes): the resident size's highest beside the one after
// the first 30 s. `rss_after_30s_mb` beside it.
// Measured on a shared 15-core machine: scrub 172 ms beside decode 168 ms (0.98; load 12);
// late_share 0 with 0.63 cores used under `taskset -c 0,1` (load 6), but 0.15–0.20 when those
// two cores were shared with a load of 14–16; rss_rise_mb 32 over 552 MB (load 6–12, the 10
// minutes played in 364 s). Again at a load of 15–37: scrub 172 ms beside decode 199 ms (1.16);
// late_share 0.57–0.88 under `taskset -c 0,1` with those two cores fully taken by other work
// (0.38–0.41 cores used), 0 on two cores that were mostly idle (0.49 cores used). With a cut
// every second, on two cores of the shared machine beside a load of 17–28: late_share 0 (0.40–
// 0.66 cores used); the same with the next clip's pictures not made ready ahead: 0.32.
#include "editor_bench_movie.h"
#include "editor_every_family.h"
#include "editor/composition/recording_frame_fetcher.h"
#include "editor/composition/recording_preview_engine.h"
#include "editor/export/recording_composition_export.h"
#include "editor/export/recording_export_estimate.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_filmstrip.h"
#include "editor/recording_media.h"
#include "editor/tracks/captions/recording_caption.h"
#include "editor/tracks/captions/recording_sphinx_speech.h"
#include "media/movie_boxes.h"
#include "media/movie_reader.h"
#include "recorder/recording_package.h"
#include "platform/manual_scheduler.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_sound_output.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <atomic>
#include <chrono>
#include <thread>
#include <variant>
#include <sys/resource.h>

namespace {

constexpr double projectSeconds = 600;

const QTemporaryDir& previewBenchFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

// The simulated desktop installed as the platform while it lives.
class PreviewBenchDesktop {
public:
    explicit PreviewBenchDesktop(platform::SimDesktop::Time time)
        : desktop_(previewBenchFolder().filePath(QStringLiteral("desktop")), time),
          platform_(desktop_.services(platform::Bundle::main())), installation_(platform_)
    {
    }
    platform::SimDesktop& desktop() { return desktop_; }

private:
    platform::SimDesktop desktop_;
    platform::Platform platform_;
    platform::ScopedPlatform installation_;
};

std::shared_ptr<const RecordingMedia> previewBenchMedia(QString* movie, double seconds = projectSeconds)
{
    *movie = editor_bench::benchMovie(previewBenchFolder().path(), seconds, QSize(1920, 1080), 30);
    if (movie->isEmpty())
        return nullptr;
    return std::make_shared<const RecordingMedia>(editor_bench::screenMedia(*movie, seconds, QSize(1920, 1080), 30));
}

struct PreviewBenchPlayer {
    std::shared_ptr<const RecordingPreviewBuild> build;
    std::unique_ptr<RecordingCompositionPlayer> player;
};

// `seconds` of the movie as one clip, or with `cuts`, as clips of a second each taken every
// other second, 0.9 s after a key frame (each lane goes 3 s on from one of its clips to its
// next: a seek each time, and 27 pictures to decode from the key frame before).
PreviewBenchPlayer previewBenchPlayer(const std::shared_ptr<const RecordingMedia>& media, double seconds,
                                      double maxSide, bool cuts = false, const RecordingEffects& effects = {},
                                      const RecordingCanvas& canvas = {})
{
    RecordingPreviewRequest request;
    request.media = media;
    request.effects = effects;
    request.canvas = canvas;
    if (cuts) {
        for (int i = 0; i < int(seconds); ++i) {
            RecordingClip clip;
            clip.start = 2.0 * i + 0.9;
            clip.end = 2.0 * i + 1.9;
            request.clips.push_back(clip);
        }
    } else {
        RecordingClip clip;
        clip.end = seconds;
        request.clips = {clip};
    }
    request.maxSide = maxSide;
    QString error;
    RecordingCompositionPreviewEngine engine;
    PreviewBenchPlayer made;
    made.build = engine.build(request, &error);
    if (!made.build)
        return made;
    made.player.reset(static_cast<RecordingCompositionPlayer*>(engine.player().release()));
    made.player->replace(made.build);
    return made;
}

// Turns the event loop until `condition` holds, looking again every millisecond at least.
bool previewSpin(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(1);
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool previewSeek(RecordingCompositionPlayer& player, double time)
{
    std::optional<bool> finished;
    player.seek(time, [&](bool shown) { finished = shown; });
    return previewSpin([&] { return finished.has_value(); }) && *finished;
}

// The processor time of the whole process so far, seconds.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PreviewScrubBesideDecode(benchmark::State& state)
{
    PreviewBenchDesktop desktop(platform::SimDesktop::Time::real);
    QString movie;
    const std::shared_ptr<const RecordingMedia> media = previewBenchMedia(&movie);
    if (!media) {
        state.SkipWithError("the bench movie could not be written");
        return;
    }
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> anywhere(0, projectSeconds - 1);
    std::vector<double> times(100);
    for (double& time : times)
        time = anywhere(random);
    std::vector<double> scrubs;
    std::vector<double> decodes;
    for (auto _ : state) {
        PreviewBenchPlayer made = previewBenchPlayer(media, projectSeconds, 1920);
        if (!made.player || !previewSeek(*made.player, 0)) {
            state.SkipWithError("the preview could not be built");
            return;
        }
        QElapsedTimer clock;
        qint64 shownAt = 0;
        QObject::connect(made.player.get(), &RecordingPreviewPlayer::pictureChanged,
                         [&] { shownAt = clock.nsecsElapsed(); });
        for (double time : times) {
            clock.start();
            if (!previewSeek(*made.player, time)) {
                state.SkipWithError("a seek did not end");
                return;
            }
            scrubs.push_back(double(shownAt) / 1e6);
        }
        RecordingFrameFetcher fetcher(movie, 0, projectSeconds);
        fetcher.picture(0);
        for (double time : times) {
            clock.start();
            if (!fetcher.picture(time)) {
                state.SkipWithError("a picture could not be fetched");
                return;
            }
            decodes.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["scrub_ms"] = median(scrubs);
    state.counters["decode_ms"] = median(decodes);
    state.counters["scrub_vs_decode"] = median(decodes) / median(scrubs);
}
// goal: BM_PreviewScrubBesideDecode scrub_vs_decode >= 0.8
BENCHMARK(BM_PreviewScrubBesideDecode)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PreviewPlaybackLateFrames(benchmark::State& state)
{
    const bool cuts = state.range(0) != 0;
    PreviewBenchDesktop desktop(platform::SimDesktop::Time::real);
    QString movie;
    const std::shared_ptr<const RecordingMedia> media = previewBenchMedia(&movie, cuts ? 60 : 30);
    if (!media) {
        state.SkipWithError("the bench movie could not be written");
        return;
    }
    RecordingCompositionPlayer::Statistics statistics;
    double processor = 0;
    for (auto _ : state) {
        PreviewBenchPlayer made = previewBenchPlayer(media, 30, 960, cuts);
        if (!made.player || !previewSeek(*made.player, 0)) {
            state.SkipWithError("the preview could not be built");
            return;
        }
        const double before = processorSeconds();
        made.player->play();
        if (!previewSpin([&] { return !made.player->playing(); }, 90000)) {
            state.SkipWithError("playing did not end");
            return;
        }
        processor = processorSeconds() - before;
        statistics = made.player->statistics();
    }
    const double frames = double(statistics.shown + statistics.skipped + statistics.dropped);
    state.counters["frames"] = frames;
    state.counters["late"] = double(statistics.late);
    state.counters["skipped"] = double(statistics.skipped + statistics.dropped);
    state.counters["late_share"] =
        frames > 0 ? double(statistics.late + statistics.skipped + statistics.dropped) / frames : 1;
    state.counters["most_ahead"] = statistics.mostAhead;
    // The processors' time the 30 s took, in cores.
    state.counters["cores_used"] = processor / 30;
}
// 0: one clip; 1: a cut every second.
// goal: BM_PreviewPlaybackLateFrames late_share <= 0.01
BENCHMARK(BM_PreviewPlaybackLateFrames)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Plays `player` (at its start) to its end at `seconds` on the desktop's manual clock, moved on a
// frame at a time once that frame is composed and its sound written, calling `frameShown` with the
// time after each; why it stood still when it did.
std::optional<std::string> playThrough(platform::SimDesktop& desktop, RecordingCompositionPlayer& player, double seconds,
                                       const std::function<void(double)>& frameShown)
{
    const double frame = 1.0 / 30;
    player.play();
    while (player.playing()) {
        const bool ready = previewSpin([&] {
            if (!player.playing())
                return true;
            if (!player.running() || player.composedThrough() + 1e-6 < std::min(player.time() + frame, seconds - frame))
                return false;
            const auto sound = qint64(std::min(frame, seconds - player.time()) * 48000);
            for (const platform::SimSoundStream* stream : desktop.soundOutput().streams())
                if (stream->state() == platform::SoundStream::State::paused ||
                    (stream->state() == platform::SoundStream::State::playing &&
                     stream->writtenFrames() - stream->playedFrames() < sound))
                    return false;
            return true;
        });
        if (!ready)
            return "the player stood still at " + std::to_string(player.time()) + " s";
        desktop.manualScheduler().advance(platform::seconds(frame));
        QCoreApplication::processEvents();
        frameShown(player.time());
    }
    return std::nullopt;
}

void BM_PreviewPlaybackMemory(benchmark::State& state)
{
    PreviewBenchDesktop desktop(platform::SimDesktop::Time::manual);
    QString movie;
    const std::shared_ptr<const RecordingMedia> media = previewBenchMedia(&movie);
    if (!media) {
        state.SkipWithError("the bench movie could not be written");
        return;
    }
    qint64 after30 = 0;
    qint64 highest = 0;
    for (auto _ : state) {
        PreviewBenchPlayer made = previewBenchPlayer(media, projectSeconds, 1920);
        if (!made.player || !previewSeek(*made.player, 0)) {
            state.SkipWithError("the preview could not be built");
            return;
        }
        double sampled = 0;
        const std::optional<std::string> stood = playThrough(desktop.desktop(), *made.player, projectSeconds, [&](double time) {
            if (time - sampled < 1)
                return;
            sampled = time;
            const qint64 now = editor_bench::residentMegabytes();
            if (sampled >= 30 && after30 == 0)
                after30 = now;
            if (after30 > 0)
                highest = std::max(highest, now);
        });
        if (stood) {
            state.SkipWithError(stood->c_str());
            return;
        }
    }
    state.counters["rss_after_30s_mb"] = double(after30);
    state.counters["rss_rise_mb"] = double(highest - after30);
}
// goal: BM_PreviewPlaybackMemory rss_rise_mb <= 50
BENCHMARK(BM_PreviewPlaybackMemory)->Unit(benchmark::kSecond)->Iterations(1);

// Speech as a microphone hears it: the recogniser's test recordings of one reader (16 kHz, 16-bit
// WAV files, about 25 s together), as the recogniser's samples; none when they are not installed.
std::vector<float> spokenSamples()
{
    const QDir folder(QStringLiteral("/usr/share/pocketsphinx/test/data/librivox"));
    std::vector<float> samples;
    for (const QString& name : folder.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const qsizetype data = bytes.indexOf("data");
        if (data < 0)
            continue;
        const auto* pcm = reinterpret_cast<const qint16*>(bytes.constData() + data + 8);
        const qsizetype count = (bytes.size() - data - 8) / 2;
        for (qsizetype i = 0; i < count; ++i)
            samples.push_back(float(pcm[i]) / 32768.0f);
        samples.resize(samples.size() + RecordingSphinxSpeech::modelRate / 2, 0.0f);
    }
    return samples;
}

// The words heard, eight to a caption.
RecordingCaptions captionsOf(const std::vector<RecordingCaptionWord>& words)
{
    RecordingCaptions captions;
    for (std::size_t at = 0; at < words.size(); at += 8) {
        RecordingCaption caption;
        caption.words.assign(words.begin() + std::ptrdiff_t(at),
                             words.begin() + std::ptrdiff_t(std::min(words.size(), at + 8)));
        caption.start = caption.words.front().start;
        caption.end = caption.words.back().end;
        captions.push_back(caption);
    }
    return captions;
}

// `round_peak_mb`: the editor's round on a 30 s take with every family on
// (editor_every_family.h: a 1920 × 1080 screen at 60 fps on a canvas of 1590 × 1080 with a
// gradient, the camera with a sensor's grain and its background blurred through this system's
// person masks, masks, texts and a title card, an image): captions made from speech by the
// recogniser (its model loaded and freed again, as after the editor's idle wait) and burnt in,
// the preview built and played through at full quality, the export sheet's estimate of an MP4
// 1080p, then that export; the resident memory's highest over the round, read every 20 ms.
// `captions_peak_mb`, `play_peak_mb`, `estimate_peak_mb` and `export_peak_mb` (reported): its
// highest in each part. `round_after_mb`: the resident memory after it, its parts let go.
// `captions` (reported): the captions made from speech, none when the recogniser or its test
// recordings are not installed (the project's placeholder captions are burnt in then).
void BM_EditorRoundMemory(benchmark::State& state)
{
    // As the capture program does first thing, before any thread could make an arena of its own.
    media::setUpAllocator();
    constexpr double seconds = 30;
    const QString folder = previewBenchFolder().filePath(QStringLiteral("round"));
    QDir().mkpath(folder);
    editor_bench::EveryFamilyDesktop desktop(folder, platform::SimDesktop::Time::manual);
    std::optional<editor_bench::EveryFamilyProject> project = editor_bench::everyFamilyProject(folder, seconds);
    if (!project) {
        state.SkipWithError("the take's movies could not be written");
        return;
    }
    const std::vector<float> spoken = spokenSamples();
    qint64 after = 0;
    std::size_t made = 0;
    std::atomic<qint64> peak{0};
    constexpr int parts = 4;
    std::array<std::atomic<qint64>, parts> partPeaks{};
    std::atomic<int> part{0};
    for (auto _ : state) {
        media::returnFreedMemory(); // what writing the movies left
        std::atomic<bool> done{false};
        std::thread watch([&] {
            while (!done.load()) {
                const qint64 now = editor_bench::residentMegabytes();
                peak.store(std::max(peak.load(), now));
                std::atomic<qint64>& partPeak = partPeaks[std::size_t(part.load())];
                partPeak.store(std::max(partPeak.load(), now));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const auto stop = qScopeGuard([&] {
            done.store(true);
            watch.join();
        });
        if (!spoken.empty()) {
            RecordingSphinxSpeech speech;
            const std::atomic<bool> cancel{false};
            auto heard = speech.transcribe(spoken, RecordingSphinxSpeech::modelRate, QStringLiteral("en-US"), {}, cancel);
            if (const auto* words = std::get_if<std::vector<RecordingCaptionWord>>(&heard); words && !words->empty()) {
                RecordingCaptionTrack captions;
                captions.captions = captionsOf(*words);
                captions.shown = true;
                made = captions.captions.size();
                project->effects.captions = captions.toTrack();
            }
        }
        media::returnFreedMemory();
        const RecordingExportJob job = project->job();
        part.store(1);
        {
            PreviewBenchPlayer player =
                previewBenchPlayer(project->media, seconds, 1920, false, project->effects, project->canvas);
            if (!player.player || !previewSeek(*player.player, 0)) {
                state.SkipWithError("the preview could not be built");
                return;
            }
            if (const std::optional<std::string> stood =
                    playThrough(desktop.desktop(), *player.player, job.duration, [](double) {})) {
                state.SkipWithError(stood->c_str());
                return;
            }
        }
        part.store(2);
        {
            RecordingExporter estimator(job);
            const std::atomic<bool> cancelled{false};
            if (!RecordingExportEstimate::measure(estimator, cancelled)) {
                state.SkipWithError("the estimate failed");
                return;
            }
        }
        part.store(3);
        if (RecordingExporter(job).exportTo(QDir(folder).filePath(QStringLiteral("round.mp4")))) {
            state.SkipWithError("the export failed");
            return;
        }
        after = editor_bench::residentMegabytes();
    }
    state.counters["round_peak_mb"] = double(peak.load());
    state.counters["round_after_mb"] = double(after);
    const char* const names[parts] = {"captions_peak_mb", "play_peak_mb", "estimate_peak_mb", "export_peak_mb"};
    for (int i = 0; i < parts; ++i)
        state.counters[names[i]] = double(partPeaks[std::size_t(i)].load());
    state.counters["captions"] = double(made);
}
// goal: BM_EditorRoundMemory round_peak_mb <= 800
BENCHMARK(BM_EditorRoundMemory)->Unit(benchmark::kSecond)->Iterations(1);

// A project whose recording is a movie of 100,000 fragments (1,000 s, 160 × 96, made with the
// `ffmpeg` program), settled, opened as a user opens one: its media loaded (the screen's facts),
// then the filmstrip's pictures made while the preview is built and goes to the middle.
// `open_s`, the time from the load to the picture shown and the filmstrip made; `openings`, the
// demuxer's readings of the movie's headers in it (each reading takes a fifth of a second).
// Measured on the shared machine, three runs each: 0.24, 0.27 and 0.52 s (load 13–25) while the
// fetcher and the filmstrip each opened a demuxer when they overlapped, the second reading the
// headers again (2 readings in two of the runs); 0.18–0.22 s with 1 reading each time (load
// 12–25) once they share the one the facts' reading left.
void BM_PreviewOpensAMovieOfManyFragments(benchmark::State& state)
{
    PreviewBenchDesktop desktop(platform::SimDesktop::Time::real);
    const QString package = QDir(previewBenchFolder().path()).filePath(QStringLiteral("Fragments.tavelincapture"));
    const QString movie = QDir(package).filePath(QStringLiteral("recording.mov"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QDir().mkpath(package);
    QProcess making;
    if (!ffmpeg.isEmpty())
        making.start(ffmpeg, {"-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x96:rate=100", "-t",
                              "1000", "-c:v", "libx264", "-preset", "ultrafast", "-g", "100", "-pix_fmt", "yuv420p",
                              "-movflags", "+frag_every_frame+empty_moov+default_base_moof", movie});
    if (ffmpeg.isEmpty() || !making.waitForFinished(600'000) || making.exitCode() != 0) {
        state.SkipWithError("the ffmpeg program is missing or failed");
        return;
    }
    RecordingProject project;
    project.width = 160;
    project.height = 96;
    project.fps = 100;
    project.scale = 1;
    project.duration = 1000;
    project.tracks = {RecordingProject::Track{RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}}};
    QString error;
    if (!RecordingPackage::write(project, package, &error)) {
        state.SkipWithError("the project could not be written");
        return;
    }
    while (!media::FileIdentity::of(movie)->settledBefore(QDateTime::currentMSecsSinceEpoch()))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double seconds = 0;
    qint64 openings = 0;
    for (auto _ : state) {
        const qint64 before = media::movieOpenings();
        QElapsedTimer timer;
        timer.start();
        std::optional<RecordingMedia> loaded = RecordingMedia::load(project, package, &error);
        if (!loaded) {
            state.SkipWithError("the project could not be loaded");
            return;
        }
        const auto media = std::make_shared<const RecordingMedia>(std::move(*loaded));
        std::thread strip([&] { benchmark::DoNotOptimize(RecordingFilmstrip::make(*media, 40).size()); });
        PreviewBenchPlayer made = previewBenchPlayer(media, 1000, 480);
        const bool shown = made.player && previewSeek(*made.player, 500);
        strip.join();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        openings += media::movieOpenings() - before;
        if (!shown) {
            state.SkipWithError("the preview could not be built");
            return;
        }
    }
    state.counters["open_s"] = seconds / double(state.iterations());
    state.counters["openings"] = double(openings) / double(state.iterations());
}
BENCHMARK(BM_PreviewOpensAMovieOfManyFragments)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
