#include "explorer/fileops/copy_engine.h"

#include "explorer/fileops/work_crew.h"
#include "explorer/fileops/copy_leftovers.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/transfer_control.h"
#include "platform/file_copy.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/unique_fd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace FileOps {

namespace {

using FileTree::Descriptor;
using FileTree::listNames;

int openFolder(int parent, const char* name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

qint64 regularBytesUnder(int folder, const TransferControl* control)
{
    std::vector<QByteArray> names;
    listNames(folder, &names);
    qint64 total = 0;
    for (const QByteArray& name : names) {
        if (control && control->isCancelled())
            break;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += info.st_size;
        } else if (S_ISDIR(info.st_mode)) {
            const Descriptor inside(openFolder(folder, name.constData()));
            if (inside.valid())
                total += regularBytesUnder(inside.get(), control);
        }
    }
    return total;
}

// Files up to this size inside a folder are copied by the crew, several at once: for them the
// calls around the data cost more than the data. Larger ones are copied by the copying thread
// itself, one at a time, reporting their progress as they go.
constexpr qint64 handedFileLimit = 1024 * 1024;
// Threads of the crew beside the copying thread.
constexpr unsigned copyHelpers = 3;

int helperCount()
{
    // Asked once: the system reads it from files.
    static const int count = [] {
        const unsigned cores = std::thread::hardware_concurrency();
        return int(std::min(copyHelpers, cores > 1 ? cores - 1 : 0u));
    }();
    return count;
}

// A folder being copied, open on both sides until everything in it is done: the walk through
// it, the files handed to the crew and its subfolders. The last of them to end gives it its
// attributes, mode and times, and then counts as done in the folder it lies in.
struct FolderCopy {
    platform::UniqueFd from;
    platform::UniqueFd to;
    struct stat info {};
    struct stat made {};
    std::shared_ptr<FolderCopy> parent;
    std::atomic<int> pending{1};
};

// Copies one item with everything under it, never following links, and reports to the
// transfer's control. Everything it creates is remembered by its inode, so that a failed
// copy takes away exactly that and nothing that someone else put beside or inside it. The
// small files of its folders go to a crew of threads; the first failure of any of them ends
// the copy.
class Copier {
public:
    Copier(platform::FileCopy& data, TransferControl& control) : data_(data), control_(control) {}

    // 0; EEXIST when the name `to` is taken (nothing created); ECANCELED; or the system's
    // error number, and then nothing of ours is left at `to`.
    int copy(const QString& from, const QString& to)
    {
        const QByteArray source = platform::encodePath(from);
        const QByteArray target = platform::encodePath(to);
        struct stat info {};
        if (::lstat(source.constData(), &info) != 0)
            return errno;
        int error = copyAt(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), info,
                           FileNames::nameOf(from), nullptr);
        if (error)
            fail(error);
        if (crew_)
            crew_->finish();
        error = failure_.load();
        if (error)
            takeBack(to);
        return error;
    }

    bool made() const
    {
        std::lock_guard guard(createdLock_);
        return rootMade_;
    }

    // Takes away what this copy made at `to` (nothing when it made nothing); leaves what
    // someone else put inside. Gives up, leaving the rest, once the transfer is abandoned.
    void takeBack(const QString& to)
    {
        if (made())
            removeCreated(AT_FDCWD, platform::encodePath(to).constData());
    }

private:
    void remember(const struct stat& made)
    {
        std::lock_guard guard(createdLock_);
        if (!rootMade_) {
            rootMade_ = true;
            device_ = made.st_dev;
        }
        created_.insert(made.st_ino);
    }

    bool isOurs(const struct stat& info) const
    {
        std::lock_guard guard(createdLock_);
        return rootMade_ && info.st_dev == device_ && created_.count(info.st_ino) != 0;
    }

    // The first failure stands; what has not started yet is not started.
    void fail(int error)
    {
        int none = 0;
        failure_.compare_exchange_strong(none, error);
        if (crew_)
            crew_->drop();
    }

    bool failed() const { return failure_.load() != 0; }

    // The owner where the user may give it (the superuser, or a group of the user's own).
    // Gives the mode to set: a set-user or set-group bit stays only with its owner, so that a
    // copy never runs as someone the original did not.
    static mode_t keepOwner(int fd, const struct stat& source, const struct stat& made)
    {
        bool userKept = source.st_uid == made.st_uid;
        bool groupKept = source.st_gid == made.st_gid;
        if (!userKept || !groupKept) {
            if (::fchown(fd, source.st_uid, source.st_gid) == 0) {
                userKept = groupKept = true;
            } else if (::fchown(fd, uid_t(-1), source.st_gid) == 0) {
                groupKept = true;
            }
        }
        mode_t mode = source.st_mode & 07777;
        if (!userKept)
            mode &= ~mode_t(S_ISUID);
        if (!groupKept)
            mode &= ~mode_t(S_ISGID);
        return mode;
    }

