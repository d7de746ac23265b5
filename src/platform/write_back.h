#pragma once

#include <QString>

#include <memory>

namespace platform {

// Starts writing a growing file's new data to the disk as it is made, without waiting for it,
// so that the sync that makes the file safe at its end has little left to wait for. Nothing
// where the system has no such hint. One thread at a time.
class WriteBack final {
public:
    explicit WriteBack(const QString& path);
    ~WriteBack();
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

    // Hands what the file holds so far to the disk, in the background.
    void start();

private:
    int descriptor_ = -1;
};

} // namespace platform
