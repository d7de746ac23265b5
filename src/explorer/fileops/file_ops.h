#pragma once

#include "explorer/fileops/archive_extraction.h"
#include "explorer/fileops/archive_format.h"
#include "explorer/fileops/file_op_error.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

// The explorer's file operations on absolute paths. The ones that return a future do their
// work on a background thread (any number may run at once); the others run on the caller's
// thread. Operations over several items stop at their first failure and leave what they
// already did in place. No operation replaces an existing item: new items are created
// exclusively and take the next free name when theirs is taken meanwhile.
namespace FileOps {

// A sentence of the file operations, translated (the sentences are marked with
// QT_TRANSLATE_NOOP("FileOps", ...) where they are written).
QString tr(const char* text);

// The first free name for an item about to be created at `path`: the path itself when
// nothing is there (a dangling link counts as something), else "name 2.ext", "name 3.ext"...
// in the same folder (a folder's name is never split).
QString uniqueURL(const QString& path, bool isDirectory);

// Creates "New Folder", "New Folder (2)"... in `folder`; gives its path.
FileResult<QString> newFolder(const QString& folder);
// Renames the item inside its folder to `newName` (trimmed); gives the new path. Refuses an
// empty name, a name with "/" and a name another item has; a change of letter case alone
// is a rename like any other.
FileResult<QString> rename(const QString& item, const QString& newName);
// Copies each item beside itself as "name copy.ext" (numbered when taken); gives the copies
// in input order.
QFuture<FileResult<QStringList>> duplicate(const QStringList& items);
// Copies or moves the items into `destination` under their names (numbered when taken);
// gives where they are now, in input order. Moving an item into the folder it is in does
// nothing and gives nothing for it.
QFuture<FileResult<QStringList>> transfer(const QStringList& items, const QString& destination,
                                          bool move);
// Makes "name shortcut" beside `target`, an absolute link to it; gives the link's path.
FileResult<QString> createSymlink(const QString& target);
// Archives the items into the folder of the first one; gives the archive's path.
QFuture<FileResult<QString>> compress(const QStringList& items, ArchiveFormat::Value format);
QFuture<FileResult<QString>> zip(const QStringList& items);
// Takes entries out of `archive` into `destination`: the entry `paths` found below the archive
// folder `base` (each with everything below it; "" is the whole archive), first into a staging
// folder of the destination, then each top-level item placed under its name (numbered when
// taken). With `wrap` and more than one item, they stay together in one folder named after the
// archive instead (so do items whose names are bytes that do not read as text). Gives what was
// placed, with the notice of what was left out; the staging folder is gone afterwards in every
// case, and staging folders that an ended program left in `destination` are removed first.
QFuture<FileResult<ExtractedItems>> extract(const QString& archive, const QStringList& paths,
                                            const QString& base, const QString& destination,
                                            bool wrap, std::stop_token stop = {});
// Runs an outside tool by absolute path in `workingDirectory` and waits for it; a status
// other than 0 fails with the tool's error output.
QFuture<FileResult<void>> run(const QString& tool, const QStringList& arguments,
                              const QString& workingDirectory);
// The refusal to move or copy `item` (absolute and clean) into itself: `destination` (absolute
// and clean) is the item or lies inside it, as written or once links in the folders above are
// resolved (`realDestination`: the destination's canonical path, empty when it has none).
std::optional<FileOpError> refuseIntoItself(const QString& item, const QString& destination,
                                            const QString& realDestination);
// Whether both items lie on one volume (false when either cannot be read).
bool sameVolume(const QString& first, const QString& second);
// Puts the items' paths on the pasteboard as one text, a line each, in order.
void copyPaths(const QStringList& items);
// Opens the desktop's terminal in a folder.
void openInTerminal(const QString& folder);
// Removes the items without the Trash. Folders are emptied without following links.
FileResult<void> deletePermanently(const QStringList& items);
// The space available on the volume of `path`; none when it cannot be read.
std::optional<qint64> freeSpace(const QString& path);

} // namespace FileOps
