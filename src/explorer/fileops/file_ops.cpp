/*
 * Picks a free name, creates the item there exclusively, and picks again if the name was taken in
 * between; most operations that create something here go through that loop. The functions ending
 * in "Now" do their work on the calling thread, and public functions queue them on Qt's global
 * thread pool with copied arguments. Archives are written and unpacked in a staging folder inside
 * the folder that receives the result, which renames then put in place. The set of running
 * extraction folders, guarded by a mutex, is the state those threads share in this code.
 */
#include "explorer/fileops/file_ops.h"

#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/new_file.h"
#include "platform/command_runner.h"
#include "platform/file_system.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "platform/volumes.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileOps {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileOps", text);
}

namespace {

// Creates an item at the first free name for `wanted` with `create`, trying the next name
// while the chosen one turns out taken.
template <typename Create>
FileResult<QString> createFresh(const std::function<QString()>& choose, Create create)
{
    // Starting from EEXIST lets the first pass run. `choose` is asked again on each pass because
    // only `create` settles whether a name is free; `create` has to fail with EEXIST on a taken
    // name, never replace it. Any other error ends the loop at once, and after maxNameRaces taken
    // names the caller gets the system's sentence for EEXIST.
    int error = EEXIST;
    for (int attempt = 0; attempt < FileNames::maxNameRaces && error == EEXIST; ++attempt) {
        const QString target = choose();
        error = create(target);
        if (!error)
            return target;
    }
    return FileOpError::system(error);
}

FileResult<QStringList> duplicateNow(const QStringList& items)
{
    QStringList copies;
    for (const QString& path : items) {
        const QString item = FileNames::absolute(path);
        const bool isFolder = FileTree::isFolder(item);
        // Split as a file even for a folder, since the folder case is decided just below.
        // "notes.tar.gz" becomes "notes.tar copy.gz", a folder "v1.2" becomes "v1.2 copy", and
        // ".profile", which has no extension here, becomes ".profile copy".
        const FileNames::Parts parts = FileNames::split(FileNames::nameOf(item), false);
        const QString name =
            isFolder || !parts.hasExtension
                ? FileNames::nameOf(item) + QLatin1String(" copy")
                : FileNames::join({parts.base + QLatin1String(" copy"), parts.extension, true},
                                  QString());
        // uniqueURL numbers the name that already has " copy" in it, so a second duplicate of
        // "a.txt" is "a copy 2.txt".
        auto made = createFresh(
            [&] { return uniqueURL(FileNames::child(FileNames::folderOf(item), name), isFolder); },
            [&](const QString& target) { return FileTree::copy(item, target); });
        if (!made)
            return made.error();
        copies.append(made.value());
    }
    return copies;
}

FileResult<QStringList> transferNow(const QStringList& items, const QString& destinationPath,
                                    bool move)
{
    const QString destination = FileNames::absolute(destinationPath);
    // Resolved once for all items. It is empty when the destination does not exist, and
    // refuseIntoItself then compares the paths only as written.
    const QString realDestination = QFileInfo(destination).canonicalFilePath();
    QStringList placed;
    for (const QString& path : items) {
        const QString item = FileNames::absolute(path);
        // Without this skip, a move within one folder would find the item's own name taken and
        // rename it to "name 2". A copy into the same folder does go on and gets that numbered
        // name.
        if (move && FileNames::folderOf(item) == destination)
            continue;
        // Checked per item, just before its turn, so a refusal on the third item comes after the
        // first two were already placed.
        if (auto refusal = refuseIntoItself(item, destination, realDestination))
            return *refusal;
        const bool isFolder = FileTree::isFolder(item);
        auto made = createFresh(
            [&] {
                return uniqueURL(FileNames::child(destination, FileNames::nameOf(item)), isFolder);
            },
            [&](const QString& target) {
                return move ? FileTree::move(item, target) : FileTree::copy(item, target);
            });
        if (!made)
            return made.error();
        placed.append(made.value());
    }
    return placed;
}

QString errorOutput(const platform::CommandResult& result)
{
    // Some tools (zip among them) write their complaints to the standard output.
    // A name in them whose bytes are no text shows them as "\xNN".
    const QByteArray& bytes =
        result.standardError.isEmpty() ? result.standardOutput : result.standardError;
    return platform::shownPath(platform::decodePath(bytes));
}

FileResult<void> runNow(const QString& tool, const QStringList& arguments,
                        const QString& workingDirectory)
{
    // Blocks the calling thread until the tool is done, which is why compress and run reach it
    // from the thread pool.
    const platform::CommandResult result = platform::Platform::current().commands().runIn(
        workingDirectory, tool, arguments, true, platform::Duration::zero());
    // The result does not say here why the start failed, so the likely causes are tested
    // afterwards: first whether the tool can be executed, with access leaving its reason in errno,
    // then whether the working folder is there. If both hold, the file itself could not be run,
    // reported as ENOEXEC.
    if (!result.started()) {
        if (::access(platform::encodePath(tool).constData(), X_OK) != 0)
            return FileOpError::system(errno);
        if (!QFileInfo(workingDirectory).isDir())
            return FileOpError::system(ENOENT);
        return FileOpError::system(ENOEXEC);
    }
    // Both conditions are needed: a run that did not end as `exited` is a failure whatever number
    // exitCode holds.
    if (result.status == platform::CommandResult::Status::exited && result.exitCode == 0)
        return {};
    // The three values go into one arg call, which fills all places in a single pass. With chained
    // calls, a "%2" inside a tool or file name would be taken for a place to fill.
    return FileOpError{
        tr(QT_TRANSLATE_NOOP("FileOps", "%1 failed (code %2). %3"))
            .arg(FileNames::nameOf(tool), QString::number(result.exitCode), errorOutput(result))};
}

// The folder the archiving tool runs in, and the items as paths from there that no tool
// can take for an option or a list file: "./name". Items of several folders keep their
// paths below the deepest folder that holds them all.
QString archiveRoot(const QStringList& items, QStringList* relativePaths)
{
    // Needs at least one item, which compressNow checks first. For "/a/b/x" and "/a/c/y" the root
    // starts as "/a/b"; "/a/c" is not within it, so it climbs to "/a", and the paths become
    // "./b/x" and "./c/y". The climb ends at "/" at the latest, because isWithin takes everything
    // to be inside it.
    QString root = FileNames::folderOf(items.first());
    for (const QString& item : items) {
        const QString folder = FileNames::folderOf(item);
        while (!FileNames::isWithin(folder, root))
            root = FileNames::folderOf(root);
    }
    const QDir base(root);
    for (const QString& item : items)
        relativePaths->append(QLatin1String("./") + base.relativeFilePath(item));
    return root;
}

// The first item under the folder open as `folder` (at `path`) whose name holds bytes that are
// no text; folders walked through their descriptors, links never followed.
std::optional<QString> nameThatIsNoTextInside(int folder, const QString& path)
{
    std::vector<QByteArray> names;
    if (FileTree::listNames(folder, &names) != 0)
        return std::nullopt; // the tool says what it cannot read
    for (const QByteArray& name : names) {
        const QString child = FileNames::child(path, platform::decodePath(name));
        if (platform::hasRawBytes(FileNames::nameOf(child)))
            return child;
        // O_DIRECTORY and O_NOFOLLOW make the open fail for files and links, so only real folders
        // are entered. Opening relative to the parent's descriptor keeps the walk in the folder it
        // listed, even if a folder above is renamed meanwhile.
        const FileTree::Descriptor inside(
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inside.valid()) {
            if (std::optional<QString> found = nameThatIsNoTextInside(inside.get(), child))
                return found;
        }
    }
    return std::nullopt;
}

// The same for the items themselves and what the folders among them hold.
std::optional<QString> nameThatIsNoText(const QStringList& items)
{
    for (const QString& item : items) {
        if (platform::hasRawBytes(FileNames::nameOf(item)))
            return item;
        // An item that is itself a link fails to open here, so only its own name is checked and
        // not what it points to.
        const FileTree::Descriptor folder(::open(platform::encodePath(item).constData(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.valid()) {
            if (std::optional<QString> found = nameThatIsNoTextInside(folder.get(), item))
                return found;
        }
    }
    return std::nullopt;
}

FileResult<QString> compressNow(const QStringList& paths, ArchiveFormat::Value format)
{
    if (paths.isEmpty())
        return FileOpError{tr(QT_TRANSLATE_NOOP("FileOps", "Select files to compress first."))};
    QStringList items;
    for (const QString& path : paths)
        items.append(FileNames::absolute(path));
    // 7z keeps names as UTF-16 text: the tool would put another character in place of bytes
    // that are no text, and the archive would give the item back under another name.
    if (format == ArchiveFormat::sevenZip) {
        // Done before the staging folder is made, so a refusal leaves nothing to take away.
        if (const std::optional<QString> name = nameThatIsNoText(items))
            return FileOpError{
                tr(QT_TRANSLATE_NOOP("FileOps", "“%1” cannot go into a 7z archive: its name is "
                                                "not text, and 7z keeps names as text only. "
                                                "Compress it as ZIP or TAR.GZ instead."))
                    .arg(platform::shownPath(FileNames::nameOf(*name)))};
    }

    // The archive goes beside the first item, which need not be the folder the tool runs in: for
    // "/a/b/x" and "/a/c/y" it lands in "/a/b" while the tool runs in "/a".
    const QString folder = FileNames::folderOf(items.first());
    const QString extension = ArchiveFormat::extension(format);
    // Several items give "Archive." and the extension. A single item keeps its whole name for zip,
    // "report.txt" giving "report.txt.zip", but loses its last extension for the other formats,
    // "report.txt" giving "report" and the format's extension.
    QString name;
    if (items.size() > 1)
        name = QLatin1String("Archive.") + extension;
    else if (format == ArchiveFormat::zip)
        name = FileNames::nameOf(items.first()) + QLatin1String(".zip");
    else
        name = FileNames::split(FileNames::nameOf(items.first()), false).base + QLatin1Char('.') +
               extension;

    QStringList relativePaths;
    const QString root = archiveRoot(items, &relativePaths);

    // The tool writes into a folder of our own, so it never adds to an archive that took the
    // name meanwhile; the finished archive then takes the first free name.
    QByteArray stagingTemplate =
        platform::encodePath(FileNames::child(folder, QStringLiteral(".tavelin-compress-XXXXXX")));
    // mkdtemp replaces the X's in the buffer with the characters it chose, so the folder's real
    // name can be read from stagingTemplate only after this call.
    if (!::mkdtemp(stagingTemplate.data()))
        return FileOpError::system(errno);
    const QString staging = platform::decodePath(stagingTemplate);
    // The staged archive already has its final file name, and its path is absolute, so it does not
    // depend on the folder the tool runs in.
    const QString staged = FileNames::child(staging, name);

    QStringList arguments;
    switch (format) {
    case ArchiveFormat::zip:
        // The exclusion comes last because zip reads what follows -x as patterns; item paths
        // placed after it would be left out instead of archived. With -y, links are stored as
        // links and not as the files they point to.
        arguments << QStringLiteral("-r") << QStringLiteral("-y") << QStringLiteral("-q") << staged
                  << relativePaths << QStringLiteral("-x") << QStringLiteral("*.DS_Store");
        break;
    case ArchiveFormat::sevenZip:
        arguments << QStringLiteral("--format") << QStringLiteral("7zip") << QStringLiteral("-cf")
                  << staged << QStringLiteral("--exclude") << QStringLiteral(".DS_Store")
                  << relativePaths;
        break;
    case ArchiveFormat::tarGz:
        arguments << QStringLiteral("-czf") << staged << QStringLiteral("--exclude")
                  << QStringLiteral(".DS_Store") << relativePaths;
        break;
    }

    // Only a placeholder, as FileResult<QString> has no empty state; both branches below replace
    // it.
    FileResult<QString> outcome = FileOpError{};
    if (const auto ran = runNow(ArchiveFormat::tool(format), arguments, root); !ran) {
        outcome = ran.error();
    } else {
        // Staging lies in the same folder as the target, so this rename stays on one volume and
        // needs no copying. It refuses a name that is taken, and createFresh then picks the next
        // one.
        outcome = createFresh(
            [&] { return uniqueURL(FileNames::child(folder, name), false); },
            [&](const QString& target) { return platform::renameNoReplace(staged, target); });
    }
    // Reached after success and failure alike, so a half-written archive goes away together with
    // its folder.
    FileTree::remove(staging);
    return outcome;
}

// The folder that holds a wrapped extraction: the archive's name without its last extension,
// and without ".tar" before it ("photos.tar.gz" gives "photos").
QString wrapperName(const QString& archive)
{
    // The last extension goes first and ".tar" second, so "photos.tar.gz" becomes "photos.tar" and
    // then "photos", while "photos.zip" becomes "photos" in one step. A name starting with its
    // only dot is kept whole.
    QString name = FileNames::nameOf(archive);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    if (name.toLower().endsWith(QLatin1String(".tar")))
        name.chop(4);
    return name;
}

// The staging folders of the extractions running in this process.
struct Stagings {
    std::mutex lock;
    QSet<QString> running;
};

Stagings& stagings()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // extractions start at once.
    static Stagings all;
    return all;
}

const QLatin1String stagingPrefix(".quennel-extract-");

// Removes what extractions into `destination` left behind when the program ended during one:
// folders named exactly like a staging folder, of the user's, that no extraction of this
// process is using. Only this one folder is looked at.
void removeLeftStagings(const QString& destination)
{
    // The pattern takes upper-case hexadecimal only, which is why extractNow turns its UUID to
    // upper case. Change one without the other and leftovers are no longer recognised. The
    // wildcard in the listing below is only a first sieve.
    static const QRegularExpression stagingName(
        QStringLiteral("^\\.quennel-extract-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                       "[0-9A-F]{12}$"));
    const QStringList found =
        QDir(destination)
            .entryList({QString(stagingPrefix) + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : found) {
        if (!stagingName.match(name).hasMatch())
            continue;
        const QString path = FileNames::child(destination, name);
        struct stat info {};
        // lstat looks at the entry itself, so a link that took the folder's place since the
        // listing is passed over, as is a folder owned by another user.
        if (::lstat(platform::encodePath(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        Stagings& all = stagings();
        // The lock is held through the removal, not just the lookup, so no extraction can enter or
        // leave the set in between. Extractions that start or end meanwhile wait for it.
        std::lock_guard lock(all.lock);
        if (!all.running.contains(path))
            FileTree::remove(path);
    }
}

FileResult<ExtractedItems> extractNow(const QString& archivePath, const QStringList& paths,
                                      const QString& base, const QString& destinationPath,
                                      bool wrap, std::stop_token stop)
{
    const QString archive = FileNames::absolute(archivePath);
    const QString destination = FileNames::absolute(destinationPath);
    // Placed inside the destination so that the results can be renamed into place on the same
    // volume. The path is built by the same call as in removeLeftStagings, so the two strings
    // compare equal.
    const QString staging = FileNames::child(
        destination,
        stagingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    {
        // Entered before the folder exists and before the cleanup below. Otherwise another
        // extraction into the same destination could take the new folder for a leftover and remove
        // it while it is being filled.
        std::lock_guard lock(stagings().lock);
        stagings().running.insert(staging);
    }
    removeLeftStagings(destination);
    const auto extracted = ArchiveBrowser::extract(paths, archive, base, staging, std::move(stop));

    // Starts as a success with an empty list; the loop below changes it only on failure, which the
    // check after the loop relies on.
    FileResult<QStringList> outcome = QStringList();
    if (!extracted) {
        outcome = extracted.error();
    } else if ((wrap && extracted.value().items.size() > 1) || !extracted.value().textNames) {
        // Items whose names are bytes that do not read as text stay in the folder they came
        // out in, under the archive's name.
        auto placed = createFresh(
            [&] { return uniqueURL(FileNames::child(destination, wrapperName(archive)), true); },
            [&](const QString& target) { return platform::renameNoReplace(staging, target); });
        if (placed)
            outcome = QStringList{placed.value()};
        else
            outcome = placed.error();
    } else {
        // Items are placed one by one. If the third fails, the first two stay in the destination,
        // and the rest are removed with the staging folder.
        QStringList placed;
        for (const QString& item : extracted.value().items) {
            // Decides how a taken name is numbered: a folder "v1.2" becomes "v1.2 2", a file
            // "v1.2" becomes "v1 2.2".
            const bool isFolder = FileTree::isFolder(item);
            auto moved = createFresh(
                [&] {
                    return uniqueURL(FileNames::child(destination, FileNames::nameOf(item)),
                                     isFolder);
                },
                [&](const QString& target) { return platform::renameNoReplace(item, target); });
            if (!moved) {
                outcome = moved.error();
                break;
            }
            placed.append(moved.value());
        }
        if (outcome)
            outcome = placed;
    }
    // Takes away what was not placed. The folder leaves the running set only after this, so
    // another extraction's cleanup does not work on it at the same time.
    FileTree::remove(staging);
    {
        std::lock_guard lock(stagings().lock);
        stagings().running.remove(staging);
    }
    // A failed extraction has put its error in `outcome`, so this return also guards the use of
    // `extracted.value()` below, which would throw if there were only an error.
    if (!outcome)
        return outcome.error();
    return ExtractedItems{outcome.value(), extracted.value().notice, true};
}

} // namespace

QString uniqueURL(const QString& path, bool isDirectory)
{
    // Only looks and reserves nothing: the name can be taken right after the answer. Callers
    // therefore create without replacing and ask again on EEXIST, as createFresh does.
    if (!FileTree::exists(path))
        return path;
    const QFileInfo wanted(path);
    const FileNames::Parts parts = FileNames::split(wanted.fileName(), isDirectory);
    // Numbering starts at 2, the item already there counting as the first: "a.txt" gives "a
    // 2.txt", then "a 3.txt". Gaps are filled, so the lowest free number wins.
    for (int number = 2;; ++number) {
        const QString candidate = FileNames::child(
            wanted.path(), FileNames::join(parts, QLatin1Char(' ') + QString::number(number)));
        if (!FileTree::exists(candidate))
            return candidate;
    }
}

FileResult<QString> newFolder(const QString& folder)
{
    const QString wanted =
        FileNames::child(FileNames::absolute(folder), QStringLiteral("New Folder"));
    // Uses NewFile's numbering, not the uniqueURL of this namespace. mkdir fails with EEXIST on a
    // taken name, which sends createFresh to the next one.
    return createFresh([&] { return NewFile::uniqueURL(wanted, true); },
                       [](const QString& target) {
                           return ::mkdir(platform::encodePath(target).constData(), 0777) == 0 ? 0
                                                                                            : errno;
                       });
}

FileResult<QString> rename(const QString& path, const QString& newName)
{
    // Trimmed before the checks, so a name of spaces alone is refused as empty. A "/" would move
    // the item to another folder, and a null character would cut the name short in the system
    // call.
    const QString name = newName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return FileOpError{tr(QT_TRANSLATE_NOOP("FileOps", "Invalid name."))};
    const QString item = FileNames::absolute(path);
    const QString target = FileNames::child(FileNames::folderOf(item), name);
    if (target == item)
        return item;

    const auto alreadyExists = [&] {
        return FileOpError{tr(QT_TRANSLATE_NOOP("FileOps", "“%1” already exists."))
                               .arg(platform::shownPath(name))};
    };
    // Only the item itself may answer to the new name, on a volume that ignores case.
    const bool caseOnlyOnInsensitiveVolume =
        FileTree::exists(target) && FileTree::sameItem(item, target);
    // The lower-case comparison refuses a name that differs in more than case even when it leads
    // to the same item, as a second hard link can: renaming "a" to "b" is then refused.
    if (FileTree::exists(target) &&
        (target.toLower() != item.toLower() || !caseOnlyOnInsensitiveVolume))
        return alreadyExists();

    if (!caseOnlyOnInsensitiveVolume) {
        // The check above gives the usual refusal; this one covers a name taken since then, with
        // the same sentence.
        const int error = platform::renameNoReplace(item, target);
        if (error == EEXIST)
            return alreadyExists();
        if (error)
            return FileOpError::system(error);
        return target;
    }
    // There the new name is the item's own: it goes through a name of its own first.
    auto aside = createFresh(
        [&] {
            return uniqueURL(
                FileNames::child(FileNames::folderOf(item), QStringLiteral(".tavelin-rename")),
                false);
        },
        [&](const QString& temporary) { return platform::renameNoReplace(item, temporary); });
    if (!aside)
        return aside.error();
    if (const int error = platform::renameNoReplace(aside.value(), target)) {
        // Puts the item back under its old name, so a failed second step does not leave it under
        // the hidden one. The error reported is that of the second step.
        platform::renameNoReplace(aside.value(), item);
        return error == EEXIST ? alreadyExists() : FileOpError::system(error);
    }
    return target;
}

QFuture<FileResult<QStringList>> duplicate(const QStringList& items)
{
    // The list is captured by value because the caller's may be gone before the pool runs the
    // work.
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [items] { return duplicateNow(items); });
}

QFuture<FileResult<QStringList>> transfer(const QStringList& items, const QString& destination,
                                          bool move)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), [items, destination, move] {
        return transferNow(items, destination, move);
    });
}

FileResult<QString> createSymlink(const QString& path)
{
    const QString target = FileNames::absolute(path);
    const QString wanted = FileNames::child(FileNames::folderOf(target),
                                            FileNames::nameOf(target) + QLatin1String(" shortcut"));
    // Passing true keeps the name whole, so the number goes at the end: "a.txt shortcut 2". Split
    // as a file's name it would become "a 2.txt shortcut".
    return createFresh([&] { return uniqueURL(wanted, true); },
                       [&](const QString& link) {
                           return ::symlink(platform::encodePath(target).constData(),
                                            platform::encodePath(link).constData()) == 0
                                      ? 0
                                      : errno;
                       });
}

QFuture<FileResult<QString>> compress(const QStringList& items, ArchiveFormat::Value format)
{
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [items, format] { return compressNow(items, format); });
}

QFuture<FileResult<QString>> zip(const QStringList& items)
{
    return compress(items, ArchiveFormat::zip);
}

QFuture<FileResult<ExtractedItems>> extract(const QString& archive, const QStringList& paths,
                                            const QString& base, const QString& destination,
                                            bool wrap, std::stop_token stop)
{
    // The stop token is copied into the work, and copies share one stop state, so a request made
    // by the caller still reaches the running extraction.
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [archive, paths, base, destination, wrap, stop] {
                                 return extractNow(archive, paths, base, destination, wrap, stop);
                             });
}

QFuture<FileResult<void>> run(const QString& tool, const QStringList& arguments,
                              const QString& workingDirectory)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), [tool, arguments, workingDirectory] {
        return runNow(tool, arguments, workingDirectory);
    });
}

