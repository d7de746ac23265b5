/*
 * Reads and writes the files inside a recording package, which is a folder, and finds names for
 * whole packages. Reading or writing a member passes its name through isSafeName() and then walks
 * down by folder descriptors, so that the name cannot lead out of the package. Writes go to a
 * temporary file beside the member, which is renamed over it once synced. write() takes the
 * package's Lock itself, while writeHeld() and writeMember() take none. The opening and reading
 * helpers leave their reason in errno, so nothing that may change it should come between a failure
 * and its report.
 */
#include "recorder/recording_package.h"

#include "core/log.h"
#include "media/movie_facts.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QUuid>

#include <cerrno>
#include <cstring>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Opens the folder holding the last component of `name` beneath `package`, one component at a
// time without following links; the last component is returned in `leaf`.
int openParentInside(const QString& package, const QString& name, QString* leaf)
{
    if (!RecordingPackage::isSafeName(name, 8)) {
        errno = EINVAL;
        return -1;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    platform::UniqueFd folder(platform::openFolder(package));
    // For “a/b.png” the loop opens “a” and stops before “b.png”; a plain “b.png” skips it and
    // yields the package folder itself. A folder that fails to open ends the walk with -1.
    for (qsizetype i = 0; folder.get() >= 0 && i + 1 < parts.size(); ++i) {
        const int next = platform::openFolderAt(folder.get(), parts[i]);
        // reset() closes the previous folder, which may change errno, so the code of the open is
        // kept across it.
        const int code = errno;
        folder.reset(next);
        errno = code;
    }
    *leaf = parts.last();
    return folder.release();
}

} // namespace

namespace RecordingPackage {

// Accepts a relative path of at most `components` parts. With 2, “a/b.png” passes, while
// “a/b/c.png”, “/a”, “a//b” and “../a” are refused. The rule against a leading dot also keeps the
// temporary files of partialName() from being addressed as members.
bool isSafeName(const QString& name, int components)
{
    if (name.isEmpty() || name.contains(QChar(0)) || name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > components)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty() || part.startsWith(QLatin1Char('.')) || part.contains(QLatin1Char('\\')))
            return false;
    return true;
}

QString uniqueURL(const QString& folder, const QString& base)
{
    const QDir dir(folder);
    const QString suffix = QStringLiteral(".") + QLatin1String(extension);
    QString candidate = dir.filePath(base + suffix);
    // exists() follows links and says no for one whose target is gone, hence isSymLink(). With
    // “Demo” and “Demo 2” taken the result is “Demo 3”, plus the extension. Nothing is reserved
    // here; claim() is what takes a name.
    for (qint64 counter = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++counter)
        candidate = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(counter).arg(suffix));
    return candidate;
}

// Moves the package into `folder` under the first free name: the plain base, then “base 2” up to
// “base 99999”. The rename itself finds out whether a name is free, so there is no gap between a
// check and the move. Only a taken name leads to another try; a different failure ends the search.
std::optional<QString> claim(const QString& from, const QString& folder, const QString& base,
                             QString* error)
{
    const QDir dir(folder);
    const QString suffix = QStringLiteral(".") + QLatin1String(extension);
    for (qint64 counter = 1; counter < 100000; ++counter) {
        const QString candidate = counter == 1 ? dir.filePath(base + suffix)
                                               : dir.filePath(QStringLiteral("%1 %2%3")
                                                                  .arg(base)
                                                                  .arg(counter)
                                                                  .arg(suffix));
        const int code = platform::renameNoReplace(from, candidate);
        if (code == 0) {
            // A rename alone may still be lost in a power cut until its folder is synced.
            platform::syncPathToDisk(folder, true);
            return candidate;
        }
        if (code != EEXIST && code != ENOTEMPTY) {
            if (error)
                *error = QStringLiteral("the package cannot be moved to “%1”: %2")
                             .arg(candidate, systemError(code));
            return std::nullopt;
        }
    }
    if (error)
        *error = QStringLiteral("no free name for “%1” in “%2”").arg(base, folder);
    return std::nullopt;
}

