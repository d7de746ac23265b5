#pragma once

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A file name on this system is bytes, most often UTF-8 but not always. `decodePath` reads them
// as UTF-8 and keeps each byte that is no part of valid UTF-8 as the lone surrogate U+DC00 plus
// the byte; `encodePath` gives those bytes back, so a path read from the disk names the same
// item again whatever its bytes (QFile::decodeName would turn them into U+FFFD).
QString decodePath(const QByteArray& bytes);
QByteArray encodePath(const QString& path);
// The words of a command line in which each word ends with a NUL (/proc's, WM_COMMAND), each
// read as `decodePath` reads a name; an empty word between two is a word of its own. None for
// no bytes.
QStringList commandWords(QByteArray bytes);
// Whether `path` holds bytes that are no text (and so shows them through `shownPath`).
bool hasRawBytes(const QString& path);
// `path` as the user reads it: each kept byte as "\xNN", the rest as it is.
QString shownPath(const QString& path);
// Text the user typed with each "\xNN" that stands for a byte above 7F read back as that byte:
// a path shown by `shownPath` names its item again.
QString unshownPath(const QString& text);
// The file URL of `path`, each byte that needs it percent-encoded, and back (an empty string for
// anything but a local file URL); unlike QUrl, both keep the name's bytes.
QByteArray fileUrl(const QString& path);
QString pathOfFileUrl(const QByteArray& url);
// The fully encoded URL of the absolute `path` as text, for another program: QUrl's where the
// name is text, `fileUrl` where it holds bytes that are not.
QString fileUrlText(const QString& path);

// Makes the folder at `path` with the folders above it, by the name's bytes: 0 or errno.
int makeFolders(const QString& path);

// What a folder listing reads of one of its entries.
struct FolderEntry {
    bool isSymlink = false;
    bool isDirectory = false; // for a link, whether its target is a folder
    qint64 size = 0;          // the entry's own (a link's, not its target's)
    qint64 modifiedMilliseconds = 0; // the entry's own, since the epoch
};

// Lists the folder open as the descriptor `folder` (read from its start; the descriptor is
// used up): `visit` gets each entry's raw name (not "." and "..") and what was read of it, and
// returns false to stop there. The folder is read in large pieces and each entry asked only for
// its type, size and date. An entry gone meanwhile is left out. Returns 0, or the system's
// error number of a failed read (entries visited before it stand).
int listFolder(int folder, const std::function<bool(const char* name, const FolderEntry&)>& visit);
// The raw names in the folder open as the descriptor `folder` (read from its start, in large
// pieces; the descriptor is used up), "." and ".." left out, in the order the folder gives them.
// Returns 0, or the system's error number of a failed read (the names read before it stand).
int listFolderNames(int folder, std::vector<QByteArray>* names);
// What a listing reads of the entry `name` of the open folder (its type, size and date only);
// false when it is gone. Safe from any thread.
bool readFolderEntry(int folder, const char* name, FolderEntry* entry);

// Renames the item at `from` to `to` without ever replacing what is at `to` (a dangling link
// included): that case fails with EEXIST. Both paths on one volume. Returns 0, or the
// system's error number, and then nothing changed.
int renameNoReplace(const QString& from, const QString& to);

// A pipe whose two ends never block and are closed on exec from the start, so that no command
// another thread starts meanwhile inherits them (`pipe2` on Linux). Returns 0 with the read end
// in ends[0] and the write end in ends[1], or the system's error number.
int makePipe(int ends[2]);

// Opens the file at `path` (a link followed) to read, never waiting on what the name stands
// for: the type is told from the opened descriptor, and anything but a plain file (a pipe, a
// device, a socket, a folder) is refused with EINVAL. Returns the descriptor (closed on exec),
// or -1 with the system's error number in `*error` (when given). A path beneath a folder given
// to `openBeneathOnly` is opened as `openPlainFileBeneath` opens it.
int openPlainFile(const QString& path, int* error = nullptr);
// The same for the file `name` (a relative path, no "." or ".." in it) inside `folder`: the
// folder (not a link itself) is opened, then each component of `name` beneath the one before,
// and a link anywhere among them is refused with ELOOP rather than followed, so that nothing
// outside the folder is read whatever its files are swapped for.
int openPlainFileBeneath(const QString& folder, const QString& name, int* error = nullptr);
// From now on every `openPlainFile` (and so every reader of a movie or sound) of a path beneath
// `folder` (as written, made absolute and clean) opens it beneath the folder, never following a
// link inside it: for a folder whose files are only ever its own.
void openBeneathOnly(const QString& folder);
// The same into `file`, which owns the descriptor (its name is lost: see `PlainFile`); false
// (with the error number, when asked) when refused.
bool openPlainFile(QFile& file, const QString& path, int* error = nullptr);
// Why `openPlainFile` refused a file, from its error number: "not a plain file", or the
// system's words.
QString plainFileError(int error);

// A file opened by `openPlainFile` that keeps the path it was opened by as its name.
class PlainFile final : public QFile {
public:
    bool openPlain(const QString& path, int* error = nullptr)
    {
        name_ = path;
        return openPlainFile(*this, path, error);
    }
    QString fileName() const override { return name_; }

private:
    QString name_;
};

// Work on the files of one folder through its open descriptor, so that what stands at its path
// may change meanwhile without the work leaving it. A name given here is one component; none of
// these follows a link in its place. Those that give a descriptor give -1 on failure with the
// system's error number in errno; the others give 0 or the system's error number.

