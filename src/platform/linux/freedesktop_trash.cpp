/*
 * Moves items to the freedesktop Trash by renaming them, and puts them back. A rename works only
 * within one file system, so `trashFor` looks for a Trash on the item's own device: first the home
 * Trash, then one at the top of the volume. Each trashed item is a pair, the item under "files"
 * and a record of its old place under "info", with the same base name. `moveToTrash` creates the
 * record before moving the item, and `restore` moves the item back before deleting the record, so
 * a failed step does not leave a trashed item without its record. Errors are returned as errno
 * values, with 0 for success.
 */
#include "platform/linux/freedesktop_trash.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray encoded(const QString& path)
{
    return platform::encodePath(path);
}

// Makes `path` a folder private to the user unless it already is a folder (not a link).
int ensureFolder(const QString& path)
{
    // Creating first and examining only on EEXIST leaves no gap between a check and the creation.
    // `lstat` does not follow links, so a link to a folder gives ENOTDIR.
    if (::mkdir(encoded(path).constData(), 0700) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    struct stat info {};
    if (::lstat(encoded(path).constData(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// A Trash folder with its two parts, on the device `device`, owned by us.
int ensureTrash(const QString& trash, dev_t device)
{
    if (const int error = ensureFolder(trash))
        return error;
    struct stat info {};
    if (::lstat(encoded(trash).constData(), &info) != 0)
        return errno;
    // A folder on another device or owned by another user is refused with the same error.
    // `trashFor` then moves on from a shared Trash to the user's own.
    if (info.st_dev != device || info.st_uid != ::getuid())
        return EXDEV;
    if (const int error = ensureFolder(trash + QLatin1String("/files")))
        return error;
    return ensureFolder(trash + QLatin1String("/info"));
}

} // namespace

FreedesktopTrash::FreedesktopTrash(QString homeTrash, const Clock& clock)
    : homeTrash_(QDir::cleanPath(std::move(homeTrash))), clock_(clock)
{}

// Climbs from the item while the parent is on the same device. With a volume mounted at /mnt/usb,
// /mnt/usb/docs/a.txt gives /mnt/usb, because /mnt is on another device. The result is empty when
// the item cannot be examined.
QString FreedesktopTrash::topFolder(const QString& path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat info {};
    // `lstat` makes a link count by where the link itself lies, since the link is what gets moved,
    // not its target.
    if (::lstat(encoded(current).constData(), &info) != 0)
        return QString();
    const dev_t device = info.st_dev;
    while (current != QLatin1String("/")) {
        const QString parent = QFileInfo(current).path();
        if (::stat(encoded(parent).constData(), &info) != 0 || info.st_dev != device)
            break;
        current = parent;
    }
    return current;
}

// /T/files/a.txt gives /T/info/a.txt.trashinfo. A path that is not directly inside a folder named
// "files" gives an empty string.
QString FreedesktopTrash::infoPathOf(const QString& trashedPath)
{
    const QFileInfo item(QDir::cleanPath(trashedPath));
    const QFileInfo files(item.path());
    if (files.fileName() != QLatin1String("files") || item.fileName().isEmpty())
        return QString();
    return files.path() + QLatin1String("/info/") + item.fileName() + QLatin1String(".trashinfo");
}

// Returns the Trash folder to use, creating it where needed, or an empty string with the reason in
// `*error`.
QString FreedesktopTrash::trashFor(const QString& path, int* error) const
{
    struct stat info {};
    if (::lstat(encoded(path).constData(), &info) != 0) {
        *error = errno;
        return QString();
    }
    const dev_t device = info.st_dev;

    makeFolders(QFileInfo(homeTrash_).path());
    struct stat home {};
    // Once the home Trash is known to be on the item's device the choice is final: an error in
    // preparing its parts is returned, and no volume Trash is tried.
    if (ensureFolder(homeTrash_) == 0 && ::stat(encoded(homeTrash_).constData(), &home) == 0 &&
        home.st_dev == device) {
        *error = ensureTrash(homeTrash_, device);
        return *error ? QString() : homeTrash_;
    }

    const QString top = topFolder(path);
    const QString uid = QString::number(::getuid());
    const QString shared = top + QLatin1String("/.Trash");
    struct stat sharedInfo {};
    // A shared Trash counts only as a real folder with the sticky bit, which keeps users from
    // removing or renaming each other's entries in it. When it or the user's part of it cannot be
    // used, the folder named with the user's id is tried next.
    if (::lstat(encoded(shared).constData(), &sharedInfo) == 0 && S_ISDIR(sharedInfo.st_mode) &&
        (sharedInfo.st_mode & S_ISVTX)) {
        const QString mine = shared + QLatin1Char('/') + uid;
        if (ensureTrash(mine, device) == 0) {
            *error = 0;
            return mine;
        }
    }
    const QString own = top + QLatin1String("/.Trash-") + uid;
    *error = ensureTrash(own, device);
    return *error ? QString() : own;
}

Trash::Trashed FreedesktopTrash::moveToTrash(const QString& path)
{
    const QString item = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString name = QFileInfo(item).fileName();
    struct stat info {};
    if (::lstat(encoded(item).constData(), &info) != 0)
        return {errno, {}};
    // Only the root folder has no name after cleaning, and it cannot be moved.
    if (name.isEmpty())
        return {EBUSY, {}};

    int error = 0;
    const QString trash = trashFor(item, &error);
    if (trash.isEmpty())
        return {error, {}};

    // The home Trash keeps absolute places; a volume's Trash keeps them relative to the
    // volume, so they still hold when it is mounted elsewhere.
    const QString place = trash == homeTrash_ ? item : QDir(topFolder(item)).relativeFilePath(item);
    // The path is percent-encoded with its slashes kept, so "docs/my file" is written as
    // "docs/my%20file", and a line break in a name cannot add a line to the record. The date is
    // local time without a zone.
    const QByteArray record =
        "[Trash Info]\nPath=" + encoded(place).toPercentEncoding("/") + "\nDeletionDate=" +
        clock_.wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        "\n";

    // The first try uses the plain name, and later ones ask `numberedName` for a variant. The loop
    // goes on only while a name is taken and returns on any other error.
    for (int number = 1;; ++number) {
        const QString candidate =
            number == 1 ? name : numberedName(name, number, S_ISDIR(info.st_mode));
        const QString infoPath =
            trash + QLatin1String("/info/") + candidate + QLatin1String(".trashinfo");
        const QString trashedPath = trash + QLatin1String("/files/") + candidate;
        // The record is claimed first: whoever creates it owns the name.
        const int fd = ::open(encoded(infoPath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // O_EXCL makes creation fail when the record exists, so two programs trashing the same
        // name cannot both get it.
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {errno, {}};
        }
        error = writeAll(fd, record);
        // A delayed write error may show only at closing, so it counts as a failure, but it does
        // not hide an earlier error.
        if (::close(fd) != 0 && !error)
            error = errno;
        // The item moves only after its record is completely written. EEXIST here means that
        // "files" holds an item of this name without a record, so the new record is removed and
        // the next number is tried.
        if (!error)
            error = renameNoReplace(item, trashedPath);
        if (!error)
            return {0, trashedPath};
        ::unlink(encoded(infoPath).constData());
        if (error != EEXIST)
            return {error, {}};
    }
}

// An existing item at the original place is not overwritten: the rename fails, and both the
// trashed item and its record stay.
int FreedesktopTrash::restore(const QString& trashedPath, const QString& originalPath)
{
    if (const int error = renameNoReplace(trashedPath, originalPath))
        return error;
    const QString infoPath = infoPathOf(trashedPath);
    // The item is already back by now, so failing to delete the record does not turn the result
    // into an error.
    if (!infoPath.isEmpty())
        ::unlink(encoded(infoPath).constData());
    return 0;
}

} // namespace platform
