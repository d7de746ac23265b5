/*
 * Copies file data block by block through one buffer, with scripted faults applied to each read
 * and write. The settings sit under a mutex that is released for hooks, progress and file access,
 * so a fault set during a copy takes hold at the next step. Only the block size is fixed when a
 * copy begins.
 */
#include "platform/sim/sim_file_copy.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace platform {

qint64 SimFileCopy::allow(qint64* left, qint64 wanted)
{
    if (*left < 0)
        return wanted;
    // With 10 left and 64 wanted, 10 are granted and 0 remain; the next call grants 0, which
    // copyData takes as the moment to fail.
    const qint64 granted = std::min(*left, wanted);
    *left -= granted;
    return granted;
}

int SimFileCopy::copyData(int from, int to, qint64 size, bool, const Progress& progress)
{
    qint64 blockSize = 0;
    {
        std::lock_guard lock(mutex_);
        blockSize = settings_.blockSize;
    }
    std::vector<char> buffer(size_t(std::max<qint64>(blockSize, 1)));
    qint64 offset = 0;
    while (offset < size) {
        BlockHook hook;
        {
            std::lock_guard lock(mutex_);
            hook = settings_.hook;
        }
        if (hook)
            hook(offset);

        qint64 wanted = std::min<qint64>(qint64(buffer.size()), size - offset);
        int readError = 0;
        {
            std::lock_guard lock(mutex_);
            wanted = allow(&settings_.readsLeft, wanted);
            if (wanted == 0)
                readError = settings_.readError;
        }
        if (readError)
            return readError;
        // Explicit offsets here and in the write leave both descriptors' file positions as they
        // were.
        const ssize_t length = ::pread(from, buffer.data(), size_t(wanted), off_t(offset));
        if (length < 0)
            return errno;
        // The source ended before `size`: what was there has been copied, and this counts as
        // success.
        if (length == 0)
            return 0;
        for (qint64 done = 0; done < length;) {
            qint64 part = length - done;
            int writeError = 0;
            {
                std::lock_guard lock(mutex_);
                // Halved before the budget is charged, so only bytes really tried are taken from
                // it. A block of 8 goes out as 4, 2, 1 and 1.
                if (settings_.shortWrites)
                    part = std::max<qint64>(part / 2, 1);
                part = allow(&settings_.writesLeft, part);
                if (part == 0)
                    writeError = settings_.writeError;
            }
            if (writeError)
                return writeError;
            const ssize_t written =
                ::pwrite(to, buffer.data() + done, size_t(part), off_t(offset + done));
            if (written < 0)
                return errno;
            done += written;
        }
        offset += length;
        // Asked after the last block too, so a copy with all its bytes in place can still end as
        // cancelled.
        if (!progress(offset))
            return ECANCELED;
    }
    return 0;
}

int SimFileCopy::syncData(int to)
{
    while (::fdatasync(to) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

void SimFileCopy::failWritesAfter(qint64 bytes, int error)
{
    std::lock_guard lock(mutex_);
    settings_.writesLeft = bytes;
    settings_.writeError = error;
}

void SimFileCopy::failReadsAfter(qint64 bytes, int error)
{
    std::lock_guard lock(mutex_);
    settings_.readsLeft = bytes;
    settings_.readError = error;
}

void SimFileCopy::setShortWrites(bool shortWrites)
{
    std::lock_guard lock(mutex_);
    settings_.shortWrites = shortWrites;
}

void SimFileCopy::setBlockSize(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    settings_.blockSize = bytes;
}

void SimFileCopy::setBlockHook(BlockHook hook)
{
    std::lock_guard lock(mutex_);
    settings_.hook = std::move(hook);
}

void SimFileCopy::reset()
{
    std::lock_guard lock(mutex_);
    settings_ = Settings();
}

} // namespace platform
