#pragma once

#include "platform/linux/notification_call.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace platform {

// Watches the notifications another program serves on a bus, without taking part: its own raw
// connection becomes a monitor (org.freedesktop.DBus.Monitoring) of the `Notify` calls, the
// server's replies to them (which carry the banners' ids) and its `NotificationClosed` signals.
// The connection is libdbus's, on a thread of its own, since a monitor must never answer or
// send anything, which Qt's connections do on their own. The callbacks run on that thread.
class NotificationMonitor {
public:
    struct Callbacks {
        // A `Notify` call the server answered with `id`.
        std::function<void(quint32 id, const NotifyCall& call)> posted;
        // The server closed banner `id`.
        std::function<void(quint32 id)> closed;
        // Watching started (true) or could not start (false: no bus, no server, a bus that
        // refuses monitors).
        std::function<void(bool watching)> started;
        // The service's name changed hands (its server quit or another took it): what is
        // watched is no longer all there is. Watching goes on until stopped.
        std::function<void()> ownerChanged;
        // The watching connection dropped (the bus went away) after watching had started:
        // nothing more is seen, and the thread ends.
        std::function<void()> lost;
    };

    // Calls not answered yet that are remembered; the oldest go first.
    static constexpr int maxPendingCalls = 256;

    NotificationMonitor(QByteArray busAddress, Callbacks callbacks);
    ~NotificationMonitor();
    NotificationMonitor(const NotificationMonitor&) = delete;
    NotificationMonitor& operator=(const NotificationMonitor&) = delete;

    // Starts the thread; nothing when it runs.
    void start();
    // Ends the thread and its connection; the callbacks are not called after it returns.
    void stop();

private:
    void run();

    QByteArray busAddress_;
    Callbacks callbacks_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace platform