void copyPaths(const QStringList& items)
{
    // As text: a name's bytes that are no text as the explorer shows them ("\xNN"), which the
    // path field reads back.
    QStringList shown;
    shown.reserve(items.size());
    for (const QString& item : items)
        shown.append(platform::shownPath(item));
    platform::Platform::current().pasteboard().setString(shown.join(QLatin1Char('\n')));
}

void openInTerminal(const QString& folder)
{
    platform::Platform::current().workspace().openTerminal(folder);
}

std::optional<FileOpError> refuseIntoItself(const QString& item, const QString& destination,
                                            const QString& realDestination)
{
    // Through links too: a folder copied into itself would never end. (A link itself is
    // copied as a link, so only the folders above it are resolved.)
    const QString realFolder = QFileInfo(FileNames::folderOf(item)).canonicalFilePath();
    // Only the folder is resolved and the item's own name is put back. With "/tmp" a link to
    // "/private/tmp", the item "/tmp/x" becomes "/private/tmp/x", so the destination
    // "/private/tmp/x/sub" is refused although the written paths have nothing in common.
    const QString realItem =
        realFolder.isEmpty() ? QString() : FileNames::child(realFolder, FileNames::nameOf(item));
    // An empty canonical path means it could not be resolved. The second test is then left out,
    // and the paths as written decide alone.
    if (FileNames::isWithin(destination, item) ||
        (!realItem.isEmpty() && !realDestination.isEmpty() &&
         FileNames::isWithin(realDestination, realItem)))
        return FileOpError{tr(QT_TRANSLATE_NOOP("FileOps", "Cannot move or copy “%1” into itself."))
                               .arg(FileNames::nameOf(item))};
    return std::nullopt;
}

bool sameVolume(const QString& first, const QString& second)
{
    const platform::Volumes& volumes = platform::Platform::current().volumes();
    const auto a = volumes.identifier(first);
    const auto b = volumes.identifier(second);
    // Both identifiers must be there before they are compared; otherwise two unreadable paths
    // would count as one volume.
    return a && b && *a == *b;
}

FileResult<void> deletePermanently(const QStringList& items)
{
    for (const QString& item : items) {
        // Items before the failing one are already gone when the error is returned, and those
        // after it are not touched.
        if (const int error = FileTree::remove(FileNames::absolute(item)))
            return FileOpError::system(error);
    }
    return {};
}

std::optional<qint64> freeSpace(const QString& path)
{
    return platform::Platform::current().volumes().availableCapacity(path);
}

} // namespace FileOps
