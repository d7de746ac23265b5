/*
 * Does the editor's work on the disk: copies whole packages, puts pictures into them, clears what
 * unfinished saves left and words save errors. A package copy is built in a hidden working folder
 * and takes its final name last, so a failure can be undone by deleting that folder. New pictures
 * go through one shared routine that creates the file, lets a callback fill it and removes it if
 * that fails. The functions that can fail return none and put the reason in `error`, which must
 * point to a string.
 */
#include "editor/recording_editor_files.h"

#include "core/log.h"
#include "media/fragmented_movie.h"
#include "platform/serial_queue.h"
#include "recorder/recording_library.h"
#include "recorder/recording_package.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStorageInfo>
#include <QUuid>

#include <functional>

namespace {

// When this process started, as near as the library can tell: when its statics were made.
const QDateTime processStarted = QDateTime::currentDateTimeUtc();

} // namespace

namespace RecordingEditorFiles {

platform::SerialQueue& saveQueue()
{
    // The queue is set up inside the static's initialiser, so it is marked before a first caller
    // can use it, even when two threads ask at once.
    static platform::SerialQueue& queue = [] () -> platform::SerialQueue& {
        static platform::SerialQueue made(QStringLiteral("Tavelin.Recording.Editor.Save"));
        // Saves give way to what the user is doing.
        made.markAsWorkThatMayLag();
        return made;
    }();
    return queue;
}

QString saveFailureText(const QString& package, const QString& error)
{
    // The order matters: a missing package is ruled out first, as the questions about its storage
    // and rights make sense just for a folder that exists.
    const QFileInfo info(package);
    if (!info.exists() || !info.isDir())
        return QCoreApplication::translate("RecordingEditorModel",
                                           "The project couldn't be saved: it was moved or deleted.");
    const QStorageInfo storage(package);
    if ((storage.isValid() && storage.isReadOnly()) || !info.isWritable())
        return QCoreApplication::translate("RecordingEditorModel",
                                           "The project couldn't be saved: its folder is read-only.");
    // Less than 1 MiB free counts as full, so 600 KiB left gives the disk message even if the
    // write failed for another reason.
    constexpr qint64 nearlyFull = 1 << 20;
    // A negative count means that the free space isn't known, and is not taken for a full disk.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < nearlyFull)
        return QCoreApplication::translate("RecordingEditorModel",
                                           "The project couldn't be saved: the disk is full.");
    return QCoreApplication::translate("RecordingEditorModel", "The project couldn't be saved: %1")
        .arg(error);
}

std::optional<QString> saveCopy(const RecordingProject& project, const QString& package,
                                const QString& folder, QString* error)
{
    // The working folder lies inside the destination, so it is on the same volume as the final
    // name. Its random part keeps two copies made at once apart.
    const QString working =
        QDir(folder).filePath(QStringLiteral(".tavelin-copy-") + QUuid::createUuid().toString(QUuid::Id128));
    // Just the owner may enter the folder. When it can't be made there is nothing to clean up, so
    // this returns without `fail`.
    if (!QDir().mkdir(working, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QCoreApplication::translate("RecordingEditorModel", "The folder can't be written to.");
        return std::nullopt;
    }
    // Removes the working folder with all it holds. It ignores its argument, so the reason must be
    // in `*error` before it is called.
    auto fail = [&working](const QString&) {
        QDir(working).removeRecursively();
        return std::optional<QString>();
    };
    const QDir source(package);
    QDirIterator files(package, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo item(files.next());
        const QString relative = source.relativeFilePath(item.filePath());
        // The package's own project file is left out because `project` is written in its place
        // below. Its relative path is compared, so a file of that name in a subfolder is still
        // copied.
        if (item.isSymLink() || relative == QLatin1String(RecordingPackage::projectFile))
            continue;
        const QString target = QDir(working).filePath(relative);
        // Folders are made for themselves too, so empty ones are in the copy.
        if (item.isDir()) {
            if (!QDir().mkpath(target)) {
                *error = relative;
                return fail(relative);
            }
        } else if (item.isFile()) {
            // The parent is made here as well, so the copy doesn't depend on the iterator giving a
            // folder before its files.
            QDir().mkpath(QFileInfo(target).path());
            // `QFile::copy` refuses to replace an existing file, so the target is cleared first.
            QFile::remove(target);
            // On the disk before the copy takes its name: a power cut never leaves it cut off.
            if (!QFile::copy(item.filePath(), target) || !media::syncFileAndFolder(target)) {
                *error = QCoreApplication::translate("RecordingEditorModel", "%1 couldn't be copied.")
                             .arg(relative);
                return fail(relative);
            }
        }
    }
    // The project is written after the other files and before the name is claimed, so a copy under
    // its final name has its project file.
    if (!RecordingPackage::write(project, working, error))
        return fail(*error);
    std::optional<QString> claimed = RecordingPackage::claim(working, folder, packageName(package), error);
    if (!claimed)
        return fail(*error);
    return claimed;
}

int sweepSaveLeftovers(const QString& package)
{
    // Held until the function returns. If the lock can't be had, nothing is removed and the count
    // is 0.
    const RecordingPackage::Lock lock(package);
    if (!lock.isHeld())
        return 0;
    const QString member = QLatin1String(RecordingPackage::projectFile);
    int removed = 0;
    const QFileInfoList entries =
        QDir(package).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // All three tests must pass. A partial file changed at or after `processStarted` may
        // belong to a save of this run and stays.
        if (!RecordingPackage::isPartialOf(entry.fileName(), member) || entry.isSymLink() ||
            entry.lastModified() >= processStarted)
            continue;
        // A file that can't be deleted is left out of the count, and the sweep goes on.
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    if (removed > 0)
        Log::info(QStringLiteral("Editor: %1 temporary file(s) of an unfinished save removed").arg(removed));
    return removed;
}

QString packageName(const QString& package)
{
    // Just the last extension is cut off: "Demo 1.2.tavelincapture" gives "Demo 1.2".
    return QFileInfo(RecordingLibrary::standardised(package)).completeBaseName();
}

namespace {

QString newPictureName(const QString& prefix, const QString& extension)
{
    // Takes the first 8 digits of a random id, giving names such as "background-1A2B3C4D.jpg". A
    // name already taken is refused by `createInPackage`, not replaced.
    return prefix + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) + u'.' +
           extension;
}

// `fill` writes the new file; a file that fails is removed again.
std::optional<QString> createInPackage(const QString& package, const QString& name, QString* error,
                                       const std::function<bool(QFile&, QString*)>& fill)
{
    QFile target(QDir(package).filePath(name));
    // Created anew: never a file (or a link) that is there already.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = target.errorString();
        return std::nullopt;
    }
    // `flush` hands buffered bytes to the system, so a write error that shows up late still counts
    // as a failure.
    if (!fill(target, error) || !target.flush()) {
        // A reason given by `fill` is kept; otherwise the file's own is used. This needs `*error`
        // to be empty on entry.
        if (error->isEmpty())
            *error = target.errorString();
        target.close();
        // This can't delete somebody else's file: a name that was taken has already returned
        // above.
        target.remove();
        return std::nullopt;
    }
    return name;
}

} // namespace

