#pragma once

#include "platform/system_sounds.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

// The program's short sounds, made here (no sound files), played through the sound server
// (PulseAudio, or PipeWire's Pulse service) on a worker thread of its own, so that the main
// thread never waits for the server. One playback stream is opened on the first sound and kept;
// a sound asked for while another still plays throws away what of the other is not heard yet and
// starts at once. Without a server the sound is dropped (logged once) and the next one tries
// again.
class PulseSystemSounds final : public SystemSounds {
public:
    static constexpr std::uint32_t sampleRate = 44100;

    // `server`: the server to reach (empty: libpulse's default); never started for us.
    explicit PulseSystemSounds(const QByteArray& server = QByteArray());
    ~PulseSystemSounds() override;

    void play(Sound sound) override;

    // The sound's samples: signed 16-bit, one channel, at sampleRate.
    static std::vector<std::int16_t> samples(Sound sound);

private:
    void run();

    QByteArray server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Sound> pending_;
    bool quitting_ = false;
    std::thread worker_;
};

} // namespace platform
