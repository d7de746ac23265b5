#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Renames the item at `from` to `to` without ever replacing what is at `to` (a dangling link
// included): that case fails with EEXIST. Both paths on one volume. Returns 0, or the
// system's error number, and then nothing changed.
int renameNoReplace(const QString& from, const QString& to);

// A pipe whose two ends never block and are closed on exec from the start, so that no command
// another thread starts meanwhile inherits them (`pipe2` on Linux). Returns 0 with the read end
// in ends[0] and the write end in ends[1], or the system's error number.
int makePipe(int ends[2]);

// The name a second, third... item of the name `name` gets beside it: "Report 2.pdf",
// "Photos 3". The last extension stays at the end, except for folders and names that begin
// with their only dot.
QString numberedName(const QString& name, int number, bool isDirectory);

// The tag names the desktop keeps with the item at `path` (the link itself for a link), in
// their stored order; empty when it has none or they cannot be read.
QStringList fileTags(const QString& path);
// Stores `tags` as the item's tag names (an empty list removes them). False when the item's
// tags cannot be written.
bool setFileTags(const QString& path, const QStringList& tags);
// Gives the file at `path` (the link itself for a link) the extended attribute `name` (with its
// name space, "user." for the user's own) holding `value`. Returns 0, or the system's error
// number (ENOTSUP where the file system keeps no such attributes).
int setExtendedAttribute(const QString& path, const QByteArray& name, const QByteArray& value);
// The value of that attribute, or none when the file has none or it cannot be read.
std::optional<QByteArray> extendedAttribute(const QString& path, const QByteArray& name);
// The names the desktop hides in `folder` besides those that begin with a dot; empty when
// there is no such list.
QSet<QString> hiddenNames(const QString& folder);
// Adds `name` to that list of `folder`, or takes it out (the list goes when it is left empty).
// Returns 0, or the system's error number, and then the list is as it was.
int setHiddenName(const QString& folder, const QString& name, bool hidden);

} // namespace platform

namespace platform {

// Whether the folder open as the descriptor `folder` lies on a file system whose entries are
// no files on a disk (the kernel's process, device and control trees): their sizes mean
// nothing, and walking them can be endless. False when it cannot be told.
bool isPseudoFileSystem(int folder);

} // namespace platform
