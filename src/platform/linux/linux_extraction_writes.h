#pragma once

#include "platform/extraction_writes.h"

#include <atomic>
#include <mutex>

namespace platform {

// Extraction writes by the kernel's confined look-up: a path opens with openat2 resolved
// beneath its folder, refusing every link on the way (RESOLVE_BENEATH, RESOLVE_NO_SYMLINKS),
// and missing folders are made one step at a time the same way. Where the kernel or a filter
// denies openat2, each step opens its component alone without following links.
class LinuxExtractionWrites final : public ExtractionWrites {
public:
    int openFolder(int root, const QByteArray& relative, bool create, int* folder) override;
    int openFile(int root, const QByteArray& relative, int* file) override;
    int write(int file, const char* data, qint64 size) override;
    // The "Umask:" line of /proc/self/status, read at the first call (022 when absent):
    // asking umask() itself would change the process's mask for a moment.
    unsigned creationMask() override;

private:
    // openat2 beneath `root`: the descriptor, or -1 with errno set.
    int openBeneath(int root, const QByteArray& relative, int flags);

    std::atomic<bool> confinedLookUp_{true};
    std::once_flag maskRead_;
    unsigned mask_ = 022;
};

} // namespace platform
