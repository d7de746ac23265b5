/*
 * Opens folders and files beneath a root descriptor and writes data to them, reporting 0 or an
 * errno value. `openFolder` and `openFile` first try `openBeneath`, which asks the kernel for a
 * confined look-up, and turn to `walk` when it answers ENOSYS. The first refusal of the call is
 * remembered in `confinedLookUp_`, so later opens go straight to the fallback. A descriptor handed
 * out through an out parameter is the caller's to close.
 */
#include "platform/linux/linux_extraction_writes.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

int LinuxExtractionWrites::openBeneath(int root, const QByteArray& relative, int flags)
{
    if (confinedLookUp_.load(std::memory_order_relaxed)) {
        // Zeroed because openat2 rejects a non-zero mode when no file is being created.
        struct open_how how {};
        how.flags = quint64(flags | O_NOFOLLOW | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, root, relative.constData(), &how, sizeof how);
        // Other errors are answers about the path itself, such as ENOENT, and must reach the
        // caller rather than trigger the fallback.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG))
            return int(fd);
        // An older kernel, or a sandbox that filters the call out.
        confinedLookUp_.store(false, std::memory_order_relaxed);
    }
    // Callers test for ENOSYS alone, so EPERM and E2BIG from a refused call are reported as ENOSYS
    // too.
    errno = ENOSYS;
    return -1;
}

int LinuxExtractionWrites::openFolder(int root, const QByteArray& relative, bool create,
                                      int* folder)
{
    *folder = -1;
    if (relative.isEmpty())
        return walk(root, relative, false, true, folder);
    if (!isPlainPath(relative))
        return EINVAL;
    const int fd = openBeneath(root, relative, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        *folder = fd;
        return 0;
    }
    if (errno != ENOSYS && !(errno == ENOENT && create))
        return errno;
    if (errno == ENOSYS)
        return walk(root, relative, create, true, folder);

    // Some folders are missing: make each in its confined parent.
    const QList<QByteArray> parts = relative.split('/');
    // For "a/b/c" the steps are "a" in the root, "b" in "a" and "c" in "a/b". Each parent is
    // looked up again from the root, so a part replaced by a link meanwhile is refused.
    QByteArray done;
    for (const QByteArray& part : parts) {
        const QByteArray next = done.isEmpty() ? part : done + '/' + part;
        int parent = -1;
        if (done.isEmpty()) {
            // A duplicate, so that closing `parent` below leaves the caller's `root` open.
            parent = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
        } else {
            parent = openBeneath(root, done, O_RDONLY | O_DIRECTORY);
        }
        if (parent < 0)
            return errno;
        // Kept in a variable because close() may change errno. EEXIST is no failure: the part may
        // have been there already, and if it is not a folder a later open with O_DIRECTORY fails.
        int error = 0;
        if (::mkdirat(parent, part.constData(), 0777) != 0 && errno != EEXIST)
            error = errno;
        ::close(parent);
        if (error)
            return error;
        done = next;
    }
    *folder = openBeneath(root, relative, O_RDONLY | O_DIRECTORY);
    return *folder >= 0 ? 0 : errno;
}

int LinuxExtractionWrites::openFile(int root, const QByteArray& relative, int* file)
{
    *file = -1;
    if (!isPlainPath(relative))
        return EINVAL;
    // O_PATH first: nothing is opened for real until it is known to be a regular file.
    const int path = openBeneath(root, relative, O_PATH);
    if (path < 0)
        return errno == ENOSYS ? walk(root, relative, false, false, file) : errno;
    // Opening a FIFO for reading could block and opening a device can have effects, so the type is
    // checked on the O_PATH descriptor. A link as the last part is itself opened by O_PATH with
    // O_NOFOLLOW and ends as EINVAL.
    struct stat info {};
    int error = 0;
    if (::fstat(path, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (!error) {
        *file = openBeneath(root, relative, O_RDONLY);
        if (*file < 0)
            error = errno;
    }
    ::close(path);
    return error;
}

unsigned LinuxExtractionWrites::creationMask()
{
    // Runs once even when several threads ask together; a mask changed later is not noticed. If
    // the file cannot be read or parsed, `mask_` keeps its initial value.
    std::call_once(maskRead_, [this] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            // The kernel prints the mask in octal: "0022" read in base 8 is 022.
            const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                mask_ = mask & 0777;
            return;
        }
    });
    return mask_;
}

int LinuxExtractionWrites::write(int file, const char* data, qint64 size)
{
    while (size > 0) {
        // write() may take only part of the data: if 4 of 10 bytes go out, the next turn sends the
        // other 6. An interrupted call is simply repeated.
        const ssize_t written = ::write(file, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

} // namespace platform
