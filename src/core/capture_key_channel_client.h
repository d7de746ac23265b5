#pragma once

#include "core/capture_key_channel.h"

#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace CaptureKeyChannel {

// The capture role's end: connects to the shell's socket named `path` (at its place,
// platform::LocalSocket::place), checks the peer and reads presses
// until it is closed. Not connected, it tries again every `retryInterval`. All socket work runs
// on its own thread, "Tavelin.CaptureKeys.Client"; `accepts` and `received` are called there.
class Client final {
public:
    using Accepts = std::function<bool(int socketFd)>;

    Client(QString path, Accepts accepts, Received received,
           std::chrono::milliseconds retryInterval = std::chrono::seconds(2));
    // Closes the client.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts connecting at once, then retrying; once only.
    void open();
    // Disconnects for good, waiting for the client's thread to finish; never reconnects after.
    void close();

    const QString& path() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::unique_ptr<QThread> thread_;
};

} // namespace CaptureKeyChannel
