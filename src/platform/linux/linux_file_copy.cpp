#include "platform/linux/linux_file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Blocks of an in-kernel copy: small enough that progress, pause and cancel are seen a few
// times a second on slow disks, large enough that the calls cost nothing.
constexpr off_t kernelBlock = 16 * 1024 * 1024;
constexpr size_t bufferBlock = 1024 * 1024;

// Answers that mean "this way of copying is not offered here", not "the copy failed".
bool notOffered(int error)
{
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
           error == ENOSYS || error == EBADF || error == ETXTBSY || error == EPERM;
}

} // namespace

int LinuxFileCopy::cloneFile(int from, int to)
{
    return ::ioctl(to, FICLONE, from);
}

ssize_t LinuxFileCopy::copyRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                                 size_t length)
{
    return ::copy_file_range(from, fromOffset, to, toOffset, length, 0);
}

ssize_t LinuxFileCopy::readAt(int from, void* buffer, size_t length, off_t offset)
{
    return ::pread(from, buffer, length, offset);
}

ssize_t LinuxFileCopy::writeAt(int to, const void* buffer, size_t length, off_t offset)
{
    return ::pwrite(to, buffer, length, offset);
}

int LinuxFileCopy::copyData(int from, int to, qint64 size, bool mayHaveHoles,
                            const Progress& progress)
{
    if (size <= 0)
        return 0;
    if (cloneFile(from, to) == 0)
        return progress(size) ? 0 : ECANCELED;
    if (!notOffered(errno))
        return errno;

    if (!mayHaveHoles)
        return copySegment(from, to, 0, off_t(size), progress);

    off_t offset = 0;
    while (offset < off_t(size)) {
        const off_t data = ::lseek(from, offset, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) // only a hole up to the end
                break;
            // No way to find holes here: everything is data.
            if (const int error = copySegment(from, to, offset, off_t(size), progress))
                return error;
            offset = off_t(size);
            break;
        }
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0)
            hole = off_t(size);
        hole = std::min(hole, off_t(size));
        if (data >= hole)
            break;
        if (const int error = copySegment(from, to, data, hole, progress))
            return error;
        offset = hole;
    }
    // The holes at the end are made by the length alone.
    if (::ftruncate(to, off_t(size)) != 0)
        return errno;
    return progress(size) ? 0 : ECANCELED;
}

int LinuxFileCopy::copySegment(int from, int to, off_t start, off_t end, const Progress& progress)
{
    off_t fromOffset = start;
    off_t toOffset = start;
    while (fromOffset < end) {
        const size_t length = size_t(std::min(end - fromOffset, kernelBlock));
        const ssize_t copied = copyRange(from, &fromOffset, to, &toOffset, length);
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            if (notOffered(errno))
                return copyByReading(from, to, fromOffset, end, progress);
            return errno;
        }
        // Some file systems answer 0 where they cannot copy in the kernel; a file that
        // shrank meanwhile also ends here, and reading tells which.
        if (copied == 0)
            return copyByReading(from, to, fromOffset, end, progress);
        if (!progress(qint64(fromOffset)))
            return ECANCELED;
    }
    return 0;
}

int LinuxFileCopy::copyByReading(int from, int to, off_t start, off_t end, const Progress& progress)
{
    const size_t capacity = size_t(std::min<off_t>(end - start, off_t(bufferBlock)));
    std::unique_ptr<char[]> buffer(new char[std::max<size_t>(capacity, 1)]);
    off_t offset = start;
    while (offset < end) {
        const ssize_t length = readAt(
            from, buffer.get(), size_t(std::min<off_t>(end - offset, off_t(capacity))), offset);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (length == 0) // the file shrank while it was copied: what is there is copied
            return 0;
        for (ssize_t done = 0; done < length;) {
            const ssize_t written =
                writeAt(to, buffer.get() + done, size_t(length - done), offset + done);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (written == 0)
                return EIO;
            done += written;
        }
        offset += length;
        if (!progress(qint64(offset)))
            return ECANCELED;
    }
    return 0;
}

void LinuxFileCopy::startWriteBack(int to)
{
    // The whole file as it stands; pages already on their way are left alone.
    ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int LinuxFileCopy::syncData(int to)
{
    while (::fdatasync(to) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

int LinuxFileCopy::copyExtendedAttributes(int from, int to)
{
    char small[1024];
    std::vector<char> large;
    char* names = small;
    ssize_t length = ::flistxattr(from, small, sizeof small);
    if (length < 0 && errno == ERANGE) {
        const ssize_t needed = ::flistxattr(from, nullptr, 0);
        if (needed < 0)
            return errno;
        large.resize(size_t(needed));
        length = ::flistxattr(from, large.data(), large.size());
        names = large.data();
    }
    if (length < 0)
        return errno == ENOTSUP ? 0 : errno;

    std::vector<char> value;
    for (const char* name = names; name < names + length; name += std::strlen(name) + 1) {
        ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(size_t(size) + 1);
        size = ::fgetxattr(from, name, value.data(), value.size());
        if (size < 0)
            continue;
        if (::fsetxattr(to, name, value.data(), size_t(size), 0) != 0) {
            const int error = errno;
            if (error != EPERM && error != EACCES && error != ENOTSUP && error != EINVAL)
                return error;
        }
    }
    return 0;
}

} // namespace platform
