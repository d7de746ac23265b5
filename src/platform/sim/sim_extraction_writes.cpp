/*
 * Writes extraction data to real file descriptors while a test's script decides how many bytes get
 * through. The setters and reset change that script under one mutex, and write reads it in two
 * steps, the hook first and the byte budget after.
 */
#include "platform/sim/sim_extraction_writes.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace platform {

int SimExtractionWrites::openFolder(int root, const QByteArray& relative, bool create, int* folder)
{
    return walk(root, relative, create, true, folder);
}

int SimExtractionWrites::openFile(int root, const QByteArray& relative, int* file)
{
    return walk(root, relative, false, false, file);
}

int SimExtractionWrites::write(int file, const char* data, qint64 size)
{
    WriteHook hook;
    qint64 before = 0;
    {
        std::lock_guard lock(mutex_);
        hook = hook_;
        before = written_;
    }
    // Called without the mutex, so it may block or change the script; a fault it sets already
    // counts for this write.
    if (hook)
        hook(before, QByteArrayView(data, qsizetype(size)));

    qint64 allowed = size;
    int error = 0;
    {
        std::lock_guard lock(mutex_);
        if (writesLeft_ >= 0) {
            // With 10 bytes left and 16 to write, 10 go to the file and the error is returned;
            // later non-empty writes put down nothing and return it again.
            allowed = std::min(writesLeft_, size);
            writesLeft_ -= allowed;
            if (allowed < size)
                error = writeError_;
        }
    }
    while (allowed > 0) {
        const ssize_t done = ::write(file, data, size_t(allowed));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        allowed -= done;
        std::lock_guard lock(mutex_);
        written_ += done;
    }
    return error;
}

unsigned SimExtractionWrites::creationMask()
{
    std::lock_guard lock(mutex_);
    return creationMask_;
}

void SimExtractionWrites::setCreationMask(unsigned mask)
{
    std::lock_guard lock(mutex_);
    creationMask_ = mask & 0777;
}

void SimExtractionWrites::failWritesAfter(qint64 bytes, int error)
{
    std::lock_guard lock(mutex_);
    writesLeft_ = bytes;
    writeError_ = error;
}

void SimExtractionWrites::setWriteHook(WriteHook hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void SimExtractionWrites::reset()
{
    std::lock_guard lock(mutex_);
    // written_ is kept, so the hook's count carries on across a reset.
    writesLeft_ = -1;
    writeError_ = 0;
    hook_ = nullptr;
    creationMask_ = 022;
}

} // namespace platform
