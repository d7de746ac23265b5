#pragma once

#include "platform/peer_identity.h"

namespace platform {

// Peer credentials from SO_PEERCRED. A process runs one of our programs when its executable
// (/proc/<pid>/exe) is the very file we run, or else one of the suite's executables installed
// where ours is (our own file name, or a suite program's, in our folder: a package upgrade
// replaces the file under a running program) that is owned by its user or the superuser and
// that nobody else may write. Which program it runs comes from the name it was started as
// (argv[0] of /proc/<pid>/cmdline).
class LinuxPeerIdentity final : public PeerIdentity {
public:
    // Compares with the executable this program was started from.
    LinuxPeerIdentity();
    // Compares with `ownExecutable` instead (tests).
    explicit LinuxPeerIdentity(QString ownExecutable);

    std::optional<Peer> peerOf(int socketFd) const override;
    std::optional<QString> programIdentifierOf(pid_t pid) const override;

private:
    bool runsOurProgram(pid_t pid) const;

    QString ownExecutable_;
};

} // namespace platform
