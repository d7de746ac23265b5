/*
 * Moves items into one folder by renaming them and keeps a list of where they came from. Failures
 * are returned as errno values, with 0 for success, and the list changes only after a rename has
 * worked.
 */
#include "platform/sim/sim_trash.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

SimTrash::SimTrash(QString folder) : folder_(QDir::cleanPath(std::move(folder))) {}

Trash::Trashed SimTrash::moveToTrash(const QString& path)
{
    // Cleaning drops a trailing slash, without which "docs/" would have an empty file name below.
    const QString item = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat info {};
    // Looks at a link itself, not its target, so a dangling link can be trashed too.
    if (::lstat(platform::encodePath(item).constData(), &info) != 0)
        return {errno, {}};
    // Only success or failure is told here, so one fixed error stands for every cause.
    if (!QDir().mkpath(folder_))
        return {EACCES, {}};
    const QString name = QFileInfo(item).fileName();
    for (int number = 1;; ++number) {
        const QString trashed =
            folder_ + QLatin1Char('/') +
            (number == 1 ? name : numberedName(name, number, S_ISDIR(info.st_mode)));
        const int error = renameNoReplace(item, trashed);
        // The rename itself tells whether a name is taken, which leaves no gap between a check and
        // the move. The plain name is tried first, then numbers from 2 up.
        if (error == EEXIST)
            continue;
        if (error)
            return {error, {}};
        std::lock_guard lock(mutex_);
        items_.append({trashed, item});
        return {0, trashed};
    }
}

int SimTrash::restore(const QString& trashedPath, const QString& originalPath)
{
    if (const int error = renameNoReplace(trashedPath, originalPath))
        return error;
    // Recorded paths are clean, so the given one must be cleaned to match. An item that was never
    // recorded is still moved back.
    const QString trashed = QDir::cleanPath(trashedPath);
    std::lock_guard lock(mutex_);
    items_.removeIf([&](const Item& item) { return item.trashedPath == trashed; });
    return 0;
}

QList<SimTrash::Item> SimTrash::items() const
{
    std::lock_guard lock(mutex_);
    return items_;
}

} // namespace platform
