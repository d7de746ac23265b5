#pragma once

#include "media/media_samples.h"
#include "recorder/recording_piece.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform {
class SerialQueue;
}

// A sample as a source hands it over: pictures (screen, camera) or sound (computer, microphone).
using RecordingSample = std::variant<media::VideoSample, media::AudioSample>;

// What a live source reports about itself, on the main thread.
struct RecordingSourceEvent {
    enum class Kind : std::uint8_t {
        // The capture stopped by itself; `byUser` when the user stopped it.
        interrupted,
        // The recorded thing is gone (display, window, microphone).
        lost,
        // The lost microphone records again.
        back,
        // The recorded window is out of sight.
        hidden,
    };
    Kind kind = Kind::lost;
    bool byUser = false;

    bool operator==(const RecordingSourceEvent&) const = default;
};

// A live source of samples: the screen with the computer's sound, a microphone, a camera. Its
// calls may block (a round trip to a system service); callers bound them with
// `RecordingDeadline`. Samples are delivered on the given queue, events on the main thread.
class RecordingSource {
public:
    using Deliver = std::function<void(const RecordingSample& sample, RecordingTrack track)>;
    using Events = std::function<void(RecordingSourceEvent event)>;

    RecordingSource() = default;
    virtual ~RecordingSource() = default;
    RecordingSource(const RecordingSource&) = delete;
    RecordingSource& operator=(const RecordingSource&) = delete;

    // Starts delivering; the error's text when the start failed.
    virtual std::optional<QString> start(std::shared_ptr<platform::SerialQueue> queue,
                                         Deliver deliver, Events events) = 0;
    // Replaces a capture that stopped by itself with a fresh one.
    virtual std::optional<QString> restart() = 0;
    // Stops for good; a stopped source accepts another stop.
    virtual void stop() = 0;
};

// Paints the camera into the screen's pictures: it takes screen and camera pictures and hands
// back the finished pictures through `setOutput`, from any thread.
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
