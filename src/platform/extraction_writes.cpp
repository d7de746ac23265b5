/*
 * Works on archive output through open descriptors, so a lookup starts from a folder the caller
 * holds. Names are checked as plain components before they reach the system. The path walker
 * descends from the root to a file or folder; a new file is then created, filled, given its final
 * permissions and time, and renamed within its folder. The process's creation mask is applied
 * explicitly, because fchmod ignores it.
 */
#include "platform/extraction_writes.h"

#include "platform/file_system.h"
#include "platform/unique_fd.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

bool ExtractionWrites::isPlainPath(const QByteArray& relative, bool single)
{
    // A NUL would end the C string early, so the system would see a shorter name than the one
    // checked here.
    if (relative.isEmpty() || relative.contains('\0'))
        return false;
    const QList<QByteArray> parts = relative.split('/');
    if (single && parts.size() != 1)
        return false;
    for (const QByteArray& part : parts) {
        // Splitting leaves an empty part for a leading, doubled or trailing slash: "/a", "a//b"
        // and "a/" all fail here.
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

int ExtractionWrites::openRoot(const QString& path, int* folder)
{
    *folder = ::open(platform::encodePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *folder >= 0 ? 0 : errno;
}

int ExtractionWrites::walk(int root, const QByteArray& relative, bool create, bool folder,
                           int* result)
{
    *result = -1;
    if (!relative.isEmpty() && !isPlainPath(relative))
        return EINVAL;
    if (relative.isEmpty() && !folder)
        return EINVAL;
    // Working on a duplicate leaves the caller's root open. With an empty path this duplicate is
    // the result, and it shares its reading position with root.
    UniqueFd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0)
        return errno;
    const QList<QByteArray> parts = relative.isEmpty() ? QList<QByteArray>() : relative.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const char* name = parts[i].constData();
        // For "a/b/c.txt" opened as a file, "a" and "b" must be folders and only "c.txt" takes the
        // file branch.
        const bool wantFolder = folder || i + 1 < parts.size();
        if (!wantFolder) {
            // Opening a device or a pipe could do something by itself: only a file is opened.
            struct stat info {};
            if (::fstatat(current.get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            if (S_ISLNK(info.st_mode))
                return ELOOP;
            if (!S_ISREG(info.st_mode))
                return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            // O_NOFOLLOW still matters after the check above, since the name may have become a
            // link in between.
            const int next = ::openat(current.get(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                return errno;
            current.reset(next);
            break;
        }
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current.get(), name, flags);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST is accepted because another thread or process may have made the folder first;
            // the second open decides whether it really is one.
            if (::mkdirat(current.get(), name, 0777) != 0 && errno != EEXIST)
                return errno;
            next = ::openat(current.get(), name, flags);
        }
        if (next < 0)
            return errno;
        current.reset(next);
    }
    *result = current.release();
    return 0;
}

int ExtractionWrites::createFile(int folder, const QByteArray& name, int* file)
{
    *file = -1;
    if (!isPlainPath(name, true))
        return EINVAL;
    *file = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600);
    return *file >= 0 ? 0 : errno;
}

int ExtractionWrites::seek(int file, qint64 offset)
{
    if (offset < 0)
        return EINVAL;
    return ::lseek(file, off_t(offset), SEEK_SET) >= 0 ? 0 : errno;
}

int ExtractionWrites::resize(int file, qint64 size)
{
    if (size < 0)
        return EINVAL;
    // The file position stays where it was, so a later write does not automatically start at the
    // new end.
    return ::ftruncate(file, off_t(size)) == 0 ? 0 : errno;
}

int ExtractionWrites::finish(int file, unsigned permissions, qint64 modified)
{
    // With a mask of 022, 04777 becomes 0755: the set-user-ID bit goes as well as the masked ones.
    if (::fchmod(file, mode_t(permissions & 0777 & ~creationMask())) != 0)
        return errno;
    // The access time is left alone. This comes after the last write, which would otherwise move
    // the modification time again.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(modified), 0}};
    return ::futimens(file, times) == 0 ? 0 : errno;
}

int ExtractionWrites::finishFolder(int folder, unsigned permissions)
{
    // A stored 0555 under mask 022 becomes 0755, so entries can still be added.
    const mode_t mode = mode_t((permissions & 0777 & ~creationMask()) | 0700);
    return ::fchmod(folder, mode) == 0 ? 0 : errno;
}

int ExtractionWrites::replace(int folder, const QByteArray& from, const QByteArray& to)
{
    if (!isPlainPath(from, true) || !isPlainPath(to, true))
        return EINVAL;
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
}

int ExtractionWrites::removeFile(int folder, const QByteArray& name)
{
    if (!isPlainPath(name, true))
        return EINVAL;
    // Without AT_REMOVEDIR, unlinkat refuses a folder.
    return ::unlinkat(folder, name.constData(), 0) == 0 ? 0 : errno;
}

} // namespace platform
