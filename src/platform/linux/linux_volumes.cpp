#include "platform/linux/linux_volumes.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace platform {

std::optional<QString> LinuxVolumes::identifier(const QString& path) const
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return QString::number(quint64(info.st_dev));
}

std::optional<qint64> LinuxVolumes::availableCapacity(const QString& path) const
{
    struct statvfs info {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

} // namespace platform
