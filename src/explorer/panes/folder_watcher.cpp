/*
 * Asks the platform for a watch on the folder and wraps it, so a FolderWatcher is made only around
 * a non-null watch; a refused one gives null.
 */
#include "explorer/panes/folder_watcher.h"

#include "platform/platform.h"

std::unique_ptr<FolderWatcher> FolderWatcher::make(const QString& path,
                                                   std::function<void()> onChange)
{
    auto source = platform::Platform::current().folderEvents().watch(path, std::move(onChange));
    if (!source)
        return nullptr;
    return std::unique_ptr<FolderWatcher>(new FolderWatcher(std::move(source)));
}

FolderWatcher::FolderWatcher(std::unique_ptr<platform::FolderEvents::Watch> source)
    : source_(std::move(source))
{}
