// The editor's commit and save.
// `commit_vs_copy`: one finished edit of one item committed on a project with 500 timeline items
// (compare, undo step, cut, selections, save armed) beside a plain copy of the same state, every
// item copied. `save_vs_write`: the save of such a project (its edits written into
// the project, encoded and written atomically under the package's lock) beside writing the same
// bytes atomically.
#include "editor_bench_movie.h"
#include "editor_every_family.h"
#include "editor/recording_edit_state.h"
#include "editor/recording_editor_model.h"
#include "editor/export/recording_export_estimate.h"
#include "editor/export/recording_composition_export.h"
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/tracks/canvas/recording_canvas_render.h"
#include "editor/tracks/recording_track_families.h"
#include "media/filter_source.h"
#include "media/media_samples.h"
#include "media/movie_writer.h"
#include "platform/thread_times.h"
#include "recorder/recording_package.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using editor_bench::benchMovie;
using editor_bench::residentMegabytes;

namespace {

// Every composition here is drawn through the editor's track families.
const bool familiesInstalled = (RecordingTrackFamilies::install(), true);

constexpr int benchItems = 500;

RecordingEditState benchState()
{
    RecordingEditState state;
    RecordingClip clip;
    clip.end = 600;
    state.clips = {clip};
    for (int i = 0; i < benchItems; ++i)
        state.effects.zoom.items.append(QJsonObject{{"id", QUuid::createUuid().toString()},
                                                    {"start", i}, {"end", i + 0.5}, {"level", 2},
                                                    {"mode", "follow"}});
    return state;
}

// What a snapshot costs without shared lists: every item copied into new lists.
RecordingEditState copiedWhole(const RecordingEditState& state)
{
    RecordingEditState copy;
    copy.clips = state.clips;
    copy.canvas = state.canvas;
    copy.effects.showPointer = state.effects.showPointer;
    for (RecordingEffects::Family family : RecordingEffects::families) {
        const RecordingTrack& from = state.effects.track(family);
        RecordingTrack& to = copy.effects.track(family);
        for (const QJsonValue& item : from.items) {
            QJsonObject fresh;
            const QJsonObject object = item.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                fresh.insert(it.key(), it.value());
            to.items.append(fresh);
        }
        to.shown = from.shown;
        to.hidden = from.hidden;
    }
    return copy;
}

void BM_CommitBesideCopy(benchmark::State& state)
{
    RecordingEditorModel model(QStringLiteral("/nonexistent/Bench.tavelincapture"));
    const RecordingEditState start = benchState();
    model.changeLook(false, [&](RecordingEditState& s) { s = start; });
    using Clock = std::chrono::steady_clock;
    Clock::duration commit{};
    Clock::duration copy{};
    int step = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        model.changeLook(false, [&](RecordingEditState& s) {
            QJsonObject item = s.effects.zoom.items.at(benchItems / 2).toObject();
            item.insert("level", 2 + (++step % 7));
            s.effects.zoom.items.replace(benchItems / 2, item);
        });
        const auto b = Clock::now();
        RecordingEditState plain = copiedWhole(model.state());
        benchmark::DoNotOptimize(plain);
        const auto c = Clock::now();
        commit += b - a;
        copy += c - b;
    }
    state.counters["commit_vs_copy"] = double(copy.count()) / double(commit.count());
}
// goal: BM_CommitBesideCopy commit_vs_copy >= 0.5
BENCHMARK(BM_CommitBesideCopy)->Unit(benchmark::kMicrosecond);

void BM_SaveBesideWrite(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString package = QDir(folder.path()).filePath("Bench.tavelincapture");
    QDir().mkpath(package);
    RecordingProject project;
    project.width = 1920;
    project.height = 1080;
    project.duration = 600;
    const RecordingEditState edits = benchState();
    using Clock = std::chrono::steady_clock;
    Clock::duration save{};
    Clock::duration write{};
    QString error;
    for (auto _ : state) {
        const auto a = Clock::now();
        RecordingProject saved = project;
        saved.edits = edits.intoEdits(saved.edits);
        if (!RecordingPackage::write(saved, package, &error))
            state.SkipWithError(error.toStdString().c_str());
        const auto b = Clock::now();
        const QByteArray bytes = *saved.encode();
        const auto c = Clock::now();
        {
            RecordingPackage::Lock lock(package);
            if (!RecordingPackage::writeMember(package, "project.json", bytes, 0644, &error))
                state.SkipWithError(error.toStdString().c_str());
        }
        const auto d = Clock::now();
        save += b - a;
        write += d - c;
    }
    state.counters["save_vs_write"] = double(write.count()) / double(save.count());
}
// goal: BM_SaveBesideWrite save_vs_write >= 0.8
BENCHMARK(BM_SaveBesideWrite)->Unit(benchmark::kMicrosecond);

