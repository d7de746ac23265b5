#include "platform/linux/linux_peer_identity.h"

#include "platform/bundle.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>

namespace platform {

std::optional<PeerIdentity::Peer> LinuxPeerIdentity::peerOf(int socketFd) const
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials) || credentials.pid <= 0) {
        return std::nullopt;
    }
    return Peer{credentials.uid, credentials.pid};
}

std::optional<QString> LinuxPeerIdentity::programIdentifierOf(pid_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray folder = "/proc/" + QByteArray::number(pid);

    // The same executable file as ours, whatever link it was started through (stat follows
    // the exe link to the file itself, even when that file was replaced since).
    struct stat ours {};
    struct stat theirs {};
    if (stat("/proc/self/exe", &ours) != 0 || stat(folder + "/exe", &theirs) != 0 ||
        ours.st_dev != theirs.st_dev || ours.st_ino != theirs.st_ino) {
        return std::nullopt;
    }

    QFile cmdline(QString::fromLocal8Bit(folder + "/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray arguments = cmdline.read(64 * 1024);
    const qsizetype end = arguments.indexOf('\0');
    const QByteArray programName = end < 0 ? arguments : arguments.left(end);
    if (programName.isEmpty())
        return std::nullopt;
    return Bundle::forProgramName(QString::fromLocal8Bit(programName)).identifier();
}

} // namespace platform
