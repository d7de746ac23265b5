#pragma once

#include "platform/frame_pool.h"
#include "platform/screen_stream.h"

#include <QSize>

#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class SimScreenCapture;

// Frames of the simulated desktop, made when a test calls `tick` (on the test's thread, which
// stands for the stream's): a grey display with every shown window's frame in its capture
// colour, back to front, the windows kept out left away; a window source is its window's
// capture picture and ends when the window is no longer shared. Pooled like the real ones.
class SimScreenStream final : public ScreenStream {
public:
    static constexpr int pooledFrames = 4;

    SimScreenStream(std::shared_ptr<SimScreenCapture> capture, QSize display = {1440, 900});

    bool start(const ScreenStreamOptions& options, FrameHandler frames, EndHandler ended,
               QString* error) override;
    void stop() override;
    bool isRunning() const override;
    ScreenStreamCounts counts() const override;
    bool setExcludedWindows(const QList<quint32>& windows) override;
    int poolSize() const override { return pooledFrames; }

    // One tick of the stream's clock at `hostNanos`: a frame, or a dropped one when every
    // buffer is held. Nothing when it does not run.
    void tick(qint64 hostNanos);
    ScreenStreamOptions options() const;

private:
    std::shared_ptr<SimScreenCapture> capture_;
    QSize display_;
    std::shared_ptr<FramePool> pool_;
    mutable std::mutex mutex_; // guards the counts and the running state
    bool running_ = false;
    ScreenStreamOptions options_;
    // A list given since the last stop, which the next start keeps out.
    std::optional<QList<quint32>> given_;
    FrameHandler frames_;
    EndHandler ended_;
    ScreenStreamCounts counts_;
    quint64 ticks_ = 0;
};

} // namespace platform