// The text of the saved project alone: the part of the save that is not the writing.
void BM_ProjectText(benchmark::State& state)
{
    RecordingProject project;
    project.width = 1920;
    project.height = 1080;
    project.duration = 600;
    project.edits = benchState().intoEdits(project.edits);
    for (auto _ : state) {
        std::optional<QByteArray> bytes = project.encode();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ProjectText)->Unit(benchmark::kMicrosecond);

} // namespace

// `compose_vs_draw`: one 1080p output frame composed through the scene and its instruction
// (gradient canvas with padding, rounded corners and shadow, and a camera bubble) beside one
// QPainter drawImage of the same 1080p frame onto a 1080p picture.
#include "editor/composition/recording_instruction.h"

#include <QPainter>

namespace {

QImage composeBenchPicture(QSize size, QColor tint)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(tint);
    QPainter painter(&picture);
    for (int y = 0; y < size.height(); y += 40)
        painter.fillRect(QRect(0, y, size.width(), 12), QColor(240, 240, 240));
    return picture;
}

// Times `made` beside one drawImage of `screen` onto a picture of `size`, each iteration, and
// gives their ratio as `counter`.
void besideDraw(benchmark::State& state, const char* counter, const QImage& screen, QSize size,
                const std::function<QImage()>& made)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    Clock::duration making{};
    Clock::duration drawing{};
    for (auto _ : state) {
        const auto a = Clock::now();
        QImage frame = made();
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter painter(&target);
            painter.drawImage(0, 0, screen);
        }
        benchmark::DoNotOptimize(target.constBits());
        const auto c = Clock::now();
        making += b - a;
        drawing += c - b;
    }
    state.counters[counter] = double(drawing.count()) / double(making.count());
}

void BM_ComposeBesideDraw(benchmark::State& state)
{
    const QSize size(1920, 1080);
    auto scene = std::make_shared<RecordingScene>();
    scene->sourceSize = QSizeF(size);
    RecordingCanvas canvas;
    canvas = RecordingCanvas::fromJson(QJsonObject{{"background", "gradient"}, {"padding", 0.08}, {"radius", 12},
                                {"shadow", 0.6}});
    scene->canvas = std::make_shared<const RecordingCanvasRender>(canvas, QSizeF(size), size, 1,
                                                                  QString());
    scene->camera = std::make_shared<const RecordingCameraPainter>(
        QJsonObject{{"shown", true}, {"position", "bottomRight"}, {"size", 0.25}, {"shadow", 0.5},
                    {"border", true}},
        size, 1, nullptr);
    scene->bubble = true;
    RecordingInstruction::Layer layer;
    layer.track = 1;
    layer.camera = 2;
    layer.end = 10;
    const RecordingInstruction instruction(0, 10, {layer}, scene);
    const QImage screen = composeBenchPicture(size, QColor(30, 60, 120));
    const QImage camera = composeBenchPicture(QSize(1280, 720), QColor(160, 90, 40));
    const RecordingInstruction::Pictures pictures = [&](qint32 track) -> std::optional<QImage> {
        return track == 1 ? screen : camera;
    };
    double time = 0;
    besideDraw(state, "compose_vs_draw", screen, size, [&] {
        QImage frame = instruction.render(time, pictures);
        time += 1.0 / 30;
        return frame;
    });
}
// goal: BM_ComposeBesideDraw compose_vs_draw >= 0.25
BENCHMARK(BM_ComposeBesideDraw)->Unit(benchmark::kMillisecond);

// `canvas_vs_draw`: one 1080p recording frame on a canvas with padding, rounded corners, a
// shadow and a border beside one QPainter drawImage of the same frame.
void BM_CanvasBesideDraw(benchmark::State& state)
{
    const QSize size(1920, 1080);
    RecordingCanvas canvas;
    canvas.background = RecordingCanvas::Background::gradient;
    canvas.padding = 0.08;
    canvas.radius = 12;
    canvas.shadow = 0.6;
    canvas.border = true;
    canvas.borderWidth = 3;
    const RecordingCanvasLayout layout(canvas, QSizeF(size), 1);
    const RecordingCanvasRender render(canvas, QSizeF(size), layout.size.toSize(), 1, QString());
    const QImage screen = composeBenchPicture(size, QColor(30, 60, 120));
    besideDraw(state, "canvas_vs_draw", screen, layout.size.toSize(), [&] { return render.compose(screen); });
}
// goal: BM_CanvasBesideDraw canvas_vs_draw >= 0.3
BENCHMARK(BM_CanvasBesideDraw)->Unit(benchmark::kMillisecond);

} // namespace

// `peak_rss_mb`: 60 s of a 4K composition at 30 frames per second drawn through the compositor
// (canvas, padding, shadow, camera bubble, a crossfade every ten seconds), every request started
// at once and each frame dropped as soon as it is finished; the compositor draws one frame at a
// time, so the peak stays near a few output frames of 32 MB above the program.
#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_video_composition.h"

#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