    int copyAt(int fromFolder, const char* fromName, int toFolder, const char* toName,
               const struct stat& info, const QString& displayName,
               const std::shared_ptr<FolderCopy>& parent)
    {
        if (S_ISREG(info.st_mode))
            return copyFile(fromFolder, fromName, toFolder, toName, info, displayName, false);
        if (S_ISDIR(info.st_mode))
            return copyFolder(fromFolder, fromName, toFolder, toName, info, parent);
        if (!control_.proceed())
            return ECANCELED;
        if (S_ISLNK(info.st_mode))
            return copyLink(fromFolder, fromName, toFolder, toName, info);
        if (S_ISFIFO(info.st_mode)) {
            if (::mkfifoat(toFolder, toName, 0600) != 0)
                return errno;
            if (const int error = finishMade(toFolder, toName, info))
                return error;
            return ::fchmodat(toFolder, toName, info.st_mode & 07777, 0) == 0 ? 0 : errno;
        }
        // Sockets and devices mean nothing as copies: left out inside folders.
        return made() ? 0 : EOPNOTSUPP;
    }

    // Remembers an item made by name and gives it its owner and times.
    int finishMade(int toFolder, const char* toName, const struct stat& info)
    {
        struct stat made {};
        if (::fstatat(toFolder, toName, &made, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        remember(made);
        if (info.st_uid != made.st_uid || info.st_gid != made.st_gid)
            (void)::fchownat(toFolder, toName, info.st_uid, info.st_gid, AT_SYMLINK_NOFOLLOW);
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::utimensat(toFolder, toName, times, AT_SYMLINK_NOFOLLOW);
        return 0;
    }

    int copyLink(int fromFolder, const char* fromName, int toFolder, const char* toName,
                 const struct stat& info)
    {
        std::vector<char> target(size_t(std::max<off_t>(info.st_size, 255)) + 2);
        const ssize_t length = ::readlinkat(fromFolder, fromName, target.data(), target.size());
        if (length < 0)
            return errno;
        if (size_t(length) >= target.size() - 1)
            return ENAMETOOLONG;
        target[size_t(length)] = '\0';
        if (::symlinkat(target.data(), toFolder, toName) != 0)
            return errno;
        return finishMade(toFolder, toName, info);
    }

    // A file copied by the crew (`handed`) reports only once it is whole, beside the one the
    // copying thread reports block by block; both wait while the transfer is paused.
    int copyFile(int fromFolder, const char* fromName, int toFolder, const char* toName,
                 const struct stat& info, const QString& displayName, bool handed)
    {
        if (!(handed ? control_.proceed() : control_.startFile(displayName)))
            return ECANCELED;
        const Descriptor in(::openat(fromFolder, fromName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!in.valid())
            return errno;
        Descriptor out(
            ::openat(toFolder, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return errno;
        struct stat made {};
        if (::fstat(out.get(), &made) != 0)
            return errno;
        remember(made);

        const bool mayHaveHoles = qint64(info.st_blocks) * 512 < qint64(info.st_size);
        int error = data_.copyData(in.get(), out.get(), info.st_size, mayHaveHoles,
                                   [this, handed](qint64 copied) {
                                       return handed ? control_.proceed()
                                                     : control_.advanceFile(copied);
                                   });
        if (!error)
            error = keepMetadata(in.get(), out.get(), info, made);
        if (const int closeError = out.close(); !error)
            error = closeError;
        if (!error && !(handed ? control_.finishHandedFile(displayName, info.st_size)
                               : control_.finishFile(info.st_size)))
            error = ECANCELED;
        return error;
    }

    int keepMetadata(int from, int to, const struct stat& info, const struct stat& made)
    {
        const mode_t mode = keepOwner(to, info, made);
        if (const int error = data_.copyExtendedAttributes(from, to))
            return error;
        // The mode after the owner, whose change would drop the set-id bits.
        if (::fchmod(to, mode) != 0)
            return errno;
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        if (::futimens(to, times) != 0)
            return errno;
        return 0;
    }

    // Hands the small file `name` of `folder` to the crew.
    void hand(const std::shared_ptr<FolderCopy>& folder, const QByteArray& name,
              const struct stat& info)
    {
        if (!crew_)
            crew_ = std::make_unique<WorkCrew>(helpers_);
        ++folder->pending;
        crew_->hand([this, folder, name, info] {
            if (failed())
                return;
            if (const int error = copyFile(folder->from.get(), name.constData(), folder->to.get(),
                                           name.constData(), info, platform::decodePath(name), true))
                fail(error);
            else
                release(folder);
        });
    }

    // One part of `folder` has ended; the last one finishes it, and so on up the tree.
    void release(std::shared_ptr<FolderCopy> folder)
    {
        for (; folder && --folder->pending == 0; folder = folder->parent) {
            if (failed())
                return;
            if (const int error =
                    keepMetadata(folder->from.get(), folder->to.get(), folder->info, folder->made)) {
                fail(error);
                return;
            }
        }
    }

    int copyFolder(int fromFolder, const char* fromName, int toFolder, const char* toName,
                   const struct stat& info, const std::shared_ptr<FolderCopy>& parent)
    {
        if (!control_.proceed())
            return ECANCELED;
        auto folder = std::make_shared<FolderCopy>();
        folder->from.reset(openFolder(fromFolder, fromName));
        if (folder->from.get() < 0)
            return errno;
        std::vector<QByteArray> names;
        if (const int error = listNames(folder->from.get(), &names))
            return error;
        if (::mkdirat(toFolder, toName, 0700) != 0)
            return errno;
        folder->to.reset(openFolder(toFolder, toName));
        if (folder->to.get() < 0)
            return errno;
        if (::fstat(folder->to.get(), &folder->made) != 0)
            return errno;
        remember(folder->made);
        folder->info = info;
        folder->parent = parent;
        if (parent)
            ++parent->pending;

        for (const QByteArray& name : names) {
            if (failed())
                return failure_.load();
            struct stat child {};
            if (::fstatat(folder->from.get(), name.constData(), &child, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            // The copy itself, seen inside its source through another way to the same
            // folder (a bind mount): never copied into itself.
            if (isOurs(child))
                continue;
            if (S_ISREG(child.st_mode) && child.st_size <= handedFileLimit && helpers_ > 0) {
                hand(folder, name, child);
                continue;
            }
            if (const int error =
                    copyAt(folder->from.get(), name.constData(), folder->to.get(),
                           name.constData(), child, platform::decodePath(name), folder))
                return error;
        }
        release(folder);
        return 0;
    }

    void removeCreated(int folder, const char* name)
    {
        if (control_.isAbandoned())
            return;
        struct stat info {};
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !isOurs(info))
            return;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(folder, name, 0);
            return;
        }
        {
            const Descriptor inside(openFolder(folder, name));
            if (inside.valid()) {
                ::fchmod(inside.get(), 0700);
                std::vector<QByteArray> names;
                listNames(inside.get(), &names);
                for (const QByteArray& child : names)
                    removeCreated(inside.get(), child.constData());
            }
        }
        // A folder that still holds something of someone else's stays.
        ::unlinkat(folder, name, AT_REMOVEDIR);
    }

    platform::FileCopy& data_;
    TransferControl& control_;
    const int helpers_ = helperCount();
    mutable std::mutex createdLock_;
    std::unordered_set<ino_t> created_;
    dev_t device_ = 0;
    bool rootMade_ = false;
    std::atomic<int> failure_{0};
    std::unique_ptr<WorkCrew> crew_; // made at the first file handed over
};

FileOpError cancelled()
{
    return FileOpError{tr(QT_TRANSLATE_NOOP("FileOps", "Cancelled."))};
}

FileOpError couldNotCopy(const QString& item, int error)
{
    return FileOpError{tr(QT_TRANSLATE_NOOP("FileOps", "Could not copy “%1”: %2."))
                           .arg(FileNames::nameOf(item), FileOpError::system(error).message)};
}

// Gives the copy at `hidden` the first free name of `item` in `destination`, never replacing
// anything: 0 and the name taken, or the system's error number.
int takeName(const QString& hidden, const QString& item, const QString& destination, bool isFolder,
             QString* taken)
{
    int error = EEXIST;
    for (int attempt = 0; attempt < FileNames::maxNameRaces && error == EEXIST; ++attempt) {
        *taken = uniqueURL(FileNames::child(destination, FileNames::nameOf(item)), isFolder);
        error = platform::renameNoReplace(hidden, *taken);
    }
    return error;
}

// Copies `item` into `destination` under a hidden name (noted in the journal of leftovers while
// it is there), then gives the complete copy the first free name; gives the name it took. A
// copy that fails is taken away; should someone else have put something into it, what is left
// takes the item's name, so that nothing of theirs stays hidden. An abandoned copy stays under
// its hidden name, noted, for the next start to remove.
FileResult<QString> copyWithProgress(const QString& item, const QString& destination, bool isFolder,
                                     TransferControl& control)
{
    platform::FileCopy& data = platform::Platform::current().fileCopy();
    for (int attempt = 0; attempt < FileNames::maxNameRaces; ++attempt) {
        const QString hidden = CopyLeftovers::hiddenPathIn(destination);
        // Without a journal the copy still goes on; only a crash would leave more behind.
        CopyLeftovers::note(hidden);
        Copier copier(data, control);
        int error = copier.copy(item, hidden);
        if (!error) {
            QString target;
            error = takeName(hidden, item, destination, isFolder, &target);
            if (!error) {
                CopyLeftovers::forget(hidden);
                return target;
            }
            copier.takeBack(hidden);
        }
        if (!copier.made()) {
            CopyLeftovers::forget(hidden);
            if (error == EEXIST)
                continue; // the hidden name was taken meanwhile
        } else if (control.isAbandoned()) {
            CopyLeftovers::leave(hidden);
            return cancelled();
        } else {
            if (FileTree::exists(hidden)) {
                QString target;
                takeName(hidden, item, destination, isFolder, &target);
            }
            if (!FileTree::exists(hidden))
                CopyLeftovers::forget(hidden);
        }
        if (error == ECANCELED || control.isCancelled())
            return cancelled();
        return couldNotCopy(item, error);
    }
    return couldNotCopy(item, EEXIST);
}

// Renames `item` to a free name in `destination`; EXDEV when that needs a copy.
FileResult<QString> moveByRenaming(const QString& item, const QString& destination, bool isFolder,
                                   int* error)
{
    for (int attempt = 0; attempt < FileNames::maxNameRaces; ++attempt) {
        const QString target =
            uniqueURL(FileNames::child(destination, FileNames::nameOf(item)), isFolder);
        *error = platform::renameNoReplace(item, target);
        if (!*error)
            return target;
        if (*error != EEXIST)
            return FileOpError::system(*error);
    }
    return FileOpError::system(EEXIST);
}

} // namespace

qint64 bytesToCopy(const QStringList& sources, const QString& destination, bool move,
                   const TransferControl* control)
{
    qint64 total = 0;
    for (const QString& source : sources) {
        if (control && control->isCancelled())
            break;
        if (move && sameVolume(source, destination))
            continue;
        const QByteArray path = platform::encodePath(source);
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += info.st_size;
        } else if (S_ISDIR(info.st_mode)) {
            const Descriptor folder(openFolder(AT_FDCWD, path.constData()));
            if (folder.valid())
                total += regularBytesUnder(folder.get(), control);
        }
    }
    return total;
}

TransferOutcome transfer(const QStringList& sources, const QString& destinationPath, bool move,
                         TransferControl& control)
{
    TransferOutcome outcome;
    const QString destination = FileNames::absolute(destinationPath);
    const QString realDestination = QFileInfo(destination).canonicalFilePath();
    for (const QString& source : sources) {
        if (!control.proceed()) {
            outcome.error = cancelled();
            break;
        }
        const QString item = FileNames::absolute(source);
        if (move && FileNames::folderOf(item) == destination)
            continue;
        if (auto refusal = refuseIntoItself(item, destination, realDestination)) {
            outcome.error = *refusal;
            break;
        }
        const bool isFolder = FileTree::isFolder(item) && !FileTree::isLink(item);

        if (move && sameVolume(item, destination)) {
            int error = 0;
            auto moved = moveByRenaming(item, destination, isFolder, &error);
            if (moved) {
                outcome.pairs.append({item, moved.value()});
                continue;
            }
            if (error != EXDEV) {
                outcome.error = moved.error();
                break;
            }
            // Volumes that only look like one: copied below.
        }

        auto copied = copyWithProgress(item, destination, isFolder, control);
        if (!copied) {
            outcome.error = copied.error();
            break;
        }
        if (move) {
            // The copy is complete: only now does the original go.
            if (const int error = FileTree::remove(item)) {
                outcome.error = FileOpError::system(error);
                break;
            }
        }
        outcome.pairs.append({item, copied.value()});
    }
    // The first error ends the whole transfer: the items done before it stay where they were
    // put, but none of it is offered as placed.
    if (outcome.error)
        outcome.pairs.clear();
    return outcome;
}

int copyItem(const QString& from, const QString& to, TransferControl& control)
{
    Copier copier(platform::Platform::current().fileCopy(), control);
    return copier.copy(FileNames::absolute(from), FileNames::absolute(to));
}

} // namespace FileOps
