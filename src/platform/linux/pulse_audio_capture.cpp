/*
 * Lists the sound server's inputs and records from them, with two threads sharing the state. Calls
 * from the owner take the loop's lock, ask the server something and sleep until a callback on the
 * loop's thread signals them. start() picks a device name, connects a stream and files it in
 * streams_ under an id; after that onRead and onState run on the loop's thread, with its lock
 * held, and call the caller's handlers from there. stop() detaches those callbacks under the same
 * lock before the Stream is freed, and the destructor stops the recordings before it drops the
 * connection.
 */
#include "platform/linux/pulse_audio_capture.h"

#include "platform/linux/pulse_connection.h"

#include <QMetaObject>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

// With stereo floats a frame is 4 * 2 = 8 bytes. onRead rejects buffer lengths that are no
// multiple of it, and start() sizes its fragments by it.
constexpr std::size_t frameBytes = sizeof(float) * AudioCapture::channels;

// Nanoseconds on the steady clock, so a change of the wall clock cannot make sample times jump.
qint64 pulseHostNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lives on the stack of inputsLocked(), which waits for the operation to end before it returns, so
// the callback's pointer stays valid.
struct PulseSources {
    pa_threaded_mainloop* loop;
    QList<AudioInput> inputs;
};

// Runs once per source, then once more with `eol` set: positive at the end of the list, negative
// on an error. Just that last call wakes the waiter, which can go on once the loop's thread lets
// go of the lock.
void onPulseSource(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* sources = static_cast<PulseSources*>(data);
    if (eol != 0 || !info) {
        pa_threaded_mainloop_signal(sources->loop, 0);
        return;
    }
    // A monitor carries what a sink plays, so it is no microphone; defaultSinkMonitorLocked()
    // finds the one for system sound.
    if (info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    const QString description = QString::fromUtf8(info->description);
    sources->inputs.append(
        {info->name, description.isEmpty() ? QString::fromUtf8(info->name) : description});
}

// One server reply fills both names; a name stays empty when the server has no such default or the
// query failed.
struct PulseDefaults {
    pa_threaded_mainloop* loop;
    QByteArray sink;
    QByteArray source;
};

void onPulseDefaults(pa_context*, const pa_server_info* info, void* data)
{
    auto* defaults = static_cast<PulseDefaults*>(data);
    // The assignment copies the name, which is needed because `info` is valid only during the
    // callback.
    if (info && info->default_sink_name)
        defaults->sink = info->default_sink_name;
    if (info && info->default_source_name)
        defaults->source = info->default_source_name;
    pa_threaded_mainloop_signal(defaults->loop, 0);
}

struct PulseMonitor {
    pa_threaded_mainloop* loop;
    QByteArray source;
};

// An unknown sink gives a single call with a negative `eol`, which leaves `source` empty and still
// wakes the waiter.
void onPulseSinkMonitor(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* monitor = static_cast<PulseMonitor*>(data);
    if (eol == 0 && info && info->monitor_source_name)
        monitor->source = info->monitor_source_name;
    if (eol != 0)
        pa_threaded_mainloop_signal(monitor->loop, 0);
}

} // namespace

// libpulse holds this object's address as callback data, so it must not move: streams_ keeps it
// behind a unique_ptr, and its callbacks are cleared before it is freed.
struct PulseAudioCapture::Stream {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    // The source recorded.
    QByteArray device;
    SamplesHandler samples;
    // At most one of `ended` and `failed` is called, and at most once; see tell().
    EndHandler ended;
    ErrorHandler failed;
    QString lostReason;
    // Why the stream ended, read when it did; then whether its source was still there.
    QString why;
    bool sourceThere = false;
    // Not null while the lookup of the source is under way: it keeps onState from starting a
    // second one and lets stop() cancel it.
    pa_operation* probe = nullptr;
    // Set under the lock before the stream is taken down, so that an end the caller asked for is
    // not reported as a loss.
    bool stopping = false;
    bool toldEnd = false;
    // Set once it records: a failure before is the start's.
    bool started = false;
    // The loudest absolute sample since the last takePeak().
    std::atomic<float> peak{0};
    std::atomic<quint64> dropped{0};

