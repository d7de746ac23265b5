/*
 * Keeps the folder of one take on disk, from reserving its name to deleting it, together with the
 * manifest that describes it. `reserve` sets up only the name and the manifest in memory, and
 * `make` then puts both on disk; `open` goes the other way and reads a manifest back. `lock_`
 * covers the manifest in memory together with its write. Each write replaces the file through a
 * flushed temporary copy, and a finished piece is flushed before the manifest names it. Removal
 * takes the manifest last.
 */
#include "recorder/recording_take_folder.h"

#include "core/log.h"
#include "core/stored_file.h"
#include "platform/background_work.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"
#include "settings/prefs_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString manifestName = QStringLiteral("session.json");

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Flushes a file or a folder to disk.
bool flushToDisk(const QString& path, bool folder, QString* error)
{
    platform::UniqueFd descriptor(platform::openItem(path, folder));
    if (descriptor.get() < 0) {
        *error = QStringLiteral("%1 cannot be opened: %2").arg(path, systemError(errno));
        return false;
    }
    const int code = platform::syncToDisk(descriptor.get());
    descriptor.reset();
    if (code != 0)
        *error = QStringLiteral("%1 cannot be flushed to disk: %2").arg(path, systemError(code));
    return code == 0;
}

// Writes `bytes` to `target` through a temporary file beside it, flushed before it replaces
// the target, and flushes the folder after the rename.
bool replaceDurably(const QString& target, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    // The copy must lie in the target's own folder, because a rename replaces a file in one step
    // only within a file system. The X's are filled in when the file is made; `sweepLeftovers`
    // looks for this form of name, so the two must change together.
    QByteArray temporary = QFile::encodeName(
        folder + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
    platform::UniqueFd descriptor(platform::makeTemporaryFile(&temporary));
    if (descriptor.get() < 0) {
        *error = QStringLiteral("no temporary file can be made in %1: %2")
                     .arg(folder, systemError(errno));
        return false;
    }
    // Shared end of every failed step up to the rename: the temporary file is closed and deleted,
    // and the target keeps its earlier contents.
    const auto fail = [&](const QString& what, int code) {
        descriptor.reset();
        *error = what + QStringLiteral(": ") + systemError(code);
        platform::removeFile(temporary);
        return false;
    };
    // Made readable and writable for the owner alone before the first byte goes in, so the
    // contents are at no time open to other users.
    if (const int code = platform::setPermissions(descriptor.get(), 0600); code != 0)
        return fail(QStringLiteral("the temporary file cannot be made private"), code);
    if (const int code = platform::writeAll(descriptor.get(), bytes); code != 0)
        return fail(QStringLiteral("the temporary file cannot be written"), code);
    // Has to come before the rename: otherwise a power cut could leave the new name on a file
    // whose bytes never reached the disk.
    if (const int code = platform::syncToDisk(descriptor.get()); code != 0)
        return fail(QStringLiteral("the temporary file cannot be flushed to disk"), code);
    // Closed by hand because closing can still report a write error, which must stop the rename.
    if (const int code = descriptor.close(); code != 0)
        return fail(QStringLiteral("the temporary file cannot be closed"), code);
    if (const int code = platform::renameReplacing(temporary, QFile::encodeName(target)); code != 0)
        return fail(QStringLiteral("%1 cannot be replaced").arg(target), code);
    // The new name is in place; only its durability is left to the folder's flush.
    return flushToDisk(folder, true, error);
}

} // namespace

namespace {

// Set as the program loads.
const QDateTime loadedAt = QDateTime::currentDateTimeUtc();

} // namespace

QDateTime RecordingTakeFolder::programStart()
{
    return loadedAt;
}

