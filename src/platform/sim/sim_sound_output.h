#pragma once

#include "platform/sound_output.h"

#include <QList>

#include <memory>
#include <vector>

namespace platform {

class Clock;
class SimSoundStream;

// The simulated desktop's sound output: nothing is heard; each stream's played position moves
// with the desktop's clock at 48 kHz while it plays, up to what was written (a buffer that runs
// dry stops it, as on a real output; there is no output latency unless a test sets one). Tests make the sound server
// go (every stream fails, new ones open failed) and come back, and may keep what each stream is
// written to look at what is heard when.
class SimSoundOutput final : public SoundOutput {
public:
    // The smallest buffer a stream gets, for a latency asked for that is smaller.
    static constexpr Duration smallestLatency = std::chrono::milliseconds(10);

    explicit SimSoundOutput(const Clock& clock);
    ~SimSoundOutput() override;

    std::unique_ptr<SoundStream> open(Duration latency) override;

    // Scripting, on the test's thread. The server going fails every open stream with "the sound
    // server went away" (their `failed` signal emitted on the caller's thread before this returns).
    void setServerPresent(bool present);
    bool serverPresent() const;
    // Streams opened from now on keep the samples written to them since their last flush.
    void setKeepsSamples(bool keep);
    // Streams opened from now on tell a played position this many frames behind what they
    // played, and so never reach what was written once it has all played: a server that takes
    // the sink's latency off a position that stops as the stream runs dry.
    void setReportedLag(qint64 frames);
    // The streams open now (not closed, not destroyed), oldest first.
    QList<SimSoundStream*> streams() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

class SimSoundStream final : public SoundStream {
    Q_OBJECT
public:
    SimSoundStream(std::shared_ptr<SimSoundOutput::Shared> shared, qint64 bufferFrames,
                   bool keepsSamples, bool failedAtOpen, qint64 reportedLag = 0);
    ~SimSoundStream() override;

    qint64 write(const float* samples, qint64 frames) override;
    qint64 writableFrames() const override;
    qint64 bufferFrames() const override { return buffer_; }
    qint64 writtenFrames() const override;
    qint64 playedFrames() const override;
    void pause() override;
    void resume() override;
    void flush() override;
    void close() override;
    State state() const override;

    // The samples written since the last flush (interleaved), when the output keeps them; the
    // one heard now is at playedFrames() * channels.
    std::vector<float> samples() const;

private:
    friend class SimSoundOutput;
    // With the output's lock held: moves the played position up to the clock's time.
    void catchUpLocked() const;
    // With the output's lock held: whether it failed now (it played or was paused).
    bool failLocked();

    std::shared_ptr<SimSoundOutput::Shared> shared_;
    const qint64 buffer_;
    const bool keeps_;
    const qint64 lag_;
    State state_ = State::playing;
    qint64 written_ = 0;
    mutable qint64 played_ = 0;
    mutable TimePoint since_{};
    // Time not yet a whole frame, in nanoseconds times the sample rate.
    mutable qint64 carry_ = 0;
    std::vector<float> samples_;
};

} // namespace platform
