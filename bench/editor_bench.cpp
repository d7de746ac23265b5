// The editor's commit and save.
// `commit_vs_copy`: one finished edit of one item committed on a project with 500 timeline items
// (compare, undo step, cut, selections, save armed) beside a plain copy of the same state, every
// item copied (goal ≥ 0.5). `save_vs_write`: the save of such a project (its edits written into
// the project, encoded and written atomically under the package's lock) beside writing the same
// bytes atomically (goal ≥ 0.8).
#include "editor/recording_edit_state.h"
#include "editor/recording_editor_model.h"
#include "recorder/recording_package.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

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
    copy.canvas.stored = QJsonObject(state.canvas.stored);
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
BENCHMARK(BM_SaveBesideWrite)->Unit(benchmark::kMicrosecond);

} // namespace

// `compose_vs_draw`: one 1080p output frame composed through the scene and its instruction
// (gradient canvas with padding, rounded corners and shadow, and a camera bubble) beside one
// QPainter drawImage of the same 1080p frame onto a 1080p picture (goal ≥ 0.25).
#include "editor/recording_instruction.h"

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

void BM_ComposeBesideDraw(benchmark::State& state)
{
    const QSize size(1920, 1080);
    auto scene = std::make_shared<RecordingScene>();
    scene->sourceSize = QSizeF(size);
    RecordingCanvas canvas;
    canvas.stored = QJsonObject{{"background", "gradient"}, {"padding", 0.08}, {"radius", 12},
                                {"shadow", 0.6}};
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
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    Clock::duration compose{};
    Clock::duration draw{};
    double time = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        QImage frame = instruction.render(time, pictures);
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter painter(&target);
            painter.drawImage(0, 0, screen);
        }
        benchmark::DoNotOptimize(target.constBits());
        const auto c = Clock::now();
        compose += b - a;
        draw += c - b;
        time += 1.0 / 30;
    }
    state.counters["compose_vs_draw"] = double(draw.count()) / double(compose.count());
}
BENCHMARK(BM_ComposeBesideDraw)->Unit(benchmark::kMillisecond);

} // namespace

// `peak_rss_mb`: 60 s of a 4K composition at 30 frames per second drawn through the compositor's
// pool (canvas, padding, shadow, camera bubble, a crossfade every ten seconds), each frame
// dropped as soon as it is finished; the compositor keeps at most twice its threads of frames in
// flight, so the peak stays near (threads × 2 + 2) output frames of 32 MB above the program.
#include "editor/recording_compositor.h"
#include "editor/recording_video_composition.h"

#include <sys/resource.h>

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
    canvas.stored = QJsonObject{{"background", "gradient"}, {"padding", 0.08}, {"radius", 12},
                                {"shadow", 0.6}};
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
        state.counters["threads"] = compositor.threads();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Compose4KMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