    static void onState(pa_stream* stream, void* data)
    {
        auto* self = static_cast<Stream*>(data);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        // start() sleeps on this signal while the stream connects, so it is sent for each change
        // of state, before the conditions below.
        pa_threaded_mainloop_signal(self->loop, 0);
        if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && !self->stopping &&
            !self->toldEnd && self->started && !self->probe) {
            // An input that went ends its streams too: whether the source is still there tells
            // a lost input from a failed recording.
            self->why = QString::fromUtf8(pa_strerror(pa_context_errno(self->context)));
            self->probe = pa_context_get_source_info_by_name(
                self->context, self->device.constData(), &Stream::onSource, self);
            // With no lookup started, no answer will come. The end is told at once, and as
            // `sourceThere` is still false it counts as a lost input.
            if (!self->probe)
                self->tell();
        }
    }

    // A source that exists gives one call with `info` and then a closing one; a missing source
    // gives just the closing one. The verdict therefore waits for the closing call.
    static void onSource(pa_context*, const pa_source_info* info, int eol, void* data)
    {
        auto* self = static_cast<Stream*>(data);
        if (eol == 0 && info) {
            self->sourceThere = true;
            return;
        }
        if (self->probe) {
            pa_operation_unref(self->probe);
            self->probe = nullptr;
        }
        self->tell();
    }

    // On the loop's thread, with its lock held.
    void tell()
    {
        if (stopping || toldEnd)
            return;
        toldEnd = true;
        // `failed` is optional in start(): without it, a recording that failed while its source
        // stayed is told through `ended`, with `lostReason`.
        if (sourceThere && failed)
            failed(QStringLiteral("the sound server ended the recording: ") + why);
        else if (ended)
            ended(lostReason);
    }

    // Several fragments may be queued, so it loops until none is left. Peeking does not consume: a
    // fragment must be dropped before the next can be seen.
    static void onRead(pa_stream* stream, std::size_t, void* data)
    {
        auto* self = static_cast<Stream*>(data);
        while (pa_stream_readable_size(stream) > 0) {
            const void* bytes = nullptr;
            std::size_t length = 0;
            // A length of 0 means nothing was peeked, and then pa_stream_drop must not be called.
            // This check comes before the one for holes, which have no data but do have a length.
            if (pa_stream_peek(stream, &bytes, &length) < 0 || length == 0)
                return;
            // A hole, or a size that is not whole frames: never read.
            if (!bytes || length % frameBytes != 0) {
                ++self->dropped;
                pa_stream_drop(stream);
                continue;
            }
            const auto* samples = static_cast<const float*>(bytes);
            // A 10 ms fragment of 3840 bytes gives 3840 / 8 = 480 frames, which is 960 samples in
            // the loop below.
            const int frames = int(length / frameBytes);
            float loudest = 0;
            for (int i = 0; i < frames * channels; ++i)
                loudest = std::max(loudest, std::fabs(samples[i]));
            // Raises the peak but never lowers it: with 0.3 stored, 0.5 replaces it and 0.2 does
            // not. A failed exchange reloads `previous`, so the comparison is made again with the
            // current value.
            float previous = self->peak.load();
            while (loudest > previous && !self->peak.compare_exchange_weak(previous, loudest)) {
            }
            // The time of the first frame is now less the buffer's length: 480 frames at 48000 Hz
            // are 10,000,000 ns. The cast comes first because 480 * 1,000,000,000 does not fit an
            // int.
            const qint64 first = pulseHostNow() - qint64(frames) * 1'000'000'000 / sampleRate;
            // `samples` points into libpulse's buffer and is valid until the drop below, so a
            // handler must copy what it keeps. It runs with the loop's lock held; a slow one holds
            // up the other recordings too.
            if (self->samples && !self->stopping)
                self->samples(samples, frames, first);
            pa_stream_drop(stream);
        }
    }
};

PulseAudioCapture::PulseAudioCapture(const QByteArray& server)
    : pulse_(std::make_unique<PulseConnection>())
{
    // Set only here: a connection that fails at construction is not tried again by this object.
    connected_ = pulse_->connect(server);
    if (!connected_) {
        qInfo("Sound recording: no sound server answers; nothing can be recorded");
        return;
    }
    PulseLock lock(pulse_->loop);
    // Only an input that comes or goes changes the list; its volume, its mute and the default
    // input do not.
    pa_context_set_subscribe_callback(
        pulse_->context,
        [](pa_context*, pa_subscription_event_type_t event, uint32_t, void* self) {
            // The event packs a facility (what kind of object) and a type (what happened to it)
            // into one value, so each is masked out before it is compared.
            const int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
            const int type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
            if (facility == PA_SUBSCRIPTION_EVENT_SOURCE &&
                (type == PA_SUBSCRIPTION_EVENT_NEW || type == PA_SUBSCRIPTION_EVENT_REMOVE))
                static_cast<PulseAudioCapture*>(self)->serverEvent();
        },
        this);
    pa_operation_unref(pa_context_subscribe(pulse_->context, PA_SUBSCRIPTION_MASK_SOURCE,
                                            nullptr, nullptr));
}

