#pragma once

#include "media/media_samples.h"
#include "recorder/recording_error.h"
#include "recorder/recording_piece.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class SerialQueue;
}

// What a live source tells its session.
struct RecordingSourceEvent {
    enum class Kind {
        // The capture stopped by itself; `byUser` when the user stopped it.
        interrupted,
        // The recorded thing is gone: display unplugged, window closed, microphone lost.
        lost,
        // The lost microphone records again.
        back,
        // The recorded window is no longer on screen.
        hidden,
    };
    Kind kind = Kind::lost;
    bool byUser = false;

    static RecordingSourceEvent interrupted(bool byUser) { return {Kind::interrupted, byUser}; }
    static RecordingSourceEvent lost() { return {Kind::lost, false}; }
    static RecordingSourceEvent back() { return {Kind::back, false}; }
    static RecordingSourceEvent hidden() { return {Kind::hidden, false}; }
    bool operator==(const RecordingSourceEvent&) const = default;
};

// One sample handed to the session: a picture (video, camera) or sound (sound, microphone),
// stamped on the host clock, shared and never copied on the way.
struct RecordingSample {
    RecordingTakeTrack track = RecordingTakeTrack::video;
    media::VideoSample video;
    media::AudioSample audio;
};

// Why a source did not start: a recording failure, or the platform's own reason (in English,
// for the log) when `error` is none.
struct RecordingSourceFailure {
    std::optional<RecordingError> error;
    QString reason;

    static RecordingSourceFailure of(RecordingError error) { return {error, rawValue(error)}; }
    static RecordingSourceFailure platform(QString reason) { return {std::nullopt, reason}; }
};

// A live source of a recording session: the screen, a microphone, a camera. The session
// starts it once, restarts it any number of times and stops it once; after the stop, start and
// restart fail with `stopped`. Samples are handed over on the session's queue, in the order
// they were captured; events come on the main thread. Neither is called once `stop` returned,
// except a call that had already begun.
class RecordingSource : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(const RecordingSample&)>;
    using Events = std::function<void(const RecordingSourceEvent&)>;
    using Result = std::optional<RecordingSourceFailure>;

    using QObject::QObject;
    ~RecordingSource() override = default;

    // `queue` must outlive the source's stop.
    virtual Result start(platform::SerialQueue& queue, Deliver deliver, Events events) = 0;
    virtual Result restart() = 0;
    virtual void stop() = 0;
};

// The part of a source that its capture threads and the queued work share with it: the session's
// intake, read afresh under the lock by every call, so a stop is seen at once. Held by a
// shared pointer: the work it queues keeps it.
class RecordingIntake final : public std::enable_shared_from_this<RecordingIntake> {
public:
    // Sets the intake; false when stopped.
    bool open(platform::SerialQueue& queue, RecordingSource::Deliver deliver,
              RecordingSource::Events events);
    // Clears the intake for good.
    void close();
    bool isStopped() const;
    // Queues the sample to the session (on its queue); nothing once stopped.
    void hand(RecordingSample sample);
    // The sound server's buffer of `frames` stereo frames as a sample of `track`, queued as
    // `hand` does; an empty buffer or one that cannot be copied gives nothing.
    void handSound(RecordingTakeTrack track, const float* samples, int frames, qint64 hostNanos);
    // The session's event handler, or none once stopped. Call on the main thread.
    RecordingSource::Events events() const;

private:
    mutable std::mutex lock_;
    bool stopped_ = false;
    platform::SerialQueue* queue_ = nullptr;
    RecordingSource::Deliver deliver_;
    RecordingSource::Events events_;
};
