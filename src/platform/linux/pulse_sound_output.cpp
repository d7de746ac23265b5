#include "platform/linux/pulse_sound_output.h"

#include "platform/linux/pulse_connection.h"

#include <QMetaObject>
#include <QtDebug>

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

constexpr std::size_t soundFrameBytes = sizeof(float) * SoundStream::channels;

class PulseSoundStream final : public SoundStream {
public:
    // No connection: the stream is failed from the start.
    explicit PulseSoundStream(std::shared_ptr<PulseConnection> pulse)
        : pulse_(std::move(pulse)), state_(pulse_ ? State::playing : State::failed)
    {}

    ~PulseSoundStream() override { close(); }

    // Connects the stream to the default sink and waits until the server has made it; the
    // failure is logged and the state `failed` when it could not.
    void start(Duration latency)
    {
        PulseLock lock(pulse_->loop);
        const auto wanted = std::clamp<qint64>(
            std::chrono::duration_cast<std::chrono::microseconds>(latency).count(), 1000,
            10'000'000);
        const auto threshold =
            std::chrono::duration_cast<std::chrono::microseconds>(PulseSoundOutput::startThreshold)
                .count();
        attributes_.maxlength = std::uint32_t(-1);
        attributes_.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(wanted), &spec));
        attributes_.prebuf = std::min(attributes_.tlength,
                                      std::uint32_t(pa_usec_to_bytes(pa_usec_t(threshold), &spec)));
        attributes_.minreq = std::uint32_t(-1);
        attributes_.fragsize = std::uint32_t(-1);
        const bool connecting = connectLocked(false);
        const bool settled =
            connecting && waitForPulse(pulse_->loop, PulseConnection::connectTimeout, [this] {
                const pa_stream_state_t state = pa_stream_get_state(stream_);
                return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
            });
        const pa_stream_state_t state = stream_ ? pa_stream_get_state(stream_) : PA_STREAM_FAILED;
        const pa_sample_spec* negotiated =
            state == PA_STREAM_READY ? pa_stream_get_sample_spec(stream_) : nullptr;
        if (!negotiated || !pa_sample_spec_equal(negotiated, &spec)) {
            failLocked(
                negotiated ? QStringLiteral("the sound server changed the sample format")
                : connecting && !settled
                    ? QStringLiteral("the sound server did not open the playback stream")
                    : QStringLiteral("the sound server refused a playback stream (%1)")
                          .arg(QString::fromUtf8(pa_strerror(pa_context_errno(pulse_->context)))));
            releaseLocked();
            return;
        }
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
        buffer_ = granted ? qint64(granted->tlength / soundFrameBytes) : 0;
        opened_ = true;
    }

    qint64 write(const float* samples, qint64 frames) override
    {
        if (!pulse_ || frames <= 0)
            return 0;
        PulseLock lock(pulse_->loop);
        const qint64 taken = std::min(frames, writableLocked());
        if (taken <= 0)
            return 0;
        // Copied by the library; a failure shows in the stream's state, told there.
        if (pa_stream_write(stream_, samples, std::size_t(taken) * soundFrameBytes, nullptr, 0,
                            PA_SEEK_RELATIVE) < 0)
            return 0;
        written_ += taken;
        return taken;
    }

    qint64 writableFrames() const override
    {
        if (!pulse_)
            return 0;
        PulseLock lock(pulse_->loop);
        return writableLocked();
    }

    qint64 bufferFrames() const override { return buffer_; }

    qint64 writtenFrames() const override
    {
        if (!pulse_)
            return 0;
        PulseLock lock(pulse_->loop);
        return written_;
    }

    qint64 playedFrames() const override
    {
        if (!pulse_)
            return 0;
        PulseLock lock(pulse_->loop);
        updatePlayedLocked();
        return played_;
    }

    void pause() override { cork(true); }
    void resume() override { cork(false); }

    // The server's stream is replaced by a new one: what the old one holds goes with it (also
    // what the sink has mixed already), and the new one counts from 0. Not waited for: until
    // the server has made it, writes take nothing.
    void flush() override
    {
        if (!pulse_)
            return;
        PulseLock lock(pulse_->loop);
        if (!aliveLocked())
            return;
        releaseLocked();
        written_ = 0;
        played_ = 0;
        if (!connectLocked(state_ == State::paused))
            failLocked(QStringLiteral("the sound server refused a playback stream (%1)")
                           .arg(QString::fromUtf8(pa_strerror(pa_context_errno(pulse_->context)))));
    }

    void close() override
    {
        if (!pulse_) {
            state_ = State::closed;
            return;
        }
        PulseLock lock(pulse_->loop);
        if (state_ == State::closed)
            return;
        updatePlayedLocked();
        state_ = State::closed;
        releaseLocked();
    }

    State state() const override { return state_; }

