/*
 * Holds the frames still to be drawn in a map sorted by output time, and lets threads wait on one
 * condition variable until the earlier entries are far enough along. A frame enters through
 * coming; render waits for its turn, hands it to the compositor and blocks for the result. The
 * picture requests of that drawing pass through RecordingOrderedFrames, which waits for the
 * track's turn and marks it fetched. Each mark or removal wakes all waiters.
 */
#include "editor/export/recording_export_order.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

void RecordingExportOrder::coming(double time)
{
    const std::lock_guard guard(lock_);
    pending_.try_emplace(time);
}

RecordingCompositor::Frame RecordingExportOrder::render(RecordingCompositor& compositor,
                                                        std::shared_ptr<const RecordingVideoComposition> composition,
                                                        double time, const std::function<bool()>& gaveUp)
{
    // Runs on both ways out, so a cancelled frame, or one that never asked for some track, stops
    // holding back the later ones.
    const auto done = qScopeGuard([&] { finished(time); });
    {
        std::unique_lock lock(lock_);
        if (!waitFor(lock, time, gaveUp, [](const Pending& earlier) { return earlier.started; })) {
            RecordingCompositor::Frame cancelled;
            cancelled.time = time;
            cancelled.status = RecordingCompositor::Frame::Status::cancelled;
            return cancelled;
        }
    }
    std::mutex doneLock;
    std::condition_variable doneWake;
    std::optional<RecordingCompositor::Frame> result;
    // The callback writes to locals of this call by reference, so the wait below has no way to
    // give up early.
    compositor.start(std::move(composition), time, [&](RecordingCompositor::Frame frame) {
        const std::lock_guard guard(doneLock);
        result = std::move(frame);
        doneWake.notify_all();
    });
    // Marked only once the compositor has the request; marked sooner, a later frame could hand in
    // its own first.
    mark(time, [](Pending& frame) { frame.started = true; });
    std::unique_lock lock(doneLock);
    doneWake.wait(lock, [&] { return result.has_value(); });
    return std::move(*result);
}

bool RecordingExportOrder::awaitPicture(double time, qint32 track, const std::function<bool()>& gaveUp)
{
    std::unique_lock lock(lock_);
    return waitFor(lock, time, gaveUp, [&](const Pending& earlier) { return earlier.fetched.count(track) > 0; });
}

void RecordingExportOrder::fetched(double time, qint32 track)
{
    mark(time, [&](Pending& frame) { frame.fetched.insert(track); });
}

void RecordingExportOrder::wake()
{
    { const std::lock_guard guard(lock_); }
    // Taking the lock first means a waiter that has just found gaveUp false is already asleep by
    // now and gets this wake.
    changed_.notify_all();
}

bool RecordingExportOrder::waitFor(std::unique_lock<std::mutex>& lock, double time,
                                   const std::function<bool()>& gaveUp,
                                   const std::function<bool(const Pending&)>& done)
{
    if (!pending_.count(time))
        return true;
    bool stop = false;
    changed_.wait(lock, [&] {
        // Called with lock_ held, so gaveUp must not call back into this order.
        stop = gaveUp && gaveUp();
        return stop || std::all_of(pending_.begin(), pending_.lower_bound(time),
                                   [&](const auto& earlier) { return done(earlier.second); });
    });
    return !stop;
}

void RecordingExportOrder::mark(double time, const std::function<void(Pending&)>& change)
{
    {
        const std::lock_guard guard(lock_);
        const auto found = pending_.find(time);
        if (found == pending_.end())
            return;
        change(found->second);
    }
    changed_.notify_all();
}

void RecordingExportOrder::finished(double time)
{
    {
        const std::lock_guard guard(lock_);
        pending_.erase(time);
    }
    changed_.notify_all();
}

RecordingOrderedFrames::RecordingOrderedFrames(std::shared_ptr<RecordingFrameSource> frames,
                                               RecordingExportOrder& order)
    : frames_(std::move(frames)), order_(order)
{
}

std::optional<QImage> RecordingOrderedFrames::picture(qint32 track, double time, quint64 generation)
{
    if (!order_.awaitPicture(time, track, [&] { return generation < cancelled_.load(); }))
        return std::nullopt;
    std::optional<QImage> picture = frames_->picture(track, time, generation);
    // Marked even when no picture came, or later frames would wait for this track until the whole
    // frame finished.
    order_.fetched(time, track);
    return picture;
}

void RecordingOrderedFrames::cancel(quint64 generation)
{
    quint64 seen = cancelled_.load();
    // Only ever raises the value: after cancel(5), a late cancel(3) changes nothing, and
    // generation 5 itself still runs.
    while (seen < generation && !cancelled_.compare_exchange_weak(seen, generation)) {
    }
    frames_->cancel(generation);
    order_.wake();
}
