#include "explorer/tools/item_statistics.h"

#include "platform/file_system.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using StatsFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

bool isStatsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The totals of one computation, with the files of several names already counted.
class StatsTally {
public:
    ItemStats stats;

    // A file, a link or anything else that is no folder, by its own facts.
    void addFile(const struct stat& info)
    {
        if (info.st_nlink > 1 && !linked_.insert({info.st_dev, info.st_ino}).second)
            return;
        ++stats.files;
        stats.size += static_cast<qint64>(info.st_size);
        stats.allocated += static_cast<qint64>(info.st_blocks) * 512;
    }
    // An entry whose facts cannot be read: a file of no size, and a gap in the totals.
    void addUnknown()
    {
        ++stats.files;
        ++stats.unreadable;
    }

    // Everything below the folder open as `folderFd` (taken over), itself not counted.
    void walk(int folderFd, dev_t device)
    {
        std::vector<Level> stack;
        enter(stack, folderFd, device, true);
        while (!stack.empty()) {
            DIR* folder = stack.back().folder.get();
            const dev_t folderDevice = stack.back().device;
            errno = 0;
            const dirent* entry = ::readdir(folder);
            if (!entry) {
                if (errno != 0)
                    ++stats.unreadable;
                stack.pop_back();
                continue;
            }
            if (isStatsDotEntry(entry->d_name))
                continue;
            const int parentFd = ::dirfd(folder);
            struct stat info {};
            if (::fstatat(parentFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                addUnknown();
                continue;
            }
            if (!S_ISDIR(info.st_mode)) {
                addFile(info);
                continue;
            }
            ++stats.folders;
            const int innerFd =
                ::openat(parentFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (innerFd < 0) {
                ++stats.unreadable;
                continue;
            }
            enter(stack, innerFd, info.st_dev, info.st_dev != folderDevice);
        }
    }

private:
    struct Level {
        StatsFolder folder;
        dev_t device;
    };

    // Pushes the folder open as `fd` (taken over). One on a device of its own may be a
    // pseudo file system, whose contents are left out.
    void enter(std::vector<Level>& stack, int fd, dev_t device, bool newDevice)
    {
        if (newDevice && platform::isPseudoFileSystem(fd)) {
            ::close(fd);
            return;
        }
        DIR* folder = ::fdopendir(fd);
        if (!folder) {
            ::close(fd);
            ++stats.unreadable;
            return;
        }
        stack.push_back({StatsFolder(folder, &::closedir), device});
    }

    std::set<std::pair<dev_t, ino_t>> linked_;
};

} // namespace

ItemStats ItemStats::compute(const QStringList& urls)
{
    StatsTally tally;
    for (const QString& url : urls) {
        const QByteArray path = platform::encodePath(url);
        struct stat info {};
        if (url.isEmpty() || ::lstat(path.constData(), &info) != 0) {
            tally.addUnknown();
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            tally.addFile(info);
            continue;
        }
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ++tally.stats.unreadable;
            continue;
        }
        tally.walk(fd, info.st_dev);
    }
    return tally.stats;
}
