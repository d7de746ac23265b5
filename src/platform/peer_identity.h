#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform {

// Who is at the other end of a local socket: the connecting process's user and process ids, and
// whether that process is one of our own programs.
class PeerIdentity {
public:
    struct Peer {
        uid_t uid = 0;
        pid_t pid = 0;
    };

    PeerIdentity() = default;
    PeerIdentity(const PeerIdentity&) = delete;
    PeerIdentity& operator=(const PeerIdentity&) = delete;
    virtual ~PeerIdentity() = default;

    // The credentials of the process connected to a local stream socket, or nothing when the
    // socket has none. May be called from any thread.
    virtual std::optional<Peer> peerOf(int socketFd) const = 0;
    // The suite identifier the process runs under (see Bundle::forProgramName), only when it
    // runs our own program: the executable we run, or one of ours installed in its place since
    // (a package upgrade); nothing for any other process or when it is gone. May be called
    // from any thread.
    virtual std::optional<QString> programIdentifierOf(pid_t pid) const = 0;
};

} // namespace platform
