/*
 * Lets archives be listed, searched and measured like folders from an index in memory, and
 * extracts entries to disk only when real files are asked for. location splits a path into an
 * archive and a path inside it; items, search and folderSize then answer from indexOf, which keeps
 * one index per archive path and reads it again when the archive's stamp changes. materialize
 * extracts into a cache folder named after that stamp as well and returns the paths there, while
 * extract writes to a folder the caller names.
 */
#include "explorer/fileops/archive_browser.h"

#include "explorer/fileops/archive_extraction.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <array>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ArchiveBrowser {

namespace {

// Endings of compressed tar archives, tested on the whole lower-cased name.
constexpr std::array<const char*, 6> compoundEndings = {".tar.gz",  ".tar.bz2", ".tar.xz",
                                                        ".tar.zst", ".tar.lz",  ".tar.z"};

// One index per archive path, replaced when the archive's version changes; never evicted.
struct IndexCache {
    // Guards entries only; the shared pointers let a caller go on reading an index that has since
    // been replaced.
    std::mutex lock;
    QHash<QString, std::pair<QString, std::shared_ptr<const ArchiveIndex>>> entries;
};

IndexCache& indexCache()
{
    static IndexCache cache;
    return cache;
}

FileResult<std::shared_ptr<const ArchiveIndex>> indexOf(const QString& archive,
                                                        std::stop_token stop = {})
{
    // Taken before the reading: if the archive changes meanwhile, the index is kept under the old
    // stamp and the next call reads it again.
    const QString version = stamp(archive);
    IndexCache& cache = indexCache();
    {
        std::lock_guard lock(cache.lock);
        const auto found = cache.entries.constFind(archive);
        if (found != cache.entries.cend() && found->first == version)
            return found->second;
    }
    // Read outside the lock: two first listings may both read, and the last one stays.
    FileResult<std::shared_ptr<const ArchiveIndex>> read = ArchiveIndex::read(archive, stop);
    if (read) {
        std::lock_guard lock(cache.lock);
        cache.entries.insert(archive, {version, read.value()});
    }
    return read;
}

// 64-bit FNV-1a.
quint64 fnv1a(const QByteArray& bytes)
{
    quint64 hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        // Through quint8 first: a byte of 0xE9 may be a char of -23, which widened directly would
        // set all the upper bits.
        hash ^= quint64(quint8(byte));
        hash *= 0x100000001b3ull;
    }
    return hash;
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Looks at the last name only: "docs/.git" is hidden, ".git/config" is not.
bool isHiddenName(const QString& path)
{
    return lastComponent(path).startsWith(QLatin1Char('.'));
}

// Makes a folder only the user may enter, or makes the existing one so: it must be a real
// folder of the user's (not a link).
int makePrivateFolder(const QString& path)
{
    const QByteArray encoded = platform::encodePath(path);
    // Making it first and asking afterwards leaves no gap between a check and the creation. The
    // function returns 0 for success, else an errno value.
    if (::mkdir(encoded.constData(), 0700) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    struct stat info {};
    // lstat does not follow a link, so a link found here is reported as ENOTDIR even when it leads
    // to a folder.
    if (::lstat(encoded.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != ::geteuid())
        return EACCES;
    // Any right for group or others is taken away: 0755 & 077 is 055, so the mode becomes 0700.
    if ((info.st_mode & 077) && ::chmod(encoded.constData(), 0700) != 0)
        return errno;
    return 0;
}

// The extraction folder of an archive, private to the user, with the cache folders above it.
int makeExtractionFolder(const QString& folder)
{
    const QString root = cacheRoot();
    const QString appFolder = FileNames::folderOf(root);
    if (const int error = platform::makeFolders(FileNames::folderOf(appFolder)))
        return error;
    // Outermost first, since mkdir makes a single level and fails when the parent is missing.
    for (const QString& step : {appFolder, root, folder}) {
        if (const int error = makePrivateFolder(step))
            return error;
    }
    return 0;
}

FileResult<ExtractedItems> extractInto(const QStringList& paths, const QString& archivePath,
                                       const QString& base, const QString& destinationPath,
                                       std::stop_token stop)
{
    const QString archive = FileNames::absolute(archivePath);
    const QString destination = FileNames::absolute(destinationPath);
    if (const int error = platform::makeFolders(destination))
        return FileOpError::system(error);
    const auto index = indexOf(archive, stop);
    if (!index)
        return index.error();
    ArchiveExtraction extraction(archive, index.value(), std::move(stop));
    return extraction.run(paths, base, destination);
}

FileOpError notInArchive(const QString& inner)
{
    return FileOpError{
        FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” was not found in this archive."))
            .arg(inner)};
}

} // namespace

const QSet<QString>& extensions()
{
    static const QSet<QString> known = {
        QStringLiteral("zip"),  QStringLiteral("7z"),  QStringLiteral("rar"),
        QStringLiteral("tar"),  QStringLiteral("tgz"), QStringLiteral("tbz"),
        QStringLiteral("tbz2"), QStringLiteral("txz"), QStringLiteral("iso"),
        QStringLiteral("cab"),  QStringLiteral("xar"), QStringLiteral("cpio"),
        QStringLiteral("lha"),  QStringLiteral("lzh")};
    return known;
}

// "Backup.TAR.GZ" ends in "gz", which is not in extensions, and is then found by its compound
// ending; a plain "notes.gz" is no archive here.
bool isArchiveName(const QString& name)
{
    const QString lower = name.toLower();
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && extensions().contains(lower.mid(dot + 1)))
        return true;
    for (const char* ending : compoundEndings) {
        if (lower.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

// Walks the path from the root and splits it at the first part that is named like an archive and
// is not a folder on disk. For "/home/u/a.zip/docs/b.zip", with a.zip a file, the archive is
// "/home/u/a.zip" and the inner path "docs/b.zip", so an archive inside an archive stays a plain
// entry. The archive's own path gives an empty inner path.
std::optional<ArchiveLocation> location(const QString& url)
{
    const QString path = FileNames::absolute(url);
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        built += QLatin1Char('/') + parts[i];
        if (!isArchiveName(parts[i]))
            continue;
        struct stat info {};
        // stat follows links, so a link to an archive counts; a folder merely named like one is
        // passed over and the walk goes on.
        if (::stat(platform::encodePath(built).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        return ArchiveLocation{built, parts.mid(i + 1).join(QLatin1Char('/'))};
    }
    return std::nullopt;
}

FileItem item(const ArchiveEntry& entry, const QString& archive)
{
    FileItem made;
    // The archive's path with the entry's path below it, the form that location splits again.
    made.url = FileNames::child(archive, entry.path);
    made.name = lastComponent(entry.path);
    made.isDirectory = entry.isDirectory;
    made.isHidden = made.name.startsWith(QLatin1Char('.'));
    made.size = entry.size;
    made.modified = QDateTime::fromSecsSinceEpoch(entry.modified);
    made.kind = FileItem::kindForName(made.name, entry.isDirectory);
    if (made.kind.isEmpty())
        made.kind = entry.isDirectory ? FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "File folder"))
                                      : FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "File"));
    made.isVirtual = true;
    return made;
}

FileResult<QList<FileItem>> items(const ArchiveLocation& location, bool showHidden,
                                  std::stop_token stop)
{
    const auto index = indexOf(location.archive, std::move(stop));
    if (!index)
        return index.error();
    const ArchiveIndex& contents = *index.value();
    // A folder the index does not know is an error; a known one without a list of entries gives an
    // empty listing.
    if (!contents.hasFolder(location.inner))
        return notInArchive(location.inner);
    QList<FileItem> listed;
    if (const std::vector<int>* folder = contents.folder(location.inner)) {
        listed.reserve(qsizetype(folder->size()));
        for (const int position : *folder) {
            const ArchiveEntry& entry = contents.all()[size_t(position)];
            if (showHidden || !isHiddenName(entry.path))
                listed.append(item(entry, location.archive));
        }
    }
    return listed;
}

QList<FileItem> search(const ArchiveLocation& location,
                       const std::function<bool(const QString& name)>& matches, bool showHidden,
                       int limit, std::stop_token stop)
{
    QList<FileItem> found;
    const auto index = indexOf(location.archive, stop);
    // An archive that cannot be read gives an empty list too, so the caller cannot tell it from a
    // search without matches.
    if (!index || limit <= 0)
        return found;
    // The slash keeps "doc" from matching "docs/a.txt"; at the archive's top the prefix is empty
    // and every entry passes.
    const QString prefix = location.inner.isEmpty() ? QString() : location.inner + QLatin1Char('/');
    for (const ArchiveEntry& entry : index.value()->all()) {
        if (stop.stop_requested())
            break;
        if (!entry.path.startsWith(prefix))
            continue;
        const QString name = lastComponent(entry.path);
        if (!showHidden && name.startsWith(QLatin1Char('.')))
            continue;
        if (!matches(name))
            continue;
        found.append(item(entry, location.archive));
        if (found.size() >= limit)
            break;
    }
    return found;
}

std::optional<qint64> folderSize(const QString& url, const QString& archive)
{
    const QString path = FileNames::absolute(url);
    const QString prefix = FileNames::absolute(archive) + QLatin1Char('/');
    // The archive's own path lacks the trailing slash, so it gives no value here, as does a path
    // outside the archive.
    if (!path.startsWith(prefix))
        return std::nullopt;
    const auto index = indexOf(FileNames::absolute(archive));
    if (!index)
        return std::nullopt;
    return index.value()->folderSize(path.mid(prefix.size()));
}

// Turns paths inside archives into real files, grouped so that each archive is handled once. Paths
// in no archive are skipped. The result follows the order in which the archives first appear:
// a.zip/x, b.zip/y, a.zip/z come back as x, z, y. The first failure ends the whole call, and files
// extracted by then stay in the cache.
FileResult<QStringList> materialize(const QStringList& urls, std::stop_token stop)
{
    QStringList archives;
    QHash<QString, QStringList> inners;
    for (const QString& url : urls) {
        const std::optional<ArchiveLocation> found = location(url);
        if (!found)
            continue;
        // Must come before the append below, because operator[] creates the missing key.
        if (!inners.contains(found->archive))
            archives.append(found->archive);
        inners[found->archive].append(found->inner);
    }

    QStringList files;
    for (const QString& archive : std::as_const(archives)) {
        const auto index = indexOf(archive, stop);
        if (!index)
            return index.error();
        const ArchiveIndex& contents = *index.value();
        const QStringList& wanted = inners[archive];
        // Only what the archive holds has a place in the cache.
        for (const QString& inner : wanted) {
            if (!inner.isEmpty() && !contents.entry(inner) && !contents.hasFolder(inner))
                return notInArchive(inner);
        }
        const QString destination = extractionFolder(archive);
        if (const int error = makeExtractionFolder(destination))
            return FileOpError::system(error);
        // Cached under the names' own bytes, so that a copy made from the cache has them too.
        const auto cached = [&](const QString& inner) {
            if (inner.isEmpty())
                return destination;
            // Null for a folder that the index knows without an entry of its own; the inner path
            // then serves as the name.
            const ArchiveEntry* entry = contents.entry(inner);
            return FileNames::child(destination, entry && !entry->bytes.isEmpty()
                                                     ? platform::decodePath(entry->bytes)
                                                     : inner);
        };
        QStringList needed;
        for (const QString& inner : wanted) {
            // A folder is extracted again, so that one extracted in part becomes complete.
            const bool isFolder = inner.isEmpty() || contents.hasFolder(inner);
            if (isFolder || !FileTree::exists(cached(inner)))
                needed.append(inner);
        }
        // Files already in the cache are not in needed, so a repeated request for them extracts
        // nothing.
        if (!needed.isEmpty()) {
            const auto extracted = extractInto(needed, archive, QString(), destination, stop);
            if (!extracted)
                return extracted.error();
        }
        for (const QString& inner : wanted) {
            const QString file = cached(inner);
            // An entry left out on the way (a link to nothing) gives nothing to hand on.
            if (!FileTree::exists(file))
                return notInArchive(inner);
            files.append(file);
        }
    }
    return files;
}

FileResult<ExtractedItems> extract(const QStringList& paths, const QString& archivePath,
                                   const QString& base, const QString& destinationPath,
                                   std::stop_token stop)
{
    return extractInto(paths, archivePath, base, destinationPath, std::move(stop));
}

QString cacheRoot()
{
    return platform::Platform::current().folders().path(platform::Folder::caches) +
           QStringLiteral("/Tavelin Explorer/Archives");
}

// Joins size and modification time: 2048 bytes at 1700000000.5 seconds gives "2048-1700000000.5",
// and a whole second gets ".0" added. A failed stat gives "0-0.0" instead of an error.
QString stamp(const QString& archive)
{
    struct stat info {};
    qint64 size = 0;
    double modified = 0;
    if (::stat(platform::encodePath(archive).constData(), &info) == 0) {
        size = qint64(info.st_size);
        modified = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    }
    QString seconds = QString::number(modified, 'f', QLocale::FloatingPointShortest);
    if (!seconds.contains(QLatin1Char('.')))
        seconds += QLatin1String(".0");
    return QString::number(size) + QLatin1Char('-') + seconds;
}

QString extractionFolder(const QString& archivePath)
{
    const QString archive = FileNames::absolute(archivePath);
    // With both path and stamp in the hash, archives of the same name in different folders stay
    // apart, and a changed archive gets a new folder instead of reusing files of its old version.
    // The old folder stays until clearCache.
    const quint64 hash = fnv1a((archive + QLatin1Char('|') + stamp(archive)).toUtf8());
    return FileNames::child(cacheRoot(), FileNames::nameOf(archive) + QLatin1Char('-') +
                                             QString::number(hash, 36));
}

void clearCache()
{
    // Only the files on disk go; the indexes in memory stay, and makeExtractionFolder makes the
    // folders again when needed.
    FileTree::remove(cacheRoot());
}

} // namespace ArchiveBrowser