// Looks one level down, into each take folder in `parent`, and deletes only files whose whole name
// fits the pattern. `.session.json.a1B2c3` goes, while `session.json` and finished pieces stay.
// Returns how many were deleted; a file that cannot be deleted is passed over.
int RecordingTakeFolder::sweepLeftovers(const QString& parent, const QDateTime& before)
{
    // The manifest's temporary copy (mkstemp's six letters) and the pieces opened ahead.
    static const QRegularExpression leftover(
        QStringLiteral("^(\\.session\\.json\\.[A-Za-z0-9]{6}|\\.next-(video|camera)\\.mov)$"));
    int removed = 0;
    const QDir folder(parent);
    for (const QString& take : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDir inside(folder.filePath(take));
        // Hidden files have to be asked for, since the names looked for begin with a dot.
        for (const QFileInfo& item : inside.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (item.isSymLink() || !item.isFile() || !leftover.match(item.fileName()).hasMatch())
                continue;
            // A file changed at or after `before` may belong to a take that is being made now.
            // With a limit of 12:00:00, a file from 11:59:59 goes and one from 12:00:00 stays.
            if (!(item.lastModified().toUTC() < before))
                continue;
            if (QFile::remove(item.absoluteFilePath()))
                ++removed;
        }
    }
    if (removed > 0)
        Log::info(QStringLiteral("Recording: %1 files left by a take cut off were removed").arg(removed));
    return removed;
}

QString RecordingTakeFolder::inProgressFolder()
{
    return PrefsStore::supportDirectory() + QStringLiteral("/Recordings in progress");
}

RecordingTakeFolder::RecordingTakeFolder(QString path, RecordingManifest manifest)
    : path_(std::move(path)), manifest_(std::move(manifest))
{}

std::unique_ptr<RecordingTakeFolder> RecordingTakeFolder::create(const QString& parent,
                                                                 const RecordingManifest& manifest,
                                                                 QString* error)
{
    std::unique_ptr<RecordingTakeFolder> folder = reserve(parent, manifest);
    if (!folder->make(error))
        return nullptr;
    return folder;
}

std::unique_ptr<RecordingTakeFolder> RecordingTakeFolder::reserve(const QString& parent,
                                                                  const RecordingManifest& manifest)
{
    // A fresh UUID names the folder, so no look at the disk is needed to find a free name. Nothing
    // is created yet.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return std::unique_ptr<RecordingTakeFolder>(
        new RecordingTakeFolder(QDir(parent).absoluteFilePath(name), manifest));
}

bool RecordingTakeFolder::make(QString* error)
{
    // Held throughout, so the manifest cannot be written before the folder is there.
    const std::lock_guard guard(lock_);
    // `made_` has three states: unset before the first attempt, empty after success, and otherwise
    // the reason for the failure. A later call repeats the first result and does not try again.
    if (!made_) {
        const QString parent = QFileInfo(path_).absolutePath();
        QString reason;
        if (!QDir().mkpath(parent)) {
            reason = QStringLiteral("the folder %1 cannot be made").arg(parent);
        } else {
            // What an earlier run of the program left when it was cut off, once per folder.
            static std::mutex sweeping;
            // Shared by all takes of this run, so each parent folder is swept at most once.
            static QSet<QString> swept;
            bool first = false;
            {
                // Only the look-up is locked. The sweep runs after the release, so a take in
                // another folder does not wait for it.
                const std::lock_guard sweep(sweeping);
                first = !swept.contains(parent);
                swept.insert(parent);
            }
            if (first)
                sweepLeftovers(parent, programStart());
            // The folder is open to the owner alone. A folder that already exists under this name
            // should count as a failure and not be taken over, since its contents would belong to
            // another take.
            if (const int code = platform::makeFolder(path_, 0700); code != 0) {
                reason = QStringLiteral("the take folder %1 cannot be made: %2")
                             .arg(path_, systemError(code));
            } else if (!writeManifest(manifest_, path_, &reason)) {
                // Without its manifest the folder would say nothing about the take, so it is taken
                // away again.
                QDir(path_).removeRecursively();
            }
        }
        made_ = reason;
    }
    if (!made_->isEmpty() && error)
        *error = *made_;
    return made_->isEmpty();
}

