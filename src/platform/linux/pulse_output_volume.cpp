/*
 * Reads and changes the default sink's volume and mute, lists the sinks, and picks the default
 * one, by turning libpulse's asynchronous requests into blocking calls. A method takes the loop's
 * lock, starts a request with a result struct on its own stack, and waits in finishPulseOperation
 * while a callback on the loop's thread fills that struct and signals the loop. Nothing about the
 * sinks is cached, so level, mute and default output each begin with defaultSink(), which asks the
 * server afresh. Server events take the other direction: they arrive on the loop's thread and are
 * queued to the object's thread as `changed`.
 */
#include "platform/linux/pulse_output_volume.h"

#include "platform/linux/pulse_connection.h"

#include <QMetaObject>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <pulse/pulseaudio.h>
#include <vector>

namespace platform {

namespace {

// Starts as false, so an operation that ends without its callback having run counts as a failure.
struct PulseSuccess {
    pa_threaded_mainloop* loop;
    bool success = false;
};

void onPulseSuccess(pa_context*, int success, void* data)
{
    auto* result = static_cast<PulseSuccess*>(data);
    result->success = success != 0;
    pa_threaded_mainloop_signal(result->loop, 0);
}

} // namespace

// A snapshot of one sink from a single query. Writes address the sink by `index`, and `volume`
// carries the channel count that a new volume must match.
struct PulseOutputVolume::Sink {
    quint32 index = 0;
    QByteArray name;
    QString description;
    pa_cvolume volume{};
    bool muted = false;
};

namespace {

// The four vectors run in parallel: entry i of each describes the same sink. onPulseSink appends
// to all of them together, and the lookup by position in setDefaultOutput relies on that.
struct PulseSinks {
    pa_threaded_mainloop* loop;
    std::vector<PulseOutputVolume::Output> outputs;
    std::vector<QByteArray> names;
    std::vector<pa_cvolume> volumes;
    std::vector<bool> muted;
};

void onPulseSink(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* sinks = static_cast<PulseSinks*>(data);
    // libpulse calls this once per sink, then once more with `eol` set and no info, at the end of
    // the list or on an error. Only that last call wakes the waiting thread; a name the server
    // doesn't know therefore leaves the vectors empty.
    if (eol != 0 || !info) {
        pa_threaded_mainloop_signal(sinks->loop, 0);
        return;
    }
    // The strings in `info` belong to libpulse and last only for this call, so they are copied. A
    // sink without a description is shown under its name.
    const QString description = QString::fromUtf8(info->description);
    sinks->outputs.push_back(
        {info->index, description.isEmpty() ? QString::fromUtf8(info->name) : description});
    sinks->names.emplace_back(info->name);
    sinks->volumes.push_back(info->volume);
    sinks->muted.push_back(info->mute != 0);
}

struct PulseServer {
    pa_threaded_mainloop* loop;
    QByteArray defaultSink;
};

void onPulseServer(pa_context*, const pa_server_info* info, void* data)
{
    auto* server = static_cast<PulseServer*>(data);
    // With no default sink the name stays empty, which defaultSink() takes as having no sink.
    if (info && info->default_sink_name)
        server->defaultSink = info->default_sink_name;
    pa_threaded_mainloop_signal(server->loop, 0);
}

struct PulseStreams {
    pa_threaded_mainloop* loop;
    quint32 sink;                  // streams already playing there are left alone
    std::vector<quint32> elsewhere; // the others
};

void onPulseStream(pa_context*, const pa_sink_input_info* info, int eol, void* data)
{
    auto* streams = static_cast<PulseStreams*>(data);
    if (eol != 0 || !info) {
        pa_threaded_mainloop_signal(streams->loop, 0);
        return;
    }
    // With sink 3 chosen, stream 10 on sink 1 is collected and stream 11 on sink 3 is not.
    if (info->sink != streams->sink)
        streams->elsewhere.push_back(info->index);
}

} // namespace

struct PulseOutputVolume::Connection : PulseConnection {
    bool toldGone = false;

    // With the lock held: whether the server still answers; says once when it went away.
    bool ready()
    {
        if (pa_context_get_state(context) == PA_CONTEXT_READY)
            return true;
        if (!toldGone) {
            toldGone = true;
            qInfo("Sound: the sound server went away; the volume reads 0 and nothing changes");
        }
        return false;
    }

