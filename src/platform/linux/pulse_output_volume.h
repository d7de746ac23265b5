#pragma once

#include "platform/output_volume.h"

#include <QByteArray>

#include <atomic>
#include <memory>

namespace platform {

// The sound server's sinks (PulseAudio, or PipeWire's Pulse service) through libpulse, on a
// threaded main loop of its own: each sink is an output (its index as the id, its description
// as the name), the server's default sink is the default output, its level is the mean of its
// channels. Each read asks the server and waits for its answer. The server's sink and server
// events come to the main thread as `changed`, a burst of them as one signal. Without a server
// (or once it goes away), the level reads 0, there are no outputs and nothing changes; that is
// logged once.
class PulseOutputVolume final : public OutputVolume {
public:
    // `server`: the server to reach (empty: libpulse's default, $PULSE_SERVER or the user's
    // socket); the server is never started for us.
    explicit PulseOutputVolume(const QByteArray& server = QByteArray());
    ~PulseOutputVolume() override;

    double level() const override;
    void setLevel(double level) override;
    bool isMuted() const override;
    void toggleMute() override;
    QList<Output> outputs() const override;
    std::optional<quint32> defaultOutput() const override;
    bool setDefaultOutput(quint32 id) override;

    // Whether a server answered and still does.
    bool isConnected() const;

private:
    struct Connection;
    struct Sink;
    std::optional<Sink> defaultSink() const;
    void serverEvent();

    std::unique_ptr<Connection> pulse_;
    std::atomic<bool> changePending_{false};
};

} // namespace platform