class StillFrames final : public RecordingFrameSource {
public:
    StillFrames(QImage screen, QImage camera) : m_screen(std::move(screen)), m_camera(std::move(camera)) {}
    std::optional<QImage> picture(qint32 track, double, quint64) override
    {
        return track >= 10 ? m_camera : m_screen;
    }
    void cancel(quint64) override {}

private:
    QImage m_screen;
    QImage m_camera;
};

void BM_Compose4KMinute(benchmark::State& state)
{
    const QSize size(3840, 2160);
    RecordingClips clips;
    for (int i = 0; i < 6; ++i) {
        RecordingClip clip;
        clip.start = i * 10;
        clip.end = i * 10 + 10.5;
        clip.transition = {RecordingTransition::Kind::crossfade, 0.5};
        clips.push_back(clip);
    }
    const RecordingCut cut(clips, {});
    RecordingCanvas canvas;
    canvas = RecordingCanvas::fromJson(QJsonObject{{"background", "gradient"}, {"padding", 0.08}, {"radius", 12},
                                {"shadow", 0.6}});
    RecordingEffects effects;
    effects.camera = QJsonObject{{"shown", true}, {"position", "bottomRight"}, {"size", 0.2}};
    RecordingVideoComposition::Recording recording;
    recording.size = QSizeF(size);
    recording.fps = 30;
    RecordingVideoComposition::Camera camera;
    camera.length = 70;
    camera.lanes = {10, 20};
    const auto composition = RecordingVideoComposition::make(cut, {1, 2}, camera, canvas, effects,
                                                             recording, cut.duration, {});
    auto source = std::make_shared<StillFrames>(composeBenchPicture(size, QColor(30, 60, 120)),
                                                composeBenchPicture(QSize(1280, 720), QColor(160, 90, 40)));
    const int frames = int(std::min(cut.duration, 60.0) * 30);
    for (auto _ : state) {
        RecordingCompositor compositor(source);
        std::mutex lock;
        std::condition_variable done;
        int finished = 0;
        for (int i = 0; i < frames; ++i)
            compositor.start(composition, i / 30.0, [&](RecordingCompositor::Frame frame) {
                benchmark::DoNotOptimize(frame.picture.constBits());
                std::lock_guard guard(lock);
                ++finished;
                done.notify_all();
            });
        std::unique_lock guard(lock);
        done.wait(guard, [&] { return finished == frames; });
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Compose4KMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// The editor's export, each beside the `ffmpeg` program doing the same work with the same
// encoder, preset and bit rate (skipped with a message when the program is missing):
// `export_vs_ffmpeg`: a 30 s project of a 1280 × 720 screen movie at 60 fps exported as MP4
// 1080p30 (fitted into the frame with a background around it) beside fps+scale+pad (the
// middle of three rounds of one of each, see mp4BesideFfmpeg); `export_cpu_vs_ffmpeg` the
// same in processor seconds (user and system).
// `gif_vs_ffmpeg`: 10 s of it as a 720-pixel GIF at 15 fps beside palettegen/paletteuse with a
// palette per frame. `m4a_vs_ffmpeg`: its 30 s of sound as M4A beside the sound
// alone through amix. `estimate_vs_size`: the estimate of the MP4 beside its real
// size. The memory of 1080p exports with the camera follows them.

namespace {

// An export of `movie` (`seconds` long, of `size`), with the camera movie `camera` in its bubble
// when one is named, its whole length played `repeats` times one after the other.
RecordingExportJob benchJob(const QString& movie, double seconds, RecordingExportSettings::Format format,
                            QSize size = QSize(1280, 720), const QString& camera = {}, int repeats = 1)
{
    RecordingClip clip;
    clip.end = seconds;
    const RecordingClips clips(std::size_t(std::max(repeats, 1)), clip);
    RecordingMedia media = editor_bench::screenMedia(movie, seconds, size, 60);
    RecordingEffects effects;
    if (!camera.isEmpty()) {
        // The camera in its bubble in a corner, as a take with the camera on shows it.
        media.camera = RecordingMedia::Camera{camera, 0, seconds};
        media.hasCamera = true;
        effects.camera = QJsonObject{{"shown", true}, {"position", "bottomRight"}, {"size", 0.25}};
    }
    RecordingExportJob job;
    job.source = RecordingCompositionExport::source(media, clips, RecordingCanvas{}, effects);
    job.duration = seconds * double(clips.size());
    job.canvas = QSizeF(1920, 1080);
    job.settings.format = format;
    return job;
}

double timed(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    return work() ? double(timer.nsecsElapsed()) / 1e9 : -1;
}

// The processor seconds (user and system) of this process, or of its children that ended.
double processorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool runFfmpeg(const QStringList& arguments)
{
    QProcess program;
    program.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y", "-threads", "0"} + arguments);
    return program.waitForFinished(600'000) && program.exitCode() == 0;
}

// The export of `job` (an MP4 of `movie`) beside the program's fps+scale+pad of the same movie,
// in three rounds of one of each, every other round the program first: the ratio is the middle
// round's, so a burst of other work on the machine during one timing spoils only its round; the
// times are the rounds' means, the processor ratio that of their sums.
struct Mp4BesideFfmpeg {
    double ours = 0;
    double theirs = 0;
    double ratio = 0;
    double oursProcessor = 0;
    double theirsProcessor = 0;

    void report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "export_s"] = ours;
        state.counters[prefix + "ffmpeg_s"] = theirs;
        state.counters[prefix + "export_vs_ffmpeg"] = ratio;
        // The same in processor seconds, which a busy machine moves less.
        state.counters[prefix + "export_cpu_vs_ffmpeg"] = oursProcessor > 0 ? theirsProcessor / oursProcessor : 0;
    }
};

Mp4BesideFfmpeg mp4BesideFfmpeg(const RecordingExportJob& job, const QString& movie, const QString& ourFile,
                                const QString& theirFile)
{
    constexpr int rounds = 3;
    Mp4BesideFfmpeg figures;
    const QString rate = QString::number(job.settings.videoBitRate(QSizeF(1920, 1080)));
    const auto exportOurs = [&] {
        const double before = processorSeconds(RUSAGE_SELF);
        const double took = timed([&] { return !RecordingExporter(job).exportTo(ourFile); });
        figures.oursProcessor += processorSeconds(RUSAGE_SELF) - before;
        return took;
    };
    const auto exportTheirs = [&] {
        const double before = processorSeconds(RUSAGE_CHILDREN);
        const double took = timed([&] {
            return runFfmpeg({"-i", movie, "-vf",
                              "fps=30,scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2",
                              "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-g", "60", "-b:v", rate,
                              "-c:a", "aac", "-b:a", "160k", theirFile});
        });
        figures.theirsProcessor += processorSeconds(RUSAGE_CHILDREN) - before;
        return took;
    };
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double ours = 0, theirs = 0;
        if (round % 2 == 0) {
            ours = exportOurs();
            theirs = exportTheirs();
        } else {
            theirs = exportTheirs();
            ours = exportOurs();
        }
        if (ours <= 0 || theirs <= 0)
            return {};
        figures.ours += ours / rounds;
        figures.theirs += theirs / rounds;
        ratios.push_back(theirs / ours);
    }
    std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
    figures.ratio = ratios[rounds / 2];
    return figures;
}

void BM_ExportBesideFfmpeg(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("the ffmpeg program is not installed: nothing to compare with");
        return;
    }
    QTemporaryDir folder;
    const QString movie = benchMovie(folder.path(), 30);
    if (movie.isEmpty()) {
        state.SkipWithError("the source movie could not be made");
        return;
    }
    double gifOurs = 0, gifTheirs = 0, soundOurs = 0, soundTheirs = 0, estimate = 0;
    Mp4BesideFfmpeg mp4Figures;
    for (auto _ : state) {
        const RecordingExportJob mp4 = benchJob(movie, 30, RecordingExportSettings::Format::mp4);
        const QString mp4Out = folder.filePath("ours.mp4");
        mp4Figures = mp4BesideFfmpeg(mp4, movie, mp4Out, folder.filePath("theirs.mp4"));
        RecordingExporter estimator(mp4);
        const std::atomic<bool> cancelled{false};
        const auto measured = RecordingExportEstimate::measure(estimator, cancelled);
        estimate = measured ? double(measured->bytes) / double(QFileInfo(mp4Out).size()) : 0;

        RecordingExportJob gif = benchJob(movie, 10, RecordingExportSettings::Format::gif);
        gifOurs = timed([&] { return !RecordingExporter(gif).exportTo(folder.filePath("ours.gif")); });
        gifTheirs = timed([&] {
            return runFfmpeg({"-t", "10", "-i", movie, "-filter_complex",
                              "fps=15,scale=720:406:flags=lanczos,split[a][b];[a]palettegen=stats_mode=single[p];"
                              "[b][p]paletteuse=new=1",
                              "-loop", "0", folder.filePath("theirs.gif")});
        });
        const RecordingExportJob m4a = benchJob(movie, 30, RecordingExportSettings::Format::m4a);
        soundOurs = timed([&] { return !RecordingExporter(m4a).exportTo(folder.filePath("ours.m4a")); });
        soundTheirs = timed([&] {
            return runFfmpeg({"-i", movie, "-filter_complex", "[0:a]amix=inputs=1", "-c:a", "aac", "-b:a", "160k",
                              folder.filePath("theirs.m4a")});
        });
    }
    mp4Figures.report(state, "");
    state.counters["gif_vs_ffmpeg"] = gifOurs > 0 ? gifTheirs / gifOurs : 0;
    state.counters["m4a_vs_ffmpeg"] = soundOurs > 0 ? soundTheirs / soundOurs : 0;
    state.counters["estimate_vs_size"] = estimate;
}
// goal: BM_ExportBesideFfmpeg export_vs_ffmpeg >= 0.9
// goal: BM_ExportBesideFfmpeg gif_vs_ffmpeg >= 0.9
// goal: BM_ExportBesideFfmpeg m4a_vs_ffmpeg >= 0.9
// goal: BM_ExportBesideFfmpeg estimate_vs_size >= 0.75
// goal: BM_ExportBesideFfmpeg estimate_vs_size <= 1.25
BENCHMARK(BM_ExportBesideFfmpeg)->Unit(benchmark::kSecond)->Iterations(1);

