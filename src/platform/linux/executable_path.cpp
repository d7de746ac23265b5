#include "platform/linux/executable_path.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace platform {

namespace {

QString linkTarget(const QByteArray& link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof(target));
    if (length <= 0 || size_t(length) >= sizeof(target))
        return {};
    QByteArray path(target, length);
    // The kernel marks the file of a process whose executable was removed or replaced.
    const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFile::decodeName(path);
}

} // namespace

QString executablePathOf(pid_t pid)
{
    if (pid <= 0)
        return {};
    return linkTarget("/proc/" + QByteArray::number(pid) + "/exe");
}

QString ownExecutablePath()
{
    static const QString path = linkTarget("/proc/self/exe");
    return path;
}

} // namespace platform
