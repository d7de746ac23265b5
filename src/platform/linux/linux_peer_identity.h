#pragma once

#include "platform/peer_identity.h"

namespace platform {

// Peer credentials from SO_PEERCRED; a process's program from /proc/<pid>/exe (compared with our
// own executable by device and inode) and the name it was started as (argv[0] of
// /proc/<pid>/cmdline).
class LinuxPeerIdentity final : public PeerIdentity {
public:
    std::optional<Peer> peerOf(int socketFd) const override;
    std::optional<QString> programIdentifierOf(pid_t pid) const override;
};

} // namespace platform
