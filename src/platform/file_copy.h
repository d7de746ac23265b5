#pragma once

#include <QtGlobal>

#include <functional>

namespace platform {

// Copies what a file holds between descriptors the caller opened: the data, by the fastest
// way the volumes allow, and the extended attributes. Safe from any thread; one instance
// serves every copy of the process.
class FileCopy {
public:
    // Told how far into the file the copy has come (bytes); answers false to stop it.
    using Progress = std::function<bool(qint64 copied)>;

    FileCopy() = default;
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;
    virtual ~FileCopy() = default;

    // Copies the `size` bytes of the regular file open for reading at `from` into the empty
    // file open for writing at `to`. When `mayHaveHoles` (fewer blocks than bytes), holes stay
    // holes. `progress` is called after every block. Returns 0, ECANCELED when `progress`
    // stopped it, or the system's error number; the target may then hold part of the data.
    virtual int copyData(int from, int to, qint64 size, bool mayHaveHoles,
                         const Progress& progress) = 0;
    // Copies the extended attributes of the item open at `from` onto the one open at `to`.
    // Attributes the volume or the user's rights do not allow are left out silently.
    // Returns 0 or the system's error number.
    virtual int copyExtendedAttributes(int from, int to) = 0;

    // For a copy that must be on the disk when it ends: `startWriteBack` hands what has been
    // written to `to` so far to the disk without waiting (called as the copy goes, so that the
    // end has little left to wait for), and `syncData` waits until the data and the length of
    // `to` are on the disk, returning 0 or the system's error number.
    virtual void startWriteBack(int to) = 0;
    virtual int syncData(int to) = 0;
};

} // namespace platform