// fd_ gets the folder only once it is locked. On failure it stays empty and the reason is left in
// errno, where write() looks for it.
Lock::Lock(const QString& package)
{
    platform::UniqueFd folder(platform::openFolder(package));
    if (folder.get() < 0)
        return;
    if (const int code = platform::lockExclusively(folder.get()); code != 0) {
        errno = code;
        return;
    }
    fd_ = std::move(folder);
}

int openMember(const QString& package, const QString& name)
{
    // What reads the package's files later by their paths (the movie readers) opens them
    // beneath it too, so that a member swapped for a link after this check is not followed.
    platform::openBeneathOnly(package);
    QString leaf;
    const platform::UniqueFd parent(openParentInside(package, name, &leaf));
    if (parent.get() < 0)
        return -1;
    return platform::openPlainFileAt(parent.get(), leaf);
}

std::optional<qint64> memberSize(const QString& package, const QString& name)
{
    const platform::UniqueFd fd(openMember(package, name));
    QFile file;
    // DontCloseHandle leaves the descriptor to `fd`; without it both would close it. An empty file
    // gives 0, a failed open gives nothing.
    if (fd.get() < 0 || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    return file.size();
}

QString whyNotOpened(const QString& name, int code)
{
    switch (code) {
    case ELOOP:
        return QStringLiteral("“%1” is a link").arg(name);
    case EINVAL:
        // openParentInside() sets EINVAL for a refused name, but the code can also come from the
        // system; testing the name again tells the two apart.
        if (!isSafeName(name, 8))
            return QStringLiteral("“%1” is not a name inside the package").arg(name);
        [[fallthrough]];
    case ENXIO: // a socket
        return QStringLiteral("“%1” is not a regular file").arg(name);
    case ENOTDIR:
        return QStringLiteral("“%1” lies in something that is not a folder of the package").arg(name);
    default:
        // A code of 0 would read as success, so EIO stands in for it.
        return QStringLiteral("“%1”: %2").arg(name, systemError(code ? code : EIO));
    }
}

std::optional<QByteArray> readMember(const QString& package, const QString& name, qint64 largest)
{
    const platform::UniqueFd fd(openMember(package, name));
    if (fd.get() < 0)
        return std::nullopt;
    QByteArray bytes;
    // readAll() returns its code; copying it to errno lets read() test for EFBIG.
    if (const int code = platform::readAll(fd.get(), &bytes, largest); code != 0) {
        errno = code;
        return std::nullopt;
    }
    return bytes;
}

namespace {

constexpr qsizetype partialTagLength = 12;

QString partialName(const QString& leaf)
{
    return QLatin1Char('.') + leaf + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(partialTagLength) + QLatin1String(".partial");
}

} // namespace

// Recognises the names partialName() makes. For the member “a.json” a match has 28 characters:
// “.a.json.” (8), the tag (12) and “.partial” (8). The exact length keeps head and tail from
// overlapping, and the tag must be lower-case hex, as QUuid writes it.
bool isPartialOf(const QString& name, const QString& member)
{
    const QString head = QLatin1Char('.') + member + QLatin1Char('.');
    const QString tail = QStringLiteral(".partial");
    if (name.size() != head.size() + partialTagLength + tail.size() || !name.startsWith(head) ||
        !name.endsWith(tail))
        return false;
    for (const QChar c : QStringView(name).mid(head.size(), partialTagLength))
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// Replaces a member as a whole: someone opening it by name gets the old content or the new, not a
// part of either. When writing, syncing or renaming fails, the temporary file is removed and the
// old member stays.
bool writeMember(const QString& package, const QString& name, const QByteArray& bytes, int mode,
                 QString* error)
{
    const auto fail = [&](const QString& what, int code) {
        if (error)
            *error = QStringLiteral("“%1” in “%2” cannot be written: %3: %4")
                         .arg(name, package, what, systemError(code));
        return false;
    };
    QString leaf;
    const platform::UniqueFd parent(openParentInside(package, name, &leaf));
    if (parent.get() < 0)
        return fail(QStringLiteral("its folder cannot be opened"), errno);
    const QString aside = partialName(leaf);
    const platform::UniqueFd file(platform::makeFileAt(parent.get(), aside, mode));
    if (file.get() < 0)
        return fail(QStringLiteral("no file can be made beside it"), errno);
    if (const int code = platform::writeAll(file.get(), bytes); code != 0) {
        platform::removeAt(parent.get(), aside);
        return fail(QStringLiteral("writing failed"), code);
    }
    // The sync must come before the rename; otherwise a crash could leave the name pointing at
    // content that never reached the disk.
    int code = platform::syncToDisk(file.get());
    if (code == 0)
        code = platform::renameAt(parent.get(), aside, leaf);
    if (code != 0) {
        platform::removeAt(parent.get(), aside);
        return fail(QStringLiteral("it cannot be put in place"), code);
    }
    platform::syncToDisk(parent.get());
    return true;
}

bool makeFolder(const QString& package, const QString& name, QString* error)
{
    if (!isSafeName(name)) {
        if (error)
            *error = QStringLiteral("“%1” is not a name inside a package").arg(name);
        return false;
    }
    const platform::UniqueFd parent(platform::openFolder(package));
    int code = parent.get() < 0 ? errno : platform::makeFolderAt(parent.get(), name, 0700);
    // EEXIST is let through because the folder may be there already, but a file or link of that
    // name gives the same code, so opening it as a folder below decides.
    if (code != 0 && code != EEXIST) {
        if (error)
            *error = QStringLiteral("the folder “%1” cannot be made in “%2”: %3")
                         .arg(name, package, systemError(code));
        return false;
    }
    const platform::UniqueFd made(platform::openFolderAt(parent.get(), name));
    if (made.get() < 0) {
        if (error)
            *error = QStringLiteral("“%1” in “%2” is not a folder of the package").arg(name, package);
        return false;
    }
    // Covers a folder that existed with other permissions, and a umask that narrowed the mode
    // asked for above.
    platform::setPermissions(made.get(), 0700);
    return true;
}

bool write(const RecordingProject& project, const QString& package, QString* error)
{
    // Encoding comes first, so a project that cannot be encoded fails before the package is locked
    // or touched.
    const std::optional<QByteArray> bytes = project.encode();
    if (!bytes) {
        if (error)
            *error = QStringLiteral("the project holds a number that is not finite");
        return false;
    }
    const Lock lock(package);
    if (!lock.isHeld()) {
        if (error)
            *error = QStringLiteral("the package “%1” cannot be opened: %2").arg(package, systemError(errno));
        return false;
    }
    return writeMember(package, QLatin1String(projectFile), *bytes, 0644, error);
}

// Does the work of write() for a caller that already holds the package's Lock.
bool writeHeld(const RecordingProject& project, const QString& package, QString* error)
{
    const std::optional<QByteArray> bytes = project.encode();
    if (!bytes) {
        if (error)
            *error = QStringLiteral("the project holds a number that is not finite");
        return false;
    }
    return writeMember(package, QLatin1String(projectFile), *bytes, 0644, error);
}

std::optional<RecordingProject> read(const QString& package, QString* why)
{
    const auto refuse = [why](const QString& reason) -> std::optional<RecordingProject> {
        if (why)
            *why = QStringLiteral("“%1”: %2").arg(QLatin1String(projectFile), reason);
        return std::nullopt;
    };
    // Clears a code left by an earlier call, so that it cannot be taken for the reason of this
    // failure.
    errno = 0;
    const std::optional<QByteArray> bytes =
        readMember(package, QLatin1String(projectFile), RecordingProject::largestFile);
    if (!bytes) {
        if (why)
            *why = errno == EFBIG ? QStringLiteral("“%1” is larger than %2 MB, more than a project holds")
                                        .arg(QLatin1String(projectFile))
                                        .arg(RecordingProject::largestFile >> 20)
                                  : whyNotOpened(QLatin1String(projectFile), errno);
        return std::nullopt;
    }
    QString reason;
    std::optional<RecordingProject> project = RecordingProject::decode(*bytes, &reason);
    if (!project)
        return refuse(reason);
    // These names come from the file's content, and a single bad one refuses the whole project.
    // The pointer and keys files may be absent; a track must have a name, as isSafeName() refuses
    // an empty one.
    for (qsizetype i = 0; i < qsizetype(project->tracks.size()); ++i)
        if (!isSafeName(project->tracks[size_t(i)].file))
            return refuse(QStringLiteral("“tracks[%1].file” is no file of the package (“%2”)")
                              .arg(i)
                              .arg(project->tracks[size_t(i)].file));
    for (const auto& [key, name] : {std::pair{"pointerFile", project->pointerFile}, std::pair{"keysFile", project->keysFile}})
        if (name && !isSafeName(*name))
            return refuse(QStringLiteral("“%1” is no file of the package (“%2”)").arg(QLatin1String(key), *name));
    return project;
}

void writeThumbnail(const QString& video, const QString& package)
{
    writeThumbnail(video, package, false);
}

void writeThumbnail(const QString& video, const QString& package, bool held)
{
    // The picture is decoded and compressed before writeThumbnailBytes() takes the lock, so the
    // package is not locked during that work.
    if (const std::optional<QByteArray> bytes = thumbnailOf(video))
        writeThumbnailBytes(*bytes, package, held);
}

std::optional<QByteArray> thumbnailOf(const QString& video)
{
    QString error;
    const std::optional<QImage> picture = media::firstPicture(video, thumbnailSide, &error);
    if (!picture) {
        Log::info(QStringLiteral("Recording: no thumbnail: ") + error);
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(*picture))
        return std::nullopt;
    return bytes;
}

void writeThumbnailBytes(const QByteArray& bytes, const QString& package, bool held)
{
    // The optional lets the lock outlive the `if` and last until the function returns. With `held`
    // true the caller must have the lock already.
    std::optional<Lock> lock;
    if (!held)
        lock.emplace(package);
    QString error;
    if (!writeMember(package, QLatin1String(thumbnailFile), bytes, 0644, &error))
        Log::info(QStringLiteral("Recording: no thumbnail: ") + error);
}

// A cursor whose picture is refused, unreadable or undecodable is left out and the rest go on, so
// callers must expect ids missing from the map. If two cursors share an id, the later picture
// wins.
std::map<qint64, QImage> cursorImages(const RecordingPointerTrack& track, const QString& package)
{
    std::map<qint64, QImage> images;
    for (const RecordingPointerTrack::Cursor& cursor : track.cursors) {
        if (!isSafeName(cursor.file, 2))
            continue;
        const std::optional<QByteArray> bytes = readMember(package, cursor.file, 16 << 20);
        if (!bytes)
            continue;
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // A picture's header cannot make the reader allocate more than a cursor needs.
        const QSize size = reader.size();
        // The size is asked for before read() decodes anything. 1024 × 1024 still passes, 1025 on
        // either side does not, and a picture whose size cannot be told is skipped too.
        if (!size.isValid() || size.width() > 1024 || size.height() > 1024)
            continue;
        QImage image = reader.read();
        if (!image.isNull())
            images[cursor.id] = std::move(image);
    }
    return images;
}

qint64 size(const QString& path)
{
    return platform::diskSpaceOf(path);
}

} // namespace RecordingPackage