// `recorded_export_vs_ffmpeg` and `recorded_export_cpu_vs_ffmpeg`: the same MP4
// export of a 30 s screen movie at 60 fps as the recorder writes it (real-time H.264, one slice a
// picture, its pieces joined), of a 1280 × 720 screen and of a 1920 × 1080 one (the argument).
void BM_RecordingExportBesideFfmpeg(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("the ffmpeg program is not installed: nothing to compare with");
        return;
    }
    QTemporaryDir folder;
    const QSize screen(int(state.range(0)) * 16 / 9, int(state.range(0)));
    const QString movie = editor_bench::recordedMovie(folder.path(), 30, screen);
    if (movie.isEmpty()) {
        state.SkipWithError("the source movie could not be made");
        return;
    }
    Mp4BesideFfmpeg figures;
    for (auto _ : state)
        figures = mp4BesideFfmpeg(benchJob(movie, 30, RecordingExportSettings::Format::mp4, screen), movie,
                                  folder.filePath("ours.mp4"), folder.filePath("theirs.mp4"));
    figures.report(state, "recorded_");
}
// goal: BM_RecordingExportBesideFfmpeg recorded_export_vs_ffmpeg >= 0.9
BENCHMARK(BM_RecordingExportBesideFfmpeg)->Arg(720)->Arg(1080)->Unit(benchmark::kSecond)->Iterations(1);

