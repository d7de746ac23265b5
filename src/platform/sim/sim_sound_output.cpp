/*
 * Turns elapsed clock time into a count of played frames, so a stream needs no thread or timer:
 * its position is brought up to date when a call needs it. The output and its streams share one
 * block holding the clock, the settings and the list of streams, under a single mutex. Settings
 * are read when a stream opens and stay fixed for it, while the server going away reaches streams
 * already open. Methods ending in Locked expect that mutex to be held.
 */
#include "platform/sim/sim_sound_output.h"

#include "platform/clock.h"

#include <algorithm>
#include <mutex>

namespace platform {

// Streams hold this by shared pointer, so one that outlives the output can still lock the mutex
// and take itself off the list. The clock is only referenced and must outlive them all.
struct SimSoundOutput::Shared {
    explicit Shared(const Clock& clock) : clock(clock) {}

    const Clock& clock;
    mutable std::mutex mutex;
    bool present = true;
    bool keepsSamples = false;
    qint64 reportedLag = 0;
    // Not owned: a stream adds itself when constructed and removes itself when destroyed.
    std::vector<SimSoundStream*> streams;
};

namespace {

constexpr qint64 nanosPerSecond = 1'000'000'000;

const QString simServerGone = QStringLiteral("the sound server went away");

} // namespace

SimSoundOutput::SimSoundOutput(const Clock& clock) : shared_(std::make_shared<Shared>(clock)) {}

SimSoundOutput::~SimSoundOutput() = default;

std::unique_ptr<SoundStream> SimSoundOutput::open(Duration latency)
{
    const Duration granted = std::max(latency, smallestLatency);
    // At 48 kHz the smallest latency, 10 ms, gives 10,000,000 * 48,000 / 1,000,000,000 = 480
    // frames.
    const qint64 frames = granted.count() * SoundStream::sampleRate / nanosPerSecond;
    bool present = false;
    bool keeps = false;
    qint64 lag = 0;
    {
        // The lock ends with this block because the stream's constructor takes the same mutex,
        // which is not recursive.
        std::lock_guard lock(shared_->mutex);
        present = shared_->present;
        keeps = shared_->keepsSamples;
        lag = shared_->reportedLag;
    }
    return std::make_unique<SimSoundStream>(shared_, frames, keeps, !present, lag);
}

void SimSoundOutput::setServerPresent(bool present)
{
    std::vector<SimSoundStream*> failing;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->present = present;
        // The server coming back revives nothing: streams that failed stay failed, and only later
        // ones open playing.
        if (!present)
            for (SimSoundStream* stream : shared_->streams)
                if (stream->failLocked())
                    failing.push_back(stream);
    }
    // Emitted with the mutex free, since a slot may call back into the stream or the output, which
    // would lock it again.
    for (SimSoundStream* stream : failing)
        emit stream->failed(simServerGone);
}

bool SimSoundOutput::serverPresent() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->present;
}

void SimSoundOutput::setKeepsSamples(bool keep)
{
    std::lock_guard lock(shared_->mutex);
    shared_->keepsSamples = keep;
}

void SimSoundOutput::setReportedLag(qint64 frames)
{
    std::lock_guard lock(shared_->mutex);
    shared_->reportedLag = std::max<qint64>(frames, 0);
}

QList<SimSoundStream*> SimSoundOutput::streams() const
{
    std::lock_guard lock(shared_->mutex);
    QList<SimSoundStream*> open;
    // A closed stream stays on the list until it is destroyed, so it has to be skipped here.
    for (SimSoundStream* stream : shared_->streams)
        if (stream->state_ != SoundStream::State::closed)
            open.append(stream);
    return open;
}

SimSoundStream::SimSoundStream(std::shared_ptr<SimSoundOutput::Shared> shared, qint64 bufferFrames,
                               bool keepsSamples, bool failedAtOpen, qint64 reportedLag)
    : shared_(std::move(shared)), buffer_(bufferFrames), keeps_(keepsSamples), lag_(reportedLag)
{
    std::lock_guard lock(shared_->mutex);
    state_ = failedAtOpen ? State::failed : State::playing;
    since_ = shared_->clock.now();
    shared_->streams.push_back(this);
}

