#pragma once

#include "platform/extraction_writes.h"

#include <atomic>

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

private:
    // openat2 beneath `root`: the descriptor, or -1 with errno set.
    int openBeneath(int root, const QByteArray& relative, int flags);

    std::atomic<bool> confinedLookUp_{true};
};

} // namespace platform
