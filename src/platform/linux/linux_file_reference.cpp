#include "platform/file_reference.h"

#include "platform/file_system.h"

#include <QFile>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileReference::FileReference(const QString& path)
{
    // O_PATH opens the item itself, not its contents; the descriptor follows it through
    // renames and moves within its file system.
    fd_ = ::open(platform::encodePath(path).constData(), O_PATH | O_CLOEXEC);
}

FileReference::~FileReference()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<QString> FileReference::resolve() const
{
    if (fd_ < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || info.st_nlink == 0)
        return std::nullopt;
    char target[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd_);
    const ssize_t length = ::readlink(link.constData(), target, PATH_MAX);
    if (length <= 0 || target[0] != '/')
        return std::nullopt;
    const QString path = platform::decodePath(QByteArray(target, int(length)));
    // The kernel marks a removed item's name; a name of that form that still exists is real.
    struct stat there {};
    if (::stat(platform::encodePath(path).constData(), &there) != 0 || there.st_ino != info.st_ino ||
        there.st_dev != info.st_dev)
        return std::nullopt;
    return path;
}

} // namespace platform
