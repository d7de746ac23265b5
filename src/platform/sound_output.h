#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

// One playback stream of the default sound output: 48 kHz float stereo, interleaved, fed by its
// owner through a bounded buffer. Its played position counts the frames the listener has heard,
// which makes it a clock for pictures shown beside the sound.
//
// Threads: any thread may call anything (the calls are serialised inside), and none waits for
// the sound server. `failed` is emitted on the thread the stream belongs to (the one that
// opened it, unless moved; it needs an event loop), queued from the server's thread (the
// simulated output emits it at once).
class SoundStream : public QObject {
    Q_OBJECT
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    enum class State : std::uint8_t {
        playing, // what is written is played as it comes
        paused,  // corked: nothing is played, the position stands, writes still fill the buffer
        failed,  // the sound server is gone or ended the stream; nothing is played any more
        closed,  // closed by its owner
    };

    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(SoundStream)

    // Takes the first frames of `samples` (`frames` frames of `channels` samples each) that fit
    // in the buffer and returns how many it took (0 when full, failed or closed); never waits.
    virtual qint64 write(const float* samples, qint64 frames) = 0;
    // The frames a write would take now.
    virtual qint64 writableFrames() const = 0;
    // The buffer's bound in frames: the latency the server granted.
    virtual qint64 bufferFrames() const = 0;
    // The frames written since the stream opened or was last flushed.
    virtual qint64 writtenFrames() const = 0;
    // The frames the listener has heard since the stream opened or was last flushed: the
    // server's played position with the output's latency taken off. It never goes back and never
    // passes writtenFrames(); it stands while paused and while the buffer runs dry, and keeps its
    // last value once the stream failed or closed.
    virtual qint64 playedFrames() const = 0;

    // Corks the stream (paused) and uncorks it (playing); nothing for a failed or closed one.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Drops every frame written and not heard yet (a seek): writtenFrames() and playedFrames()
    // start again from 0, the next frame written being the next one heard. Paused stays paused.
    // Writes may take nothing for a moment after it (the server makes the stream anew).
    virtual void flush() = 0;
    // Ends the stream at once (what is not heard yet is dropped); the destructor closes it too.
    virtual void close() = 0;

    virtual State state() const = 0;

signals:
    // The stream failed by itself (`reason` says how): told once, and the state is `failed`
    // when it comes. The log has said so once already.
    void failed(const QString& reason);
};

// The sound output for the program's own playback: makes playback streams on the default
// output device. Without a sound server a stream opens failed (said once in the log, until the
// server is back). Any thread.
class SoundOutput {
public:
    SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    virtual ~SoundOutput() = default;

    // A stream whose buffer holds about `latency` of sound (the server may grant another
    // amount: bufferFrames()). It plays at once (state `playing`), or is `failed` already. May
    // wait for the server to answer (at most a few seconds when it hangs).
    virtual std::unique_ptr<SoundStream> open(Duration latency) = 0;
};

} // namespace platform
