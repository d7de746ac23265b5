// Opening a package whose side files are as large as the editor reads them, the memory they take
// (`peak_MB`, the process's peak, so run one benchmark a process): a 2-second recording whose
// "pointer.json" holds 6.6 million moves (66 MB) or 2.8 million (28 MB), one whose "project.json"
// holds 880,000 clips (65 MB), each read as the editor reads a package it opens
// (`RecordingEditorModel::prepare`), and the last as the library lists it.
#include "editor_bench_movie.h"
#include "editor/recording_editor_model.h"
#include "recorder/recording_library.h"
#include "recorder/recording_package.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString benchFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// A package of a 2-second movie whose project names the pointer file; `project` replaces the
// project's encoded bytes when given.
QString sidePackage(const QString& name, const QByteArray& pointer, const QByteArray& clips = {})
{
    const QString package = QDir(benchFolder()).filePath(name + QStringLiteral(".tavelincapture"));
    QDir().mkpath(package);
    const QString movie = editor_bench::benchMovie(benchFolder(), 2, QSize(320, 180), 30);
    QFile::copy(movie, QDir(package).filePath("recording.mov"));
    RecordingProject project;
    project.width = 320;
    project.height = 180;
    project.fps = 30;
    project.duration = 2;
    project.tracks.push_back({RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}});
    if (!pointer.isEmpty()) {
        project.pointerFile = "pointer.json";
        project.pointerInVideo = false;
        RecordingPackage::writeMember(package, "pointer.json", pointer, 0600, nullptr);
    }
    QByteArray bytes = *project.encode();
    if (!clips.isEmpty())
        bytes.replace("\"clips\":[]", "\"clips\":" + clips);
    RecordingPackage::writeMember(package, "project.json", bytes, 0644, nullptr);
    return package;
}

QByteArray manyMoves(qint64 count)
{
    QByteArray bytes = "{\"clicks\":[],\"cursors\":[],\"positions\":\"pixels\",\"moves\":[";
    bytes.reserve(count * 10 + 100);
    for (qint64 i = 0; i < count; ++i)
        bytes += i ? ",[0,0,0,0]" : "[0,0,0,0]";
    return bytes + "]}";
}

QByteArray manyClips(qint64 count)
{
    QByteArray bytes = "[";
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
    for (qint64 i = 0; i < count; ++i)
        bytes += (i ? ",{\"end\":0.002,\"id\":\"" : "{\"end\":0.002,\"id\":\"") + id + "\",\"start\":0.001}";
    return bytes + "]";
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void openEach(benchmark::State& state, const QString& package, bool library)
{
    for (auto _ : state) {
        if (library) {
            benchmark::DoNotOptimize(RecordingLibrary::project(package));
        } else {
            RecordingEditorModel::Prepared prepared = RecordingEditorModel::prepare(package);
            benchmark::DoNotOptimize(prepared);
        }
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_OpenPointerOf66MB(benchmark::State& state)
{
    openEach(state, sidePackage("Pointer 66", manyMoves(6'600'000)), false);
}
BENCHMARK(BM_OpenPointerOf66MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenPointerOf28MB(benchmark::State& state)
{
    openEach(state, sidePackage("Pointer 28", manyMoves(2'800'000)), false);
}
BENCHMARK(BM_OpenPointerOf28MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenProjectOf880000Clips(benchmark::State& state)
{
    openEach(state, sidePackage("Clips", {}, manyClips(880'000)), false);
}
BENCHMARK(BM_OpenProjectOf880000Clips)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListProjectOf880000Clips(benchmark::State& state)
{
    openEach(state, sidePackage("Listed clips", {}, manyClips(880'000)), true);
}
BENCHMARK(BM_ListProjectOf880000Clips)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
