/*
 * Passes camera pictures one at a time to the backend's segment() on a serial queue and keeps the
 * newest mask. offer() claims busy_ before queueing and the queued work clears it, so at most one
 * picture waits or runs. All state is shared under lock_, which is not held while segmenting or
 * reporting.
 */
#include "platform/person_segmenter.h"

#include "platform/serial_queue.h"

namespace platform {

PersonSegmenter::PersonSegmenter()
    : queue_(std::make_unique<SerialQueue>(QStringLiteral("Tavelin.Recording.Camera.Mask")))
{}

PersonSegmenter::~PersonSegmenter()
{
    // The backend's segment() is already gone here, so its destructor must have called
    // finishWork(); resetting the empty queue_ again does nothing.
    finishWork();
}

void PersonSegmenter::finishWork()
{
    queue_.reset();
}

void PersonSegmenter::offer(const CameraFrame& frame)
{
    {
        std::lock_guard guard(lock_);
        if (!wanted_ || busy_ || !queue_)
            return;
        busy_ = true;
    }
    // The picture's bytes are shared, not copied, until the work has run.
    queue_->async([this, frame] {
        QString failure;
        const std::optional<QImage> mask = segment(frame, &failure);
        FailureReport report;
        {
            std::lock_guard guard(lock_);
            // wanted_ is read again because setWanted(false) may have come during segmentation;
            // storing then would bring back a dropped mask.
            if (wanted_ && mask && !mask->isNull())
                latest_ = *mask;
            ++segmented_;
            busy_ = false;
            if (!mask && !failure.isEmpty())
                report = report_;
        }
        // Called without lock_, so the report may call setWanted() or latestMask() without
        // deadlock.
        if (report)
            report(failure);
    });
}

void PersonSegmenter::setWanted(bool wanted)
{
    std::lock_guard guard(lock_);
    wanted_ = wanted;
    if (!wanted)
        latest_ = QImage();
}

void PersonSegmenter::setFailureReport(FailureReport report)
{
    std::lock_guard guard(lock_);
    report_ = std::move(report);
}

bool PersonSegmenter::wanted() const
{
    std::lock_guard guard(lock_);
    return wanted_;
}

QImage PersonSegmenter::latestMask() const
{
    std::lock_guard guard(lock_);
    return latest_;
}

quint64 PersonSegmenter::segmented() const
{
    std::lock_guard guard(lock_);
    return segmented_;
}

} // namespace platform
