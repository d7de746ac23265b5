#pragma once

#include "platform/file_copy.h"

#include <mutex>

namespace platform {

// File copies of the simulated desktop: plain reads and writes of its real files, in blocks,
// with faults that tests script: a disk that fills up or a read that fails after so many
// bytes, writes that put down only part of their block, and a hook before every block that
// can hold the copy at a known point. Extended attributes are not copied.
class SimFileCopy final : public FileCopy {
public:
    // Runs on the copying thread before each block, with the bytes of the file copied so far.
    using BlockHook = std::function<void(qint64 copied)>;

    int copyData(int from, int to, qint64 size, bool mayHaveHoles,
                 const Progress& progress) override;
    int copyExtendedAttributes(int, int) override { return 0; }
    void startWriteBack(int) override {}
    // The real file's data, as the simulated desktop's files are real.
    int syncData(int to) override;

    // Writes fail with `error` (ENOSPC: the disk is full, EIO...) once `bytes` more have been
    // written through this service; the write that crosses the mark puts down what fits.
    void failWritesAfter(qint64 bytes, int error);
    // Reads fail with `error` once `bytes` more have been read.
    void failReadsAfter(qint64 bytes, int error);
    // Every write puts down at most half of what it is given (at least one byte).
    void setShortWrites(bool shortWrites);
    void setBlockSize(qint64 bytes);
    void setBlockHook(BlockHook hook);
    // No more faults, full writes, blocks of 64 KiB, no hook.
    void reset();

private:
    struct Settings {
        qint64 writesLeft = -1; // -1: no fault
        int writeError = 0;
        qint64 readsLeft = -1;
        int readError = 0;
        bool shortWrites = false;
        qint64 blockSize = 64 * 1024;
        BlockHook hook;
    };
    // Takes up to `wanted` bytes of the budget `left` (-1: no limit).
    static qint64 allow(qint64* left, qint64 wanted);

    std::mutex mutex_;
    Settings settings_;
};

} // namespace platform
