#include "platform/file_system.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;

    // A file system without the no-replace flag. Linking fails when the name is taken, so a
    // file or link moves safely where the file system has links; otherwise (and for a folder)
    // the name can only be checked just before.
    struct stat info {};
    if (::lstat(source.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode)) {
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) == 0)
                return 0;
            const int unlinkError = errno;
            ::unlink(target.constData());
            return unlinkError;
        }
        if (errno == EEXIST)
            return EEXIST;
    }
    if (::lstat(target.constData(), &info) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

} // namespace platform
