// The editor's frame fetcher.
// `fetch_vs_decode`: 30 s of a 1080p30 screen movie read picture after picture through the
// fetcher (decoder on its own thread, pictures made on the asking thread) beside the bare
// libavcodec loop on one thread that reads, decodes and turns every frame into the same BGRA
// picture; `fetch_vs_decode_only` beside the bare loop that only decodes.
// `peak_rss_mb`: 60 s of a 4K screen movie (10 frames per second, key frames every 2 s) read
// through the fetcher at 30 output frames per second, with a seek back every 10 s; the fetcher
// keeps at most queueFrames + cacheFrames + 1 frames of the source, so the peak stays near the
// codec's own reference frames plus 8 frames of 12 MB (YUV) or 32 MB (BGRA) above the program:
// within the goal in all (measured: 324 MB, 112 MB above the 211 MB before the fetcher started).
// The resident size is sampled after every fetch (`rss_before_mb`: before the fetcher starts).
#include "editor/composition/recording_frame_fetcher.h"
#include "media/colour_converter.h"
#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/media_time.h"
#include "media/track_decoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <unistd.h>

namespace {

// A picture with moving blocks, so the coder has something to code in every frame.
media::FramePtr fetchBenchPicture(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 50, 70));
    QPainter painter(&image);
    for (int i = 0; i < 24; ++i) {
        const int x = (i * 157 + index * 13) % width;
        const int y = (i * 89 + index * 7) % height;
        painter.fillRect(x, y, width / 12, height / 12, QColor::fromHsv((i * 15 + index) % 360, 160, 220));
    }
    painter.end();
    return media::frameOfImage(image);
}

QString fetchBenchMovie(const QTemporaryDir& folder, const char* name, int width, int height, int fps, int seconds,
                        QString* error)
{
    const QString path = QDir(folder.path()).filePath(QString::fromUtf8(name));
    if (QFileInfo::exists(path))
        return path;
    media::VideoEncoding encoding;
    encoding.width = width;
    encoding.height = height;
    encoding.fps = fps;
    encoding.bitRate = qint64(width) * height * 2;
    auto movie = media::FragmentedMovie::createVideo(path, encoding, error);
    if (!movie) {
        *error = path + QStringLiteral(": ") + *error;
        return {};
    }
    for (int i = 0; i < fps * seconds; ++i)
        if (!movie->writePicture(*fetchBenchPicture(width, height, i), qint64(i) * media::nanoScale / fps, error)) {
            *error = QStringLiteral("picture %1: %2").arg(i).arg(*error);
            return {};
        }
    return movie->finish(qint64(seconds) * media::nanoScale, error) ? path : QString();
}

const QTemporaryDir& fetchBenchFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

// Every frame of the movie decoded on this thread, and turned into BGRA when asked.
int bareDecodeLoop(const QString& path, bool pictures)
{
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_VIDEO);
    std::optional<media::ColourConverter> converter;
    int frames = 0;
    while (media::FramePtr frame = decoder.next(nullptr)) {
        if (pictures) {
            if (!converter)
                converter.emplace(frame->width, frame->height, AV_PIX_FMT_BGRA);
            media::FramePtr bgra = converter->convert(*frame);
            benchmark::DoNotOptimize(bgra->data[0]);
        }
        ++frames;
    }
    return frames;
}

void BM_FetchBesideDecode(benchmark::State& state)
{
    QString error;
    const QString path = fetchBenchMovie(fetchBenchFolder(), "screen-1080p.mov", 1920, 1080, 30, 30, &error);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration fetch{};
    Clock::duration bare{};
    Clock::duration decodeOnly{};
    int fetched = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            RecordingFrameFetcher fetcher(path);
            fetched = 0;
            for (int i = 0; i < 900; ++i) {
                const std::optional<QImage> picture = fetcher.picture(i / 30.0);
                if (picture)
                    ++fetched;
                benchmark::DoNotOptimize(picture);
            }
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareDecodeLoop(path, true));
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(bareDecodeLoop(path, false));
        const auto t3 = Clock::now();
        fetch += t1 - t0;
        bare += t2 - t1;
        decodeOnly += t3 - t2;
    }
    state.counters["fetched"] = fetched;
    state.counters["fetch_fps"] = 900.0 * double(state.iterations()) / std::chrono::duration<double>(fetch).count();
    state.counters["fetch_vs_decode"] = double(bare.count()) / double(fetch.count());
    state.counters["fetch_vs_decode_only"] = double(decodeOnly.count()) / double(fetch.count());
}
// goal: BM_FetchBesideDecode fetch_vs_decode >= 0.9
BENCHMARK(BM_FetchBesideDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fetch4KMinute(benchmark::State& state)
{
    QString error;
    const QString path = fetchBenchMovie(fetchBenchFolder(), "screen-4k.mov", 3840, 2160, 10, 60, &error);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Making the movie takes more memory than reading it, so the process's own peak would only
    // tell the encoder's: what the encoder freed is given back first, and the resident size is
    // sampled after every fetch.
    media::returnFreedMemory();
    auto residentMb = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0.0;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
    };
    const double before = residentMb();
    double peak = before;
    int fetched = 0;
    for (auto _ : state) {
        RecordingFrameFetcher fetcher(path);
        for (int i = 0; i < 60 * 30; ++i) {
            // Every tenth second goes back two seconds first, as a scrub would.
            if (i % 300 == 299)
                benchmark::DoNotOptimize(fetcher.picture(i / 30.0 - 2));
            if (fetcher.picture(i / 30.0))
                ++fetched;
            peak = std::max(peak, residentMb());
        }
    }
    state.counters["fetched"] = fetched;
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peak;
}
// goal: BM_Fetch4KMinute peak_rss_mb <= 400
BENCHMARK(BM_Fetch4KMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
