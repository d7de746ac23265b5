#include "platform/linux/pulse_system_sounds.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <pulse/error.h>
#include <pulse/sample.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>

namespace platform {

namespace {

struct ShortSoundShape {
    double seconds;
    double startHz;
    double endHz;
    double fade; // seconds for the level to fall to 1/e
    double level;
};

ShortSoundShape shapeOf(SystemSounds::Sound sound)
{
    switch (sound) {
    case SystemSounds::Sound::tink:
        return {0.07, 2400, 2200, 0.014, 0.45};
    case SystemSounds::Sound::pop:
        return {0.11, 620, 360, 0.03, 0.6};
    }
    return {0.05, 1000, 1000, 0.01, 0.3};
}

} // namespace

PulseSystemSounds::PulseSystemSounds(const QByteArray& server)
    : server_(server), worker_([this] { run(); })
{}

PulseSystemSounds::~PulseSystemSounds()
{
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PulseSystemSounds::play(Sound sound)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = sound;
    }
    wake_.notify_all();
}

std::vector<std::int16_t> PulseSystemSounds::samples(Sound sound)
{
    const ShortSoundShape shape = shapeOf(sound);
    const auto count = std::size_t(shape.seconds * sampleRate);
    std::vector<std::int16_t> out(count);
    double phase = 0;
    // A few milliseconds of rise, so the sound starts without a click of its own.
    const double rise = 0.002;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        const double hz = shape.startHz + (shape.endHz - shape.startHz) * (t / shape.seconds);
        phase += 2 * std::numbers::pi * hz / sampleRate;
        const double envelope = std::min(1.0, t / rise) * std::exp(-t / shape.fade);
        out[i] = std::int16_t(std::lround(32767 * shape.level * envelope * std::sin(phase)));
    }
    return out;
}

void PulseSystemSounds::run()
{
    pa_simple* stream = nullptr;
    bool warned = false;
    // The samples of each sound, by its number; empty until first played.
    std::array<std::vector<std::int16_t>, 2> made;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quitting_ || pending_; });
        if (quitting_)
            break;
        const Sound sound = *pending_;
        pending_.reset();
        lock.unlock();

        int error = 0;
        if (!stream) {
            const pa_sample_spec spec{PA_SAMPLE_S16LE, sampleRate, 1};
            // No prebuffering: a sound far shorter than the server's default buffer plays as soon
            // as it is written, and the stream running dry between sounds is no fault.
            pa_buffer_attr buffer;
            buffer.maxlength = std::uint32_t(-1);
            buffer.tlength = std::uint32_t(pa_usec_to_bytes(100 * PA_USEC_PER_MSEC, &spec));
            buffer.prebuf = 0;
            buffer.minreq = std::uint32_t(-1);
            buffer.fragsize = std::uint32_t(-1);
            stream = pa_simple_new(server_.isEmpty() ? nullptr : server_.constData(), "Tavelin",
                                   PA_STREAM_PLAYBACK, nullptr, "Short sound", &spec, nullptr,
                                   &buffer, &error);
            if (!stream && !warned) {
                warned = true;
                qWarning("Short sounds: no sound server (%s)", pa_strerror(error));
            }
        } else {
            // Whatever of the sound before is not heard yet goes: the new one starts now.
            pa_simple_flush(stream, &error);
        }
        if (stream) {
            // Each sound is made once, on its first play, and kept for the ones after.
            std::vector<std::int16_t>& data = made[std::size_t(sound)];
            if (data.empty())
                data = samples(sound);
            if (pa_simple_write(stream, data.data(), data.size() * sizeof(std::int16_t), &error) <
                0) {
                pa_simple_free(stream);
                stream = nullptr;
            }
        }
        lock.lock();
    }
    lock.unlock();
    // Not drained: a sound still playing as the program ends is cut off.
    if (stream)
        pa_simple_free(stream);
}

} // namespace platform
