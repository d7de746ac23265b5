/*
 * Wraps the Linux calls for listing, opening, making, renaming, locking, syncing and tagging files
 * and folders. Functions returning int mostly give 0 or an errno value; those that open something
 * give a descriptor, or -1 with the reason in errno or `*error`. Opening a plain file by path
 * first consults the list of confined folders: a path beneath one is walked component by component
 * without following links, another is opened directly, and both ways end in the same check of the
 * file's type. That list, under a mutex, and a listing buffer per thread are the state kept
 * between calls, so a folder has to be registered before the opens it should govern.
 */
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Larger than the C library's own pieces: a big folder takes few reads. Calls `take` with
// each raw name but "." and "..", until it answers false; 0 or the error of a failed read.
template <typename Take>
int readNames(int folder, Take take)
{
    constexpr size_t pieceSize = 256 * 1024;
    // Kept per thread, so one listing after another reuses the allocation. The names given to
    // `take` point into it: they last until the next read, and `take` must not list a folder on
    // the same thread, which would overwrite the entries still being walked.
    thread_local std::vector<char> piece;
    piece.resize(pieceSize);
    for (;;) {
        const ssize_t length = ::getdents64(folder, piece.data(), piece.size());
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A length of 0 is the end of the folder; one read rarely proves that, so the loop runs
        // until it sees it.
        if (length == 0)
            return 0;
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(piece.data() + offset);
            // Entries vary in length, so the step comes from the entry itself. It is taken before
            // the name is looked at, so the `continue` below still moves on.
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            // Stopping early is reported as success; a caller that needs to tell it from the end
            // must remember that it stopped.
            if (!take(name))
                return 0;
        }
    }
}

} // namespace

// Gives false when the item cannot be examined, for example because it was removed after its name
// was listed; `facts` is untouched then.
bool readFolderEntry(int folder, const char* name, FolderEntry* facts)
{
    struct statx own {};
    // Describes the item itself, not a link's target, and asks for no more fields than are used.
    // AT_NO_AUTOMOUNT keeps a mere listing from mounting what lies at an automount point.
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_SIZE | STATX_MTIME, &own) != 0)
        return false;
    facts->isSymlink = S_ISLNK(own.stx_mode);
    if (facts->isSymlink) {
        // A link to a folder lists and opens as a folder; a dangling one as a file.
        struct statx target {};
        // This second call follows the link. It fails for a dangling one, which leaves
        // `isDirectory` false.
        facts->isDirectory = ::statx(folder, name, AT_NO_AUTOMOUNT, STATX_TYPE, &target) == 0 &&
                             S_ISDIR(target.stx_mode);
    } else {
        facts->isDirectory = S_ISDIR(own.stx_mode);
    }
    // For a link this is the size of the link itself, not of its target; the time below is the
    // link's own as well.
    facts->size = S_ISDIR(own.stx_mode) ? 0 : qint64(own.stx_size);
    // Fractions below a millisecond are dropped: 5 s and 250,900,000 ns give 5250.
    facts->modifiedMilliseconds =
        qint64(own.stx_mtime.tv_sec) * 1000 + qint64(own.stx_mtime.tv_nsec) / 1'000'000;
    return true;
}

int listFolder(int folder, const std::function<bool(const char* name, const FolderEntry&)>& visit)
{
    return readNames(folder, [&](const char* name) {
        FolderEntry facts;
        // An entry that could not be read counts as "go on", so one vanished file does not end the
        // listing; otherwise `visit` decides.
        return !readFolderEntry(folder, name, &facts) || visit(name, facts);
    });
}

// Adds to `names` without clearing it. The bytes are copied because the listing buffer is reused,
// and they stay undecoded, so they can be handed back to the calls that take a QByteArray.
int listFolderNames(int folder, std::vector<QByteArray>* names)
{
    return readNames(folder, [names](const char* name) {
        names->emplace_back(name);
        return true;
    });
}

