/*
 * Hands camera pictures to a worker thread as jobs and keeps the latest results. Callers go
 * through `jobOf`, which finds a kept mask, joins a job already queued or running, or queues a new
 * one; `run` takes jobs out, segments them and stores the masks. One mutex guards this state, and
 * one condition variable signals both new work and finished work, so each waiter checks its own
 * condition again.
 */
#include "editor/tracks/camera/recording_camera_masks.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/person_segmenter.h"

#include <algorithm>
#include <cmath>

// The thread is the last member declared and so the last started, as `run` uses the others at
// once.
RecordingCameraMasks::RecordingCameraMasks(Quality quality, Segment segment)
    : quality_(quality), segment_(std::move(segment)), thread_([this] { run(); })
{}

RecordingCameraMasks::~RecordingCameraMasks()
{
    {
        // Set under the lock so the worker cannot miss it between checking and going to sleep. The
        // join then waits out a segmentation that is already running.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::shared_ptr<RecordingCameraMasks> RecordingCameraMasks::fromPlatform(Quality quality)
{
    if (!platform::Platform::isInstalled() || !platform::Platform::current().personSegmenter())
        return nullptr;
    std::shared_ptr<platform::PersonSegmenter> own = platform::Platform::current().personSegmenter()->another();
    if (!own)
        return nullptr;
    return std::make_shared<RecordingCameraMasks>(quality, [own](const QImage& picture, double time, QString* failure) {
        return own->maskOf(picture, time, failure);
    });
}

// The pointer leads into `kept_`, which the worker changes, so it may be used only while the lock
// is held.
const RecordingCameraMasks::Kept* RecordingCameraMasks::kept(qint64 key) const
{
    for (const Kept& entry : kept_)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

const RecordingCameraMasks::Kept* RecordingCameraMasks::nearest(double time) const
{
    const Kept* best = nullptr;
    // Null masks are passed over, and the limit itself is excluded. For time 10.0 with masks at
    // 9.7 and 10.4, the one at 9.7 is chosen; one at 9.5 would not count.
    for (const Kept& entry : kept_)
        if (!entry.mask.isNull() && std::abs(entry.time - time) < standIn &&
            (!best || std::abs(entry.time - time) < std::abs(best->time - time)))
            best = &entry;
    return best;
}

std::shared_ptr<RecordingCameraMasks::Job> RecordingCameraMasks::jobOf(const QImage& picture, double time,
                                                                      const Kept** keptMask)
{
    const qint64 key = picture.cacheKey();
    *keptMask = kept(key);
    if (*keptMask)
        return nullptr;
    std::shared_ptr<Job> job;
    if (working_ && working_->key == key)
        job = working_;
    for (const std::shared_ptr<Job>& waiting : waiting_)
        if (waiting->key == key)
            job = waiting;
    if (!job) {
        job = std::make_shared<Job>(Job{key, picture, time, false, {}});
        if (quality_ == Quality::preview) {
            // Only the newest picture waits to be worked out; those it overtakes are let go.
            for (const std::shared_ptr<Job>& overtaken : waiting_)
                overtaken->done = true;
            waiting_.clear();
        }
        waiting_.push_back(job);
        changed_.notify_all();
    }
    return job;
}

void RecordingCameraMasks::ask(const QImage& picture, double time)
{
    if (picture.isNull() || !std::isfinite(time))
        return;
    const std::lock_guard guard(lock_);
    const Kept* keptMask = nullptr;
    jobOf(picture, time, &keptMask);
}

QImage RecordingCameraMasks::mask(const QImage& picture, double time)
{
    if (picture.isNull() || !std::isfinite(time))
        return {};
    std::unique_lock guard(lock_);
    const Kept* keptMask = nullptr;
    const std::shared_ptr<Job> job = jobOf(picture, time, &keptMask);
    if (!job)
        return keptMask->mask;
    if (quality_ == Quality::preview)
        if (const Kept* entry = nearest(time))
            return entry->mask;
    // Waiting releases the lock so the worker can go on. The shared job outlives its removal from
    // the queue.
    changed_.wait(guard, [&] { return job->done || stopping_; });
    // Not done means the masks are being stopped. A job done with a null mask goes on below,
    // whether it was overtaken or its segmentation gave nothing.
    if (!job->mask.isNull() || !job->done)
        return job->mask;
    // Overtaken before it was worked out: the nearest mask there is.
    const Kept* entry = nearest(time);
    return entry ? entry->mask : QImage();
}

quint64 RecordingCameraMasks::workedOut() const
{
    std::lock_guard guard(lock_);
    return workedOut_;
}

void RecordingCameraMasks::run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            break;
        // The earliest picture first, so an export's masks follow the recording's order.
        const auto first = std::min_element(waiting_.begin(), waiting_.end(),
                                            [](const auto& a, const auto& b) { return a->time < b->time; });
        working_ = *first;
        waiting_.erase(first);
        const std::shared_ptr<Job> job = working_;
        // Segmentation runs unlocked so that other threads can ask, or take kept masks, meanwhile.
        guard.unlock();
        QString failure;
        std::optional<QImage> made = segment_ ? segment_(job->picture, job->time, &failure) : std::nullopt;
        if (!made && !failure.isEmpty())
            Log::error(QStringLiteral("Editor: no person mask (%1)").arg(failure));
        guard.lock();
        job->mask = made ? *made : QImage();
        // Frees the picture early, as callers may still hold the job.
        job->picture = QImage();
        job->done = true;
        working_.reset();
        ++workedOut_;
        // A null mask is kept too, so a picture without a person is not segmented again while its
        // entry lasts.
        kept_.push_front(Kept{job->key, job->time, job->mask});
        while (int(kept_.size()) > keptMasks)
            kept_.pop_back();
        changed_.notify_all();
    }
    // Jobs still queued at the stop are marked done with null masks, so nobody waits for work that
    // will not come.
    for (const std::shared_ptr<Job>& left : waiting_)
        left->done = true;
    waiting_.clear();
    changed_.notify_all();
}
