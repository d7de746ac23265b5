#include "explorer/tools/snapshot_run.h"

#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace SnapshotRun {

namespace {

using FileTree::Descriptor;

QByteArray snapshotRuleText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toLatin1();
}

// Makes the folder at `path` with every missing one above it: 0 or errno. A folder that is
// there already (or a link to one) is fine.
int makeSnapshotFolders(const QString& path)
{
    const QByteArray encoded = platform::encodePath(path);
    struct stat info {};
    if (::stat(encoded.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const QString parent = FileNames::folderOf(path);
    if (parent != path) {
        if (const int error = makeSnapshotFolders(parent))
            return error;
    }
    if (::mkdir(encoded.constData(), 0777) == 0)
        return 0;
    const int error = errno;
    return error == EEXIST && ::stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode)
               ? 0
               : error;
}

// Writes the rule's mark into the open folder `folder` (at `path`), in place of whatever
// the source had under that name (the source may itself be a snapshot).
int writeSnapshotMarker(int folder, const QString& path, const QUuid& id)
{
    struct stat existing {};
    if (::fstatat(folder, markerName, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const int error = FileTree::remove(FileNames::child(path, QLatin1String(markerName))))
            return error;
    }
    Descriptor marker(
        ::openat(folder, markerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!marker.valid())
        return errno;
    const QByteArray text = snapshotRuleText(id) + '\n';
    const ssize_t written = ::write(marker.get(), text.constData(), size_t(text.size()));
    if (written < 0)
        return errno;
    if (written != text.size())
        return EIO;
    return marker.close();
}

// Marks the copy at `path` as the rule's. A read-only source gives a read-only copy: it is
// opened for the mark and put back as it was, its dates included.
int markSnapshot(const QString& path, const QUuid& id)
{
    const Descriptor folder(::open(platform::encodePath(path).constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return errno;
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0)
        return errno;
    const mode_t mode = info.st_mode & 07777;
    const bool opened = (mode & 0300) != 0300;
    if (opened && ::fchmod(folder.get(), mode | 0300) != 0)
        return errno;
    const int error = writeSnapshotMarker(folder.get(), path, id);
    if (opened)
        ::fchmod(folder.get(), mode);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(folder.get(), times);
    return error;
}

// Copies the source into `staging`, marks the copy and gives it its dated name beside
// `staging`.
FileResult<QString> placeSnapshot(const SnapshotConfig& rule, const QString& name,
                                  const QString& staging, TransferControl& control)
{
    // A source that is a link stands for the folder it leads to.
    const QFileInfo sourceInfo(rule.source);
    const QString source = sourceInfo.isSymLink() ? sourceInfo.canonicalFilePath() : rule.source;
    if (source.isEmpty())
        return FileOpError::system(ENOENT);
    const TransferOutcome copied = FileOps::transfer({source}, staging, false, control);
    if (copied.error)
        return *copied.error;
    if (copied.pairs.isEmpty())
        return FileOpError::system(ENOENT);
    const QString copy = copied.pairs.first().to;
    if (const int error = markSnapshot(copy, rule.id))
        return FileOpError::system(error);

    int error = EEXIST;
    for (int attempt = 0; attempt < FileNames::maxNameRaces && error == EEXIST; ++attempt) {
        const QString target = FileOps::uniqueURL(FileNames::child(rule.destination, name), true);
        error = platform::renameNoReplace(copy, target);
        if (!error)
            return target;
    }
    return FileOpError::system(error);
}

} // namespace

FileResult<QString> make(const SnapshotConfig& rule, const QString& name, TransferControl& control)
{
    if (auto refusal = rule.refusal())
        return *refusal;
    if (const int error = makeSnapshotFolders(rule.destination))
        return FileOpError::system(error);

    // One folder per rule, and a rule never runs twice at once: what is found there was left
    // by an interrupted run of this rule.
    const QString staging =
        FileNames::child(rule.destination, QLatin1String(".quennel-snapshot-") +
                                               QLatin1String(snapshotRuleText(rule.id)));
    if (FileTree::exists(staging))
        FileTree::remove(staging);
    if (::mkdir(platform::encodePath(staging).constData(), 0700) != 0)
        return FileOpError::system(errno);
    const FileResult<QString> placed = placeSnapshot(rule, name, staging, control);
    FileTree::remove(staging);
    if (!placed)
        return placed;
    if (const FileResult<void> pruned = prune(rule); !pruned)
        return pruned.error();
    return placed;
}

QStringList snapshots(const SnapshotConfig& rule)
{
    const QString prefix = rule.snapshotPrefix();
    // Without QDir::Hidden, names that begin with a dot are left out.
    const QStringList names =
        QDir(rule.destination)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QSet<QString> hidden = platform::hiddenNames(rule.destination);
    QStringList found;
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || hidden.contains(name))
            continue;
        const QString path = FileNames::child(rule.destination, name);
        if (isMarkedFor(path, rule.id))
            found.append(path);
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

FileResult<void> prune(const SnapshotConfig& rule)
{
    if (rule.keep <= 0)
        return {};
    const QStringList surplus = snapshots(rule).mid(rule.keep);
    platform::Trash& trash = platform::Platform::current().trash();
    for (const QString& snapshot : surplus) {
        const platform::Trash::Trashed trashed = trash.moveToTrash(snapshot);
        if (!trashed.ok())
            return FileOpError::system(trashed.error);
    }
    return {};
}

bool isMarkedFor(const QString& path, const QUuid& id)
{
    const Descriptor folder(::open(platform::encodePath(path).constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return false;
    // Never waits on a pipe that someone put there under the marker's name.
    const Descriptor marker(
        ::openat(folder.get(), markerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!marker.valid())
        return false;
    char text[80];
    const ssize_t length = ::read(marker.get(), text, sizeof text);
    if (length <= 0)
        return false;
    const QString written = QString::fromLatin1(text, qsizetype(length)).trimmed();
    return written.size() == 36 && QUuid::fromString(written) == id;
}

} // namespace SnapshotRun
