#pragma once

#include <QtGlobal>

#include <cstdint>

// Where the recorder's control bar stands: the recorder's phase and whether it is asking a
// question, restarting or deleting the recording.
struct RecordingBarState {
    enum class Phase : std::uint8_t { idle, starting, recording, paused, stopping };

    Phase phase = Phase::idle;
    bool asking = false;
    bool restarting = false;
    bool deleting = false;

    bool operator==(const RecordingBarState&) const = default;
};

// The screen recorder of the process (capture role). Until the feature exists, the stand-in is
// idle, and its commands log "Recorder: not available yet". Main thread only.
class Recorder {
public:
    using Phase = RecordingBarState::Phase;
    // The answer to a request to quit: now, once the recording is saved, or not at all.
    enum class TerminateReply : std::uint8_t { now, later, cancel };

    Recorder() = default;
    virtual ~Recorder() = default;
    Q_DISABLE_COPY_MOVE(Recorder)

    // The installed instance, else the stand-in.
    static Recorder& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(Recorder* instance);

    Phase phase() { return bar().phase; }
    // Recording or paused.
    bool isRecording()
    {
        const Phase now = phase();
        return now == Phase::recording || now == Phase::paused;
    }
    virtual RecordingBarState bar() { return {}; }
    // Seconds recorded so far, pauses left out.
    virtual double elapsed() { return 0; }
    // Whether the control bar is hidden.
    virtual bool barHidden() { return false; }
    // Decides on a request to quit; a running recording may delay or refuse it.
    virtual TerminateReply terminateReply() { return TerminateReply::now; }
    // The same when the session ends (log-out, shut-down, a termination signal): a running
    // recording is stopped and saved first, without a question.
    virtual TerminateReply systemTerminateReply() { return TerminateReply::now; }

    // Starts the recording flow for a chosen area, or stops a running recording.
    virtual void toggle();
    // Records the whole screen at once, or stops a running recording.
    virtual void toggleFullScreen();
    virtual void stop();
    virtual void setPaused(bool paused);
    // Pauses a running recording or resumes a paused one; nothing while a question is asked or
    // a restart runs.
    void pauseOrResume();
    virtual void restart();
    virtual void discard();
    // Shows the control bar again.
    virtual void bringControlsForward();
};
