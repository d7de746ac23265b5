#pragma once

#include "core/capture_key_channel.h"

#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace CaptureKeyChannel {

// The shell's end: listens on the socket named `path` (at its place, platform::LocalSocket::place,
// in a folder private to the user), keeps at most one checked peer (the newest accepted
// connection wins) and writes the presses given to its send function to it. All socket work runs
// on its own thread, "Tavelin.CaptureKeys.Server"; `accepts`, `opened` and `closed` are called
// there.
class Server final {
public:
    // The peer check, given the connected socket.
    using Accepts = std::function<bool(int socketFd)>;
    // Queues one press for the peer it was made for; callable from any thread, never blocks.
    using Send = std::function<void(const Press&)>;
    using Opened = std::function<void(Send send)>;
    using Closed = std::function<void()>;

    // `sendTimeout` bounds how long a peer that stopped reading may hold a write up before it
    // is dropped.
    Server(QString path, Accepts accepts, Opened opened, Closed closed,
           std::chrono::milliseconds sendTimeout = std::chrono::seconds(1));
    // Stops the thread and closes the sockets (without calling `closed`); the socket's file goes
    // while it is still the one this server made.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts listening, on the server's thread; once only.
    void start();

    const QString& path() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::unique_ptr<QThread> thread_;
};

} // namespace CaptureKeyChannel
