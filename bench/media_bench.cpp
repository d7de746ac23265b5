// The media layer's opening of movies.
// `hostile_open_ms` and `hostile_peak_mb`: small fragmented movies as the recorder writes them
// (a second and a half, 32 × 32), each with one fragment's run patched to claim tens of
// millions of samples (listed, or all of the default size), and the reproducers of fuzz/, each
// opened as the fuzz target opens it (facts, first picture, a reader, a decoder of each kind):
// the longest time one took and the most memory the program held (every input under 1 MB
// opens or is refused within the goals).
// `fragmented_open_s` and `fragmented_vs_plain`: a movie of 100,000 fragments (1,000 s, 160 × 96,
// made with the `ffmpeg` program once per run) opened as the editor opens a recording (its
// facts, then a decoder that goes to the middle and gives a picture), beside the same movie
// rewritten plainly (one index at its start): the fragmented one's time over the plain one's, and
// `openings`, how many times the demuxer read the fragmented movie's headers in it;
// `settled_open_s` and `settled_openings`, the same for a recording written well before of which
// nothing was read yet; `known_open_s`, `known_vs_plain` and `known_openings`, the same for a
// recording whose facts were read before (by the library or the project's builder, and the file
// settled); `together_open_s` and `together_openings`, the same for a settled recording opened
// with all the editor's readers at once (its facts, then the fetcher's, the filmstrip's and a
// third decoder each on a thread of its own); `kept_mb`, the memory the demuxer of the fragmented movie holds while it is kept for
// the next reader; `walk_ms`, the media layer's own walk over its boxes, which each file as it
// stands is walked by once.
// `fragmented_replay_s` and `replay_vs_plain`: every picture of the same two movies decoded from
// the start, as the preview plays one through; `replay_openings`, the demuxer's readings of the
// fragmented one's headers in it; `together_replay_s` and `together_replay_openings`, the
// fragmented one played through while the filmstrip makes 40 pictures of it beside.
// Measured (load 13–17): together_open_s 0.256 s with 3 readings of the headers (each reader
// opened its own) → 0.145 s with 1; together_replay_s 1.96 → 1.98 s.
#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/movie_boxes.h"
#include "media/movie_facts.h"
#include "media/movie_reader.h"
#include "media/track_decoder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// A movie of 45 grey pictures of 32 × 32 at 30 a second, in fragments of a second, as the
// recorder writes one; false when it cannot be written.
bool writeSmallMovie(const QString& path)
{
    media::VideoEncoding encoding;
    encoding.width = 32;
    encoding.height = 32;
    encoding.bitRate = 32 * 32 * 26;
    encoding.keyIntervalSeconds = 1;
    QString error;
    const std::unique_ptr<media::FragmentedMovie> movie =
        media::FragmentedMovie::createVideo(path, encoding, &error);
    if (!movie)
        return false;
    for (int i = 0; i < 45; ++i) {
        media::FramePtr picture = media::makeVideoFrame(32, 32, AV_PIX_FMT_BGRA);
        for (int y = 0; y < 32; ++y)
            std::fill_n(picture->data[0] + qsizetype(y) * picture->linesize[0], 32 * 4,
                        quint8(40 + i));
        if (!movie->writePicture(*picture, qint64(i) * media::nanoScale / 30, &error))
            return false;
    }
    return movie->finish(qint64(45) * media::nanoScale / 30, &error);
}

// As the movie reader's fuzz target reads a file.
void openAsTheFuzzTargetDoes(const QString& path)
{
    QString why;
    media::movieFacts(path, &why);
    media::firstPicture(path, 0, &why);
    media::MovieReader reader(path);
    if (!reader.isOpen())
        return;
    int pictures = 0;
    reader.readPictures([&](media::DecodedPicture&&) { return ++pictures < 64; });
    for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        media::TrackDecoder decoder(path, type);
        if (!decoder.isOpen())
            continue;
        decoder.seek(decoder.duration() / 2);
        for (int i = 0; i < 16 && decoder.next(nullptr); ++i) {
        }
    }
}

// The heads of the fragments' runs in a movie's bytes.
std::vector<qint64> runsOf(const QByteArray& bytes)
{
    std::vector<qint64> runs;
    auto big = [&](qint64 at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(bytes[at + i]);
        return qint64(v);
    };
    const std::function<void(qint64, qint64)> walk = [&](qint64 from, qint64 to) {
        for (qint64 at = from; to - at >= 8;) {
            const qint64 length = big(at);
            if (length < 8 || length > to - at)
                return;
            const QByteArray type = bytes.mid(at + 4, 4);
            if (type == "trun")
                runs.push_back(at);
            if (type == "moof" || type == "traf")
                walk(at + 8, at + length);
            at += length;
        }
    };
    walk(0, bytes.size());
    return runs;
}

