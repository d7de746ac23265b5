/*
 * Answers from a scripted peer and a table of process identifiers, both guarded by one mutex so
 * that tests can change them while another thread asks.
 */
#include "platform/sim/sim_peer_identity.h"

#include <unistd.h>

namespace platform {

SimPeerIdentity::SimPeerIdentity() : peer_(Peer{getuid(), getpid()}) {}

std::optional<PeerIdentity::Peer> SimPeerIdentity::peerOf(int socketFd) const
{
    // A negative descriptor has no peer, whatever is scripted; other values are not looked at.
    if (socketFd < 0)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    return peer_;
}

std::optional<QString> SimPeerIdentity::programIdentifierOf(pid_t pid) const
{
    std::lock_guard lock(mutex_);
    const auto found = identifiers_.constFind(pid);
    if (found == identifiers_.constEnd())
        return std::nullopt;
    return *found;
}

void SimPeerIdentity::setPeer(std::optional<Peer> peer)
{
    std::lock_guard lock(mutex_);
    peer_ = peer;
}

void SimPeerIdentity::setProgramIdentifier(pid_t pid, std::optional<QString> identifier)
{
    std::lock_guard lock(mutex_);
    if (identifier)
        identifiers_.insert(pid, *identifier);
    else
        identifiers_.remove(pid);
}

} // namespace platform
