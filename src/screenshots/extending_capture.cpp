/*
 * Runs a grab-and-stitch loop on a worker thread and reports to the main thread through queued
 * calls. Once the loop runs, only it touches the stitcher, while `offset_` and `lost_` are written
 * on the main thread alone, so neither needs the lock. The mutex guards just the two requests that
 * cross over, `stopping_` and `ending_`, and the condition variable cuts the loop's pause short
 * when one is made.
 */
#include "screenshots/extending_capture.h"

#include "screenshots/capture.h"
#include "screenshots/scroll_stitcher.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

ExtendingCapture::Context ExtendingCapture::platformContext()
{
    Context context;
    context.grab = [](const QRectF& area) { return Capture::rect(area, false); };
    return context;
}

std::shared_ptr<ExtendingCapture> ExtendingCapture::make(const QImage& frozen,
                                                         const QRectF& screenFrame, double left,
                                                         double right, Context context)
{
    if (frozen.isNull() || screenFrame.width() <= 0 || !context.grab)
        return nullptr;
    // Pixels per point: a 2880-pixel picture of a 1440-point screen gives 2, so a `left` of 100.3
    // becomes pixel column 201.
    const double scale = frozen.width() / screenFrame.width();
    const int lo = int(std::round(scale * left));
    const int hi = int(std::round(scale * right));
    if (lo >= hi || lo < 0 || hi > frozen.width())
        return nullptr;
    std::unique_ptr<ScrollStitcher> stitcher =
        ScrollStitcher::make(frozen.copy(lo, 0, hi - lo, frozen.height()), maxRows);
    if (!stitcher)
        return nullptr;
    // Worked back from the rounded pixels (201 / 2 = 100.5 points), so the live grabs cover the
    // same pixel columns as the frozen strip.
    const QRectF column(screenFrame.x() + lo / scale, screenFrame.y(), (hi - lo) / scale,
                        screenFrame.height());
    return std::shared_ptr<ExtendingCapture>(
        new ExtendingCapture(std::move(stitcher), column, std::move(context)));
}

ExtendingCapture::ExtendingCapture(std::unique_ptr<ScrollStitcher> stitcher, QRectF column,
                                   Context context)
    : stitcher_(std::move(stitcher)), column_(column), context_(std::move(context))
{}

// Joins the loop, so it must not run on the loop's own thread. The flag is set under the lock so
// that the loop cannot miss it between testing and sleeping.
ExtendingCapture::~ExtendingCapture()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// A pass of 25 ms is followed by a wait of 45 ms; one of 90 ms by none.
std::chrono::milliseconds ExtendingCapture::pause(std::chrono::milliseconds elapsed)
{
    return std::max(std::chrono::milliseconds(0), pacing - elapsed);
}

void ExtendingCapture::start()
{
    if (thread_.joinable())
        return;
    thread_ = std::thread([this] { loop(); });
}

// The first call wins: `ending_` stays set, so the `done` of a later call is dropped unanswered.
// The loop is started here too, so a capture that was never started still answers.
void ExtendingCapture::finish(int anchorRow, int pointerRow,
                              std::function<void(std::optional<QImage>)> done)
{
    {
        const std::lock_guard lock(mutex_);
        if (ending_ || stopping_)
            return;
        ending_ = Ending{anchorRow, pointerRow, std::move(done), shared_from_this()};
    }
    wake_.notify_all();
    start();
}

void ExtendingCapture::loop()
{
    const std::weak_ptr<ExtendingCapture> self = weak_from_this();
    // Only the main thread ends the capture: what keeps it alive here goes there.
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        bool ending = false;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            // Read before the grab, so the last picture is always taken after `finish` was called;
            // a request that comes during a grab is served by the next pass.
            ending = ending_.has_value();
        }
        if (std::optional<QImage> picture = context_.grab(column_);
            picture && !picture->isNull()) {
            stitcher_->add(*picture);
        }
        if (ending) {
            Ending end;
            {
                const std::lock_guard lock(mutex_);
                end = std::move(*ending_);
            }
            // With an offset of 1200, pointer row 500 is stitched row 1700. The smaller row goes
            // first because the drag may end above its anchor.
            const int pointer = end.pointerRow + stitcher_->offset();
            const QImage rows =
                stitcher_->image(std::min(pointer, end.anchorRow), std::max(pointer, end.anchorRow));
            std::optional<QImage> answer;
            if (!rows.isNull())
                answer = rows;
            // The owning pointer travels with the call, so the last reference is not dropped on
            // this thread, where the destructor would join itself.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [keep = std::move(end.keep), done = std::move(end.done), answer]() mutable {
                    if (done)
                        done(std::move(answer));
                    done = {};
                    // Let go here: the call itself may be dropped by this thread afterwards.
                    keep.reset();
                },
                Qt::QueuedConnection);
            return;
        }
        const int offset = stitcher_->offset();
        const bool lost = stitcher_->lost();
        // Holds only a weak pointer: a waiting update neither prolongs the capture nor reaches one
        // that is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, offset, lost] {
                if (const std::shared_ptr<ExtendingCapture> capture = self.lock())
                    capture->publish(offset, lost);
            },
            Qt::QueuedConnection);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - began);
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so a request made during the grab is not kept
        // waiting.
        wake_.wait_for(lock, pause(elapsed), [this] { return stopping_ || ending_.has_value(); });
    }
}

// The loop posts after each ordinary pass; `onChange` runs only when a value differs.
void ExtendingCapture::publish(int offset, bool lost)
{
    if (offset == offset_ && lost == lost_)
        return;
    offset_ = offset;
    lost_ = lost;
    if (onChange)
        onChange();
}
