#pragma once

#include <QByteArray>

#include <functional>
#include <pulse/pulseaudio.h>

namespace platform {

// Holds a threaded main loop's lock for a scope.
class PulseLock final {
public:
    explicit PulseLock(pa_threaded_mainloop* loop) : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~PulseLock() { pa_threaded_mainloop_unlock(loop_); }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// Waits (the loop's lock held) until the operation ends; false when it was cancelled, which
// is what happens to every pending operation when the connection fails.
bool finishPulseOperation(pa_threaded_mainloop* loop, pa_operation* operation);

// Waits (the loop's lock held) until `done` holds or `timeout` passes; whether it holds. The
// condition is looked at again each time the loop is signalled.
bool waitForPulse(pa_threaded_mainloop* loop, pa_usec_t timeout, const std::function<bool()>& done);

// A connection to the sound server (PulseAudio, or PipeWire's Pulse service) on a threaded main
// loop of its own. The loop's thread stops before the context goes.
struct PulseConnection {
    // How long the server has to accept the connection before the sound counts as absent.
    static constexpr pa_usec_t connectTimeout = 5 * PA_USEC_PER_SEC;

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool running = false;

    PulseConnection() = default;
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;
    ~PulseConnection();

    // Connects to `server` (empty: libpulse's default; never started for us) and waits until it
    // answers or the time-out passes; whether it answered. The loop runs either way once started.
    bool connect(const QByteArray& server);
    // Whether the loop runs and the server still answers (takes the loop's lock).
    bool isReady() const;
};

} // namespace platform