// Opens the folder at `path` (a link in its place is refused, as ENOTDIR) to work in it.
int openFolder(const QString& path);
// Opens the folder `name` of the open folder `folder`, a link refused as ENOTDIR.
int openFolderAt(int folder, const QString& name);
// Opens the file `name` of the open folder `folder` to read as `openPlainFile` opens one: never
// waiting on it, a link refused with ELOOP, anything but a plain file with EINVAL.
int openPlainFileAt(int folder, const QString& name);
// Makes the new file `name` in the open folder `folder` (EEXIST when the name is taken, a
// dangling link included) with exactly the permissions `mode`, whatever the process's mask, and
// opens it to write.
int makeFileAt(int folder, const QString& name, int mode);
// Makes the folder `name` in the open folder `folder` with the permissions `mode` (the process's
// mask applied); EEXIST when the name is taken.
int makeFolderAt(int folder, const QString& name, int mode);
// Gives the open file or folder `fd` exactly the permissions `mode`.
int setPermissions(int fd, int mode);
// Renames `from` to `to` in the open folder `folder`, replacing what is at `to`.
int renameAt(int folder, const QString& from, const QString& to);
// Removes the file (not a folder) `name` of the open folder `folder`; a link itself is removed.
int removeAt(int folder, const QString& name);
// Reads the open file `fd` from where it stands to its end into `bytes`; EFBIG when it holds
// more than `largest` bytes.
int readAll(int fd, QByteArray* bytes, qint64 largest);
// Writes all of `bytes` to the open file `fd` (ENOSPC when the system takes none of them).
int writeAll(int fd, const QByteArray& bytes);
// Waits until what was written to the open file, or the names of the open folder, `fd` is on
// the disk.
int syncToDisk(int fd);
// Opens the file (or with `folder`, the folder) at `path`, a link in its place not followed,
// and waits until it is on the disk.
int syncPathToDisk(const QString& path, bool folder);
// Renames the item at `from` to `to`, replacing what is at `to`; both paths on one volume.
int renameReplacing(const QString& from, const QString& to);
// Takes the exclusive advisory lock of the open file or folder `fd` if no other opening holds
// it; EWOULDBLOCK when one does.
int tryLockExclusively(int fd);
// Waits for the exclusive advisory lock of the open file or folder `fd`, held until every
// descriptor of that opening is closed.
int lockExclusively(int fd);
// Opens the file (or with `folder`, the folder: anything else refused as ENOTDIR) at `path`, a
// link followed, to read it or wait on it with `syncToDisk`.
int openItem(const QString& path, bool folder);
// Makes the new file at `path` (EEXIST when the name is taken, a dangling link included) with
// the permissions `mode`, the process's mask applied, and opens it to write.
int makeFile(const QString& path, int mode);
// Makes a new file from `path`, whose name ends with six "X": they are replaced by letters and
// digits that give a name no item has, and `path` names the file made (only its owner may read
// and write it), opened to read and write.
int makeTemporaryFile(QByteArray* path);
// The length of the open plain file `fd`; -1 with the system's error number in errno, EINVAL
// when it is no plain file.
qint64 sizeOfFile(int fd);
// Reads up to `size` bytes of the open file `fd` into `data`: how many (0 at its end), or -1
// with the system's error number in errno.
qint64 readSome(int fd, char* data, qint64 size);
// Waits until the bytes written to the open file `fd` are on the disk (and what of its facts
// is needed to read them back).
int syncDataToDisk(int fd);
// What the item at a path is, read with or without following a link in its place.
struct ItemFacts {
    bool isPlainFile = false;
    bool isFolder = false;
    bool isSymlink = false;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0; // its bytes', since the epoch
    qint64 changedNanoseconds = 0;  // its bytes' or its facts', since the epoch
};
std::optional<ItemFacts> itemFacts(const QString& path, bool followLink);
// Makes the folder at `path` with the permissions `mode`, the process's mask applied; EEXIST
// when the name is taken.
int makeFolder(const QString& path, int mode);
// The same by the name's own bytes: the folder `name` of the open folder `folder`, a link in
// its place refused as ENOTDIR (see `openFolderAt`).
int openFolderAt(int folder, const QByteArray& name);
// Removes the file (not a folder) `name` of the open folder `folder`, by its bytes; a link
// itself is removed.
int removeAt(int folder, const QByteArray& name);
// A name written in the code is its bytes.
inline int openFolderAt(int folder, const char* name)
{
    return openFolderAt(folder, QByteArray(name));
}
inline int removeAt(int folder, const char* name)
{
    return removeAt(folder, QByteArray(name));
}
// Removes the empty folder `name` of the open folder `folder`, by its bytes.
int removeFolderAt(int folder, const QByteArray& name);
// Removes the file (a link itself, not a folder) at the path of these bytes.
int removeFile(const QByteArray& path);
// Removes the empty folder at the path of these bytes.
int removeFolder(const QByteArray& path);
// Renames the item at the path of the bytes `from` to that of `to`, replacing what is at `to`.
int renameReplacing(const QByteArray& from, const QByteArray& to);

// The room on the disk the plain file at `path` takes, or with a folder, the plain files in it
// and in the folders beneath it; links are not followed. 0 when it cannot be read.
qint64 diskSpaceOf(const QString& path);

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
