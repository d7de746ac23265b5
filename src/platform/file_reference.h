#pragma once

#include <QString>

#include <optional>

namespace platform {

// Finds a file or folder again after it was moved or renamed, whatever its new path: it keeps
// the item open (without reading it) and asks the system where that item now is. Gone items
// (removed, or their last name unlinked) resolve to nothing. Main thread or any one thread.
class FileReference final {
public:
    // A reference to the item at `path`; an empty reference when it cannot be opened.
    explicit FileReference(const QString& path);
    ~FileReference();
    FileReference(const FileReference&) = delete;
    FileReference& operator=(const FileReference&) = delete;

    bool isValid() const { return fd_ >= 0; }
    // The item's current absolute path, or none when it is gone or the reference is empty.
    std::optional<QString> resolve() const;

private:
    int fd_ = -1;
};

} // namespace platform