    // With the lock held: the sinks, or the one named `name` when it is not empty.
    PulseSinks sinks(const QByteArray& name = QByteArray())
    {
        PulseSinks sinks{loop, {}, {}, {}, {}};
        pa_operation* operation =
            name.isEmpty()
                ? pa_context_get_sink_info_list(context, &onPulseSink, &sinks)
                : pa_context_get_sink_info_by_name(context, name.constData(), &onPulseSink, &sinks);
        // A failed query gives an empty list, not the sinks that happened to arrive before it
        // failed.
        if (!finishPulseOperation(loop, operation))
            return PulseSinks{loop, {}, {}, {}, {}};
        return sinks;
    }

    // `result` must be the same object that was given to the operation as its callback data. It is
    // a reference and is read only after the wait, so it holds the server's answer by then.
    bool succeeds(pa_operation* operation, PulseSuccess& result)
    {
        return finishPulseOperation(loop, operation) && result.success;
    }
};

PulseOutputVolume::PulseOutputVolume(const QByteArray& server)
    : pulse_(std::make_unique<Connection>())
{
    Connection& pulse = *pulse_;
    if (pulse.connect(server)) {
        PulseLock lock(pulse.loop);
        {
            // Set before the subscription is requested, so that no event arrives without a
            // handler. The callback runs on the loop's thread, where waiting for a server answer
            // would block the very thread that delivers it; serverEvent() therefore only queues.
            pa_context_set_subscribe_callback(
                pulse.context,
                [](pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
                    static_cast<PulseOutputVolume*>(self)->serverEvent();
                },
                this);
            pa_operation_unref(
                pa_context_subscribe(pulse.context,
                                     static_cast<pa_subscription_mask_t>(
                                         PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                                     nullptr, nullptr));
            return;
        }
    }
    // Marks the loss as already told, so that ready() does not log a second message.
    pulse.toldGone = true;
    qInfo("Sound: no sound server answers; the volume reads 0 and nothing changes");
}

PulseOutputVolume::~PulseOutputVolume()
{
    // The loop's thread stops first: no event reaches this object as it goes.
    pulse_.reset();
}

bool PulseOutputVolume::isConnected() const
{
    return pulse_->isReady();
}

void PulseOutputVolume::serverEvent()
{
    // On the loop's thread: one signal for the events that come before the main thread runs.
    if (changePending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal: an event that arrives while the slots run then queues
            // another `changed`. Cleared afterwards, that event would be swallowed and the
            // listeners would keep an old value.
            changePending_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

// Takes two round trips, because the server info gives the default sink only by name. The sink may
// disappear between them; the second answer is then empty and so is the result.
std::optional<PulseOutputVolume::Sink> PulseOutputVolume::defaultSink() const
{
    // The lock is held by the caller.
    Connection& pulse = *pulse_;
    if (!pulse.running || !pulse.ready())
        return std::nullopt;
    PulseServer server{pulse.loop, {}};
    if (!finishPulseOperation(pulse.loop,
                              pa_context_get_server_info(pulse.context, &onPulseServer, &server)) ||
        server.defaultSink.isEmpty())
        return std::nullopt;
    const PulseSinks sinks = pulse.sinks(server.defaultSink);
    if (sinks.outputs.empty())
        return std::nullopt;
    return Sink{sinks.outputs[0].id, sinks.names[0], sinks.outputs[0].name, sinks.volumes[0],
                sinks.muted[0]};
}

double PulseOutputVolume::level() const
{
    if (!pulse_->running)
        return 0;
    PulseLock lock(pulse_->loop);
    const std::optional<Sink> sink = defaultSink();
    if (!sink || sink->volume.channels == 0)
        return 0;
    // Channels at 65536 and 32768 average 49152, which is 0.75 of PA_VOLUME_NORM. A sink amplified
    // beyond the norm reads as 1.
    return std::min(1.0, double(pa_cvolume_avg(&sink->volume)) / PA_VOLUME_NORM);
}

void PulseOutputVolume::setLevel(double level)
{
    if (!pulse_->running)
        return;
    // NaN would pass through std::clamp unchanged and has no meaningful rounding to an integer, so
    // it becomes 0 first.
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    PulseLock lock(pulse_->loop);
    const std::optional<Sink> sink = defaultSink();
    if (!sink || sink->volume.channels == 0)
        return;
    pa_cvolume volume = sink->volume;
    // Every channel gets the same value, so a difference between left and right is lost: 65536 and
    // 32768 set to 0.5 both become 32768.
    pa_cvolume_set(&volume, volume.channels, pa_volume_t(std::lround(clamped * PA_VOLUME_NORM)));
    PulseSuccess written{pulse_->loop};
    if (!pulse_->succeeds(pa_context_set_sink_volume_by_index(pulse_->context, sink->index, &volume,
                                                              &onPulseSuccess, &written),
                          written))
        return;
    // A level above 0 also unmutes, so that the change can be heard; level 0 leaves the mute as it
    // is. This comes after the volume was written, so a refused write does not unmute the sink at
    // its old volume.
    if (clamped > 0 && sink->muted) {
        PulseSuccess unmuted{pulse_->loop};
        pulse_->succeeds(pa_context_set_sink_mute_by_index(pulse_->context, sink->index, 0,
                                                           &onPulseSuccess, &unmuted),
                         unmuted);
    }
}

bool PulseOutputVolume::isMuted() const
{
    if (!pulse_->running)
        return false;
    PulseLock lock(pulse_->loop);
    const std::optional<Sink> sink = defaultSink();
    return sink && sink->muted;
}

void PulseOutputVolume::toggleMute()
{
    if (!pulse_->running)
        return;
    PulseLock lock(pulse_->loop);
    const std::optional<Sink> sink = defaultSink();
    if (!sink)
        return;
    PulseSuccess toggled{pulse_->loop};
    pulse_->succeeds(pa_context_set_sink_mute_by_index(pulse_->context, sink->index,
                                                       sink->muted ? 0 : 1, &onPulseSuccess,
                                                       &toggled),
                     toggled);
}

QList<OutputVolume::Output> PulseOutputVolume::outputs() const
{
    if (!pulse_->running)
        return {};
    PulseLock lock(pulse_->loop);
    if (!pulse_->ready())
        return {};
    const PulseSinks sinks = pulse_->sinks();
    return QList<Output>(sinks.outputs.begin(), sinks.outputs.end());
}

// The index is the same number that outputs() gives as an output's id, so the two can be compared
// directly.
std::optional<quint32> PulseOutputVolume::defaultOutput() const
{
    if (!pulse_->running)
        return std::nullopt;
    PulseLock lock(pulse_->loop);
    const std::optional<Sink> sink = defaultSink();
    if (!sink)
        return std::nullopt;
    return sink->index;
}

// The result tells only whether the default sink was changed; streams that fail to move do not
// make it false.
bool PulseOutputVolume::setDefaultOutput(quint32 id)
{
    if (!pulse_->running)
        return false;
    PulseLock lock(pulse_->loop);
    if (!pulse_->ready())
        return false;
    // The default is set by name while the caller has an index, so the sinks are listed to find
    // the name. This also catches an id whose sink has gone since the caller read the list.
    const PulseSinks sinks = pulse_->sinks();
    const auto found = std::find_if(sinks.outputs.begin(), sinks.outputs.end(),
                                    [id](const Output& output) { return output.id == id; });
    if (found == sinks.outputs.end()) {
        qInfo("Sound: output %u is no longer there; the default output stays", id);
        return false;
    }
    const QByteArray& name = sinks.names[std::size_t(found - sinks.outputs.begin())];
    PulseSuccess chosen{pulse_->loop};
    if (!pulse_->succeeds(pa_context_set_default_sink(pulse_->context, name.constData(),
                                                      &onPulseSuccess, &chosen),
                          chosen)) {
        qInfo("Sound: the sound server did not make output %u the default one", id);
        return false;
    }
    // What plays now moves there too, so the choice is heard at once. A stream that cannot
    // move (it refuses, or ended meanwhile) stays where it was.
    PulseStreams streams{pulse_->loop, id, {}};
    // The default has already changed here, so a failed listing still counts as success; the
    // streams just stay where they are.
    if (!finishPulseOperation(pulse_->loop, pa_context_get_sink_input_info_list(
                                                pulse_->context, &onPulseStream, &streams)))
        return true;
    // Moved here and not in onPulseStream, since each move waits for an answer that the loop's
    // thread must deliver. One refusal does not stop the moves after it.
    for (const quint32 stream : streams.elsewhere) {
        PulseSuccess moved{pulse_->loop};
        if (!pulse_->succeeds(pa_context_move_sink_input_by_index(pulse_->context, stream, id,
                                                                  &onPulseSuccess, &moved),
                              moved))
            qInfo("Sound: stream %u stays on its output", stream);
    }
    return true;
}

} // namespace platform
