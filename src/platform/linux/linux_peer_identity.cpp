/*
 * Tells who holds the other end of a local socket and which suite program a process runs. peerOf
 * reads the uid and pid the kernel keeps for the socket; such a pid can then go to
 * programIdentifierOf, which names a program only after runsOurProgram has accepted the executable
 * file. Each answer is read from the kernel anew.
 */
#include "platform/linux/linux_peer_identity.h"

#include "platform/bundle.h"
#include "platform/linux/executable_path.h"

#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

LinuxPeerIdentity::LinuxPeerIdentity() : LinuxPeerIdentity(ownExecutablePath()) {}

LinuxPeerIdentity::LinuxPeerIdentity(QString ownExecutable)
    : ownExecutable_(std::move(ownExecutable))
{}

std::optional<PeerIdentity::Peer> LinuxPeerIdentity::peerOf(int socketFd) const
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // A pid of 0 is refused too: the kernel gives it when it has no pid to report for the peer.
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials) || credentials.pid <= 0) {
        return std::nullopt;
    }
    return Peer{credentials.uid, credentials.pid};
}

bool LinuxPeerIdentity::runsOurProgram(pid_t pid) const
{
    // stat follows the exe link to the file the process runs, even one replaced since.
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    struct stat theirs {};
    if (stat(exe.constData(), &theirs) != 0)
        return false;
    struct stat ours {};
    if (stat("/proc/self/exe", &ours) == 0 && ours.st_dev == theirs.st_dev &&
        ours.st_ino == theirs.st_ino) {
        return true;
    }
    // Another file: one of ours installed where ours is, which nobody else can have changed.
    if (ownExecutable_.isEmpty())
        return false;
    const QFileInfo own(ownExecutable_);
    const QFileInfo path(executablePathOf(pid));
    // Folders are compared as text, with symbolic links left unresolved, so both paths must spell
    // the folder alike.
    if (path.filePath().isEmpty() || path.absolutePath() != own.absolutePath() ||
        (path.fileName() != own.fileName() &&
         !Bundle::knownProgramNames().contains(path.fileName()))) {
        return false;
    }
    const bool trustedOwner = theirs.st_uid == 0 || theirs.st_uid == ::geteuid();
    // Mode 0755 passes; 0775 fails on its group write bit.
    return S_ISREG(theirs.st_mode) && trustedOwner && (theirs.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<QString> LinuxPeerIdentity::programIdentifierOf(pid_t pid) const
{
    if (pid <= 0 || !runsOurProgram(pid))
        return std::nullopt;

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray arguments = cmdline.read(64 * 1024);
    // Arguments end in NUL bytes: "tool\0-v\0" gives "tool". Without one, all that was read is the
    // name.
    const qsizetype end = arguments.indexOf('\0');
    const QByteArray programName = end < 0 ? arguments : arguments.left(end);
    if (programName.isEmpty())
        return std::nullopt;
    return Bundle::forProgramName(QString::fromLocal8Bit(programName)).identifier();
}

} // namespace platform
