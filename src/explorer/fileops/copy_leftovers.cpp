/*
 * Keeps a journal of hidden paths where copies are being made, and removes the trees that stayed
 * behind. A path is noted before its copy starts and forgotten once nothing is left under it; one
 * given up through `leave` stays in the journal for a later cleanup. The set of paths under way
 * keeps that cleanup off running copies, and one lock covers both the set and the journal.
 */
#include "explorer/fileops/copy_leftovers.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/journal_file.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace CopyLeftovers {

namespace {

// One journal per process (one explorer per user): its reads and writes never interleave.
std::mutex& journalLock()
{
    static std::mutex lock;
    return lock;
}

// The paths this process noted and has not dropped yet: copies under way, never leftovers.
QSet<QString>& underWay()
{
    static QSet<QString> paths;
    return paths;
}

// One path a line, its bytes percent-encoded (a name may hold a line break).
QStringList readJournal()
{
    QStringList paths;
    for (const QByteArray& line : JournalFile::read(journalPath()))
        paths.append(platform::decodePath(QByteArray::fromPercentEncoding(line)));
    return paths;
}

// Beyond the limit the oldest paths are dropped, since `note` appends the newest at the end.
int writeJournal(QStringList paths)
{
    if (paths.size() > journalLimit)
        paths = paths.mid(paths.size() - journalLimit);
    QList<QByteArray> lines;
    // A percent sign is encoded too, so `a%b` is written as `a%25b` and reads back unchanged.
    for (const QString& each : paths)
        lines.append(platform::encodePath(each).toPercentEncoding("/"));
    return JournalFile::write(journalPath(), lines);
}

int openInside(int parent, const char* name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes depth first, asking `stop` before each entry. An entry already gone counts as removed;
// the first other error ends the walk, with what was removed until then staying removed.
int removeAt(int parent, const char* name, const std::function<bool()>& stop)
{
    if (stop && stop())
        return ECANCELED;
    struct stat info {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT ? 0 : errno;
    {
        int fd = openInside(parent, name);
        // A folder its owner may not read fails to open, so it gets mode 0700 and a second try.
        if (fd < 0 && errno == EACCES && ::fchmodat(parent, name, 0700, 0) == 0)
            fd = openInside(parent, name);
        const FileTree::Descriptor inside(fd);
        if (!inside.valid())
            return errno;
        // A copied folder may carry a mode that forbids taking its entries away.
        if ((info.st_mode & 0700) != 0700)
            ::fchmod(inside.get(), 0700);
        std::vector<QByteArray> names;
        if (const int error = FileTree::listNames(inside.get(), &names))
            return error;
        for (const QByteArray& child : names) {
            if (const int error = removeAt(inside.get(), child.constData(), stop))
                return error;
        }
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

QString prefix()
{
    return QStringLiteral(".quennel-copy-");
}

// The name lies in the destination folder itself, so a finished copy can take its final name by a
// rename there.
QString hiddenPathIn(const QString& folder)
{
    return FileNames::child(folder, prefix() + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool isHiddenName(const QString& name)
{
    if (!name.startsWith(prefix()))
        return false;
    const QUuid id(QStringView(name).mid(prefix().size()));
    // Printing the id again accepts only the exact form `hiddenPathIn` writes: an id in braces or
    // capitals parses too, but prints differently and is refused.
    return !id.isNull() && id.toString(QUuid::WithoutBraces) == name.mid(prefix().size());
}

QString journalPath()
{
    return platform::Platform::current().folders().path(platform::Folder::applicationSupport) +
           QStringLiteral("/Tavelin/explorer-copies-under-way");
}

// Noting a path again moves its one entry to the end, as the newest. The path counts as under way
// even when writing the journal fails.
int note(const QString& path)
{
    const std::lock_guard guard(journalLock());
    underWay().insert(path);
    QStringList paths = readJournal();
    paths.removeAll(path);
    paths.append(path);
    return writeJournal(paths);
}

int forget(const QString& path)
{
    const std::lock_guard guard(journalLock());
    underWay().remove(path);
    QStringList paths = readJournal();
    if (paths.removeAll(path) == 0)
        return 0;
    return writeJournal(paths);
}

// The journal keeps its line, so from now on `removeLeftovers` may take the path, in this process
// too.
void leave(const QString& path)
{
    const std::lock_guard guard(journalLock());
    underWay().remove(path);
}

QStringList noted()
{
    const std::lock_guard guard(journalLock());
    return readJournal();
}

// An item that is missing gives 0, but a parent folder that can't be opened gives its error.
int removeTree(const QString& path, const std::function<bool()>& stop)
{
    const QByteArray folder = platform::encodePath(FileNames::folderOf(path));
    const QByteArray name = platform::encodePath(FileNames::nameOf(path));
    const FileTree::Descriptor parent(openInside(AT_FDCWD, folder.constData()));
    if (!parent.valid())
        return errno;
    return removeAt(parent.get(), name.constData(), stop);
}

int removeLeftovers(const std::function<bool()>& stop)
{
    int removed = 0;
    QStringList paths;
    {
        // Held only while the list is made: `forget` takes the same lock below, and a long removal
        // would otherwise block `note`.
        const std::lock_guard guard(journalLock());
        paths = readJournal();
        // The copies of this run are under way, not left over.
        paths.removeIf([](const QString& path) { return underWay().contains(path); });
    }
    for (const QString& path : paths) {
        if (stop && stop())
            break;
        // The journal alone is no licence to delete: a path whose name lacks the hidden form loses
        // its line and is left untouched on disk.
        if (!isHiddenName(FileNames::nameOf(path))) {
            forget(path);
            continue;
        }
        const bool there = FileTree::exists(path);
        if (!there && !QFileInfo(FileNames::folderOf(path)).isDir())
            continue; // on a volume not mounted now
        if (there) {
            // A tree that failed or was stopped halfway keeps its line, so a later call tries it
            // again.
            if (removeTree(path, stop) != 0)
                continue;
            ++removed;
        }
        // Also reached when the item is gone but its folder is there: nothing is left to remove,
        // and it is not counted.
        forget(path);
    }
    return removed;
}

} // namespace CopyLeftovers