PulseAudioCapture::~PulseAudioCapture()
{
    // stop() erases the entry, so begin() is a new recording on each pass.
    while (!streams_.empty())
        stop(streams_.begin()->first);
    // The loop's thread stops first: no event reaches this object as it goes.
    pulse_.reset();
}

// isReady() takes the loop's lock itself; the callers here ask before they take it.
bool PulseAudioCapture::isConnected() const
{
    return connected_ && pulse_->isReady();
}

// Runs on the loop's thread and hands over to this object's thread. Three events before that
// thread gets to the queued call make one signal, since the second and third find the flag set.
void PulseAudioCapture::serverEvent()
{
    if (changePending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so an event that arrives while the slots run queues
            // another call. Cleared afterwards, that event would be lost.
            changePending_ = false;
            emit microphonesChanged();
        },
        Qt::QueuedConnection);
}

// An empty list can mean that there is no input or that the query failed.
QList<AudioInput> PulseAudioCapture::inputsLocked() const
{
    PulseSources sources{pulse_->loop, {}};
    if (!finishPulseOperation(pulse_->loop, pa_context_get_source_info_list(
                                                pulse_->context, &onPulseSource, &sources)))
        return {};
    return sources.inputs;
}

// The server's default may be a monitor, so callers look the name up in inputsLocked() before they
// take it for a microphone.
QByteArray PulseAudioCapture::defaultSourceLocked() const
{
    PulseDefaults defaults{pulse_->loop, {}, {}};
    if (!finishPulseOperation(pulse_->loop, pa_context_get_server_info(pulse_->context,
                                                                       &onPulseDefaults, &defaults)))
        return {};
    return defaults.source;
}

// Takes two queries in turn, as the server's reply names just the default sink and the sink's own
// entry names its monitor. Empty when either fails.
QByteArray PulseAudioCapture::defaultSinkMonitorLocked() const
{
    PulseDefaults defaults{pulse_->loop, {}, {}};
    if (!finishPulseOperation(pulse_->loop, pa_context_get_server_info(pulse_->context,
                                                                       &onPulseDefaults, &defaults)) ||
        defaults.sink.isEmpty())
        return {};
    PulseMonitor monitor{pulse_->loop, {}};
    if (!finishPulseOperation(pulse_->loop,
                              pa_context_get_sink_info_by_name(pulse_->context,
                                                               defaults.sink.constData(),
                                                               &onPulseSinkMonitor, &monitor)))
        return {};
    return monitor.source;
}

QList<AudioInput> PulseAudioCapture::microphones() const
{
    if (!isConnected())
        return {};
    PulseLock lock(pulse_->loop);
    return inputsLocked();
}

std::optional<QByteArray> PulseAudioCapture::defaultMicrophone() const
{
    if (!isConnected())
        return std::nullopt;
    PulseLock lock(pulse_->loop);
    const QByteArray source = defaultSourceLocked();
    for (const AudioInput& input : inputsLocked())
        if (input.id == source)
            return source;
    return std::nullopt;
}