// The share of the processors this process's threads had while they were ready to run (what
// they ran over what they ran and waited for a processor) over a stretch of work: how much
// other work on the machine held them back. The threads are read every 50 ms, so that one that
// ends before the stretch does counts up to its last reading.
class ProcessorShare {
public:
    void start()
    {
        first_.clear();
        last_.clear();
        read(true);
        {
            const std::lock_guard guard(lock_);
            stopping_ = false;
        }
        reader_ = std::thread([this] {
            std::unique_lock guard(lock_);
            while (!wake_.wait_for(guard, std::chrono::milliseconds(50), [this] { return stopping_; })) {
                guard.unlock();
                read(false);
                guard.lock();
            }
        });
    }
    double stop()
    {
        {
            const std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        reader_.join();
        read(false);
        double ran = 0;
        double waited = 0;
        for (const auto& [thread, times] : last_) {
            const auto& [ranBefore, waitedBefore] = first_.at(thread);
            ran += times.first - ranBefore;
            waited += times.second - waitedBefore;
        }
        return ran + waited > 0 ? ran / (ran + waited) : 1;
    }

private:
    void read(bool before)
    {
        for (const platform::ThreadTimes& thread : platform::threadTimes()) {
            const std::pair times{std::chrono::duration<double>(thread.ran).count(),
                                  std::chrono::duration<double>(thread.waited).count()};
            // A thread started during the stretch counts from nought.
            first_.try_emplace(thread.thread, before ? times : std::pair{0.0, 0.0});
            last_[thread.thread] = times;
        }
    }

    std::map<qint64, std::pair<double, double>> first_;
    std::map<qint64, std::pair<double, double>> last_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread reader_;
};

// `<kind>_estimate_size` and `<kind>_estimate_time`: the export sheet's estimate (its samples
// measured with the export's own exporter) beside the size and the time of the MP4 export itself,
// for three 20 s projects of a 1920 × 1080 screen as the recorder leaves them: text typed into a
// still page (`text`), the same with the camera (a moving 1280 × 720 picture) in its bubble
// (`camera`), a moving picture (`moving`), and the page with a camera whose pictures have a
// sensor's grain (`grainy_camera`), which a long export's rate control spends its bits on, and
// a terminal's page that stands still and is printed anew at once every 4 s, with the camera
// (`listed`): as a recording of commands shows, where a rate held only over the whole export
// spent what the still seconds left on each new page, and the samples weighed half the export.
// The project with every family on (`every_family`, editor_every_family.h), whose camera's
// blurred background, masks, texts, image and captions the samples have to weigh too.
// `<kind>_export_vs_guess` (reported): the export's size over the one its bit rates give.
// `<kind>_share_change` (reported): the share of the processors the export's threads had
// (ProcessorShare) over the share the estimate's had: far from 1, other work on the machine
// changed between the two, which no estimate made before the export can know of.
void BM_EstimateBesideExport(benchmark::State& state)
{
    QTemporaryDir folder;
    const QSize screen(1920, 1080);
    constexpr double seconds = 20;
    const QString text = editor_bench::recordedMovie(folder.path(), seconds, screen, 60, QStringLiteral("text"),
                                                     editor_bench::TypedText(screen, 60));
    const QString moving = editor_bench::recordedMovie(folder.path(), seconds, screen);
    const QString camera = editor_bench::recordedMovie(folder.path(), seconds, QSize(1280, 720), 30);
    const QString grainy = editor_bench::recordedMovie(folder.path(), seconds, QSize(1280, 720), 30,
                                                       QStringLiteral("grainy"),
                                                       editor_bench::grainyCamera(QSize(1280, 720), 30));
    const QString grainyScreen = editor_bench::recordedMovie(folder.path(), seconds, screen, 60,
                                                             QStringLiteral("grainy"),
                                                             editor_bench::grainyCamera(screen, 60));
    const QString listed = editor_bench::recordedMovie(folder.path(), seconds, screen, 60, QStringLiteral("listed"),
                                                       editor_bench::ListedPages(screen, 60));
    if (text.isEmpty() || moving.isEmpty() || camera.isEmpty() || grainy.isEmpty() || grainyScreen.isEmpty() ||
        listed.isEmpty()) {
        state.SkipWithError("the source movies could not be made");
        return;
    }
    struct Project {
        std::string name;
        RecordingExportJob job;
        double size = 0;
        double time = 0;
        double shareChange = 0;
        double overGuess = 0;
    };
    std::vector<Project> projects{
        {"text_", benchJob(text, seconds, RecordingExportSettings::Format::mp4, screen)},
        {"camera_", benchJob(text, seconds, RecordingExportSettings::Format::mp4, screen, camera)},
        {"moving_", benchJob(moving, seconds, RecordingExportSettings::Format::mp4, screen)},
        {"grainy_camera_", benchJob(text, seconds, RecordingExportSettings::Format::mp4, screen, grainy)},
        {"grainy_", benchJob(grainyScreen, seconds, RecordingExportSettings::Format::mp4, screen, grainy)},
        {"listed_", benchJob(listed, seconds, RecordingExportSettings::Format::mp4, screen, camera)},
    };
    // The project with every family, its desktop's person masks this system's own.
    const QString every = folder.filePath(QStringLiteral("every"));
    QDir().mkpath(every);
    const editor_bench::EveryFamilyDesktop desktop(every);
    const std::optional<editor_bench::EveryFamilyProject> everyFamily = editor_bench::everyFamilyProject(every, seconds);
    if (!everyFamily) {
        state.SkipWithError("the project with every family could not be made");
        return;
    }
    projects.push_back({"every_family_", everyFamily->job()});
    for (auto _ : state) {
        for (Project& project : projects) {
            RecordingExporter estimator(project.job);
            const std::atomic<bool> cancelled{false};
            ProcessorShare share;
            share.start();
            const std::optional<RecordingExportEstimate::Result> estimate =
                RecordingExportEstimate::measure(estimator, cancelled);
            const double estimating = share.stop();
            const QString out = folder.filePath(QString::fromStdString(project.name) + "export.mp4");
            share.start();
            const double took = timed([&] { return !RecordingExporter(project.job).exportTo(out); });
            const double exporting = share.stop();
            if (!estimate || took <= 0) {
                state.SkipWithError("an estimate or an export failed");
                return;
            }
            project.size = double(estimate->bytes) / double(QFileInfo(out).size());
            project.time = estimate->seconds / took;
            project.shareChange = exporting / estimating;
            project.overGuess = double(QFileInfo(out).size()) / double(RecordingExportEstimate::guess(project.job).bytes);
        }
    }
    for (const Project& project : projects) {
        state.counters[project.name + "estimate_size"] = project.size;
        state.counters[project.name + "estimate_time"] = project.time;
        state.counters[project.name + "share_change"] = project.shareChange;
        state.counters[project.name + "export_vs_guess"] = project.overGuess;
    }
}
// goal: BM_EstimateBesideExport text_estimate_size >= 0.7
// goal: BM_EstimateBesideExport text_estimate_size <= 1.3
// goal: BM_EstimateBesideExport text_estimate_time >= 0.7
// goal: BM_EstimateBesideExport text_estimate_time <= 1.3
// goal: BM_EstimateBesideExport camera_estimate_size >= 0.7
// goal: BM_EstimateBesideExport camera_estimate_size <= 1.3
// goal: BM_EstimateBesideExport camera_estimate_time >= 0.7
// goal: BM_EstimateBesideExport camera_estimate_time <= 1.3
// goal: BM_EstimateBesideExport moving_estimate_size >= 0.7
// goal: BM_EstimateBesideExport moving_estimate_size <= 1.3
// goal: BM_EstimateBesideExport moving_estimate_time >= 0.7
// goal: BM_EstimateBesideExport moving_estimate_time <= 1.3
// goal: BM_EstimateBesideExport grainy_camera_estimate_size >= 0.85
// goal: BM_EstimateBesideExport grainy_camera_estimate_size <= 1.15
// goal: BM_EstimateBesideExport listed_estimate_size >= 0.85
// goal: BM_EstimateBesideExport listed_estimate_size <= 1.15
// goal: BM_EstimateBesideExport every_family_estimate_size >= 0.85
// goal: BM_EstimateBesideExport every_family_estimate_size <= 1.15
BENCHMARK(BM_EstimateBesideExport)->Unit(benchmark::kSecond)->Iterations(1);

// `every_family_export_over_ffmpeg`: the MP4 1080p export of the 20 s project with every family
// on (editor_every_family.h; 1590 × 1080 at 30 fps, 22 s with its title card) over the time the
// ffmpeg program takes to encode as many frames of that size from the same screen movie (cropped,
// the last picture held for the card, the same bit rate), one after the other, ours first.
// `every_family_export_s`, `every_family_ffmpeg_s` and `every_family_cores` (the export's
// processor seconds over its time) reported, and `every_family_ffmpeg_ours_s`: the program
// encoding our export's own pictures with the same settings (the screen movie alone has neither
// the camera's grain nor the blurred background, which cost its encoder about three times more).
void BM_EveryFamilyExportBesideFfmpeg(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("the ffmpeg program is not installed: nothing to compare with");
        return;
    }
    QTemporaryDir folder;
    constexpr double seconds = 20;
    editor_bench::EveryFamilyDesktop desktop(folder.path());
    const std::optional<editor_bench::EveryFamilyProject> project =
        editor_bench::everyFamilyProject(folder.path(), seconds);
    if (!project) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const RecordingExportJob job = project->job();
    const QSize size = job.settings.size(job.canvas).toSize();
    const QString rate = QString::number(job.settings.videoBitRate(QSizeF(size)));
    const double held = job.duration - seconds;
    double ours = 0, theirs = 0, again = 0, processor = 0;
    for (auto _ : state) {
        const double before = processorSeconds(RUSAGE_SELF);
        ours = timed([&] { return !RecordingExporter(job).exportTo(folder.filePath("ours.mp4")); });
        processor = processorSeconds(RUSAGE_SELF) - before;
        theirs = timed([&] {
            return runFfmpeg({"-i", project->media->screenPath, "-vf",
                              QStringLiteral("fps=30,crop=1590:1080:165:0,scale=%1:%2,tpad=stop_mode=clone:stop_duration=%3")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(held),
                              "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-g", "60", "-b:v", rate,
                              "-c:a", "aac", "-b:a", "160k", folder.filePath("theirs.mp4")});
        });
        // The same settings on our export's own pictures (grainy camera, blurred background).
        again = timed([&] {
            return runFfmpeg({"-i", folder.filePath("ours.mp4"), "-c:v", "libx264", "-preset", "veryfast",
                              "-profile:v", "high", "-g", "60", "-b:v", rate, "-c:a", "aac", "-b:a", "160k",
                              folder.filePath("again.mp4")});
        });
    }
    if (ours <= 0 || theirs <= 0 || again <= 0) {
        state.SkipWithError("an export failed");
        return;
    }
    state.counters["every_family_ffmpeg_ours_s"] = again;
    state.counters["every_family_export_s"] = ours;
    state.counters["every_family_ffmpeg_s"] = theirs;
    state.counters["every_family_cores"] = processor / ours;
    state.counters["every_family_export_over_ffmpeg"] = ours / theirs;
}
// goal: BM_EveryFamilyExportBesideFfmpeg every_family_export_over_ffmpeg <= 1.5
BENCHMARK(BM_EveryFamilyExportBesideFfmpeg)->Unit(benchmark::kSecond)->Iterations(1);

