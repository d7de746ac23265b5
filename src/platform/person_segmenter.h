#pragma once

#include "platform/cameras.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class SerialQueue;

// Masks the person in the live camera picture, one picture at a time on a queue of its own,
// keeping only the newest mask: a one-channel picture (Grayscale8, any size: readers stretch it
// over the camera picture) in which the person is white. The camera's thread offers every
// picture; one offered while a mask is in work, or while nobody wants masks, is not segmented,
// so the masks come as fast as the segmentation runs and never hold a picture back. A picture
// that gives no mask keeps the older one.
class PersonSegmenter {
public:
    PersonSegmenter();
    virtual ~PersonSegmenter();
    PersonSegmenter(const PersonSegmenter&) = delete;
    PersonSegmenter& operator=(const PersonSegmenter&) = delete;

    // From the camera's thread; returns at once.
    void offer(const CameraFrame& frame);
    // Switching it off drops the newest mask, so none is used stale when masks are wanted again.
    void setWanted(bool wanted);
    bool wanted() const;
    // The newest mask; null when there is none.
    QImage latestMask() const;
    // Pictures segmented so far, with a mask or without (for measuring its pace).
    quint64 segmented() const;
    // Told, on the segmenter's queue, what went wrong each time an offered picture's
    // segmentation failed (rather than found no person).
    using FailureReport = std::function<void(const QString& failure)>;
    void setFailureReport(FailureReport report);

    // A segmenter of the same kind with a state of its own, for pictures that are not the live
    // camera's (a recorded camera track); none where the kind has no such form.
    virtual std::unique_ptr<PersonSegmenter> another() const { return nullptr; }
    // The mask of one picture of a sequence (any QImage format), `seconds` being its time in that
    // sequence, worked out at once on the caller's thread; none when it cannot tell. Meant for a
    // segmenter made by `another`, used from one thread at a time and never offered frames. A
    // segmentation that failed (rather than found no person) is described in `failure`.
    std::optional<QImage> maskOf(const QImage& picture, double seconds, QString* failure = nullptr)
    {
        return segmentPicture(picture, seconds, failure);
    }

protected:
    // `maskOf`'s work; none by default.
    virtual std::optional<QImage> segmentPicture(const QImage& picture, double seconds, QString* failure)
    {
        (void)picture;
        (void)seconds;
        (void)failure;
        return std::nullopt;
    }

    // The mask of one picture, on the segmenter's queue; none when it cannot tell, with
    // `failure` describing a segmentation that failed.
    virtual std::optional<QImage> segment(const CameraFrame& frame, QString* failure) = 0;
    // Lets the queued work run and stops the queue; a backend's destructor calls it first.
    void finishWork();

private:
    mutable std::mutex lock_; // guards wanted_, busy_, latest_, segmented_, report_
    bool wanted_ = false;
    bool busy_ = false;
    QImage latest_;
    quint64 segmented_ = 0;
    FailureReport report_;
    std::unique_ptr<SerialQueue> queue_;
};

} // namespace platform