namespace {

// The folders whose files are opened only beneath them (see `openBeneathOnly`), each absolute
// and clean.
std::mutex confinedLock;
// Read and changed under `confinedLock`; folders are added and stay for the life of the process.
std::vector<QString> confinedFolders;

// The folder of `confinedFolders` that `path` lies beneath, and the rest of the path below it;
// false when it lies beneath none.
bool confinedFolderOf(const QString& path, QString* folder, QString* rest)
{
    const std::lock_guard hold(confinedLock);
    if (confinedFolders.empty())
        return false;
    // Cleaning works on the text alone: "/a/b/../c" becomes "/a/c" before the comparison, so ".."
    // cannot make a path seem to lie beneath a folder it leaves.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // With "/a/b" confined, "/a/b/c/d" matches and leaves "c/d". "/a/bc" fails the slash test, and
    // "/a/b" itself is too short. Where confined folders nest, the one registered first wins.
    for (const QString& confined : confinedFolders)
        if (absolute.size() > confined.size() + 1 && absolute.startsWith(confined) &&
            absolute[confined.size()] == QLatin1Char('/')) {
            *folder = confined;
            *rest = absolute.mid(confined.size() + 1);
            return true;
        }
    return false;
}

// Checks the file just opened as `fd` is a plain file and lets it block again; the descriptor,
// or -1 (it closed) with the error number in `*error`.
int keepPlainFile(int fd, int* error)
{
    struct stat info {};
    int code = 0;
    // Asks the descriptor rather than the path, so what is checked is what was opened, even if the
    // name now leads elsewhere.
    if (::fstat(fd, &info) != 0)
        code = errno;
    else if (!S_ISREG(info.st_mode))
        code = EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        code = errno;
    // The code was taken down before closing, since `close` may change errno.
    if (code != 0) {
        ::close(fd);
        if (error)
            *error = code;
        return -1;
    }
    return fd;
}

// O_NOFOLLOW covers the last component alone; links higher up in a path are still followed. That
// is why the confined walk opens one component at a time.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// Opens the folder `name` of the folder `at` (AT_FDCWD: where the process stands) without
// following a link; a link is refused with ELOOP, as the last component's would be.
int openFolderNoFollow(int at, const QByteArray& name)
{
    const int fd = ::openat(at, name.constData(), folderFlags);
    // With O_DIRECTORY and O_NOFOLLOW together the kernel answers ENOTDIR for a link as well as
    // for a file. A look at the item tells them apart, and errno is set again in both branches
    // because that look may have changed it.
    if (fd < 0 && errno == ENOTDIR) {
        struct stat info {};
        if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            errno = ELOOP;
        else
            errno = ENOTDIR;
    }
    return fd;
}

// Not blocking until the type is known: opening a pipe to read waits for its writer.
constexpr int plainFileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

} // namespace

void openBeneathOnly(const QString& folder)
{
    // Brought to the same form that `confinedFolderOf` gives a path, or the two would not compare.
    // Registering a folder twice changes nothing.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const std::lock_guard hold(confinedLock);
    if (std::find(confinedFolders.begin(), confinedFolders.end(), absolute) == confinedFolders.end())
        confinedFolders.push_back(absolute);
}

// Opens each folder on the way relative to the one before, so a link put in place of a component
// during the walk is refused instead of followed. `name` is relative to `folder`, with "/" between
// its parts.
int openPlainFileBeneath(const QString& folder, const QString& name, int* error)
{
    const auto failed = [error](int code) {
        if (error)
            *error = code;
        return -1;
    };
    // Splitting keeps empty parts, so a leading, trailing or doubled slash is refused: "a//b"
    // gives "a", "" and "b". A ".." would climb out of the folder, hence EINVAL before anything is
    // opened.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return failed(EINVAL);
    // The folder itself may not be a link, though the folders above it may be reached through
    // links.
    int at = openFolderNoFollow(AT_FDCWD, encodePath(folder));
    // Stops one short of the end: for "a/b/c" it opens "a" and then "b", leaving "c" to be opened
    // as the file. A failed step makes `at` negative and ends the loop.
    for (qsizetype i = 0; at >= 0 && i + 1 < parts.size(); ++i) {
        const int next = openFolderNoFollow(at, encodePath(parts[i]));
        // errno is carried across the `close`, so that after the loop it still tells why the last
        // open failed.
        const int code = errno;
        ::close(at);
        at = next;
        errno = code;
    }
    if (at < 0)
        return failed(errno);
    const int fd = ::openat(at, encodePath(parts.last()).constData(), plainFileFlags | O_NOFOLLOW);
    // Saved for the same reason: closing the parent may overwrite the reason the file did not
    // open.
    const int code = errno;
    ::close(at);
    if (fd < 0)
        return failed(code);
    return keepPlainFile(fd, error);
}

