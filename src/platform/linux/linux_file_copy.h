#pragma once

#include "platform/file_copy.h"

#include <sys/types.h>

namespace platform {

// File copies by the kernel: a clone of the blocks where the volume shares them (FICLONE),
// else copy_file_range, else read and write; holes found with SEEK_DATA and SEEK_HOLE.
// The kernel calls are virtual so that a test can make them fail or fall short.
class LinuxFileCopy : public FileCopy {
public:
    int copyData(int from, int to, qint64 size, bool mayHaveHoles,
                 const Progress& progress) override;
    int copyExtendedAttributes(int from, int to) override;
    void startWriteBack(int to) override;
    int syncData(int to) override;

protected:
    // Each returns what the system call does: -1 with errno set on failure.
    virtual int cloneFile(int from, int to);
    virtual ssize_t copyRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t length);
    virtual ssize_t readAt(int from, void* buffer, size_t length, off_t offset);
    virtual ssize_t writeAt(int to, const void* buffer, size_t length, off_t offset);

private:
    int copySegment(int from, int to, off_t start, off_t end, const Progress& progress);
    int copyByReading(int from, int to, off_t start, off_t end, const Progress& progress);
};

} // namespace platform