std::unique_ptr<RecordingTakeFolder> RecordingTakeFolder::open(const QString& folder,
                                                               QString* error)
{
    std::optional<RecordingManifest> manifest = readManifest(folder, error);
    if (!manifest)
        return nullptr;
    return std::unique_ptr<RecordingTakeFolder>(
        new RecordingTakeFolder(QDir(folder).absolutePath(), std::move(*manifest)));
}

std::optional<RecordingManifest> RecordingTakeFolder::readManifest(const QString& folder,
                                                                   QString* error)
{
    const QString path = QDir(folder).absoluteFilePath(manifestName);
    // The size limit keeps an oversized file from being loaded whole.
    const StoredFileRead stored = readStoredFile(path, largestManifest);
    QString why;
    std::optional<RecordingManifest> manifest;
    // An unreadable file and one that does not decode get different messages. `decode` puts its
    // reason in `why`, which is then wrapped together with the path.
    if (!stored.isRead())
        why = QStringLiteral("%1 cannot be read: %2").arg(path, stored.why);
    else if (!(manifest = RecordingManifest::decode(stored.bytes, &why)))
        why = QStringLiteral("%1 is damaged: %2").arg(path, why);
    if (!manifest && error)
        *error = why;
    return manifest;
}

bool RecordingTakeFolder::writeManifest(const RecordingManifest& manifest, const QString& folder,
                                        QString* error)
{
    QString why;
    if (replaceDurably(QDir(folder).absoluteFilePath(manifestName), manifest.encode(), &why))
        return true;
    // Logged here because some callers, such as `updateManifest`, pass no place for the error.
    Log::error(QStringLiteral("Recording manifest not written: ") + why);
    if (error)
        *error = why;
    return false;
}

RecordingManifest RecordingTakeFolder::manifest() const
{
    const std::lock_guard guard(lock_);
    return manifest_;
}

bool RecordingTakeFolder::updateManifest(const std::function<void(RecordingManifest&)>& change)
{
    // Held through the write, so the file's order of writes is the order of the changes.
    const std::lock_guard guard(lock_);
    // Runs with the lock held, so a slow `change` keeps every other user of the manifest waiting.
    // If the write fails, the change stays in memory and goes out with the next write that
    // succeeds.
    change(manifest_);
    return writeManifest(manifest_, path_);
}

QString RecordingTakeFolder::piecePath(RecordingTakeTrack track, qint64 index,
                                       double startSeconds) const
{
    return path_ + QLatin1Char('/') + RecordingPiece::fileName(track, index, startSeconds);
}

bool RecordingTakeFolder::pieceFinished(const QString& piecePath, QString* error)
{
    QString why;
    const QFileInfo info(piecePath);
    // The name must parse as a piece and the file must lie directly in this folder, because the
    // manifest stores bare file names. After that the order matters: the piece's bytes are flushed
    // first, then the folder that holds its name, and only then is the piece listed. A cut-off in
    // between leaves an unlisted piece, not a listed one that is missing.
    if (!RecordingPiece::fromPath(piecePath) || info.absolutePath() != QDir(path_).absolutePath()) {
        why = QStringLiteral("%1 is not a piece of the take in %2").arg(piecePath, path_);
    } else if (flushToDisk(piecePath, false, &why) && flushToDisk(path_, true, &why)) {
        // Taken only after the flushes, which can be slow, so they do not hold up other manifest
        // changes.
        const std::lock_guard guard(lock_);
        QStringList names = manifest_.pieces.value_or(QStringList());
        // A piece reported twice is listed once, but the manifest is still written again.
        if (!names.contains(info.fileName()))
            names.append(info.fileName());
        manifest_.pieces = names;
        if (writeManifest(manifest_, path_, &why))
            return true;
    }
    if (error)
        *error = why;
    return false;
}

std::map<RecordingTakeTrack, std::vector<RecordingPiece>> RecordingTakeFolder::pieces() const
{
    // Works from the folder's path rather than from the manifest's list, so the lock is not
    // needed.
    return RecordingPiece::all(path_);
}