// The memory of exports at 1080p as the capture program runs them: a 1920 × 1080 screen movie
// as the recorder leaves it, with the camera (a 1280 × 720 movie at 30 fps) in its bubble.
struct RecordedProject {
    QString screen;
    QString camera;
};

std::optional<RecordedProject> recordedProject(const QString& folder, double seconds)
{
    // As the capture program does first thing, before any thread could make an arena of its own.
    media::setUpAllocator();
    RecordedProject project{editor_bench::recordedMovie(folder, seconds, QSize(1920, 1080)),
                            editor_bench::recordedMovie(folder, seconds, QSize(1280, 720), 30)};
    if (project.screen.isEmpty() || project.camera.isEmpty())
        return std::nullopt;
    return project;
}

// `peak_rss_mb` and `rss_growth_mb`: a 10-minute export of such a project (its 30 s played
// twenty times, at the small quality), the resident memory at its peak and its growth after the
// first minute (flat: near 0).
void BM_LongExportMemory(benchmark::State& state)
{
    QTemporaryDir folder;
    constexpr double seconds = 30;
    const std::optional<RecordedProject> project = recordedProject(folder.path(), seconds);
    if (!project) {
        state.SkipWithError("the source movies could not be made");
        return;
    }
    qint64 peak = 0;
    qint64 afterFirstMinute = 0;
    for (auto _ : state) {
        RecordingExportJob job = benchJob(project->screen, seconds, RecordingExportSettings::Format::mp4,
                                          QSize(1920, 1080), project->camera, 20);
        job.canvas = QSizeF(1920, 1080);
        job.settings.quality = RecordingExportSettings::Quality::small;
        RecordingExporter exporter(job);
        exporter.exportTo(folder.filePath("long.mp4"), std::nullopt, [&](double p) {
            const qint64 now = residentMegabytes();
            peak = std::max(peak, now);
            if (p >= 0.1 && afterFirstMinute == 0)
                afterFirstMinute = peak;
        });
    }
    state.counters["peak_rss_mb"] = double(peak);
    state.counters["rss_growth_mb"] = double(peak - afterFirstMinute);
}
BENCHMARK(BM_LongExportMemory)->Unit(benchmark::kSecond)->Iterations(1);

