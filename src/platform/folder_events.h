#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Changes to folders' entries, as the system's file events report them. Used on the main
// thread only.
class FolderEvents {
public:
    // A running watch; destroying it stops the watch, and its handler never runs again.
    class Watch {
    public:
        Watch() = default;
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        virtual ~Watch() = default;
    };
    using Handler = std::function<void()>;

    FolderEvents() = default;
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    virtual ~FolderEvents() = default;

    // Watches the folder at `path`: the handler runs on the main thread once for each batch
    // of changes that the system delivers together: an entry created, removed or renamed,
    // and the folder itself removed or renamed. Changes inside an entry (a file's contents,
    // attributes) are not reported. Null when the folder cannot be watched (missing, not a
    // folder, not readable).
    virtual std::unique_ptr<Watch> watch(const QString& path, Handler handler) = 0;
};

} // namespace platform