// Blocks until the server accepts or refuses the stream. It waits on the loop, so it must not be
// called from a handler, which runs on the loop's own thread. On failure `error` is set and
// nothing is kept in streams_.
AudioCapture::Recording PulseAudioCapture::start(Source source, const QByteArray& input,
                                                 SamplesHandler samples, EndHandler ended,
                                                 ErrorHandler failed)
{
    Recording recording;
    if (!isConnected()) {
        recording.error = QStringLiteral("no sound server");
        return recording;
    }
    PulseLock lock(pulse_->loop);
    QByteArray device;
    if (source == Source::systemSound) {
        device = defaultSinkMonitorLocked();
        if (device.isEmpty()) {
            recording.error = QStringLiteral("no sound output to record");
            return recording;
        }
    } else {
        const QList<AudioInput> inputs = inputsLocked();
        auto listed = [&](const QByteArray& id) {
            return std::any_of(inputs.begin(), inputs.end(),
                               [&](const AudioInput& i) { return i.id == id; });
        };
        if (!input.isEmpty() && listed(input)) {
            device = input;
        } else {
            const QByteArray fallback = defaultSourceLocked();
            // Asked for `b` with inputs `a` and `c`: the default is taken if it is `c`, but if it
            // is a monitor, and so not listed, the first input `a` is. An empty `input` takes the
            // same path without the log line.
            device = listed(fallback) ? fallback : inputs.isEmpty() ? QByteArray() : inputs[0].id;
            if (device.isEmpty()) {
                recording.error = QStringLiteral("no microphone");
                return recording;
            }
            if (!input.isEmpty())
                qInfo("Sound recording: the microphone %s is missing; recording %s instead",
                      input.constData(), device.constData());
        }
    }

    auto stream = std::make_unique<Stream>();
    stream->loop = pulse_->loop;
    stream->context = pulse_->context;
    stream->device = device;
    stream->samples = std::move(samples);
    stream->ended = std::move(ended);
    stream->failed = std::move(failed);
    stream->lostReason = source == Source::systemSound ? QStringLiteral("system sound lost")
                                                       : QStringLiteral("microphone lost");
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channels)};
    stream->stream = pa_stream_new(pulse_->context, "Tavelin recording", &spec, nullptr);
    if (!stream->stream) {
        recording.error = QStringLiteral("the sound server refused a recording stream");
        return recording;
    }
    // Both callbacks are in place before the stream connects, so no change of state is missed.
    pa_stream_set_state_callback(stream->stream, &Stream::onState, stream.get());
    pa_stream_set_read_callback(stream->stream, &Stream::onRead, stream.get());
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    // 48000 / 100 * 8 = 3840 bytes, or 10 ms. The fields left at -1 are the server's choice; of
    // those, just `maxlength` matters to a recording.
    attributes.fragsize = uint32_t(sampleRate / 100 * frameBytes);
    const int connecting = pa_stream_connect_record(
        stream->stream, device.constData(), &attributes,
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE));
    pa_stream_state_t state = pa_stream_get_state(stream->stream);
    // The wait releases the lock while it sleeps. Other callbacks signal the same loop, so the
    // state is read again after each wake. If connecting failed at once, the loop is skipped and
    // `negotiated` stays null.
    while (connecting >= 0 && state != PA_STREAM_READY && PA_STREAM_IS_GOOD(state)) {
        pa_threaded_mainloop_wait(pulse_->loop);
        state = pa_stream_get_state(stream->stream);
    }
    const pa_sample_spec* negotiated =
        state == PA_STREAM_READY ? pa_stream_get_sample_spec(stream->stream) : nullptr;
    if (!negotiated || !pa_sample_spec_equal(negotiated, &spec)) {
        stream->stopping = true;
        if (state == PA_STREAM_READY)
            pa_stream_disconnect(stream->stream);
        // The Stream is freed on return, so libpulse must not keep its address.
        pa_stream_set_state_callback(stream->stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream->stream, nullptr, nullptr);
        pa_stream_unref(stream->stream);
        recording.error = negotiated ? QStringLiteral("the sound server changed the sample format")
                                     : QStringLiteral("the input %1 cannot be recorded")
                                           .arg(QString::fromUtf8(device));
        return recording;
    }
    // The lock has been held since the state was read, so no failure can slip in between. From
    // here on an end goes to the handlers, and samples may reach theirs before the caller has the
    // id.
    stream->started = true;
    recording.id = nextId_++;
    recording.input = device;
    streams_[recording.id] = std::move(stream);
    return recording;
}

// An unknown or already stopped id does nothing. Once this returns, no handler of the recording
// runs any more, because handlers run under the lock taken here. It must not be called from a
// handler itself.
void PulseAudioCapture::stop(int recording)
{
    if (!pulse_ || !pulse_->loop)
        return;
    // Declared outside the locked scope, so the Stream and the caller's handlers in it are
    // destroyed after the lock is released.
    std::unique_ptr<Stream> stream;
    {
        PulseLock lock(pulse_->loop);
        auto found = streams_.find(recording);
        if (found == streams_.end())
            return;
        stream = std::move(found->second);
        streams_.erase(found);
        stream->stopping = true;
        if (stream->probe) {
            // Its answer would reach a stream that is gone.
            pa_operation_cancel(stream->probe);
            pa_operation_unref(stream->probe);
            stream->probe = nullptr;
        }
        pa_stream_set_state_callback(stream->stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream->stream, nullptr, nullptr);
        // A stream that already failed or ended cannot be disconnected; it just gives up its
        // reference.
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream->stream)))
            pa_stream_disconnect(stream->stream);
        pa_stream_unref(stream->stream);
    }
}

// Reading resets the peak to 0, so each call covers the time since the one before. An unknown id
// gives 0.
float PulseAudioCapture::takePeak(int recording)
{
    if (!pulse_->loop)
        return 0;
    PulseLock lock(pulse_->loop);
    auto found = streams_.find(recording);
    return found == streams_.end() ? 0.0f : found->second->peak.exchange(0);
}

// A running total that reading does not reset; it goes with the recording, so it must be read
// before stop().
quint64 PulseAudioCapture::droppedBuffers(int recording) const
{
    if (!pulse_->loop)
        return 0;
    PulseLock lock(pulse_->loop);
    auto found = streams_.find(recording);
    return found == streams_.end() ? 0 : found->second->dropped.load();
}

} // namespace platform
