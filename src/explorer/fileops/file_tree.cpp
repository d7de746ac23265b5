/*
 * Copies, moves and removes whole trees with the POSIX `*at` calls, so that below the starting
 * item each entry is named relative to an open folder and not by a full path. `copy` and `remove`
 * start at AT_FDCWD and recurse through `Copier::copyAt` and `removeAt`, which take a folder's
 * names from `listNames` before touching its entries. `move` tries a rename first and falls back
 * on `copy` and then `remove` between volumes. Errors travel up as errno values, and a folder copy
 * that fails is taken down again by `removeAt`.
 */
#include "explorer/fileops/file_tree.h"

#include "platform/file_system.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileTree {

namespace {

constexpr size_t chunkSize = 1024 * 1024;

QByteArray encoded(const QString& path)
{
    return platform::encodePath(path);
}

// Works depth first, since AT_REMOVEDIR takes away only an empty folder. A link to a folder is not
// S_ISDIR here, because fstatat does not follow it, so the link is unlinked and its target left
// alone.
int removeAt(int folder, const char* name, bool makeWritable)
{
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(folder, name, 0) == 0 ? 0 : errno;

    {
        // O_DIRECTORY and O_NOFOLLOW make this fail if the entry has become a file or a link since
        // fstatat looked. The enclosing block closes the descriptor before the folder itself is
        // removed.
        Descriptor inside(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!inside.valid())
            return errno;
        // Our own half-made copies may hold read-only folders.
        if (makeWritable)
            ::fchmod(inside.get(), 0700);
        // Gathered in full first, so that nothing is removed from a folder while readdir is still
        // going through it.
        std::vector<QByteArray> names;
        if (const int error = listNames(inside.get(), &names))
            return error;
        for (const QByteArray& child : names) {
            if (const int error = removeAt(inside.get(), child.constData(), makeWritable))
                return error;
        }
    }
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

// One instance serves a whole copy, so that each file in the tree reuses the same buffer.
class Copier {
public:
    // `top` is true only for the item the caller named: a socket or device there gives EOPNOTSUPP,
    // while one met inside a folder is skipped with 0 and the rest of the folder still gets
    // copied.
    int copyAt(int fromFolder, const char* fromName, int toFolder, const char* toName, bool top)
    {
        struct stat info {};
        if (::fstatat(fromFolder, fromName, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        // Keeps the permission and sticky bits and drops set-user-ID and set-group-ID: 04755
        // becomes 0755.
        const mode_t mode = info.st_mode & 01777;

        if (S_ISLNK(info.st_mode)) {
            // The size of a link is normally the length of its target, but some file systems
            // report 0, hence the floor of 255. A target of 10 bytes gets a buffer of 257, and the
            // terminator goes to index 10, as readlinkat adds none.
            std::vector<char> target(size_t(std::max<off_t>(info.st_size, 255)) + 2);
            const ssize_t length = ::readlinkat(fromFolder, fromName, target.data(), target.size());
            if (length < 0)
                return errno;
            // readlinkat cuts a long target without an error, so a completely filled buffer is
            // taken as cut.
            if (size_t(length) >= target.size())
                return ENAMETOOLONG;
            target[size_t(length)] = '\0';
            if (::symlinkat(target.data(), toFolder, toName) != 0)
                return errno;
            ::utimensat(toFolder, toName, times, AT_SYMLINK_NOFOLLOW);
            return 0;
        }
        if (S_ISREG(info.st_mode))
            return copyFile(fromFolder, fromName, toFolder, toName, mode, times);
        if (S_ISDIR(info.st_mode))
            return copyFolder(fromFolder, fromName, toFolder, toName, mode, times);
        if (S_ISFIFO(info.st_mode))
            return ::mkfifoat(toFolder, toName, mode & 0777) == 0 ? 0 : errno;
        // Sockets and devices mean nothing as copies.
        return top ? EOPNOTSUPP : 0;
    }

private:
    int copyFile(int fromFolder, const char* fromName, int toFolder, const char* toName,
                 mode_t mode, const struct timespec times[2])
    {
        Descriptor in(::openat(fromFolder, fromName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!in.valid())
            return errno;
        // O_EXCL fails with EEXIST on a taken name, and that return comes before the cleanup
        // below, so a file of someone else is never unlinked. Mode 0600 keeps the contents private
        // until they are complete.
        Descriptor out(
            ::openat(toFolder, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return errno;
        int error = copyContents(in.get(), out.get());
        // Times are set after the last write, which would otherwise change them again.
        if (!error) {
            ::fchmod(out.get(), mode);
            ::futimens(out.get(), times);
        }
        // Closes in either case, but an earlier error wins over the one from closing. A late write
        // failure may show up only here, and must still lead to the unlink below.
        if (const int closeError = out.close(); !error)
            error = closeError;
        if (error)
            ::unlinkat(toFolder, toName, 0);
        return error;
    }

    int copyFolder(int fromFolder, const char* fromName, int toFolder, const char* toName,
                   mode_t mode, const struct timespec times[2])
    {
        Descriptor from(
            ::openat(fromFolder, fromName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!from.valid())
            return errno;
        // Listed before mkdirat, so a failed listing leaves nothing to take down, and a copy
        // placed directly inside its source is not in the list.
        std::vector<QByteArray> names;
        if (const int error = listNames(from.get(), &names))
            return error;
        // Mode 0700 lets entries be created inside even when the source folder is read-only; its
        // own mode follows once they are all in.
        if (::mkdirat(toFolder, toName, 0700) != 0)
            return errno;
        int error = 0;
        {
            Descriptor to(
                ::openat(toFolder, toName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!to.valid())
                error = errno;
            for (size_t i = 0; !error && i < names.size(); ++i)
                error =
                    copyAt(from.get(), names[i].constData(), to.get(), names[i].constData(), false);
            if (!error) {
                ::fchmod(to.get(), mode);
                ::futimens(to.get(), times);
            }
        }
        // Reached only after mkdirat succeeded, so the folder removed is the one made here.
        // Finished subfolders may already carry a read-only mode, hence `true`.
        if (error)
            removeAt(toFolder, toName, true);
        return error;
    }

    int copyContents(int in, int out)
    {
        if (buffer_.empty())
            buffer_.resize(chunkSize);
        for (;;) {
            const ssize_t length = ::read(in, buffer_.data(), buffer_.size());
            if (length < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (length == 0)
                return 0;
            for (ssize_t done = 0; done < length;) {
                // A write may take less than asked: if 600 of 1000 bytes go out, the next call
                // sends 400 from offset 600.
                const ssize_t written = ::write(out, buffer_.data() + done, size_t(length - done));
                if (written < 0) {
                    if (errno == EINTR)
                        continue;
                    return errno;
                }
                done += written;
            }
        }
    }

    std::vector<char> buffer_;
};

} // namespace

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int Descriptor::close()
{
    // Forgets the number before closing, so that the destructor cannot close it a second time,
    // when it may already belong to another file.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

int listNames(int folder, std::vector<QByteArray>* names)
{
    // A copy of its own for the listing, closed on exec like every descriptor here.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return errno;
    // On success the stream owns `copy` and closedir closes it; on failure it is still ours to
    // close. The duplicate shares its read position with `folder`, so without the rewind a folder
    // already read would seem empty.
    DIR* stream = ::fdopendir(copy);
    if (!stream) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(stream, ::closedir);
    ::rewinddir(stream);
    for (;;) {
        // readdir gives null both at the end and on failure; with errno cleared first, 0 means the
        // end.
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry)
            return errno;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->push_back(name);
    }
}

bool exists(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(encoded(path).constData(), &info) == 0;
}

bool isFolder(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isLink(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(encoded(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

int reach(const QString& path)
{
    struct stat info {};
    return ::stat(encoded(path).constData(), &info) == 0 ? 0 : errno;
}

// Compares device and inode, so two hard links to one file count as the same item too.
bool sameItem(const QString& first, const QString& second)
{
    struct stat a {};
    struct stat b {};
    return ::lstat(encoded(first).constData(), &a) == 0 &&
           ::lstat(encoded(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int copy(const QString& from, const QString& to)
{
    Copier copier;
    // The encoded temporaries live until the whole expression ends, which keeps both name pointers
    // valid through the recursion.
    return copier.copyAt(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(),
                         true);
}

int move(const QString& from, const QString& to)
{
    const int error = platform::renameNoReplace(from, to);
    // Only EXDEV, two different volumes, leads on to a copy; success and all other errors go
    // straight back.
    if (error != EXDEV)
        return error;
    if (const int copyError = copy(from, to))
        return copyError;
    // Runs only after a complete copy. If it fails, the copy stays at `to` and the error is
    // returned.
    return remove(from);
}

int remove(const QString& path)
{
    return removeAt(AT_FDCWD, encoded(path).constData(), false);
}

} // namespace FileTree
