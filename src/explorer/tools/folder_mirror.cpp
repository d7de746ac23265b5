#include "explorer/tools/folder_mirror.h"

#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/transfer_control.h"
#include "explorer/fileops/work_crew.h"
#include "explorer/panes/cancel_flag.h"
#include "explorer/panes/name_matcher.h"
#include "explorer/panes/sort_descriptor.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/trash.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace FolderMirror {

namespace {

// Dates this close count as equal: volumes keep them to 2 s (FAT) or finer.
constexpr qint64 dateTolerance = 2'000'000'000;
constexpr int progressInterval = 200;
constexpr size_t digestChunk = 1024 * 1024;
// Threads beside the walk that digest pairs of files, handed over this many pairs at a time
// (each batch keeps its two folders open while it waits).
constexpr int digestHelpers = 3;
constexpr size_t digestBatch = 16;

QString mirrorTr(const char* text)
{
    return QCoreApplication::translate("FolderMirror", text);
}

FileOpError refusal(const char* text)
{
    return FileOpError{mirrorTr(text)};
}

// A time of the file system as nanoseconds since the epoch, kept within the range
// SyncFileInfo allows.
qint64 nanoseconds(const struct timespec& time)
{
    constexpr qint64 limitSeconds = SyncFileInfo::latest / 1'000'000'000;
    if (time.tv_sec >= limitSeconds)
        return SyncFileInfo::latest;
    if (time.tv_sec <= -limitSeconds)
        return SyncFileInfo::distantPast;
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool sameObject(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the folder `inner` (its canonical path) lies inside the folder `outer`: by path, or
// because one of the folders above it is `outer` under another spelling (a volume that
// ignores case, a bind mount).
bool liesInside(const QString& inner, const QString& outerPath, const struct stat& outer)
{
    if (inner.startsWith(outerPath + QLatin1Char('/')))
        return true;
    QString folder = inner;
    while (folder != QLatin1String("/")) {
        folder = FileNames::folderOf(folder);
        if (folder.isEmpty())
            break;
        struct stat info {};
        if (::stat(platform::encodePath(folder).constData(), &info) == 0 && sameObject(info, outer))
            return true;
    }
    return false;
}

struct DigestContextRelease {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct DigestAlgorithmRelease {
    void operator()(EVP_MD* algorithm) const { EVP_MD_free(algorithm); }
};

// One entry of a listed folder.
struct ListedEntry {
    QByteArray rawName; // as the file system has it
    QString name;
    QString foldedName; // filled only for the names being sorted
    SyncFileInfo info;
    mode_t type = 0; // the S_IFMT bits
};

// A listed folder, kept open while its files are compared.
struct Listing {
    using Stream = std::unique_ptr<DIR, int (*)(DIR*)>;
    std::vector<ListedEntry> entries;
    Stream stream{nullptr, ::closedir};

    int fd() const { return stream ? ::dirfd(stream.get()) : -1; }
};

// Whether two files hold the same, once both are digested (none when a digest could not be
// had), and the row it decides.
struct ContentVerdict {
    std::optional<bool> same;
    qsizetype row = -1;
};

// The names of one folder on both sides: each name once, with its entry on either side.
struct NamePair {
    ListedEntry* left = nullptr;
    ListedEntry* right = nullptr;
    ContentVerdict* verdict = nullptr; // for two files of equal size being digested

    ListedEntry* named() const { return left ? left : right; }
    bool bothFolders() const
    {
        return left && right && left->info.isDirectory && right->info.isDirectory;
    }
};

// The SHA-256 digests of files, with one context and one buffer for all of them.
class ContentDigest {
public:
    // The digest of a file's contents (read through the open folder `folder`, never through a
    // link, and only while it still holds `size` bytes), or of a link's target text; none for
    // other kinds, for a file that cannot be read or has changed, or when cancelled.
    std::optional<QByteArray> of(int folder, const ListedEntry& entry, const CancelFlag& cancel)
    {
        if (!context_) {
            context_.reset(EVP_MD_CTX_new());
            // Fetched once: an implicit fetch at every file costs more than a small file's
            // digest.
            algorithm_.reset(EVP_MD_fetch(nullptr, "SHA256", nullptr));
        }
        if (!context_ || !algorithm_ ||
            EVP_DigestInit_ex2(context_.get(), algorithm_.get(), nullptr) != 1)
            return std::nullopt;
        if (buffer_.empty())
            buffer_.resize(digestChunk);

        if (entry.type == S_IFLNK) {
            const ssize_t length =
                ::readlinkat(folder, entry.rawName.constData(), buffer_.data(), buffer_.size());
            if (length < 0)
                return std::nullopt;
            EVP_DigestUpdate(context_.get(), buffer_.data(), size_t(length));
        } else if (entry.type == S_IFREG) {
            // Not held by a pipe put in the file's place since it was listed; and reading no
            // more than the listed size (and one byte to see the end) bounds a device's.
            const FileTree::Descriptor file(
                ::openat(folder, entry.rawName.constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (!file.valid())
                return std::nullopt;
            const qint64 size = entry.info.size;
            qint64 total = 0;
            for (;;) {
                const size_t wanted =
                    size_t(std::min<qint64>(qint64(buffer_.size()), size - total + 1));
                const ssize_t length = ::read(file.get(), buffer_.data(), wanted);
                if (length < 0) {
                    if (errno == EINTR)
                        continue;
                    return std::nullopt; // a file read in part has no digest
                }
                total += length;
                if (total > size)
                    return std::nullopt; // grown since it was listed
                if (length > 0) {
                    if (cancel.isCancelled())
                        return std::nullopt;
                    EVP_DigestUpdate(context_.get(), buffer_.data(), size_t(length));
                }
                // A regular file reads short only at its end.
                if (size_t(length) < wanted)
                    break;
            }
            if (total != size)
                return std::nullopt; // shrunk since it was listed
        } else {
            return std::nullopt;
        }
        unsigned char value[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), value, &length) != 1)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(value), int(length));
    }

private:
    std::unique_ptr<EVP_MD, DigestAlgorithmRelease> algorithm_;
    std::unique_ptr<EVP_MD_CTX, DigestContextRelease> context_;
    std::vector<char> buffer_;
};

// One comparison: the walk over both trees, its rows and what it could not read.
class MirrorScanner {
public:
    MirrorScanner(const QString& left, const QString& right, const SyncScanOptions& options,
                  const CancelFlag& cancel, const Progress& progress)
        : roots_{left, right}, options_(options), cancel_(cancel), progress_(progress)
    {}

    // False when cancelled.
    bool run()
    {
        const bool walked = walk(QString());
        settleVerdicts();
        if (!walked || cancelled())
            return false;
        if (progress_)
            progress_(count_);
        return true;
    }

    Scan& result() { return result_; }

private:
    static QString join(const QString& folder, const QString& name)
    {
        return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    }

    QString fullPath(int side, const QString& relative) const
    {
        return relative.isEmpty() ? roots_[side] : roots_[side] + QLatin1Char('/') + relative;
    }

    void noteUnreadable(int side, const QString& relative)
    {
        result_.errors.append(fullPath(side, relative));
        if (!result_.unreadablePaths.contains(relative))
            result_.unreadablePaths.append(relative);
    }

    // The entries of one side's folder at `relative`; an unreadable folder or entry is noted
    // and left out.
    Listing list(int side, const QString& relative)
    {
        Listing listing;
        const QByteArray path = platform::encodePath(fullPath(side, relative));
        // The chosen folder may be reached through a link; nothing below it is.
        const int flags =
            O_RDONLY | O_DIRECTORY | O_CLOEXEC | (relative.isEmpty() ? 0 : O_NOFOLLOW);
        const int fd = ::open(path.constData(), flags);
        DIR* stream = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!stream) {
            if (fd >= 0)
                ::close(fd);
            noteUnreadable(side, relative);
            return listing;
        }
        listing.stream.reset(stream);
        std::vector<ListedEntry>& entries = listing.entries;
        bool hasHiddenList = false;
        std::vector<QString> unreadableNames;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(stream);
            if (!entry) {
                if (errno != 0) {
                    // A listing cut short says nothing certain about the rest.
                    noteUnreadable(side, relative);
                    entries.clear();
                    return listing;
                }
                break;
            }
            const char* raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
                continue;
            if (std::strcmp(raw, ".DS_Store") == 0)
                continue;
            if (raw[0] == '.' && !options_.includeHidden) {
                hasHiddenList = hasHiddenList || std::strcmp(raw, ".hidden") == 0;
                continue;
            }
            struct stat info {};
            if (::fstatat(fd, raw, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                unreadableNames.push_back(platform::decodePath(raw));
                continue;
            }
            ListedEntry listed;
            listed.rawName = QByteArray(raw);
            listed.name = platform::decodePath(listed.rawName);
            listed.type = info.st_mode & S_IFMT;
            listed.info.isDirectory = S_ISDIR(info.st_mode);
            listed.info.size = listed.info.isDirectory ? 0 : qint64(info.st_size);
            listed.info.modified = nanoseconds(info.st_mtim);
            entries.push_back(std::move(listed));
        }
        if (hasHiddenList) {
            const QSet<QString> hidden = platform::hiddenNames(fullPath(side, relative));
            std::erase_if(entries,
                          [&hidden](const ListedEntry& e) { return hidden.contains(e.name); });
            std::erase_if(unreadableNames,
                          [&hidden](const QString& name) { return hidden.contains(name); });
        }
        for (const QString& name : unreadableNames)
            noteUnreadable(side, join(relative, name));
        return listing;
    }

    bool cancelled() const { return cancel_.isCancelled(); }

    // Whether one side's folder at `relative` can be opened and read.
    bool canList(int side, const QString& relative) const
    {
        const int fd = ::open(platform::encodePath(fullPath(side, relative)).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        DIR* stream = ::fdopendir(fd);
        if (!stream) {
            ::close(fd);
            return false;
        }
        errno = 0;
        const bool readable = ::readdir(stream) != nullptr || errno == 0;
        ::closedir(stream);
        return readable;
    }

    // The two sides of one folder, open while their files are digested.
    struct OpenSides {
        Listing::Stream left{nullptr, ::closedir};
        Listing::Stream right{nullptr, ::closedir};
    };

    // One pair of files to digest, and where its verdict goes.
    struct DigestTask {
        ListedEntry left;
        ListedEntry right;
        ContentVerdict* verdict = nullptr;
    };

    // Hands the digests of the folder's equal-sized files of one kind to the crew, a few pairs
    // at a time, each file read once; the verdicts are read once the whole walk is done.
    // Different kinds differ at once. The folders stay open for the digests, and are closed
    // after them.
    void compareContents(Listing& left, Listing& right, std::vector<NamePair>& pairs)
    {
        std::vector<DigestTask> tasks;
        for (NamePair& pair : pairs) {
            if (!pair.left || !pair.right || pair.left->info.isDirectory ||
                pair.right->info.isDirectory || pair.left->info.size != pair.right->info.size)
                continue;
            ContentVerdict& verdict = verdicts_.emplace_back();
            pair.verdict = &verdict;
            if (pair.left->type != pair.right->type)
                verdict.same = false;
            else
                tasks.push_back({*pair.left, *pair.right, &verdict});
        }
        if (tasks.empty())
            return;
        auto sides = std::make_shared<OpenSides>();
        sides->left = std::move(left.stream);
        sides->right = std::move(right.stream);
        if (!crew_)
            crew_ = std::make_unique<WorkCrew>(digestHelpers);
        for (size_t first = 0; first < tasks.size(); first += digestBatch) {
            const auto from = tasks.begin() + qsizetype(first);
            const auto to = tasks.begin() + qsizetype(std::min(first + digestBatch, tasks.size()));
            crew_->hand([this, sides, batch = std::vector<DigestTask>(from, to)] {
                // One digest per thread, its context and buffer kept from file to file.
                thread_local ContentDigest digest;
                for (const DigestTask& task : batch) {
                    if (cancelled())
                        return;
                    const std::optional<QByteArray> leftDigest =
                        digest.of(::dirfd(sides->left.get()), task.left, cancel_);
                    if (!leftDigest)
                        continue;
                    const std::optional<QByteArray> rightDigest =
                        digest.of(::dirfd(sides->right.get()), task.right, cancel_);
                    if (rightDigest)
                        task.verdict->same = *leftDigest == *rightDigest;
                }
            });
        }
    }

    // The rows of files being digested, once every digest has ended.
    void settleVerdicts()
    {
        if (crew_)
            crew_->finish();
        for (const ContentVerdict& verdict : verdicts_) {
            MirrorItem& item = result_.entries[verdict.row];
            item.status = classify(item.left, item.right, true, [&verdict] { return verdict.same; });
        }
    }

    bool walk(const QString& relative)
    {
        if (cancelled())
            return false;
        Listing left = list(0, relative);
        Listing right = list(1, relative);

        std::vector<NamePair> pairs;
        pairs.reserve(left.entries.size() + right.entries.size());
        QHash<QString, size_t> byName;
        byName.reserve(qsizetype(left.entries.size()));
        for (ListedEntry& entry : left.entries) {
            byName.insert(entry.name, pairs.size());
            pairs.push_back({&entry, nullptr});
        }
        for (ListedEntry& entry : right.entries) {
            const auto found = byName.constFind(entry.name);
            if (found != byName.cend()) {
                pairs[*found].right = &entry;
            } else {
                pairs.push_back({nullptr, &entry});
            }
        }
        for (NamePair& pair : pairs)
            pair.named()->foldedName = NameMatcher::folded(pair.named()->name);
        std::sort(pairs.begin(), pairs.end(), [](const NamePair& a, const NamePair& b) {
            const ListedEntry& x = *a.named();
            const ListedEntry& y = *b.named();
            return RowOrder::compareFoldedNames(x.name, x.foldedName, y.name, y.foldedName) < 0;
        });

        if (options_.useHash)
            compareContents(left, right, pairs);
        left.stream.reset();
        right.stream.reset();

        for (const NamePair& pair : pairs) {
            if (cancelled())
                return false;
            const QString child = join(relative, pair.named()->name);
            if (++count_ % progressInterval == 0 && progress_)
                progress_(count_);
            if (pair.bothFolders()) {
                if (!walk(child))
                    return false;
                continue;
            }
            // A folder on one side only is not entered, but a sync would copy or trash it
            // whole: one that cannot be listed is unreadable like any other.
            const ListedEntry* sides[2] = {pair.left, pair.right};
            for (int side = 0; side < 2; ++side) {
                if (sides[side] && sides[side]->info.isDirectory && !canList(side, child))
                    noteUnreadable(side, child);
            }
            MirrorItem item;
            item.path = child;
            if (pair.left)
                item.left = pair.left->info;
            if (pair.right)
                item.right = pair.right->info;
            // Decided once its files are digested.
            if (pair.verdict)
                pair.verdict->row = result_.entries.size();
            else
                item.status = classify(item.left, item.right, options_.useHash, {});
            result_.entries.append(std::move(item));
        }
        return true;
    }

    const QString roots_[2];
    const SyncScanOptions options_;
    const CancelFlag& cancel_;
    const Progress& progress_;
    Scan result_;
    int count_ = 0;
    // Where the digests' verdicts go; a deque, so that a verdict stays where its job writes it.
    std::deque<ContentVerdict> verdicts_;
    std::unique_ptr<WorkCrew> crew_; // digests the pairs of files, made at the first one
};

// Whether a step's path names a place inside its folder: relative, with no empty, "." or
// ".." component.
bool isPlainRelativePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    for (const QStringView part : QStringView(path).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// 0, or the system's error number: the item is gone (nothing done) or in the Trash.
int trashItem(const QString& target)
{
    struct stat info {};
    if (::lstat(platform::encodePath(target).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    return platform::Platform::current().trash().moveToTrash(target).error;
}

// Copies `source` over `destination`: first beside it under a temporary name, then the old
// item to the Trash, then the copy renamed in. Whatever fails, the old item stays (or comes
// back from the Trash) and no temporary copy is left.
int replaceItem(const QString& source, const QString& destination)
{
    struct stat info {};
    if (::lstat(platform::encodePath(source).constData(), &info) != 0)
        return errno;
    const QString folder = FileNames::folderOf(destination);
    if (const int error = platform::makeFolders(folder))
        return error;

    const QString temporary = FileNames::child(
        folder, QStringLiteral(".quennel-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    TransferControl control;
    if (const int error = FileOps::copyItem(source, temporary, control))
        return error;

    platform::Trash& trash = platform::Platform::current().trash();
    std::optional<platform::Trash::Trashed> replaced;
    if (::lstat(platform::encodePath(destination).constData(), &info) == 0) {
        replaced = trash.moveToTrash(destination);
        if (!replaced->ok()) {
            FileTree::remove(temporary);
            return replaced->error;
        }
    } else if (errno != ENOENT) {
        const int error = errno;
        FileTree::remove(temporary);
        return error;
    }
    if (const int error = platform::renameNoReplace(temporary, destination)) {
        if (replaced)
            trash.restore(replaced->path, destination);
        FileTree::remove(temporary);
        return error;
    }
    return 0;
}

} // namespace

FileResult<void> validate(const QString& left, const QString& right)
{
    struct stat leftInfo {};
    struct stat rightInfo {};
    if (left.isEmpty() || right.isEmpty() ||
        ::stat(platform::encodePath(left).constData(), &leftInfo) != 0 ||
        ::stat(platform::encodePath(right).constData(), &rightInfo) != 0 ||
        !S_ISDIR(leftInfo.st_mode) || !S_ISDIR(rightInfo.st_mode))
        return refusal(QT_TRANSLATE_NOOP("FolderMirror", "Choose two existing folders."));

    const QString realLeft = QFileInfo(left).canonicalFilePath();
    const QString realRight = QFileInfo(right).canonicalFilePath();
    if (realLeft.isEmpty() || realRight.isEmpty())
        return refusal(QT_TRANSLATE_NOOP("FolderMirror", "Choose two existing folders."));
    if (realLeft == realRight || sameObject(leftInfo, rightInfo))
        return refusal(QT_TRANSLATE_NOOP("FolderMirror", "You picked the same folder twice."));
    if (realLeft == QLatin1String("/") || realRight == QLatin1String("/") ||
        liesInside(realLeft, realRight, rightInfo) || liesInside(realRight, realLeft, leftInfo))
        return refusal(QT_TRANSLATE_NOOP(
            "FolderMirror",
            "These folders overlap (one is inside the other), so they cannot be synced."));
    return {};
}

FileResult<Scan> scan(const QString& left, const QString& right, const SyncScanOptions& options,
                      const CancelFlag& cancel, const Progress& progress)
{
    if (auto valid = validate(left, right); !valid)
        return valid.error();
    MirrorScanner scanner(FileNames::absolute(left), FileNames::absolute(right), options, cancel,
                          progress);
    if (!scanner.run())
        return cancellation();
    return std::move(scanner.result());
}

SyncStatus::Value classify(const std::optional<SyncFileInfo>& left,
                           const std::optional<SyncFileInfo>& right, bool useHash,
                           const std::function<std::optional<bool>()>& sameContents)
{
    if (!left)
        return SyncStatus::onlyRight;
    if (!right)
        return SyncStatus::onlyLeft;
    if (left->isDirectory || right->isDirectory)
        return SyncStatus::conflict;
    const qint64 delta = left->modified - right->modified;
    const bool sameDate = delta >= -dateTolerance && delta <= dateTolerance;
    if (left->size == right->size && useHash && sameContents && sameContents() == true)
        return SyncStatus::identical;
    if (sameDate)
        return left->size == right->size && !useHash ? SyncStatus::identical : SyncStatus::conflict;
    return delta > 0 ? SyncStatus::newerLeft : SyncStatus::newerRight;
}

std::optional<MirrorStep> action(const MirrorItem& item, MirrorMode::Value mode,
                                 ConflictChoice::Value choice)
{
    if (item.status == SyncStatus::identical)
        return std::nullopt;
    if (mode == MirrorMode::twoWay) {
        switch (item.status) {
        case SyncStatus::onlyLeft:
        case SyncStatus::newerLeft:
            return MirrorStep::copy(item.path, PaneSide::left);
        case SyncStatus::onlyRight:
        case SyncStatus::newerRight:
            return MirrorStep::copy(item.path, PaneSide::right);
        case SyncStatus::conflict:
            if (choice == ConflictChoice::keepLeft)
                return MirrorStep::copy(item.path, PaneSide::left);
            if (choice == ConflictChoice::keepRight)
                return MirrorStep::copy(item.path, PaneSide::right);
            return std::nullopt;
        case SyncStatus::identical:
            break;
        }
        return std::nullopt;
    }
    const PaneSide source =
        mode == MirrorMode::mirrorLeftToRight ? PaneSide::left : PaneSide::right;
    const bool sourceHolds =
        source == PaneSide::left ? item.left.has_value() : item.right.has_value();
    if (!sourceHolds)
        return MirrorStep::trash(item.path, otherSide(source));
    return MirrorStep::copy(item.path, source);
}

bool liesWithin(const QString& path, const QStringList& unreadablePaths)
{
    for (const QString& unreadable : unreadablePaths) {
        if (unreadable.isEmpty() || path == unreadable ||
            (path.startsWith(unreadable) && path.at(unreadable.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

FileResult<QStringList> apply(const QList<MirrorStep>& steps, const QString& left,
                              const QString& right, const CancelFlag& cancel,
                              const Progress& progress)
{
    if (auto valid = validate(left, right); !valid)
        return valid.error();
    const QString roots[2] = {FileNames::absolute(left), FileNames::absolute(right)};
    const auto place = [&roots](PaneSide side, const QString& path) {
        return roots[side == PaneSide::left ? 0 : 1] + QLatin1Char('/') + path;
    };

    QStringList failures;
    int number = 0;
    for (const MirrorStep& step : steps) {
        if (cancel.isCancelled())
            return cancellation();
        int error = EINVAL;
        if (isPlainRelativePath(step.path)) {
            error = step.kind == MirrorStep::Kind::trash
                        ? trashItem(place(step.side, step.path))
                        : replaceItem(place(step.side, step.path),
                                      place(otherSide(step.side), step.path));
        }
        if (error)
            failures.append(step.path + QLatin1String(" : ") + FileOpError::system(error).message);
        if (progress)
            progress(++number);
    }
    return failures;
}

FileOpError cancellation()
{
    return FileOpError{mirrorTr(QT_TRANSLATE_NOOP("FolderMirror", "Cancelled.")), ECANCELED};
}

bool isCancellation(const FileOpError& error)
{
    return error.code == ECANCELED && error.message == cancellation().message;
}

} // namespace FolderMirror
