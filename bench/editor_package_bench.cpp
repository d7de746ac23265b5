// Opening a package whose side files are as large as the editor reads them, the memory they take
// (`peak_MB`, the process's peak, so run one benchmark a process): a 2-second recording whose
// "pointer.json" holds 6.6 million moves (66 MB) or 2.8 million (28 MB), one whose "project.json"
// holds 880,000 clips (58 MB), each read as the editor reads a package it opens
// (`RecordingEditorModel::prepare`), and the last as the library lists it; and the decoding of
// the largest pointer file read, 16 MB of [0,0,0,0] moves, as a recording of hours may have one.
#include "editor_bench_movie.h"
#include "editor/recording_editor_model.h"
#include "recorder/recording_library.h"
#include "recorder/recording_pointer_tracks.h"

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

// Writes `head`, then `count` items each made by `item` (`,` between them), then `tail` into
// `path`, a block at a time, so that the bench's own memory stays small beside the reading.
void writeMany(const QString& path, const QByteArray& head, qint64 count, const QByteArray& item,
               const QByteArray& tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(head);
    QByteArray block;
    for (qint64 i = 0; i < count; ++i) {
        if (i)
            block += ',';
        block += item;
        if (block.size() >= (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block + tail);
}

// A package of a 2-second movie whose pointer file holds `moves` moves of [0,0,0,0] (when any)
// and whose project holds `clips` clips.
QString sidePackage(const QString& name, qint64 moves, qint64 clips)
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
    if (moves > 0) {
        project.pointerFile = "pointer.json";
        project.pointerInVideo = false;
        writeMany(QDir(package).filePath("pointer.json"),
                  "{\"clicks\":[],\"cursors\":[],\"positions\":\"pixels\",\"moves\":[", moves, "[0,0,0,0]", "]}");
    }
    const QByteArray bytes = *project.encode();
    const QByteArray empty = "\"clips\":[]";
    const qsizetype at = bytes.indexOf(empty);
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
    writeMany(QDir(package).filePath("project.json"), bytes.left(at) + "\"clips\":[", clips,
              "{\"end\":0.002,\"id\":\"" + id + "\",\"start\":0.001}", "]" + bytes.mid(at + empty.size()));
    return package;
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
    openEach(state, sidePackage("Pointer 66", 6'600'000, 0), false);
}
BENCHMARK(BM_OpenPointerOf66MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenPointerOf28MB(benchmark::State& state)
{
    openEach(state, sidePackage("Pointer 28", 2'800'000, 0), false);
}
BENCHMARK(BM_OpenPointerOf28MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenProjectOf880000Clips(benchmark::State& state)
{
    openEach(state, sidePackage("Clips", 0, 880'000), false);
}
BENCHMARK(BM_OpenProjectOf880000Clips)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListProjectOf880000Clips(benchmark::State& state)
{
    openEach(state, sidePackage("Listed clips", 0, 880'000), true);
}
BENCHMARK(BM_ListProjectOf880000Clips)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecodePointerOf16MB(benchmark::State& state)
{
    const QString path = QDir(benchFolder()).filePath("pointer-16.json");
    const QByteArray head = "{\"clicks\":[],\"cursors\":[],\"positions\":\"pixels\",\"moves\":[";
    const qint64 moves = (RecordingPointerTrack::largestFile - head.size() - 2) / 10;
    writeMany(path, head, moves, "[0,0,0,0]", "]}");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordingPointerTrack::decode(bytes, 1));
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["moves"] = double(moves);
}
BENCHMARK(BM_DecodePointerOf16MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