// Gives -1 with errno on failure; a path whose last component is a link is refused.
int openFolder(const QString& path)
{
    return ::open(encodePath(path).constData(), folderFlags);
}

int openFolderAt(int folder, const QString& name)
{
    return openFolderAt(folder, encodePath(name));
}

int openPlainFileAt(int folder, const QString& name)
{
    const int fd = ::openat(folder, encodePath(name).constData(), plainFileFlags | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    int error = 0;
    // `keepPlainFile` reports through its argument and has closed the file by then, so errno is
    // set from that code to keep this function's way of reporting.
    const int kept = keepPlainFile(fd, &error);
    if (kept < 0)
        errno = error;
    return kept;
}

int makeFileAt(int folder, const QString& name, int mode)
{
    // O_EXCL makes a taken name fail with EEXIST, even where the name is a dangling link, so an
    // existing file is not opened or changed.
    const int fd = ::openat(folder, encodePath(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0)
        ::fchmod(fd, mode_t(mode)); // the mask narrowed what the file was made with
    return fd;
}

int makeFolderAt(int folder, const QString& name, int mode)
{
    // The process's umask still narrows `mode` here, unlike in `makeFileAt`.
    return ::mkdirat(folder, encodePath(name).constData(), mode_t(mode)) == 0 ? 0 : errno;
}

int setPermissions(int fd, int mode)
{
    return ::fchmod(fd, mode_t(mode)) == 0 ? 0 : errno;
}

int renameAt(int folder, const QString& from, const QString& to)
{
    // An existing file named `to` is replaced in one step. Both names are looked up in the same
    // open folder, so moving that folder meanwhile does no harm.
    return ::renameat(folder, encodePath(from).constData(), folder, encodePath(to).constData()) == 0
               ? 0
               : errno;
}

int removeAt(int folder, const QString& name)
{
    return removeAt(folder, encodePath(name));
}

// Appends to what `bytes` already holds, and `largest` bounds the total, not just what is read
// here. After an error the pieces read so far remain in `bytes`.
int readAll(int fd, QByteArray* bytes, qint64 largest)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        // Checked before appending, so the limit is not passed even for a moment. With an empty
        // start, a limit of 100000 and a file of 120000 bytes, a first piece of 65536 is kept and
        // the next 54464 end it with EFBIG.
        if (bytes->size() + got > largest)
            return EFBIG;
        bytes->append(buffer, got);
    }
}

int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, size_t(left));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat for ever, so it is taken as a full
        // disk.
        if (wrote <= 0)
            return wrote < 0 ? errno : ENOSPC;
        data += wrote;
        left -= wrote;
    }
    return 0;
}

int syncToDisk(int fd)
{
    int synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR)
        synced = ::fsync(fd);
    return synced == 0 ? 0 : errno;
}

