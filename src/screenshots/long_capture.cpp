#include "screenshots/long_capture.h"

#include "screenshots/scroll_stitcher.h"

#include <QCoreApplication>

namespace {

constexpr double pointerSettle = 0.2;
constexpr double scrollSettle = 0.35;

QString longCaptureText(const char* source)
{
    return QCoreApplication::translate("LongCapture", source);
}

} // namespace

LongCapture::LongCapture(Context context, platform::Scheduler& scheduler)
    : context_(std::move(context)), scheduler_(scheduler)
{
}

LongCapture::~LongCapture()
{
    if (wait_ != platform::TimerId::none)
        scheduler_.cancel(wait_);
}

int LongCapture::linesPerStep(double height)
{
    const auto amount = qint32(height / 40);
    return amount >= 4 ? amount : 3;
}

void LongCapture::run(const QRectF& area)
{
    if (running_)
        return;
    running_ = true;
    stopRequested_ = false;
    area_ = area;
    steps_ = 0;
    stalled_ = false;
    context_.toast(longCaptureText("Scrolling screenshot… Press Esc to stop"));
    context_.movePointer(area.center());
    wait_ = scheduler_.after(platform::seconds(pointerSettle), [this] { first(); });
}

void LongCapture::first()
{
    wait_ = platform::TimerId::none;
    const std::optional<QImage> frame = context_.grabArea(area_);
    if (frame)
        stitcher_ = ScrollStitcher::make(*frame, maxRows, context_.maxBytes);
    if (!stitcher_) {
        cleanUp();
        return;
    }
    scrollStep();
}

void LongCapture::scrollStep()
{
    if (stopRequested_) {
        finish();
        return;
    }
    context_.scrollDown(area_.center(), linesPerStep(area_.height()));
    wait_ = scheduler_.after(platform::seconds(scrollSettle), [this] { grabStep(); });
}

void LongCapture::grabStep()
{
    wait_ = platform::TimerId::none;
    const std::optional<QImage> frame = context_.grabArea(area_);
    if (!frame || frame->isNull()) {
        finish();
        return;
    }
    stitcher_->add(*frame);
    if (stitcher_->limitReached()) { // the rows or bytes a picture may hold
        context_.toast(longCaptureText("Scrolling screenshot stopped at its largest size"));
        finish();
        return;
    }
    const bool still = stitcher_->lastShift() == 0;
    if (stalled_ && still) {
        finish();
        return;
    }
    ++steps_;
    stalled_ = still;
    if (steps_ >= largestStepCount) {
        finish();
        return;
    }
    scrollStep();
}

void LongCapture::finish()
{
    const QImage picture = stitcher_ ? stitcher_->image() : QImage();
    cleanUp();
    if (!picture.isNull())
        context_.deliver(picture);
}

void LongCapture::cleanUp()
{
    stitcher_.reset();
    running_ = false;
}
