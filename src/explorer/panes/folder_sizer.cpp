#include "explorer/panes/folder_sizer.h"

#include "platform/file_system.h"

#include <QFile>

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

std::optional<qint64> compute(const QString& url, const CancelFlag& cancel)
{
    const QByteArray root = QFile::encodeName(url);
    // The folder itself may be reached through links; what lies below it is not.
    const int rootFd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return cancel.isCancelled() ? std::nullopt : std::optional<qint64>(0);
    struct stat rootInfo {};
    if (::fstat(rootFd, &rootInfo) != 0 || platform::isPseudoFileSystem(rootFd)) {
        ::close(rootFd);
        return cancel.isCancelled() ? std::nullopt : std::optional<qint64>(0);
    }
    const dev_t device = rootInfo.st_dev;
    std::vector<SizerFolder> stack;
    if (DIR* folder = ::fdopendir(rootFd))
        stack.emplace_back(folder, &::closedir);
    else
        ::close(rootFd);

    qint64 total = 0;
    quint64 seen = 0;
    // Files with more than one name, counted at their first.
    std::set<ino_t> linked;
    while (!stack.empty()) {
        DIR* folder = stack.back().get();
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            stack.pop_back();
            continue;
        }
        if (isDotEntry(entry->d_name))
            continue;
        if (++seen % cancelStride == 0 && cancel.isCancelled())
            return std::nullopt;
        const int folderFd = ::dirfd(folder);
        if (entry->d_type == DT_DIR) {
            if (SizerFolder inner = openInside(folderFd, entry->d_name)) {
                struct stat info {};
                // Another device mounted here is not part of this folder.
                if (::fstat(::dirfd(inner.get()), &info) == 0 && info.st_dev == device)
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
            if (info.st_dev != device)
                continue;
            if (SizerFolder inner = openInside(folderFd, entry->d_name))
                stack.push_back(std::move(inner));
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        if (info.st_nlink > 1 && !linked.insert(info.st_ino).second)
            continue;
        total += static_cast<qint64>(info.st_size);
    }
    if (cancel.isCancelled())
        return std::nullopt;
    return total;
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
