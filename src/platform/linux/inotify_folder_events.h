#pragma once

#include "platform/folder_events.h"

#include <memory>

namespace platform {

// Folder events through one inotify instance for the whole process, read on the main thread.
// Watches of one folder share the kernel's watch, removed with the last of them. Everything
// read in one go is one batch: each watch's handler runs at most once for it.
class InotifyFolderEvents final : public FolderEvents {
public:
    InotifyFolderEvents();
    ~InotifyFolderEvents() override;

    std::unique_ptr<Watch> watch(const QString& path, Handler handler) override;

    // The kernel watches held now (one per watched folder).
    int kernelWatchCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace platform