SimSoundStream::~SimSoundStream()
{
    std::lock_guard lock(shared_->mutex);
    std::erase(shared_->streams, this);
}

// Const because the getters call it too; it changes only mutable fields.
void SimSoundStream::catchUpLocked() const
{
    const TimePoint now = shared_->clock.now();
    if (state_ == State::playing) {
        // Whole frames are played and the remainder is kept, so frequent calls lose no time. Steps
        // of 30,000 ns are 1.44 frames each: the first plays 1 and carries 0.44, the second plays
        // 1 and carries 0.88, the third plays 2 and carries 0.32.
        const qint64 units = (now - since_).count() * sampleRate + carry_;
        const qint64 frames = units / nanosPerSecond;
        const qint64 queued = written_ - played_;
        if (frames >= queued) {
            // Ran dry: the time past the last frame heard is lost, as silence is.
            played_ = written_;
            carry_ = 0;
        } else {
            played_ += frames;
            carry_ = units % nanosPerSecond;
        }
    }
    // Moved on in every state, so time spent paused is never counted as playing.
    since_ = now;
}

bool SimSoundStream::failLocked()
{
    // A closed or already failed stream gives false, so no second signal is sent for it.
    if (state_ != State::playing && state_ != State::paused)
        return false;
    // Has to come before the state changes, as frames advance only while playing.
    catchUpLocked();
    state_ = State::failed;
    return true;
}

qint64 SimSoundStream::write(const float* samples, qint64 frames)
{
    std::lock_guard lock(shared_->mutex);
    if ((state_ != State::playing && state_ != State::paused) || frames <= 0)
        return 0;
    catchUpLocked();
    if (written_ == played_)
        // Sound that starts after the buffer ran dry starts now, not back when it ran dry.
        carry_ = 0;
    // Takes only what fits. With a buffer of 480 frames, 1000 written and 700 played, 300 are
    // queued and 180 fit, so a write of 200 returns 180 and the caller keeps the rest.
    const qint64 taken = std::min(frames, buffer_ - (written_ - played_));
    if (taken <= 0)
        return 0;
    if (keeps_)
        samples_.insert(samples_.end(), samples, samples + taken * channels);
    written_ += taken;
    return taken;
}

qint64 SimSoundStream::writableFrames() const
{
    std::lock_guard lock(shared_->mutex);
    if (state_ != State::playing && state_ != State::paused)
        return 0;
    catchUpLocked();
    return buffer_ - (written_ - played_);
}

qint64 SimSoundStream::writtenFrames() const
{
    std::lock_guard lock(shared_->mutex);
    return written_;
}

qint64 SimSoundStream::playedFrames() const
{
    std::lock_guard lock(shared_->mutex);
    catchUpLocked();
    // The lag is taken off the answer alone; the room in the buffer still follows the true
    // position. With a lag of 100, 60 frames played are told as 0 and 480 as 380.
    return std::max<qint64>(0, played_ - lag_);
}

void SimSoundStream::pause()
{
    std::lock_guard lock(shared_->mutex);
    if (state_ != State::playing)
        return;
    catchUpLocked();
    state_ = State::paused;
}

void SimSoundStream::resume()
{
    std::lock_guard lock(shared_->mutex);
    if (state_ != State::paused)
        return;
    // Still paused here, so this plays nothing and only restarts the time count from now.
    catchUpLocked();
    state_ = State::playing;
}

void SimSoundStream::flush()
{
    std::lock_guard lock(shared_->mutex);
    if (state_ != State::playing && state_ != State::paused)
        return;
    catchUpLocked();
    // Both counts start again from zero and the kept samples go with them, so a played position
    // still indexes the right sample. The state is left alone: a paused stream stays paused.
    written_ = 0;
    played_ = 0;
    carry_ = 0;
    samples_.clear();
}

void SimSoundStream::close()
{
    std::lock_guard lock(shared_->mutex);
    // Settles the position at the moment of closing; it can still be read afterwards but no longer
    // moves.
    catchUpLocked();
    state_ = State::closed;
}

SoundStream::State SimSoundStream::state() const
{
    std::lock_guard lock(shared_->mutex);
    return state_;
}

std::vector<float> SimSoundStream::samples() const
{
    std::lock_guard lock(shared_->mutex);
    return samples_;
}

} // namespace platform
