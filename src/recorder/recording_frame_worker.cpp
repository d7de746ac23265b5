/*
 * Runs drawing work in order on one serial queue and passes finished pictures on from there. Frame
 * work enters through perform or schedule and takes a slot of the budget; delayed work waits in a
 * list until the timer thread moves it to the same queue. One lock covers the budget and the
 * output, another the timers, while the pools have none and rely on being touched on the queue.
 */
#include "recorder/recording_frame_worker.h"

extern "C" {
#include <libavutil/buffer.h>
}

#include <algorithm>
#include <chrono>

namespace {

constexpr int strideAlign = 64;

// Rounds a row of four-byte pixels up to a multiple of 64: a width of 100 needs 400 bytes and gets
// 448. Pool size and linesize both come from here and must agree.
int strideOf(int width)
{
    return (width * 4 + strideAlign - 1) / strideAlign * strideAlign;
}

} // namespace

RecordingFrameWorker::RecordingFrameWorker(bool waits)
    : waits_(waits),
      queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.CameraFrames")))
{
    // Started last, once the queue and the timer state that tick uses exist.
    timer_ = std::thread([this] { tick(); });
}

RecordingFrameWorker::~RecordingFrameWorker()
{
    finishWork();
    for (const Pool& pool : pools_) {
        AVBufferPool* each = pool.pool;
        // Frees its buffers once the last picture lent from it is gone.
        av_buffer_pool_uninit(&each);
    }
}

// The timer thread is joined before the queue goes, because tick posts to it. A repeated call
// finds no thread to join and no queue, so the base destructor can follow a subclass's own call.
void RecordingFrameWorker::finishWork()
{
    {
        std::lock_guard guard(timerLock_);
        timerStop_ = true;
        timers_.clear();
    }
    timerWake_.notify_all();
    if (timer_.joinable())
        timer_.join();
    queue_.reset();
}

void RecordingFrameWorker::tick()
{
    std::unique_lock guard(timerLock_);
    while (!timerStop_) {
        if (timers_.empty()) {
            timerWake_.wait(guard);
            continue;
        }
        const auto first = std::min_element(timers_.begin(), timers_.end(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        if (std::chrono::steady_clock::now() < first->first) {
            // A wake can also mean a stop or a newly added, earlier timer, so the loop searches
            // again instead of taking this one as due.
            timerWake_.wait_until(guard, first->first);
            continue;
        }
        std::function<void()> work = std::move(first->second);
        timers_.erase(first);
        if (queue_)
            queue_->async(std::move(work));
    }
}

void RecordingFrameWorker::after(double seconds, std::function<void()> work)
{
    {
        std::lock_guard guard(timerLock_);
        if (timerStop_)
            return;
        timers_.emplace_back(std::chrono::steady_clock::now() +
                                 std::chrono::microseconds(qint64(std::max(seconds, 0.0) * 1e6)),
                             std::move(work));
    }
    timerWake_.notify_all();
}

void RecordingFrameWorker::behind(std::function<void()> work)
{
    if (queue_)
        queue_->async(std::move(work));
}

void RecordingFrameWorker::perform(std::function<void()> work)
{
    // 4000 looks of 500 microseconds make up the 2 s. Finding room here reserves nothing: another
    // caller can take the slot before the lock below, so the count is checked again there.
    if (waits_) {
        for (int look = 0; look < 4000; ++look) {
            {
                std::lock_guard guard(lock_);
                if (waiting_ < maxWaiting)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    {
        std::lock_guard guard(lock_);
        if (waiting_ >= maxWaiting) {
            ++dropped_;
            return;
        }
        ++waiting_;
    }
    queue_->async([this, work = std::move(work)] {
        // Runs without the lock, which emitOutput takes itself. The slot is returned only
        // afterwards, so work still running counts towards the three.
        work();
        std::lock_guard guard(lock_);
        --waiting_;
    });
}

void RecordingFrameWorker::schedule(std::function<std::optional<media::VideoSample>()> work)
{
    perform([this, work = std::move(work)] {
        if (const std::optional<media::VideoSample> made = work())
            emitOutput(*made);
    });
}

void RecordingFrameWorker::setWorkerOutput(RecordingFrameProcessor::Output output)
{
    std::lock_guard guard(lock_);
    output_ = std::move(output);
}

void RecordingFrameWorker::emitOutput(const media::VideoSample& picture)
{
    RecordingFrameProcessor::Output output;
    {
        // Copied under the lock and called outside it, so the output may itself call dropped or
        // setWorkerOutput without a deadlock.
        std::lock_guard guard(lock_);
        output = output_;
    }
    if (output)
        output(picture);
}

qint64 RecordingFrameWorker::dropped() const
{
    std::lock_guard guard(lock_);
    return dropped_;
}

media::FramePtr RecordingFrameWorker::newBuffer(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    auto found = std::find_if(pools_.begin(), pools_.end(),
                              [size](const Pool& pool) { return pool.size == size; });
    if (found == pools_.end()) {
        AVBufferPool* made =
            av_buffer_pool_init(std::size_t(strideOf(size.width())) * std::size_t(size.height()), nullptr);
        if (!made)
            return {};
        pools_.insert(pools_.begin(), Pool{size, made});
        // A fourth size retires the pool created first, even if it was used last, since a hit
        // doesn't reorder the list. Pictures still lent from it keep their memory.
        while (int(pools_.size()) > maxPools) {
            AVBufferPool* oldest = pools_.back().pool;
            av_buffer_pool_uninit(&oldest);
            pools_.pop_back();
        }
        found = pools_.begin();
    }
    media::FramePtr frame(av_frame_alloc());
    if (!frame)
        return {};
    // This reference owns the pixels and returns them to the pool when the last one is dropped;
    // data[0] merely points into them. A reused buffer still holds its old picture, so the drawing
    // must cover it all.
    frame->buf[0] = av_buffer_pool_get(found->pool);
    if (!frame->buf[0])
        return {};
    frame->width = size.width();
    frame->height = size.height();
    frame->format = AV_PIX_FMT_BGRA;
    frame->data[0] = frame->buf[0]->data;
    frame->linesize[0] = strideOf(size.width());
    return frame;
}

std::optional<media::VideoSample> RecordingFrameWorker::sample(media::SharedFrame pixels,
                                                               double time)
{
    if (!pixels || !std::isfinite(time))
        return std::nullopt;
    media::VideoSample made;
    made.frame = std::move(pixels);
    // 1.5 s becomes 1500000000 ns.
    made.hostNanos = qint64(std::llround(time * 1e9));
    return made;
}

// The image must not outlive the frame, and painting on it changes the frame's own pixels. Passing
// linesize lets Qt step over the padding at each row's end.
QImage RecordingFrameWorker::imageOf(const AVFrame& frame)
{
    if (frame.format != AV_PIX_FMT_BGRA || frame.width <= 0 || frame.height <= 0 || !frame.data[0])
        return {};
    // BGRA in memory is Qt's ARGB32 on a little-endian machine; premultiplied once composed.
    return QImage(frame.data[0], frame.width, frame.height, frame.linesize[0],
                  QImage::Format_ARGB32_Premultiplied);
}