namespace {

// Deletes what the open folder `folder` holds, at any depth, links not followed, `except` (a
// name in it) left; `prefix` is the folder's name for `deleting`. Whether everything else went
// (what another removal deleted meanwhile counts as gone). By the names' own bytes rather than
// through Qt's file machinery: a removal may still run on its own thread as the program ends.
bool emptyFolder(const platform::UniqueFd& folder, const QByteArray& prefix, const char* except,
                 const std::function<void(const QString&)>& deleting)
{
    // All names are gathered before anything is deleted, since deleting while a folder is being
    // listed can make the listing skip entries.
    std::vector<QByteArray> names;
    platform::listFolderNames(folder.get(), &names);
    std::vector<std::pair<QByteArray, bool>> entries;
    for (QByteArray& name : names) {
        if (except && name == except)
            continue;
        platform::FolderEntry facts;
        // A link to a folder does not count as a folder, so the link itself is deleted and its
        // target left alone. An entry whose facts cannot be read is treated as a file.
        const bool inner = platform::readFolderEntry(folder.get(), name.constData(), &facts) &&
                           facts.isDirectory && !facts.isSymlink;
        entries.emplace_back(std::move(name), inner);
    }
    bool all = true;
    for (const auto& [name, inner] : entries) {
        if (inner) {
            const platform::UniqueFd below(platform::openFolderAt(folder.get(), name));
            // `all` stands last so that an earlier failure does not keep the rest from being
            // emptied. `except` is null below the top, so a file named like the manifest in an
            // inner folder is deleted too. For a file `b` in folder `a`, `deleting` gets `a/b`,
            // and `a` follows once its contents are done.
            all = below.get() >= 0 && emptyFolder(below, prefix + name + '/', nullptr, deleting) && all;
        }
        if (deleting)
            deleting(QFile::decodeName(prefix + name));
        const int code = inner ? platform::removeFolderAt(folder.get(), name) : platform::removeAt(folder.get(), name);
        all = (code == 0 || code == ENOENT) && all;
    }
    return all;
}

void removeTakeFolder(const QString& path, const std::function<void(const QString&)>& deleting)
{
    // The manifest goes last: until then it says what the rest was.
    static constexpr char manifestFile[] = "session.json";
    const QByteArray native = QFile::encodeName(path);
    {
        // If anything could not be deleted, this returns with the manifest still there, so what is
        // left can still be recognised as a take. The inner block closes the folder before it is
        // removed below.
        const platform::UniqueFd folder(platform::openFolder(path));
        if (folder.get() < 0 || !emptyFolder(folder, {}, manifestFile, deleting))
            return;
    }
    if (deleting)
        deleting(QString::fromLatin1(manifestFile));
    platform::removeFile(native + '/' + manifestFile);
    platform::removeFolder(native);
}

} // namespace

void RecordingTakeFolder::remove(const std::function<void(const QString& name)>& deleting)
{
    removeTakeFolder(path_, deleting);
}

std::shared_future<void> RecordingTakeFolder::removeInBackground(const QString& folder,
                                                                 std::function<void(const QString& name)> deleting)
{
    // Shared because either the thread or the fallback below fulfils it, and the thread may run on
    // after this function has returned.
    auto removed = std::make_shared<std::promise<void>>();
    std::shared_future<void> done = removed->get_future().share();
    try {
        // The path is captured by copy, so the removal does not depend on a `RecordingTakeFolder`
        // object staying alive.
        platform::BackgroundWork::start(QStringLiteral("Tavelin.Recording.Remove"),
                                        [folder, deleting = std::move(deleting), removed] {
                                            removeTakeFolder(folder, deleting);
                                            removed->set_value();
                                        });
    } catch (const std::system_error&) {
        // No thread to be had: removed here.
        removeTakeFolder(folder, deleting);
        // Here the caller's thread has done the work, and the future is ready when it is returned,
        // so waiting on it works the same in both cases.
        removed->set_value();
    }
    return done;
}
