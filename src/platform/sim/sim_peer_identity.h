#pragma once

#include "platform/peer_identity.h"

#include <QHash>

#include <mutex>

namespace platform {

// A scripted answer for every peer: by default each connection comes from this user and this
// process, and no process is one of our programs (every peer is foreign) until a test says
// which program a process is.
class SimPeerIdentity final : public PeerIdentity {
public:
    SimPeerIdentity();

    std::optional<Peer> peerOf(int socketFd) const override;
    std::optional<QString> programIdentifierOf(pid_t pid) const override;

    // The credentials every socket reports; nothing makes every socket credential-less.
    void setPeer(std::optional<Peer> peer);
    // The identifier a process runs under; nothing makes it foreign.
    void setProgramIdentifier(pid_t pid, std::optional<QString> identifier);

private:
    mutable std::mutex mutex_;
    std::optional<Peer> peer_;
    QHash<pid_t, QString> identifiers_;
};

} // namespace platform