std::optional<QString> copyIntoPackage(const QString& file, const QString& package, const QString& prefix,
                                       QString* error)
{
    QString extension = QFileInfo(file).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("png");
    QFile source;
    int code = 0;
    if (!platform::openPlainFile(source, file, &code)) {
        *error = platform::plainFileError(code);
        return std::nullopt;
    }
    return createInPackage(package, newPictureName(prefix, extension), error, [&source](QFile& target, QString* why) {
        QByteArray block;
        // Copies in blocks of up to 1 MiB, so a large file isn't held in memory whole. A short
        // write returns without a reason, and `createInPackage` fills in the target's.
        while (!(block = source.read(1 << 20)).isEmpty())
            if (target.write(block) != block.size())
                return false;
        // An empty block ends the loop at the end of the file and on a read error alike; this
        // check tells them apart, or a cut-off picture would pass as copied.
        if (source.error() != QFileDevice::NoError) {
            *why = source.errorString();
            return false;
        }
        return true;
    });
}

std::optional<QString> writeIntoPackage(const QImage& picture, const QString& package, const QString& prefix,
                                        QString* error)
{
    // Checked before a file is created, so a null picture leaves nothing to remove.
    if (picture.isNull()) {
        *error = QStringLiteral("there is no picture");
        return std::nullopt;
    }
    return createInPackage(package, newPictureName(prefix, QStringLiteral("png")), error,
                           [&picture](QFile& target, QString* why) {
                               // The format is named outright, as the writer is given a device and
                               // the file name always ends in "png".
                               QImageWriter writer(&target, "png");
                               if (writer.write(picture))
                                   return true;
                               *why = writer.errorString();
                               return false;
                           });
}

} // namespace RecordingEditorFiles