void BM_HostileMovies(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString honest = QDir(folder.path()).filePath("honest.mov");
    if (!writeSmallMovie(honest)) {
        state.SkipWithError("no movie");
        return;
    }
    const QByteArray bytes = readAll(honest);
    QStringList inputs;
    int made = 0;
    for (const qint64 run : runsOf(bytes))
        for (const quint32 count : {10'000'000u, 50'000'000u, 84'000'000u})
            for (const bool listed : {true, false}) {
                QByteArray patched = bytes;
                for (int i = 0; i < 4; ++i)
                    patched[run + 12 + i] = char(quint8(count >> (24 - 8 * i)));
                if (!listed)
                    for (int i = 0; i < 4; ++i)
                        patched[run + 8 + i] = char(i == 3 ? 1 : 0);
                inputs
                    << QDir(folder.path()).filePath(QStringLiteral("claiming-%1.mov").arg(made++));
                writeAll(inputs.last(), patched);
            }
    const QDir reproducers(QStringLiteral(TAVELIN_SOURCE_DIR "/fuzz/reproducers/movie_reader"));
    for (const QString& name : reproducers.entryList(QDir::Files))
        inputs << reproducers.filePath(name);
    double longest = 0;
    for (auto _ : state)
        for (const QString& input : inputs)
            longest = std::max(longest, secondsOf([&] { openAsTheFuzzTargetDoes(input); }));
    state.counters["inputs"] = double(inputs.size());
    state.counters["hostile_open_ms"] = longest * 1000;
    state.counters["hostile_peak_mb"] = peakMegabytes();
}
// goal: BM_HostileMovies hostile_open_ms <= 2000
// goal: BM_HostileMovies hostile_peak_mb <= 256
BENCHMARK(BM_HostileMovies)->Unit(benchmark::kMillisecond)->Iterations(1);

// The `ffmpeg` program's output of `arguments`; false when it is missing or fails.
bool ffmpeg(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"),
                                       QStringLiteral("error")} +
                               arguments);
    return process.waitForFinished(600'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The editor's opening of a recording: its facts, then the fetcher's decoder going to the
// middle for a picture.
void openAsTheEditorDoes(const QString& path)
{
    QString why;
    const std::optional<media::MovieFacts> facts = media::movieFacts(path, &why);
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    if (!facts || !decoder.isOpen())
        return;
    decoder.seek(facts->duration / 2);
    benchmark::DoNotOptimize(decoder.next(nullptr));
}

// Every picture of the movie from its start, as the preview plays it through.
void replay(const QString& path)
{
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    while (decoder.isOpen() && decoder.next(nullptr)) {
    }
}

// The pictures the editor's filmstrip makes: one every `length / count` seconds, each after a
// seek, on a decoder of its own.
void filmstrip(const QString& path, double length, int count)
{
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    for (int i = 0; decoder.isOpen() && i < count; ++i) {
        decoder.seek(length * i / count);
        benchmark::DoNotOptimize(decoder.next(nullptr));
    }
}

// The editor's opening of a project as a user opens one: the recording's facts, then its readers
// at once, each on a thread of its own: the preview's fetcher going to the middle for a picture,
// the filmstrip's pictures, and a third reading from the start (as the sound mixer does).
void openWithAllTheEditorsReaders(const QString& path)
{
    QString why;
    const std::optional<media::MovieFacts> facts = media::movieFacts(path, &why);
    if (!facts)
        return;
    std::thread fetcher([&] {
        media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, media::TrackDecoder::Threading::frames);
        if (decoder.isOpen() && decoder.seek(facts->duration / 2))
            benchmark::DoNotOptimize(decoder.next(nullptr));
    });
    std::thread strip([&] { filmstrip(path, facts->duration, 20); });
    std::thread mixer([&] {
        media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
        for (int i = 0; decoder.isOpen() && i < 100; ++i)
            benchmark::DoNotOptimize(decoder.next(nullptr));
    });
    fetcher.join();
    strip.join();
    mixer.join();
}

// The movie of 100,000 fragments and its plain copy, made once per run; none (the benchmark
// skipped) when the `ffmpeg` program is missing or fails.
struct FragmentedMovies {
    QTemporaryDir folder;
    QString fragmented = QDir(folder.path()).filePath("fragments.mov");
    QString plain = QDir(folder.path()).filePath("plain.mov");
};

const FragmentedMovies* fragmentedMovies(benchmark::State& state)
{
    static const std::unique_ptr<FragmentedMovies> made = [] {
        auto movies = std::make_unique<FragmentedMovies>();
        if (!ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x96:rate=100", "-t", "1000", "-c:v",
                     "libx264", "-preset", "ultrafast", "-g", "100", "-pix_fmt", "yuv420p", "-movflags",
                     "+frag_every_frame+empty_moov+default_base_moof", movies->fragmented}) ||
            !ffmpeg({"-i", movies->fragmented, "-c", "copy", "-movflags", "+faststart", movies->plain}))
            movies.reset();
        return movies;
    }();
    if (!made)
        state.SkipWithError("the ffmpeg program is missing or failed");
    return made.get();
}

