/*
 * Carries out undo steps on disk: moving items back, putting them in the Trash or restoring them
 * from it. `apply` first compares each item with the identity noted by `identify`, and for moves
 * and restores also looks for obstacles through `check`; only then does it change anything. Moves
 * run directly, or through hidden names when a destination is also a source. Each success builds
 * the opposite action, already identified, so undo and redo can alternate.
 */
#include "explorer/fileops/file_undo_action.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_tree.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileUndo", text);
}

FileOpError movedOrDeleted(const QString& path)
{
    return FileOpError{
        tr(QT_TRANSLATE_NOOP("FileUndo", "Cannot undo: “%1” has been moved or deleted since."))
            .arg(FileNames::nameOf(path))};
}

// Makes the folder that is to hold `path`, with the folders above it.
int makeParent(const QString& path)
{
    const QString parent = QFileInfo(path).path();
    if (QFileInfo(parent).isDir())
        return 0;
    return QDir().mkpath(parent) ? 0 : (errno ? errno : EIO);
}

// Moves the item at `from` to `to`, never replacing anything: a rename on one volume, else a
// copy and then the removal of the original. A change of letter case alone, on a volume that
// ignores case, renames the item onto its own name.
int moveItem(const QString& from, const QString& to)
{
    // For a rename from `Photo` to `photo` on a volume that ignores case, the target exists and is
    // the item itself, so the plain rename replaces nothing else.
    if (FileTree::exists(to) && FileTree::sameItem(from, to))
        return ::rename(platform::encodePath(from).constData(), platform::encodePath(to).constData()) == 0
                   ? 0
                   : errno;
    return FileTree::move(from, to);
}

