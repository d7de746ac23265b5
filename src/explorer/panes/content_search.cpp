/*
 * Walks a folder tree depth first and searches the regular files that are small enough for a text.
 * Below the starting folder, folders and files are opened relative to their parent's open
 * descriptor and with O_NOFOLLOW, so a name swapped for a link during the walk is not followed. A
 * stack of levels holds the open directories, and each level carries the hidden names and the
 * device of its folder for judging its entries. Cancelling discards everything found.
 */
#include "explorer/panes/content_search.h"

#include "platform/file_system.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Binary files show a NUL byte early on.
constexpr qsizetype binaryProbeBytes = 8192;

using SearchFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

SearchFolder openSearchFolder(int parent, const QByteArray& name)
{
    const int fd =
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return SearchFolder(nullptr, &::closedir);
    DIR* folder = ::fdopendir(fd);
    // fdopendir takes over the descriptor only on success, so a failure must close it here.
    if (!folder)
        ::close(fd);
    return SearchFolder(folder, &::closedir);
}

// The contents of a regular file no larger than the cap, or none.
std::optional<QByteArray> smallFileContents(int parent, const QByteArray& name)
{
    // Not blocking: what was a file a moment ago may be a pipe by now.
    const int fd =
        ::openat(parent, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    // Checked on the open descriptor, because the item may have changed since the caller's
    // fstatat. AutoCloseHandle hands the descriptor to the QFile only if open succeeds, so each
    // failure closes it by hand.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > ContentSearch::largestFile ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // The cap holds even if the file grew after the check.
    return file.read(ContentSearch::largestFile);
}

} // namespace

namespace ContentSearch {

bool matches(const QByteArray& contents, const QString& text)
{
    // The minimum keeps first() within the size of short contents.
    if (contents.first(std::min(contents.size(), binaryProbeBytes)).contains('\0'))
        return false;
    return QString::fromUtf8(contents).contains(text, Qt::CaseInsensitive);
}

QList<FileItem> run(const QString& text, const QString& folder, bool showHidden, int limit,
                    const CancelFlag& cancel)
{
    struct Level {
        SearchFolder handle;
        QString path;
        QSet<QString> hidden;
        dev_t device = 0;
    };
    QList<FileItem> found;
    if (text.isEmpty() || limit <= 0)
        return found;
    std::vector<Level> levels;
    {
        // No O_NOFOLLOW here: the starting folder itself may be a link.
        const int fd =
            ::open(platform::encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && !platform::isPseudoFileSystem(fd)) {
            if (DIR* root = ::fdopendir(fd))
                levels.push_back({SearchFolder(root, &::closedir), folder,
                                  FileItem::hiddenNamesIn(folder), info.st_dev});
            else
                ::close(fd);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    while (!levels.empty() && found.size() < limit) {
        if (cancel.isCancelled())
            return {};
        // The reference must not be used after push_back or pop_back, which can move or destroy
        // the level; both are followed by continue.
        Level& level = levels.back();
        const dirent* entry = ::readdir(level.handle.get());
        if (!entry) {
            levels.pop_back();
            continue;
        }
        const QByteArray rawName(entry->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        const QString name = platform::decodePath(rawName);
        if (!showHidden && (name.startsWith(QLatin1Char('.')) || level.hidden.contains(name)))
            continue;
        const QString path =
            level.path.endsWith(QLatin1Char('/')) ? level.path + name : level.path + '/' + name;
        const int parent = ::dirfd(level.handle.get());
        struct stat info {};
        if (::fstatat(parent, rawName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            SearchFolder inner = openSearchFolder(parent, rawName);
            // Another file system below: searched, unless the kernel makes up its files.
            if (!inner ||
                (info.st_dev != level.device && platform::isPseudoFileSystem(::dirfd(inner.get()))))
                continue;
            QSet<QString> hidden = FileItem::hiddenNamesIn(path);
            // Keeps the inner folder's own device, so the pseudo file system test runs only where
            // a mount boundary is crossed.
            levels.push_back({std::move(inner), path, std::move(hidden), info.st_dev});
            continue;
        }
        // Tested before opening, to spare files that are too large or not regular.
        if (!S_ISREG(info.st_mode) || info.st_size > largestFile)
            continue;
        const std::optional<QByteArray> contents = smallFileContents(parent, rawName);
        if (!contents || !matches(*contents, text))
            continue;
        if (auto item = FileItem::make(path, level.hidden))
            found.append(std::move(*item));
    }
    // Catches a cancel raised during the last file, or once the limit was reached.
    if (cancel.isCancelled())
        return {};
    return found;
}

} // namespace ContentSearch
