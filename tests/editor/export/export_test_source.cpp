#include "editor/export/export_test_source.h"

#include "media/test_media.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

struct CountedPicture {
    uchar* data = nullptr;
    std::shared_ptr<ExportTestSource::Watch> watch;
};

void releaseCountedPicture(void* info)
{
    auto* picture = static_cast<CountedPicture*>(info);
    picture->watch->live.fetch_sub(1);
    delete[] picture->data;
    delete picture;
}

// Counts a read when it returns, whichever way, and the reads under way meanwhile.
struct FinishedRead {
    FinishedRead(std::atomic<int>& count, std::atomic<int>& reading) : count(count), reading(reading)
    {
        reading.fetch_add(1);
    }
    ~FinishedRead()
    {
        count.fetch_add(1);
        reading.fetch_sub(1);
    }
    std::atomic<int>& count;
    std::atomic<int>& reading;
};

} // namespace

ExportTestSource::ExportTestSource(QSize size, ExportTestFaults faults) : size_(size), faults_(faults) {}

QImage ExportTestSource::frame(double time, QString* error)
{
    watch->requests.fetch_add(1);
    const FinishedRead finished(watch->finishedReads, watch->reading);
    if (faults_.stallFrom >= 0 && time >= faults_.stallFrom) {
        watch->stalled.store(true);
        std::unique_lock lock(lock_);
        woken_.wait(lock, [&] { return watch->cancelled.load(); });
    }
    if (faults_.slowFrom >= 0 && time >= faults_.slowFrom) {
        std::unique_lock lock(lock_);
        woken_.wait(lock, [&] { return watch->cancelled.load(); });
    }
    if (watch->cancelled.load()) {
        *error = QStringLiteral("cancelled");
        return {};
    }
    if (faults_.failFrom >= 0 && time >= faults_.failFrom) {
        *error = QStringLiteral("“screen.mov” ends at %1 s").arg(faults_.failFrom);
        return {};
    }
    const media::FramePtr painted = test_media::paintedPicture(size_.width(), size_.height(), int(std::lround(time * 30)));
    const QImage image = media::imageOfFrame(*painted).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Counted while it lives, so a test sees how many pictures the export holds at once.
    auto* data = new uchar[std::size_t(image.sizeInBytes())];
    std::memcpy(data, image.constBits(), std::size_t(image.sizeInBytes()));
    const int live = watch->live.fetch_add(1) + 1;
    int most = watch->mostLive.load();
    while (live > most && !watch->mostLive.compare_exchange_weak(most, live)) {
    }
    QImage counted(data, image.width(), image.height(), image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied,
                   releaseCountedPicture, new CountedPicture{data, watch});
    if (faults_.transparentCorners) {
        QPainter painter(&counted);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(0, size_.height() - 8, 8, 8), Qt::transparent);
    }
    return counted;
}

bool ExportTestSource::sound(double start, int frames, float* into, QString* error)
{
    const FinishedRead finished(watch->finishedReads, watch->reading);
    if (watch->cancelled.load()) {
        *error = QStringLiteral("cancelled");
        return false;
    }
    const qint64 first = qint64(std::llround(start * 48000));
    for (int i = 0; i < frames; ++i) {
        const float value = float(0.25 * std::sin(2 * M_PI * 440.0 * double(first + i) / 48000.0));
        into[2 * i] = value;
        into[2 * i + 1] = value;
    }
    return true;
}

void ExportTestSource::cancel()
{
    const std::lock_guard guard(lock_);
    watch->cancelled.store(true);
    woken_.notify_all();
}

RecordingExportSourceMaker exportTestSource(ExportTestFaults faults,
                                            std::shared_ptr<std::shared_ptr<ExportTestSource::Watch>> watch)
{
    return [faults, watch](QSize size, int, QString*) -> std::unique_ptr<RecordingExportSource> {
        auto source = std::make_unique<ExportTestSource>(size.isEmpty() ? QSize(2, 2) : size, faults);
        if (watch)
            *watch = source->watch;
        return source;
    };
}