// `rss_before_mb`, `rss_after_mb` and `rss_added_mb`: the resident memory before and after an
// estimate and three exports one after the other of a 21 s such project as MP4 1080p;
// `peak_rss_mb` during the exports and `estimate_peak_rss_mb` during the
// estimate (no more than an export's).
void BM_ThreeExportsGiveTheirMemoryBack(benchmark::State& state)
{
    QTemporaryDir folder;
    constexpr double seconds = 21;
    const std::optional<RecordedProject> project = recordedProject(folder.path(), seconds);
    if (!project) {
        state.SkipWithError("the source movies could not be made");
        return;
    }
    const QSize screen(1920, 1080);
    qint64 before = 0;
    qint64 after = 0;
    qint64 peak = 0;
    qint64 estimatePeak = 0;
    for (auto _ : state) {
#ifdef __GLIBC__
        ::malloc_trim(0); // what making the movies left
#endif
        before = residentMegabytes();
        {
            RecordingExporter estimator(benchJob(project->screen, seconds, RecordingExportSettings::Format::mp4, screen,
                                                 project->camera));
            std::atomic<bool> done{false};
            std::thread watch([&] {
                while (!done.load()) {
                    estimatePeak = std::max(estimatePeak, residentMegabytes());
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            const std::atomic<bool> cancelled{false};
            RecordingExportEstimate::measure(estimator, cancelled);
            done.store(true);
            watch.join();
        }
        for (int round = 0; round < 3; ++round) {
            const RecordingExportJob job =
                benchJob(project->screen, seconds, RecordingExportSettings::Format::mp4, screen, project->camera);
            RecordingExporter exporter(job);
            exporter.exportTo(folder.filePath("again.mp4"), std::nullopt,
                              [&](double) { peak = std::max(peak, residentMegabytes()); });
        }
        after = residentMegabytes();
    }
    state.counters["rss_before_mb"] = double(before);
    state.counters["rss_after_mb"] = double(after);
    state.counters["rss_added_mb"] = double(after - before);
    state.counters["peak_rss_mb"] = double(peak);
    state.counters["estimate_peak_rss_mb"] = double(estimatePeak);
    // What the exports add at their peak, to the capture program's 227 MB with a project open
    // (the program's peak within 600).
    state.counters["peak_added_mb"] = double(peak - before);
}
// goal: BM_ThreeExportsGiveTheirMemoryBack rss_added_mb <= 30
// goal: BM_ThreeExportsGiveTheirMemoryBack peak_rss_mb <= 600
// goal: BM_ThreeExportsGiveTheirMemoryBack peak_added_mb <= 373
BENCHMARK(BM_ThreeExportsGiveTheirMemoryBack)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// `cut_vs_pass`: the cut of 20,000 clips and 20,000 title cards, one card in each clip (the
// cards listed last first), beside one pass that already knows which clip holds which card and
// copies each clip with a list of its card (finding the cards' clips should cost the cut no
// more than a few passes).
#include "editor/recording_cut.h"

namespace {

void BM_CutBesidePass(benchmark::State& state)
{
    constexpr int count = 20000;
    RecordingClips clips;
    std::vector<RecordingCutCard> cards;
    for (int i = 0; i < count; ++i) {
        RecordingClip clip;
        clip.start = i;
        clip.end = i + 1;
        clips.push_back(clip);
        cards.push_back({QUuid::createUuid(), count - i - 0.5, count - i + 1.0});
    }
    struct Copied {
        RecordingClip clip;
        std::vector<RecordingCutCard> cards;
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration cut{};
    Clock::duration pass{};
    for (auto _ : state) {
        const auto a = Clock::now();
        const RecordingCut made(clips, cards);
        benchmark::DoNotOptimize(made.duration);
        const auto b = Clock::now();
        std::vector<Copied> copied;
        copied.reserve(clips.size());
        for (int i = 0; i < count; ++i)
            copied.push_back({clips[std::size_t(i)], {cards[std::size_t(count - 1 - i)]}});
        benchmark::DoNotOptimize(copied.data());
        const auto c = Clock::now();
        cut += b - a;
        pass += c - b;
    }
    state.counters["cut_vs_pass"] = double(cut.count()) / double(pass.count());
}
// goal: BM_CutBesidePass cut_vs_pass <= 5
BENCHMARK(BM_CutBesidePass)->Unit(benchmark::kMillisecond);

} // namespace
