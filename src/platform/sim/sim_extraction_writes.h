#pragma once

#include "platform/extraction_writes.h"

#include <QByteArrayView>

#include <functional>
#include <mutex>

namespace platform {

// Extraction writes of the simulated desktop: its real files, opened one component at a time
// without following links, with faults that tests script: a disk that fills up after so many
// bytes, and a hook before every write that can hold an extraction at a known point; its
// file creation mask is the test's to choose.
class SimExtractionWrites final : public ExtractionWrites {
public:
    // Runs on the writing thread before each write, with the bytes written through this
    // service so far and the bytes about to be written.
    using WriteHook = std::function<void(qint64 written, QByteArrayView data)>;

    int openFolder(int root, const QByteArray& relative, bool create, int* folder) override;
    int openFile(int root, const QByteArray& relative, int* file) override;
    int write(int file, const char* data, qint64 size) override;
    // 022 until a test sets another.
    unsigned creationMask() override;

    void setCreationMask(unsigned mask);
    // Writes fail with `error` (ENOSPC: the disk is full) once `bytes` more have been
    // written; the write that crosses the mark puts down what fits.
    void failWritesAfter(qint64 bytes, int error);
    void setWriteHook(WriteHook hook);
    // No more faults, no hook, and the mask 022.
    void reset();

private:
    std::mutex mutex_;
    qint64 written_ = 0;
    qint64 writesLeft_ = -1; // -1: no fault
    int writeError_ = 0;
    WriteHook hook_;
    unsigned creationMask_ = 022;
};

} // namespace platform