private:
    // How old the server's timing may grow while the stream plays.
    static constexpr pa_usec_t timingRefresh = 20 * PA_USEC_PER_MSEC;
    // How far the position is moved on from the server's latest timing at most.
    static constexpr pa_usec_t timingTrusted = 100 * PA_USEC_PER_MSEC;
    static constexpr pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(sampleRate),
                                         std::uint8_t(channels)};

    // Makes the server's stream and asks for its connection; false when that could not start.
    bool connectLocked(bool corked)
    {
        pa_channel_map map;
        pa_channel_map_init_stereo(&map);
        stream_ = pa_stream_new(pulse_->context, "Playback", &spec, &map);
        if (!stream_)
            return false;
        pa_stream_set_state_callback(stream_, &PulseSoundStream::onState, this);
        auto flags = PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY;
        if (corked)
            flags |= PA_STREAM_START_CORKED;
        return pa_stream_connect_playback(stream_, nullptr, &attributes_,
                                          static_cast<pa_stream_flags_t>(flags), nullptr,
                                          nullptr) >= 0;
    }

    bool aliveLocked() const
    {
        const State state = state_;
        return stream_ && (state == State::playing || state == State::paused);
    }

    qint64 writableLocked() const
    {
        if (!aliveLocked() || pa_stream_get_state(stream_) != PA_STREAM_READY)
            return 0;
        const std::size_t writable = pa_stream_writable_size(stream_);
        return writable == std::size_t(-1) ? 0 : qint64(writable / soundFrameBytes);
    }

    void cork(bool paused)
    {
        if (!pulse_)
            return;
        PulseLock lock(pulse_->loop);
        if (!aliveLocked() || (state_ == State::paused) == paused)
            return;
        updatePlayedLocked();
        // A stream still being made after a flush takes the cork once it is there.
        if (pa_stream_get_state(stream_) == PA_STREAM_READY)
            if (pa_operation* corking = pa_stream_cork(stream_, paused ? 1 : 0, nullptr, nullptr))
                pa_operation_unref(corking);
        state_ = paused ? State::paused : State::playing;
    }

    // The position from the server's latest timing: the stream's read index less what the sink
    // holds, moved on by the time since when the server was playing it. The library's own
    // interpolation is not used: it runs on before the server plays at all (a sink asleep
    // for its latency when the stream joins), and never comes back.
    void updatePlayedLocked() const
    {
        if (!aliveLocked() || pa_stream_get_state(stream_) != PA_STREAM_READY)
            return;
        const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
        if (timing && !timing->read_index_corrupt) {
            auto heard = qint64(pa_bytes_to_usec(
                             std::uint64_t(std::max<qint64>(0, timing->read_index)), &spec)) -
                         qint64(timing->sink_usec);
            // A timing grown old (a server that hangs) moves it no further.
            if (timing->playing && state_ == State::playing)
                heard += qint64(std::min(pa_timeval_age(&timing->timestamp), timingTrusted));
            const qint64 at = heard * sampleRate / qint64(PA_USEC_PER_SEC);
            played_ = std::max(played_, std::min(at, written_));
        }
        // Kept fresh while it plays; the library's own updates grow rare.
        if (state_ == State::playing && !timingQuery_ &&
            (!timing || timing->read_index_corrupt ||
             pa_timeval_age(&timing->timestamp) > timingRefresh))
            timingQuery_ = pa_stream_update_timing_info(stream_, &PulseSoundStream::onTiming,
                                                        const_cast<PulseSoundStream*>(this));
    }

    static void onTiming(pa_stream*, int, void* data)
    {
        auto* self = static_cast<PulseSoundStream*>(data);
        if (self->timingQuery_) {
            pa_operation_unref(self->timingQuery_);
            self->timingQuery_ = nullptr;
        }
    }

    void dropTimingQueryLocked()
    {
        if (!timingQuery_)
            return;
        pa_operation_cancel(timingQuery_);
        pa_operation_unref(timingQuery_);
        timingQuery_ = nullptr;
    }

    // Disconnects and lets go of the server's stream; no callback of it runs afterwards.
    void releaseLocked()
    {
        dropTimingQueryLocked();
        if (!stream_)
            return;
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
            pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    // The loop's lock held. Said once in the log; a stream that played is told so, queued, by
    // the signal (one that opens failed is not: its owner reads the state).
    void failLocked(const QString& reason)
    {
        const State state = state_;
        if (state != State::playing && state != State::paused)
            return;
        state_ = State::failed;
        if (!opened_) {
            qWarning("Sound output: no playback: %s", qUtf8Printable(reason));
            return;
        }
        qWarning("Sound output: playback stopped: %s", qUtf8Printable(reason));
        QMetaObject::invokeMethod(
            this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
    }

    static void onState(pa_stream* stream, void* data)
    {
        auto* self = static_cast<PulseSoundStream*>(data);
        pa_threaded_mainloop_signal(self->pulse_->loop, 0);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY) {
            // Made after a flush, paused or resumed meanwhile: it takes the state asked for.
            const bool paused = self->state_ == State::paused;
            if ((pa_stream_is_corked(stream) == 1) != paused)
                if (pa_operation* corking =
                        pa_stream_cork(stream, paused ? 1 : 0, nullptr, nullptr))
                    pa_operation_unref(corking);
        }
        if (!self->opened_ || (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED))
            return;
        pa_context* context = self->pulse_->context;
        const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        self->failLocked(PA_CONTEXT_IS_GOOD(pa_context_get_state(context))
                             ? QStringLiteral("the sound server ended the stream (%1)").arg(why)
                             : QStringLiteral("the sound server went away (%1)").arg(why));
    }

    const std::shared_ptr<PulseConnection> pulse_;
    std::atomic<State> state_;
    // The rest under the loop's lock.
    pa_stream* stream_ = nullptr;
    pa_buffer_attr attributes_{};
    // It played: a failure from now on is told by the signal.
    bool opened_ = false;
    qint64 buffer_ = 0;
    qint64 written_ = 0;
    mutable qint64 played_ = 0;
    mutable pa_operation* timingQuery_ = nullptr;
};

} // namespace

PulseSoundOutput::PulseSoundOutput(const QByteArray& server) : server_(server) {}

PulseSoundOutput::~PulseSoundOutput() = default;

std::unique_ptr<SoundStream> PulseSoundOutput::open(Duration latency)
{
    std::shared_ptr<PulseConnection> pulse;
    {
        std::lock_guard lock(mutex_);
        if (!connection_ || !connection_->isReady()) {
            connection_.reset();
            auto fresh = std::make_shared<PulseConnection>();
            if (!fresh->connect(server_)) {
                if (!absenceTold_)
                    qWarning("Sound output: no sound server answers; nothing can be played");
                absenceTold_ = true;
                return std::make_unique<PulseSoundStream>(nullptr);
            }
            connection_ = std::move(fresh);
            absenceTold_ = false;
        }
        pulse = connection_;
    }
    auto stream = std::make_unique<PulseSoundStream>(std::move(pulse));
    stream->start(latency);
    return stream;
}

} // namespace platform