int syncPathToDisk(const QString& path, bool folder)
{
    // A descriptor opened for reading is enough for `fsync`. Syncing a folder makes the names in
    // it durable, such as one just created or renamed.
    const int fd = ::open(encodePath(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return errno;
    const int code = syncToDisk(fd);
    ::close(fd);
    return code;
}

int renameReplacing(const QString& from, const QString& to)
{
    return renameReplacing(encodePath(from), encodePath(to));
}

int tryLockExclusively(int fd)
{
    // A lock held elsewhere gives EWOULDBLOCK at once. The lock belongs to the open file
    // description, so a second open of the same file in this process conflicts too.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

int lockExclusively(int fd)
{
    // Waits as long as another holder keeps the lock; a signal merely restarts the wait.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

int openItem(const QString& path, bool folder)
{
    // Follows links, unlike `openFolder`.
    return ::open(encodePath(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
}

int makeFile(const QString& path, int mode)
{
    // Fails with EEXIST when the name is taken; the umask narrows `mode`.
    return ::open(encodePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  mode_t(mode));
}

int makeTemporaryFile(QByteArray* path)
{
    // `path` must end in six X characters, which are replaced in place by the name chosen.
    // `data()` detaches the array first, so other copies of the template keep theirs.
    return ::mkostemp(path->data(), O_CLOEXEC);
}

qint64 sizeOfFile(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        // Set by hand because `fstat` succeeded; a pipe or folder has no size a caller could use
        // as a length.
        errno = EINVAL;
        return -1;
    }
    return qint64(info.st_size);
}

qint64 readSome(int fd, char* data, qint64 size)
{
    for (;;) {
        // One successful read, which may be shorter than `size`; 0 means the end, and -1 leaves
        // errno set.
        const ssize_t got = ::read(fd, data, size_t(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int syncDataToDisk(int fd)
{
    // Unlike `fsync`, this may leave out metadata that is not needed to read the contents back,
    // such as the times.
    while (::fdatasync(fd) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

std::optional<ItemFacts> itemFacts(const QString& path, bool followLink)
{
    struct stat info {};
    const QByteArray native = encodePath(path);
    // `isSymlink` can be true only without `followLink`, since `stat` reports the target. A
    // dangling link therefore gives no facts when followed.
    if ((followLink ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) != 0)
        return std::nullopt;
    ItemFacts facts;
    facts.isPlainFile = S_ISREG(info.st_mode);
    facts.isFolder = S_ISDIR(info.st_mode);
    facts.isSymlink = S_ISLNK(info.st_mode);
    facts.size = qint64(info.st_size);
    // The seconds are widened before multiplying; 64 bits of nanoseconds reach to the year 2262.
    facts.modifiedNanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    facts.changedNanoseconds = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return facts;
}

int makeFolder(const QString& path, int mode)
{
    return ::mkdir(encodePath(path).constData(), mode_t(mode)) == 0 ? 0 : errno;
}

int openFolderAt(int folder, const QByteArray& name)
{
    return ::openat(folder, name.constData(), folderFlags);
}

int removeAt(int folder, const QByteArray& name)
{
    // Without AT_REMOVEDIR this removes files and links and refuses folders; `removeFolderAt` does
    // the opposite and needs the folder empty.
    return ::unlinkat(folder, name.constData(), 0) == 0 ? 0 : errno;
}

int removeFolderAt(int folder, const QByteArray& name)
{
    return ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int removeFile(const QByteArray& path)
{
    return ::unlink(path.constData()) == 0 ? 0 : errno;
}

int removeFolder(const QByteArray& path)
{
    return ::rmdir(path.constData()) == 0 ? 0 : errno;
}

int renameReplacing(const QByteArray& from, const QByteArray& to)
{
    // Atomic within one file system: others see the old or the new item under `to`. Across file
    // systems it fails with EXDEV.
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

namespace {

// The blocks of the plain files in the open folder `folder` and the folders beneath it, links
// not followed; the descriptor is closed.
qint64 diskSpaceInside(int folder)
{
    // On success the listing takes over the descriptor and `closedir` closes it; on failure it is
    // still ours to close.
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    qint64 total = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        // An item that vanished or cannot be examined adds nothing, so the total is of what could
        // be read.
        if (::fstatat(::dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode)) {
            // `st_blocks` counts units of 512 bytes whatever the file system's block size: 8 of
            // them are 4096 bytes. Holes take no blocks, so a sparse file counts for less than its
            // length.
            total += qint64(info.st_blocks) * 512;
        } else if (S_ISDIR(info.st_mode)) {
            // The inner call closes `inner`. One folder stays open per level, so a tree needs as
            // many descriptors as it is deep.
            const int inner = ::openat(::dirfd(listing), name, folderFlags);
            if (inner >= 0)
                total += diskSpaceInside(inner);
        }
    }
    ::closedir(listing);
    return total;
}

} // namespace

qint64 diskSpaceOf(const QString& path)
{
    struct stat info {};
    const QByteArray native = encodePath(path);
    // A missing item, a link or a special file counts as 0, as does a folder that cannot be
    // opened.
    if (::lstat(native.constData(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return qint64(info.st_blocks) * 512;
    if (!S_ISDIR(info.st_mode))
        return 0;
    const int folder = ::open(native.constData(), folderFlags);
    return folder < 0 ? 0 : diskSpaceInside(folder);
}

int openPlainFile(const QString& path, int* error)
{
    // Confined paths take the walk that refuses links; elsewhere links are followed, the last
    // component included.
    if (QString folder, rest; confinedFolderOf(path, &folder, &rest))
        return openPlainFileBeneath(folder, rest, error);
    const int fd = ::open(encodePath(path).constData(), plainFileFlags);
    if (fd < 0) {
        if (error)
            *error = errno;
        return -1;
    }
    return keepPlainFile(fd, error);
}

bool openPlainFile(QFile& file, const QString& path, int* error)
{
    file.close();
    const int fd = openPlainFile(path, error);
    if (fd < 0)
        return false;
    // The file owns the descriptor from here on, opened or not.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // A QFile that does not open gives no error number here, so a general one stands in.
        if (error)
            *error = EIO;
        return false;
    }
    return true;
}

QString plainFileError(int error)
{
    // EINVAL is what `keepPlainFile` gives for pipes, folders and devices, where the system's own
    // text would tell the user little.
    return error == EINVAL ? QStringLiteral("not a plain file") : QString::fromLocal8Bit(std::strerror(error));
}

int makeFolders(const QString& path)
{
    const QByteArray encoded = encodePath(path);
    // Searching from 1 skips the leading slash. For "/a/b/c" the steps are "/a", "/a/b" and, with
    // no slash left, the whole path.
    for (qsizetype slash = encoded.indexOf('/', 1);; slash = encoded.indexOf('/', slash + 1)) {
        const QByteArray step = slash < 0 ? encoded : encoded.left(slash);
        // EEXIST is expected for the upper folders, and also covers another process making the
        // same one meanwhile.
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            break;
    }
    struct stat info {};
    // EEXIST says nothing of the kind of item, so the end of the path is checked. `stat` follows
    // links, so a link to a folder will do.
    if (::stat(encoded.constData(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int makePipe(int ends[2])
{
    // Neither end blocks, so readers and writers must expect EAGAIN, and neither is passed on to a
    // program started with exec.
    return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0 ? 0 : errno;
}

int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = platform::encodePath(from);
    const QByteArray target = platform::encodePath(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    const int error = errno;
    // Other errors are real answers, such as EEXIST for a taken name; these two mean the flag or
    // the call is not supported.
    if (error != EINVAL && error != ENOSYS)
        return error;

    // A file system without the no-replace flag. Linking fails when the name is taken, so a
    // file or link moves safely where the file system has links; otherwise (and for a folder)
    // the name can only be checked just before.
    struct stat info {};
    if (::lstat(source.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode)) {
        // For a moment the item has both names, so it is not lost if the process stops in between.
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) == 0)
                return 0;
            // The source could not be removed, so the new name is taken back and the item stays as
            // it was. The first error is kept, as the second `unlink` may change errno.
            const int unlinkError = errno;
            ::unlink(target.constData());
            return unlinkError;
        }
        // Other link errors, such as a file system without hard links, fall through to the check
        // and plain rename.
        if (errno == EEXIST)
            return EEXIST;
    }
    if (::lstat(target.constData(), &info) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

namespace {

// Tags as other Linux file managers keep them: one comma-separated UTF-8 list.
constexpr const char* tagsAttribute = "user.xdg.tags";

} // namespace

QStringList fileTags(const QString& path)
{
    const QByteArray encoded = platform::encodePath(path);
    std::array<char, 1024> small{};
    // Reads the tags of a link itself, not of its target. Most lists fit the small buffer and need
    // one call; ERANGE means the value is longer.
    ssize_t length = ::lgetxattr(encoded.constData(), tagsAttribute, small.data(), small.size());
    QByteArray value;
    if (length >= 0) {
        value = QByteArray(small.data(), length);
    } else if (errno == ERANGE) {
        length = ::lgetxattr(encoded.constData(), tagsAttribute, nullptr, 0);
        if (length <= 0)
            return {};
        value.resize(length);
        length = ::lgetxattr(encoded.constData(), tagsAttribute, value.data(), value.size());
        if (length < 0)
            return {};
        // The list may have become shorter between the two calls.
        value.truncate(length);
    } else {
        return {};
    }
    QStringList tags;
    // Blank parts are dropped and spaces trimmed: "red, ,blue" gives "red" and "blue".
    for (const QByteArray& part : value.split(',')) {
        const QString tag = QString::fromUtf8(part).trimmed();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

bool setFileTags(const QString& path, const QStringList& tags)
{
    const QByteArray encoded = platform::encodePath(path);
    if (tags.isEmpty()) {
        // An item without tags already has what was asked for.
        return ::lremovexattr(encoded.constData(), tagsAttribute) == 0 || errno == ENODATA;
    }
    const QByteArray value = tags.join(QLatin1Char(',')).toUtf8();
    // Flags of 0 create the attribute or replace it, so the given list takes the place of the old
    // one.
    return ::lsetxattr(encoded.constData(), tagsAttribute, value.constData(), value.size(), 0) == 0;
}

int setExtendedAttribute(const QString& path, const QByteArray& name, const QByteArray& value)
{
    const QByteArray encoded = platform::encodePath(path);
    if (::lsetxattr(encoded.constData(), name.constData(), value.constData(), size_t(value.size()),
                    0) == 0)
        return 0;
    return errno;
}

std::optional<QByteArray> extendedAttribute(const QString& path, const QByteArray& name)
{
    const QByteArray encoded = platform::encodePath(path);
    // Asks for the size alone. An attribute that exists but is empty gives an empty array, not
    // nullopt.
    const ssize_t size = ::lgetxattr(encoded.constData(), name.constData(), nullptr, 0);
    if (size < 0)
        return std::nullopt;
    QByteArray value(size, Qt::Uninitialized);
    // A value that grew since the size was asked fails with ERANGE and gives nullopt; one that
    // shrank is cut to its length below.
    const ssize_t got = ::lgetxattr(encoded.constData(), name.constData(), value.data(), size_t(size));
    if (got < 0)
        return std::nullopt;
    value.truncate(got);
    return value;
}

QSet<QString> hiddenNames(const QString& folder)
{
    // Other file managers hide the names listed, a line each, in the folder's ".hidden".
    QFile list(folder + QLatin1String("/.hidden"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1 MiB, so an enormous list cannot hold up a folder's display.
    const QByteArray contents = list.read(1 << 20);
    QSet<QString> names;
    for (const QByteArray& line : contents.split('\n')) {
        // Drops the carriage return of lines ending in CR LF, which would otherwise become part of
        // the name.
        const QString name = QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

int setHiddenName(const QString& folder, const QString& name, bool hidden)
{
    const QString path = folder + QLatin1String("/.hidden");
    QStringList names;
    QFile list(path);
    if (list.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : list.readAll().split('\n')) {
            const QString entry = QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
            if (!entry.isEmpty())
                names.append(entry);
        }
        list.close();
    } else if (list.exists()) {
        // The list is there but cannot be read. Going on would replace it with one that has lost
        // its names.
        return EACCES;
    }
    // Already as asked, so the file is neither written nor created.
    if (names.contains(name) == hidden)
        return 0;
    if (hidden)
        names.append(name);
    else
        names.removeAll(name);
    // An empty list is removed rather than left behind as an empty file.
    if (names.isEmpty())
        return ::unlink(platform::encodePath(path).constData()) == 0 ? 0 : errno;
    // Written beside the list and renamed over it, so a failure leaves the old list whole.
    errno = 0;
    QSaveFile saved(path);
    if (!saved.open(QIODevice::WriteOnly))
        return errno != 0 ? errno : EACCES;
    saved.write((names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // errno was cleared above so that a stale value is not reported; if Qt fails without setting
    // it, a general code is given, since 0 would mean success.
    return saved.commit() ? 0 : (errno != 0 ? errno : EIO);
}

bool isPseudoFileSystem(int folder)
{
    struct statfs info {};
    // A folder whose file system cannot be told is treated as an ordinary one.
    if (::fstatfs(folder, &info) != 0)
        return false;
    // Kept apart: the kinds whose entries are made up by the kernel as they are read.
    static constexpr std::array<unsigned long, 17> pseudo = {
        PROC_SUPER_MAGIC,   SYSFS_MAGIC,    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
        DEBUGFS_MAGIC,      TRACEFS_MAGIC,  SECURITYFS_MAGIC,   SELINUX_MAGIC,
        DEVPTS_SUPER_MAGIC, PSTOREFS_MAGIC, BPF_FS_MAGIC,       EFIVARFS_MAGIC,
        BINFMTFS_MAGIC,     NSFS_MAGIC,     AUTOFS_SUPER_MAGIC,
        0x62656570UL, // configfs
        0x65735543UL, // fusectl
    };
    // The field's type differs between architectures, so it is brought to the type of the table
    // before comparing.
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}

} // namespace platform
