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
