#pragma once

#include "platform/clock.h"
#include "recorder/recording_error.h"
#include "recorder/recording_frame_processor.h"
#include "recorder/recording_source.h"
#include "recorder/recording_take.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class Scheduler;
class SerialQueue;
} // namespace platform

// Why a start or restart of a session failed: one of the recording errors, or the error text of
// the take factory or of the screen source.
struct RecordingSessionFailure {
    std::optional<RecordingError> error;
    QString text;

    QString description() const;
    bool operator==(const RecordingSessionFailure&) const = default;
};

// One live recording: its sources, the optional frame processor, the recording queue
// "Tavelin.Recording" on which samples arrive, and the take they are written into. The recorder
// makes one per recording, starts it, pauses, resumes and restarts it, and ends it with a stop
// (which gives the take) or a discard (which deletes it).
//
// Threads: the operations are called on the main thread and answer there, through the callbacks
// they are given; nothing here blocks the main thread. Every wait on a source, the recording
// queue or the take's writers is bounded by `limits` (the first picture by the start's
// time-out), in seconds from when the wait begins on the scheduler's clock, however busy the
// machine keeps the threads meanwhile. Samples run on the recording queue. `lock` guards the state the sample intake reads; the recorder reads
// `current` and `closing` and sets `muted` through the calls below.
class RecordingSession final : public std::enable_shared_from_this<RecordingSession> {
public:
    // The session's reports to the recorder, on the main thread.
    struct Event {
        enum class Kind : std::uint8_t {
            stoppedBySystem, // `flag`: the user stopped the capture
            writeFailed,     // `flag`: the disk is full
            microphoneMissing,
            microphoneLost,
            microphoneBack,
            targetLost,
            targetHidden,
            cameraMissing,
            cameraLost,
        };
        Kind kind = Kind::targetLost;
        bool flag = false;

        bool operator==(const Event&) const = default;
    };

    // Time limits in seconds.
    struct Limits {
        // The recording queue must begin a piece of work within this (and end it within twice
        // this); the frame processor must hand over its pictures within it.
        double queue = 5;
        // The stop of each source.
        double sources = 5;
        // The take's writers finishing their pieces.
        double writers = 5;
        // The start of each source.
        double start = 15;

        bool operator==(const Limits&) const = default;
    };

    enum class State : std::uint8_t { idle, starting, running, ending, ended };

    // Makes a take named for a fresh folder (RecordingTake::open, touching no disk); none and the
    // error's text when it fails. Called on the main thread, at the start and at each restart;
    // the take's folder counts as active from then on, and the session prepares the take
    // (its folder and manifest made, its first piece opened) on a thread of its own, so that
    // neither a busy disk nor a slow encoder start holds the main thread.
    using TakeFactory = std::function<std::shared_ptr<RecordingTake>(QString* error)>;
    using Failed = std::function<void(std::optional<RecordingSessionFailure>)>;

    static std::shared_ptr<RecordingSession>
    create(platform::Scheduler& scheduler, std::shared_ptr<RecordingSource> screen,
           std::shared_ptr<RecordingSource> microphone, std::shared_ptr<RecordingSource> camera,
           std::shared_ptr<RecordingFrameProcessor> frames, TakeFactory makeTake);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    // Set right after construction, before the start.
    Limits limits;
    double retryDelay = 0.5;
    std::function<void(const Event&)> onEvent;

    const std::shared_ptr<platform::SerialQueue>& queue() const { return queue_; }

    // Starts the microphone, the camera and the screen, each within `limits.start`, then waits
    // up to `firstFrameTimeout` seconds for the first screen picture in the take. `done` gets
    // none once the session runs.
    void start(double firstFrameTimeout, Failed done);
    // Pause and resume at a host time; they act on the recording queue, only while running.
    void pause(double host);
    void resume(double host);
    // Drops the camera for the rest of the session.
    void stopCamera(std::function<void()> done = {});
    // Closes the take at `host` and gives it back, or none when it holds nothing (its folder is
    // then gone) or the session was not starting or running.
    void stop(double host, std::function<void(std::shared_ptr<RecordingTake>)> done);
    // Ends the session and deletes its take folder.
    void discard(std::function<void()> done = {});
    // Replaces the take of a running session by a fresh one; the old one is deleted.
    void restart(double host, Failed done);