void BM_FragmentIndex(benchmark::State& state)
{
    const FragmentedMovies* movies = fragmentedMovies(state);
    if (!movies)
        return;
    double fragmentedTime = 0;
    double plainTime = 0;
    qint64 coldOpenings = 0;
    int copies = 0;
    const QString settled = movies->folder.filePath(QStringLiteral("settled.mov"));
    const QString together = movies->folder.filePath(QStringLiteral("together.mov"));
    QFile::copy(movies->fragmented, settled);
    for (auto _ : state) {
        // A recording the editor opens first (a copy just made): nothing of it was read before.
        state.PauseTiming();
        const QString fragmented = movies->folder.filePath(QStringLiteral("cold-%1.mov").arg(copies));
        const QString plain = movies->folder.filePath(QStringLiteral("cold-plain-%1.mov").arg(copies++));
        QFile::copy(movies->fragmented, fragmented);
        QFile::copy(movies->plain, plain);
        state.ResumeTiming();
        const qint64 before = media::movieOpenings();
        fragmentedTime += secondsOf([&] { openAsTheEditorDoes(fragmented); });
        coldOpenings += media::movieOpenings() - before;
        plainTime += secondsOf([&] { openAsTheEditorDoes(plain); });
        QFile::remove(fragmented);
        QFile::remove(plain);
    }
    // One written well before (it settled), of which nothing was read since the program began.
    auto settle = [](const QString& path) {
        while (!media::FileIdentity::of(path)->settledBefore(QDateTime::currentMSecsSinceEpoch()))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    settle(settled);
    const qint64 settledBefore = media::movieOpenings();
    state.counters["settled_open_s"] = secondsOf([&] { openAsTheEditorDoes(settled); });
    state.counters["settled_openings"] = double(media::movieOpenings() - settledBefore);
    QFile::remove(settled);
    // The same with all the editor's readers at once, as a project is opened.
    QFile::copy(movies->fragmented, together);
    settle(together);
    const qint64 togetherBefore = media::movieOpenings();
    state.counters["together_open_s"] = secondsOf([&] { openWithAllTheEditorsReaders(together); });
    state.counters["together_openings"] = double(media::movieOpenings() - togetherBefore);
    QFile::remove(together);
    // One whose facts the library or the project's builder read before; the memory its demuxer
    // holds while it is kept for the editor's decoders.
    settle(movies->fragmented);
    QString why;
    const size_t heldBefore = mallinfo2().uordblks;
    media::movieFacts(movies->fragmented, &why);
    state.counters["kept_mb"] = (double(mallinfo2().uordblks) - double(heldBefore)) / (1 << 20);
    const qint64 known = media::movieOpenings();
    double knownTime = 0;
    const int knownRuns = 3;
    for (int i = 0; i < knownRuns; ++i)
        knownTime += secondsOf([&] { openAsTheEditorDoes(movies->fragmented); });
    const double knownOpenings = double(media::movieOpenings() - known) / knownRuns;
    // The media layer's own walk over the fragments' boxes, which an opening makes once.
    const double walk = secondsOf([&] {
        QFile file(movies->fragmented);
        if (file.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(media::walkMovieBoxes(file).wholeEnd);
    });
    state.counters["walk_ms"] = walk * 1000;
    const double runs = double(state.iterations());
    state.counters["fragmented_open_s"] = fragmentedTime / runs;
    state.counters["plain_open_s"] = plainTime / runs;
    state.counters["fragmented_vs_plain"] = fragmentedTime / plainTime;
    state.counters["openings"] = double(coldOpenings) / runs;
    state.counters["known_open_s"] = knownTime / knownRuns;
    state.counters["known_vs_plain"] = (knownTime / knownRuns) / (plainTime / runs);
    state.counters["known_openings"] = knownOpenings;
}
BENCHMARK(BM_FragmentIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FragmentReplay(benchmark::State& state)
{
    const FragmentedMovies* movies = fragmentedMovies(state);
    if (!movies)
        return;
    double fragmentedTime = 0;
    double plainTime = 0;
    qint64 openings = 0;
    for (auto _ : state) {
        const qint64 before = media::movieOpenings();
        fragmentedTime += secondsOf([&] { replay(movies->fragmented); });
        openings += media::movieOpenings() - before;
        plainTime += secondsOf([&] { replay(movies->plain); });
    }
    // The preview playing it through while the filmstrip makes its pictures beside it.
    const qint64 togetherBefore = media::movieOpenings();
    state.counters["together_replay_s"] = secondsOf([&] {
        std::thread strip([&] { filmstrip(movies->fragmented, 1000, 40); });
        replay(movies->fragmented);
        strip.join();
    });
    state.counters["together_replay_openings"] = double(media::movieOpenings() - togetherBefore);
    const double runs = double(state.iterations());
    state.counters["fragmented_replay_s"] = fragmentedTime / runs;
    state.counters["plain_replay_s"] = plainTime / runs;
    state.counters["replay_vs_plain"] = fragmentedTime / plainTime;
    state.counters["replay_openings"] = double(openings) / runs;
}
BENCHMARK(BM_FragmentReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
