/*
 * Reads and writes two flags of an item straight from its path: the lock lives in the permission
 * bits, the hidden state in the name itself or in the folder's hidden names. No state is kept
 * between calls, so a query answers from what is on disk at that moment. The setters first check
 * that the item exists and report failure as a FileOpError.
 */
#include "explorer/sheets/item_flags.h"

#include "platform/file_system.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// The permission bits themselves; Qt's "user" bits say what the current user may do, which
// for the superuser is everything.
constexpr QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

bool exists(const QString& path)
{
    // QFileInfo::exists() follows links, so a link whose target is gone counts only through the
    // second test.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

namespace ItemFlags {

bool isLocked(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return (QFile::permissions(path) & writable) == 0;
}

bool isHidden(const QString& path)
{
    const QFileInfo info(path);
    if (!exists(path))
        return false;
    if (info.fileName().startsWith(QLatin1Char('.')))
        return true;
    return platform::hiddenNames(info.path()).contains(info.fileName());
}

FileResult<void> setLocked(const QString& path, bool locked)
{
    if (!exists(path))
        return FileOpError::system(ENOENT);
    QFile file(path);
    // The user bits are worked out for the current user and are not part of the stored mode, so
    // they are dropped before comparing and writing.
    const QFile::Permissions now =
        file.permissions() &
        ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // Locking 0664 gives 0444; unlocking that gives 0644, as the group's write bit is not
    // remembered.
    const QFile::Permissions wanted = locked ? now & ~writable : now | QFile::WriteOwner;
    if (wanted == now)
        return {};
    if (!file.setPermissions(wanted))
        return FileOpError{file.errorString(), EPERM};
    return {};
}

FileResult<void> setHidden(const QString& path, bool hidden)
{
    if (!exists(path))
        return FileOpError::system(ENOENT);
    const QFileInfo info(path);
    if (info.fileName().startsWith(QLatin1Char('.'))) {
        if (hidden)
            return {};
        return FileOpError{QCoreApplication::translate(
                               "ItemFlags", "Names that begin with a dot are always hidden."),
                           0};
    }
    if (const int error = platform::setHiddenName(info.path(), info.fileName(), hidden))
        return FileOpError::system(error);
    return {};
}

} // namespace ItemFlags
