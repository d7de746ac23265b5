#pragma once

#include "media/media_samples.h"
#include "platform/serial_queue.h"
#include "recorder/recording_frame_processor.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

struct AVBufferPool;

// The base of the processors that draw the camera into recorded pictures: one queue of its own
// where all their drawing runs, a budget of three pieces of work queued or running (a fourth is
// dropped and counted rather than queued, so a slow drawing costs frames, never a backlog; in
// waiting mode the caller is first held back for up to 2 s), BGRA picture buffers from at most
// three pools keyed by size, and the output that finished pictures go to. A subclass calls
// `finishWork` first thing in its destructor, so no queued work outlives its members.
class RecordingFrameWorker {
public:
    static constexpr int maxWaiting = 3;
    static constexpr int maxPools = 3;

    explicit RecordingFrameWorker(bool waits);
    virtual ~RecordingFrameWorker();
    RecordingFrameWorker(const RecordingFrameWorker&) = delete;
    RecordingFrameWorker& operator=(const RecordingFrameWorker&) = delete;

    // Hands one piece of work (one frame) to the queue under the budget; from the thread that
    // delivers the frame.
    void perform(std::function<void()> work);
    // Like `perform`, for work that makes a finished picture, which then goes to the output.
    void schedule(std::function<std::optional<media::VideoSample>()> work);
    // Runs `work` on the queue `seconds` from now (outside the budget).
    void after(double seconds, std::function<void()> work);
    // Runs `work` on the queue behind everything queued (outside the budget).
    void behind(std::function<void()> work);

    // A BGRA picture of that size from the pools; none for an empty size. On the queue.
    media::FramePtr newBuffer(QSize size);
    // A picture wrapped as a sample at a host time in seconds; none without a picture.
    static std::optional<media::VideoSample> sample(media::SharedFrame pixels, double time);
    // The memory of a BGRA frame as an image that shares it (no copy).
    static QImage imageOf(const AVFrame& frame);

    qint64 dropped() const;
    int poolCount() const { return int(pools_.size()); }
    void setWorkerOutput(RecordingFrameProcessor::Output output);

protected:
    // Hands a finished picture to the output, on the queue.
    void emitOutput(const media::VideoSample& picture);
    // Lets everything queued run and stops the queue; the subclass's destructor calls it.
    void finishWork();

private:
    struct Pool {
        QSize size;
        AVBufferPool* pool = nullptr;
    };
    void tick();

    const bool waits_;
    mutable std::mutex lock_; // guards waiting_, dropped_, output_
    int waiting_ = 0;
    qint64 dropped_ = 0;
    RecordingFrameProcessor::Output output_;
    std::vector<Pool> pools_; // on the queue only, newest first
    std::unique_ptr<platform::SerialQueue> queue_;

    // The one timer thread of `after`.
    std::mutex timerLock_;
    std::condition_variable timerWake_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> timers_;
    bool timerStop_ = false;
    std::thread timer_;
};
