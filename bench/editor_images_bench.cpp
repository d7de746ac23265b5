// The image overlays' memory: ten 4000 × 3000 photos (JPEG, camera-like detail) added to a
// project one after another as the editor adds them — each read into the package, drawn at the
// size an overlay takes on a 1080p frame (a third of its width) and shown as a timeline
// thumbnail. `peak_rise_mb`: the process's highest resident size over the ten beside its size
// before the first (the high-water mark is reset first). `rss_after_mb` beside it.
#include "editor/tracks/images/recording_image_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// The process's resident and highest resident size, megabytes.
qint64 statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

bool resetHighWater()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A photo-like picture: gradients under fine noise, so it does not compress to nothing.
void writePhoto(const QString& path, int seed)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient across(0, 0, 4000, 3000);
    across.setColorAt(0, QColor::fromHsv((seed * 40) % 360, 160, 220));
    across.setColorAt(1, QColor::fromHsv((seed * 40 + 120) % 360, 200, 90));
    painter.fillRect(picture.rect(), across);
    painter.end();
    quint32 state = 2463534242u + quint32(seed);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int n = int(state & 31) - 16;
            const QRgb p = row[x];
            row[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                          std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(picture);
}

void BM_ImagesPeak(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Bench.tavelincapture"));
    QDir().mkpath(package);
    QStringList photos;
    for (int i = 0; i < 10; ++i) {
        photos << folder.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        writePhoto(photos.back(), i);
    }
    for (auto _ : state) {
        const qint64 before = statusMegabytes("VmRSS:");
        if (!resetHighWater()) {
            state.SkipWithError("the high-water mark cannot be reset");
            return;
        }
        for (const QString& photo : photos) {
            QString why;
            const std::optional<RecordingImageFiles::Stored> stored = RecordingImageFiles::add(photo, package, &why);
            if (!stored) {
                state.SkipWithError(qPrintable(why));
                return;
            }
            benchmark::DoNotOptimize(RecordingImagePictures::picture(package, stored->file, 640));
            benchmark::DoNotOptimize(RecordingImageThumbnails::image(package, stored->file));
        }
        state.counters["peak_rise_mb"] = double(statusMegabytes("VmHWM:") - before);
        state.counters["rss_after_mb"] = double(statusMegabytes("VmRSS:"));
        state.counters["rss_before_mb"] = double(before);
    }
}
// goal: images_peak peak_rise_mb <= 400
BENCHMARK(BM_ImagesPeak)->Name("images_peak")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