QList<FileUndoAction::Item> itemsOf(const QList<FilePair>& pairs)
{
    QList<FileUndoAction::Item> items;
    for (const FilePair& pair : pairs)
        items.append({pair, std::nullopt});
    return items;
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat info {};
    // Any lstat failure gives none, so an item in a folder that cannot be searched looks the same
    // as a missing one.
    if (path.isEmpty() || ::lstat(platform::encodePath(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

FileUndoAction FileUndoAction::moving(const QList<FilePair>& pairs)
{
    return FileUndoAction(move, itemsOf(pairs));
}

FileUndoAction FileUndoAction::trashing(const QStringList& paths)
{
    QList<Item> items;
    for (const QString& path : paths)
        items.append({FilePair{path, QString()}, std::nullopt});
    return FileUndoAction(trash, items);
}

FileUndoAction FileUndoAction::restoring(const QList<FilePair>& pairs)
{
    return FileUndoAction(restore, itemsOf(pairs));
}

QList<FilePair> FileUndoAction::pairs() const
{
    QList<FilePair> pairs;
    for (const Item& item : items_)
        pairs.append(item.pair);
    return pairs;
}

void FileUndoAction::identify()
{
    for (Item& item : items_) {
        // A known identity is kept, since reading it again could take in an item that has replaced
        // the first one.
        if (!item.identity)
            item.identity = FileIdentity::of(item.pair.from);
    }
}

std::optional<FileOpError> FileUndoAction::missing(const Item& item) const
{
    const std::optional<FileIdentity> now = FileIdentity::of(item.pair.from);
    // Without a noted identity, being present is enough; with one, the device and inode must match
    // as well.
    if (!now || (item.identity && *item.identity != *now))
        return movedOrDeleted(item.pair.from);
    return std::nullopt;
}

std::optional<FileOpError> FileUndoAction::check() const
{
    for (const Item& item : items_) {
        if (auto refusal = missing(item))
            return refusal;
        const QString& to = item.pair.to;
        // A taken destination is no obstacle if it is the item itself or if another item of this
        // action leaves it. With A to B and B to A, B exists but is also a source, so the exchange
        // passes.
        if (FileTree::exists(to) && !FileTree::sameItem(item.pair.from, to) && !leaves(to))
            return FileOpError{
                tr(QT_TRANSLATE_NOOP("FileUndo", "Cannot undo: “%1” already exists in %2."))
                    .arg(FileNames::nameOf(to), FileNames::nameOf(QFileInfo(to).path()))};
    }
    return std::nullopt;
}

bool FileUndoAction::leaves(const QString& path) const
{
    // Compares the path strings exactly, so both spellings of a path must agree for a match.
    return std::any_of(items_.cbegin(), items_.cend(),
                       [&](const Item& item) { return item.pair.from == path; });
}

bool FileUndoAction::exchangesPlaces() const
{
    // True for chains as well as exchanges: with A to B and B to C, B is both a destination and a
    // source.
    return std::any_of(items_.cbegin(), items_.cend(),
                       [&](const Item& item) { return leaves(item.pair.to); });
}

int FileUndoAction::moveDirectly() const
{
    // Goes from the last pair to the first, so three items run as 2, 1, 0. Pairs already moved
    // stay moved when a later one fails.
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        const FilePair& pair = items_[i].pair;
        if (const int error = makeParent(pair.to))
            return error;
        if (const int error = moveItem(pair.from, pair.to))
            return error;
    }
    return 0;
}

int FileUndoAction::moveThroughAside() const
{
    // Items that take each other's places (names exchanged by a batch rename) all step aside,
    // each under a hidden name beside itself, before any of them takes its place.
    QStringList aside(items_.size());
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        const QString& from = items_[i].pair.from;
        // The hidden name lies in the item's own folder, so stepping aside is a rename within one
        // folder, and the UUID keeps the names apart.
        aside[i] = FileNames::child(FileNames::folderOf(from),
                                    QStringLiteral(".quennel-undo-") +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (const int error = platform::renameNoReplace(from, aside[i])) {
            // Items after `i` have already stepped aside: if item 0 of three fails, 1 and 2 get
            // their names back. The first error is the one reported.
            for (qsizetype back = i + 1; back < items_.size(); ++back)
                platform::renameNoReplace(aside[back], items_[back].pair.from);
            return error;
        }
    }
    // Every source name is free by now, so the order can no longer make one item block another.
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        const QString& to = items_[i].pair.to;
        int error = makeParent(to);
        if (!error)
            error = moveItem(aside[i], to);
        // If item 1 of three fails, item 2 keeps its new place while 1 and 0 return from their
        // hidden names.
        if (error) {
            // What has not taken its place yet goes back where it was, where that is free.
            for (qsizetype back = i; back >= 0; --back)
                platform::renameNoReplace(aside[back], items_[back].pair.from);
            return error;
        }
    }
    return 0;
}

FileResult<FileUndoAction::Applied> FileUndoAction::apply() const
{
    switch (kind_) {
    case move: {
        if (auto refusal = check())
            return *refusal;
        if (const int error = exchangesPlaces() ? moveThroughAside() : moveDirectly())
            return FileOpError::system(error);
        QList<FilePair> reversed;
        QStringList select;
        for (const Item& item : items_) {
            reversed.append({item.pair.to, item.pair.from});
            select.append(item.pair.to);
        }
        FileUndoAction opposite = moving(reversed);
        // Identities are read anew, because a move between volumes makes a copy with another
        // inode. `FileUndo` files the result as identified, so this has to happen here.
        opposite.identify();
        return Applied{opposite, select};
    }
    case trash: {
        // Checks all items before the first goes to the Trash, so a refusal leaves the disk
        // untouched.
        for (const Item& item : items_) {
            if (auto refusal = missing(item))
                return *refusal;
        }
        platform::Trash& bin = platform::Platform::current().trash();
        QList<FilePair> restorable;
        for (const Item& item : items_) {
            const platform::Trash::Trashed trashed = bin.moveToTrash(item.pair.from);
            // Items trashed before the failure stay in the Trash, and no opposite action is
            // returned for them.
            if (!trashed.ok())
                return FileOpError::system(trashed.error);
            // An item the Trash cannot tell the place of can never be put back.
            if (!trashed.path.isEmpty())
                restorable.append({trashed.path, item.pair.from});
        }
        // May hold fewer pairs than there were items, as those without a known place in the Trash
        // are left out.
        FileUndoAction opposite = restoring(restorable);
        opposite.identify();
        return Applied{opposite, {}};
    }
    case restore: {
        // Here `from` is the place in the Trash, so an item emptied from it, or an original name
        // taken since, refuses the whole step.
        if (auto refusal = check())
            return *refusal;
        platform::Trash& bin = platform::Platform::current().trash();
        QStringList restored;
        for (const Item& item : items_) {
            if (const int error = makeParent(item.pair.to))
                return FileOpError::system(error);
            if (const int error = bin.restore(item.pair.from, item.pair.to))
                return FileOpError::system(error);
            restored.append(item.pair.to);
        }
        FileUndoAction opposite = trashing(restored);
        opposite.identify();
        return Applied{opposite, restored};
    }
    }
    // Reached only if `kind_` holds none of the three values.
    return FileOpError::system(EINVAL);
}
