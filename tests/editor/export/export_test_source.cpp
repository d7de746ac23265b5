/*
 * Stands in for the source an export reads from, making numbered pictures and a steady tone by
 * calculation. Reads can be made to wait or fail from a chosen time on. Counters and flags live in
 * a shared watch, through which a test follows the reads from outside and lets them go on. Waiting
 * reads sleep on the watch's one condition, and cancelling ends every such wait.
 */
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

// Runs when the last copy of the image goes, which may be after the source is gone; the picture's
// own share of the watch keeps the counter alive until then.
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
        // Finished goes up before reading goes down, so whoever sees no read under way also finds
        // this one counted.
        count.fetch_add(1);
        reading.fetch_sub(1);
    }
    std::atomic<int>& count;
    std::atomic<int>& reading;
};

} // namespace

void ExportTestSource::Watch::release()
{
    // Changing the flag under the lock keeps a reader from missing the wake-up between its check
    // and its sleep.
    const std::lock_guard guard(lock);
    released = true;
    woken.notify_all();
}

ExportTestSource::ExportTestSource(QSize size, ExportTestFaults faults) : size_(size), faults_(faults) {}

void ExportTestSource::wait(double time)
{
    // Counted while waiting, under the lock that ends the wait.
    const auto waitIn = [&](std::atomic<int>& waiting, const auto& over) {
        std::unique_lock lock(watch->lock);
        waiting.fetch_add(1);
        watch->woken.wait(lock, over);
        waiting.fetch_sub(1);
    };
    // A negative time turns a fault off. With holdFrom at 1, a read at 0.9 passes and one at 1.0
    // waits. A read subject to both faults is held first, then stalled, and release() ends only
    // the hold.
    if (faults_.holdFrom >= 0 && time >= faults_.holdFrom)
        waitIn(watch->held, [&] { return watch->released || watch->cancelled.load(); });
    if (faults_.stallFrom >= 0 && time >= faults_.stallFrom)
        waitIn(watch->stalled, [&] { return watch->cancelled.load(); });
}

QImage ExportTestSource::frame(double time, QString* error)
{
    watch->requests.fetch_add(1);
    const FinishedRead finished(watch->finishedReads, watch->reading);
    wait(time);
    if (faults_.slowFrom >= 0 && time >= faults_.slowFrom) {
        std::unique_lock lock(watch->lock);
        watch->woken.wait(lock, [&] { return watch->cancelled.load(); });
    }
    // Checked before the failure below, so a cancelled read reports the cancelling even past
    // failFrom.
    if (watch->cancelled.load()) {
        *error = QStringLiteral("cancelled");
        return {};
    }
    if (faults_.failFrom >= 0 && time >= faults_.failFrom) {
        *error = QStringLiteral("“screen.mov” ends at %1 s").arg(faults_.failFrom);
        return {};
    }
    // Picture number at 30 a second: 0.5 s gives 15, and rounding keeps a time slightly under that
    // on the same number.
    const media::FramePtr painted = test_media::paintedPicture(size_.width(), size_.height(), int(std::lround(time * 30)));
    const QImage image = media::imageOfFrame(*painted).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Counted while it lives, so a test sees how many pictures the export holds at once.
    auto* data = new uchar[std::size_t(image.sizeInBytes())];
    std::memcpy(data, image.constBits(), std::size_t(image.sizeInBytes()));
    const int live = watch->live.fetch_add(1) + 1;
    int most = watch->mostLive.load();
    // Raises the maximum without a lock. With live at 3 and most at 2, if another thread stores 4
    // first, the exchange fails, most becomes 4 and the loop ends.
    while (live > most && !watch->mostLive.compare_exchange_weak(most, live)) {
    }
    QImage counted(data, image.width(), image.height(), image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied,
                   releaseCountedPicture, new CountedPicture{data, watch});
    if (faults_.transparentCorners) {
        QPainter painter(&counted);
        // Clear mode erases the pixels; painting transparent over them normally would change
        // nothing. Only the bottom left block is erased.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(0, size_.height() - 8, 8, 8), Qt::transparent);
    }
    return counted;
}

bool ExportTestSource::sound(double start, int frames, float* into, QString* error)
{
    const FinishedRead finished(watch->finishedReads, watch->reading);
    wait(start);
    if (watch->cancelled.load()) {
        *error = QStringLiteral("cancelled");
        return false;
    }
    // The phase follows the absolute frame, so consecutive blocks join without a jump: a start of
    // 0.5 s begins at frame 24000. The buffer must hold two floats per frame.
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
    const std::lock_guard guard(watch->lock);
    watch->cancelled.store(true);
    watch->woken.notify_all();
}

RecordingExportSourceMaker exportTestSource(ExportTestFaults faults,
                                            std::shared_ptr<std::shared_ptr<ExportTestSource::Watch>> watch)
{
    return [faults, watch](QSize size, int, QString*) -> std::unique_ptr<RecordingExportSource> {
        auto source = std::make_unique<ExportTestSource>(size.isEmpty() ? QSize(2, 2) : size, faults);
        // The watch exists only once a source is made, so the caller passes a place to receive it;
        // each new source replaces the last one's.
        if (watch)
            *watch = source->watch;
        return source;
    };
}