    State state() const;
    std::shared_ptr<RecordingTake> current() const;
    std::shared_ptr<RecordingTake> closing() const;
    // The folder of the current take, else of the one being ended, else of the one being
    // prepared (which may not be on disk yet); empty without any.
    QString activeFolder() const;
    // The same without the take being prepared: a folder on disk that the take records into.
    QString recordingFolder() const;
    void setMuted(bool muted);
    // The camera's look and place at the end of the take, which stop writes into the take.
    void setCameraStyle(std::optional<QJsonObject> style);
    bool retrying() const;

    // Whether a write error means a full disk.
    static bool isDiskFull(const QString& error);

private:
    RecordingSession(platform::Scheduler& scheduler, std::shared_ptr<RecordingSource> screen,
                     std::shared_ptr<RecordingSource> microphone,
                     std::shared_ptr<RecordingSource> camera,
                     std::shared_ptr<RecordingFrameProcessor> frames, TakeFactory makeTake);

    // Runs `work` on the recording queue when it begins within `limits.queue` seconds from now;
    // `done` gets its value, or none when the queue was late or the value came more than twice
    // the limit after the call. Work the queue comes to only after the limit never runs.
    template <class T>
    void onQueue(std::function<T()> work, std::function<void(std::optional<T>)> done);
    // Starts a source within `limits.start`: none when it did not answer in time, else an
    // optional failure.
    void startSource(const std::shared_ptr<RecordingSource>& source, RecordingSource::Events events,
                     std::function<void(std::optional<RecordingSource::Result>)> done);
    void startOptional(const std::shared_ptr<RecordingSource>& source,
                       RecordingSource::Events events, const QString& name,
                       Event::Kind missing, std::function<void()> then);
    // Makes a take and prepares it aside (RecordingTake::prepare); `done` gets it ready, or none
    // and why, on the main thread. The preparation is bounded by the take's own start limit.
    void makeReadyTake(std::function<void(std::shared_ptr<RecordingTake>, QString)> done);
    void startTake(const std::shared_ptr<RecordingTake>& take, double firstFrameTimeout,
                   Failed done);
    void startScreen(double firstFrameTimeout, Failed done);
    // Puts `fresh`, prepared, in place of the current take on the recording queue, starting it
    // with the last picture at `host`, while the session still runs.
    void swapTake(const std::shared_ptr<RecordingTake>& fresh, double host, Failed done);
    // Looks every 10 ms, until `deadline` on the scheduler's clock, for the take's first
    // picture.
    void waitFirstFrame(platform::TimePoint deadline, Failed done);
    void receive(const RecordingSample& sample);
    void appendProcessed(const media::VideoSample& picture);
    void watch(const std::shared_ptr<RecordingTake>& take);
    void afterFrames(double host, std::function<void()> action);
    // On the queue, once the frames up to `host` are in: `act` on the current take while the
    // session still runs.
    void withRunningTake(double host, std::function<void(RecordingTake&)> act);
    void post(const Event& event);
    void report(const Event& event);

    RecordingSource::Events microphoneEvents();
    RecordingSource::Events cameraEvents();
    RecordingSource::Events screenEvents();
    void retry();
    void retryAttempt(int attempt);
    void endRetry();

    std::shared_ptr<RecordingTake> beginEnding(std::optional<double> host, bool* ended);
    void stopSources(std::function<void()> done);
    void finishStop(const std::shared_ptr<RecordingTake>& take, bool recorded,
                    platform::TimePoint began, std::function<void(std::shared_ptr<RecordingTake>)> done);

    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::SerialQueue> queue_;
    const std::shared_ptr<RecordingSource> screen_;
    const std::shared_ptr<RecordingSource> microphone_;
    const std::shared_ptr<RecordingSource> camera_;
    const std::shared_ptr<RecordingFrameProcessor> frames_;
    const TakeFactory makeTake_;

    mutable std::mutex lock_;
    State state_ = State::idle;
    std::shared_ptr<RecordingTake> current_;
    std::shared_ptr<RecordingTake> closing_;
    std::shared_ptr<RecordingTake> preparing_;
    bool retrying_ = false;
    bool muted_ = false;
    std::optional<QJsonObject> cameraStyle_;
    bool cameraStopped_ = false;
    std::optional<double> endHost_;
};
