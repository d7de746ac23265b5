#pragma once

#include "media/media_samples.h"

#include <functional>

// Paints the camera into the screen's pictures: it takes screen and camera pictures and hands
// back the finished pictures through its output, from any thread.
class RecordingFrameProcessor {
public:
    using Output = std::function<void(const media::VideoSample& picture)>;

    RecordingFrameProcessor() = default;
    virtual ~RecordingFrameProcessor() = default;
    RecordingFrameProcessor(const RecordingFrameProcessor&) = delete;
    RecordingFrameProcessor& operator=(const RecordingFrameProcessor&) = delete;

    virtual void setOutput(Output output) = 0;
    virtual void main(const media::VideoSample& picture) = 0;
    virtual void camera(const media::VideoSample& picture) = 0;
    // Calls `then` once, from any thread, after every picture older than `host` went out.
    virtual void flush(double host, std::function<void()> then) = 0;
};
