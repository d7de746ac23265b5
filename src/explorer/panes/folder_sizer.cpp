#include "explorer/panes/folder_sizer.h"

#include "explorer/fileops/file_tree.h"
#include "platform/background_work.h"
#include "platform/file_system.h"

#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The flag is read once per this many entries.
constexpr quint64 cancelStride = 512;

using SizerFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

// The folder open as a descriptor relative to `parent`, without following a link.
SizerFolder openInside(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return SizerFolder(nullptr, &::closedir);
    DIR* folder = ::fdopendir(fd);
    if (!folder)
        ::close(fd);
    return SizerFolder(folder, &::closedir);
}

bool isDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

namespace FolderSizer {

namespace {

// Threads beside the caller that measure the top folder's subfolders in turn.
constexpr int sizerHelpers = 3;

QThreadPool& sizerPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(sizerHelpers);
        static const platform::BackgroundWork::Enlisted enlisted =
            platform::BackgroundWork::enlist(QStringLiteral("Tavelin.folderSizer"), *made);
        return made;
    }();
    return *pool;
}

// One measuring of a tree, shared by the threads that walk its parts.
class TreeWalk {
public:
    TreeWalk(dev_t device, const CancelFlag& cancel) : device_(device), cancel_(cancel) {}

    // The total of the files below the open folder `top`; with `topFolders`, the folders right
    // inside `top` are not entered but named there. False once cancelled.
    bool walk(SizerFolder top, qint64& total, std::vector<QByteArray>* topFolders)
    {
        std::vector<SizerFolder> stack;
        stack.push_back(std::move(top));
        quint64 seen = 0;
        while (!stack.empty()) {
            DIR* folder = stack.back().get();
            const bool atTop = topFolders && stack.size() == 1;
            const dirent* entry = ::readdir(folder);
            if (!entry) {
                stack.pop_back();
                continue;
            }
            if (isDotEntry(entry->d_name))
                continue;
            if (++seen % cancelStride == 0 && cancel_.isCancelled())
                return false;
            const int folderFd = ::dirfd(folder);
            if (entry->d_type == DT_DIR) {
                if (atTop) {
                    topFolders->emplace_back(entry->d_name);
                } else if (SizerFolder inner = enter(folderFd, entry->d_name)) {
                    stack.push_back(std::move(inner));
                }
                continue;
            }
            if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
                continue;
            struct stat info {};
            if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                if (info.st_dev != device_)
                    continue;
                if (atTop) {
                    topFolders->emplace_back(entry->d_name);
                } else if (SizerFolder inner = openInside(folderFd, entry->d_name)) {
                    stack.push_back(std::move(inner));
                }
                continue;
            }
            if (!S_ISREG(info.st_mode))
                continue;
            if (info.st_nlink > 1 && !firstName(info.st_ino))
                continue;
            total += static_cast<qint64>(info.st_size);
        }
        return !cancel_.isCancelled();
    }

    // The folder `name` inside `parent` when it lies on the tree's device.
    SizerFolder enter(int parent, const char* name) const
    {
        SizerFolder inner = openInside(parent, name);
        struct stat info {};
        // Another device mounted here is not part of this folder.
        if (inner && (::fstat(::dirfd(inner.get()), &info) != 0 || info.st_dev != device_))
            inner.reset();
        return inner;
    }

private:
    // Whether this is the first name met of the file `inode` (one with several names).
    bool firstName(ino_t inode)
    {
        std::lock_guard guard(linkedLock_);
        return linked_.insert(inode).second;
    }

    const dev_t device_;
    const CancelFlag& cancel_;
    std::mutex linkedLock_;
    std::set<ino_t> linked_; // files with more than one name, counted at their first
};

} // namespace

std::optional<qint64> compute(const QString& url, const CancelFlag& cancel)
{
    const QByteArray root = platform::encodePath(url);
    // The folder itself may be reached through links; what lies below it is not.
    const int rootFd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return cancel.isCancelled() ? std::nullopt : std::optional<qint64>(0);
    struct stat rootInfo {};
    if (::fstat(rootFd, &rootInfo) != 0 || platform::isPseudoFileSystem(rootFd)) {
        ::close(rootFd);
        return cancel.isCancelled() ? std::nullopt : std::optional<qint64>(0);
    }
    DIR* rootFolder = ::fdopendir(rootFd);
    if (!rootFolder) {
        ::close(rootFd);
        return cancel.isCancelled() ? std::nullopt : std::optional<qint64>(0);
    }
    SizerFolder top(rootFolder, &::closedir);
    TreeWalk walk(rootInfo.st_dev, cancel);

    // The top folder's own files here; its subfolders each walked whole by whichever thread
    // takes it next.
    qint64 total = 0;
    std::vector<QByteArray> folders;
    // The top folder stays open for its subfolders after its own listing is done.
    const FileTree::Descriptor kept(::fcntl(::dirfd(top.get()), F_DUPFD_CLOEXEC, 0));
    if (!walk.walk(std::move(top), total, kept.valid() ? &folders : nullptr))
        return std::nullopt;
    std::atomic<size_t> next{0};
    std::atomic<qint64> sum{total};
    std::atomic<bool> stopped{false};
    const auto work = [&] {
        qint64 part = 0;
        for (size_t i = next++; i < folders.size() && !stopped; i = next++) {
            if (SizerFolder inner = walk.enter(kept.get(), folders[i].constData())) {
                if (!walk.walk(std::move(inner), part, nullptr))
                    stopped = true;
            }
        }
        sum += part;
    };
    std::vector<QFuture<void>> helpers;
    const size_t helperCount = std::min<size_t>(sizerHelpers, folders.size() / 2);
    for (size_t i = 0; i < helperCount; ++i)
        helpers.push_back(QtConcurrent::run(&sizerPool(), work));
    work();
    for (QFuture<void>& helper : helpers)
        helper.waitForFinished();
    if (stopped || cancel.isCancelled())
        return std::nullopt;
    return sum.load();
}

} // namespace FolderSizer

FolderSizeCache& FolderSizeCache::shared()
{
    static FolderSizeCache cache;
    return cache;
}

void FolderSizeCache::store(qint64 size, const QString& url, const QDateTime& modified)
{
    std::lock_guard guard(lock_);
    if (entries_.size() > capacity)
        entries_.clear();
    entries_.insert(url, Entry{modified, size});
}

std::optional<qint64> FolderSizeCache::size(const QString& url, const QDateTime& modified) const
{
    std::lock_guard guard(lock_);
    const auto entry = entries_.constFind(url);
    if (entry == entries_.cend() || entry->modified != modified)
        return std::nullopt;
    return entry->size;
}

qsizetype FolderSizeCache::count() const
{
    std::lock_guard guard(lock_);
    return entries_.size();
}
