#pragma once

#include "platform/folder_events.h"

#include <QString>

#include <functional>
#include <memory>

// Tells its owner that something changed in one folder: an entry created, removed or
// renamed, or the folder itself removed or renamed; not what. The callback runs on the main
// thread once per batch of changes. Destroying the watcher stops it. Main thread only.
class FolderWatcher final {
public:
    // A watcher of the folder at `path`, or null when the folder cannot be watched (missing,
    // not a folder, not readable).
    static std::unique_ptr<FolderWatcher> make(const QString& path, std::function<void()> onChange);

    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

private:
    explicit FolderWatcher(std::unique_ptr<platform::FolderEvents::Watch> source);

    std::unique_ptr<platform::FolderEvents::Watch> source_;
};
