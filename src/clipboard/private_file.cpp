/*
 * Creates a file exclusively and reports success only once its mode and bytes are set, flushed and
 * closed.
 */
#include "clipboard/private_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeNewPrivateFile(const QByteArray& encodedPath, const QByteArray& bytes)
{
    const int fd = ::open(encodedPath.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Returns ahead of the unlink below, so a file that already had this name is not deleted.
    if (fd < 0)
        return false;
    // The umask can clear bits of the mode given to open, so the mode is set again.
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    qsizetype total = 0;
    while (written && total < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + total, size_t(bytes.size() - total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            written = false;
        else
            total += put;
    }
    written = written && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(encodedPath.constData());
    return written;
}
