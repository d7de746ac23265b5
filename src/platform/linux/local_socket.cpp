/*
 * Opens and accepts Unix stream sockets, fits socket paths into the system's length limit and
 * prepares private folders for them. Both ends must map a path the same way to meet. The mapping
 * creates nothing, so the fallback folder has to be made before a socket is bound there.
 */
#include "platform/local_socket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::LocalSocket {

// Strictly greater, to leave a byte for the terminating NUL.
static_assert(sizeof(sockaddr_un::sun_path) > size_t(longestPath));

int open()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

int accept(int listener)
{
    int fd = -1;
    do {
        fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QString place(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() <= longestPath)
        return path;
    // The same path gives the same 32 hex digits in any process; for user 1000 the result is 57
    // bytes long.
    const QByteArray digest =
        QCryptographicHash::hash(encoded, QCryptographicHash::Sha256).toHex().left(32);
    return shortFolder() + QLatin1Char('/') + QLatin1String(digest) + QLatin1String(".socket");
}

QString shortFolder()
{
    // A fixed root, not TMPDIR: both ends must name the same folder, and a short one.
    return QStringLiteral("/tmp/tavelin-%1").arg(::geteuid());
}

bool makePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno == ENOENT) {
        // Its parent may not exist yet.
        QDir().mkpath(QFileInfo(folder).path());
        ::mkdir(native.constData(), S_IRWXU);
    }
    // lstat does not follow symbolic links, so a link in the folder's place is refused.
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    return (status.st_mode & 077) == 0 || ::chmod(native.constData(), S_IRWXU) == 0;
}

} // namespace platform::LocalSocket
