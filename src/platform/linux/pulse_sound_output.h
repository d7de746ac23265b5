#pragma once

#include "platform/sound_output.h"

#include <QByteArray>

#include <memory>
#include <mutex>

namespace platform {

struct PulseConnection;

// The program's playback through libpulse (PulseAudio, or PipeWire's Pulse service). The
// connection, with its threaded main loop, is made at the first open and made again at an open
// after the server went away; each stream keeps the connection it was made on. A stream is a
// playback stream of 48 kHz float stereo on the default sink whose target length is the latency
// asked for; playback starts once 10 ms are buffered, and again so after the buffer ran dry. Its
// played position is the server's read index less what the sink holds, from timing asked for
// again every 20 ms while it plays, moved on by the time since (at most 100 ms) while the server
// says it plays; a flush replaces the server's stream with a new one. No server: streams open
// failed, said once in the log until one connects again; a server that goes mid-play fails its
// streams, each said once.
class PulseSoundOutput final : public SoundOutput {
public:
    // What playback needs buffered before it starts, and again after running dry.
    static constexpr Duration startThreshold = std::chrono::milliseconds(10);

    // `server`: the server to reach (empty: libpulse's default); never started for us.
    explicit PulseSoundOutput(const QByteArray& server = QByteArray());
    ~PulseSoundOutput() override;

    std::unique_ptr<SoundStream> open(Duration latency) override;

private:
    const QByteArray server_;
    std::mutex mutex_;
    std::shared_ptr<PulseConnection> connection_;
    bool absenceTold_ = false;
};

} // namespace platform
