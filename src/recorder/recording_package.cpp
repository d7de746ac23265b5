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
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int openPackageFolder(const QString& package)
{
    return ::open(QFile::encodeName(package).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

// Opens the folder holding the last component of `name` beneath `package`, one component at a
// time without following links; the last component is returned in `leaf`.
int openParentInside(const QString& package, const QString& name, QByteArray* leaf)
{
    if (!RecordingPackage::isSafeName(name, 8)) {
        errno = EINVAL;
        return -1;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    int folder = openPackageFolder(package);
    for (qsizetype i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        const int next = ::openat(folder, QFile::encodeName(parts[i]).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        const int code = errno;
        ::close(folder);
        folder = next;
        errno = code;
    }
    *leaf = QFile::encodeName(parts.last());
    return folder;
}

} // namespace

namespace {

// The blocks of the regular files in the open folder `folder` and the folders beneath it, links
// not followed; the descriptor is closed.
qint64 sizeInside(int folder)
{
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    qint64 total = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += qint64(info.st_blocks) * 512;
        } else if (S_ISDIR(info.st_mode)) {
            const int inner = ::openat(::dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (inner >= 0)
                total += sizeInside(inner);
        }
    }
    ::closedir(listing);
    return total;
}

} // namespace

namespace RecordingPackage {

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
    for (qint64 counter = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++counter)
        candidate = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(counter).arg(suffix));
    return candidate;
}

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
            const platform::UniqueFd parent(openPackageFolder(folder));
            if (parent.get() >= 0)
                ::fsync(parent.get());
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

Lock::Lock(const QString& package)
{
    fd_ = openPackageFolder(package);
    if (fd_ < 0)
        return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

Lock::~Lock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing lets go of the lock
}

int openMember(const QString& package, const QString& name)
{
    // What reads the package's files later by their paths (the movie readers) opens them
    // beneath it too, so that a member swapped for a link after this check is not followed.
    platform::openBeneathOnly(package);
    QByteArray leaf;
    const platform::UniqueFd parent(openParentInside(package, name, &leaf));
    if (parent.get() < 0)
        return -1;
    platform::UniqueFd file(::openat(parent.get(), leaf.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.get() < 0)
        return -1;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    return file.release();
}

QString whyNotOpened(const QString& name, int code)
{
    switch (code) {
    case ELOOP:
        return QStringLiteral("“%1” is a link").arg(name);
    case EINVAL:
        if (!isSafeName(name, 8))
            return QStringLiteral("“%1” is not a name inside the package").arg(name);
        [[fallthrough]];
    case ENXIO: // a socket
        return QStringLiteral("“%1” is not a regular file").arg(name);
    case ENOTDIR:
        return QStringLiteral("“%1” lies in something that is not a folder of the package").arg(name);
    default:
        return QStringLiteral("“%1”: %2").arg(name, systemError(code ? code : EIO));
    }
}

std::optional<QByteArray> readMember(const QString& package, const QString& name, qint64 largest)
{
    const platform::UniqueFd fd(openMember(package, name));
    if (fd.get() < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        if (bytes.size() + got > largest) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, got);
    }
}

namespace {

constexpr qsizetype partialTagLength = 12;

QByteArray partialName(const QByteArray& leaf)
{
    return "." + leaf + "." +
           QUuid::createUuid().toString(QUuid::Id128).left(partialTagLength).toLatin1() + ".partial";
}

} // namespace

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

bool writeMember(const QString& package, const QString& name, const QByteArray& bytes, int mode,
                 QString* error)
{
    const auto fail = [&](const QString& what, int code) {
        if (error)
            *error = QStringLiteral("“%1” in “%2” cannot be written: %3: %4")
                         .arg(name, package, what, systemError(code));
        return false;
    };
    QByteArray leaf;
    const platform::UniqueFd parent(openParentInside(package, name, &leaf));
    if (parent.get() < 0)
        return fail(QStringLiteral("its folder cannot be opened"), errno);
    const QByteArray aside = partialName(leaf);
    const platform::UniqueFd file(::openat(parent.get(), aside.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (file.get() < 0)
        return fail(QStringLiteral("no file can be made beside it"), errno);
    ::fchmod(file.get(), mode);
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(file.get(), data, size_t(left));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int code = wrote < 0 ? errno : ENOSPC;
            ::unlinkat(parent.get(), aside.constData(), 0);
            return fail(QStringLiteral("writing failed"), code);
        }
        data += wrote;
        left -= wrote;
    }
    if (::fsync(file.get()) != 0 || ::renameat(parent.get(), aside.constData(), parent.get(), leaf.constData()) != 0) {
        const int code = errno;
        ::unlinkat(parent.get(), aside.constData(), 0);
        return fail(QStringLiteral("it cannot be put in place"), code);
    }
    ::fsync(parent.get());
    return true;
}

bool makeFolder(const QString& package, const QString& name, QString* error)
{
    if (!isSafeName(name)) {
        if (error)
            *error = QStringLiteral("“%1” is not a name inside a package").arg(name);
        return false;
    }
    const platform::UniqueFd parent(openPackageFolder(package));
    const QByteArray leaf = QFile::encodeName(name);
    if (parent.get() < 0 || (::mkdirat(parent.get(), leaf.constData(), 0700) != 0 && errno != EEXIST)) {
        if (error)
            *error = QStringLiteral("the folder “%1” cannot be made in “%2”: %3")
                         .arg(name, package, systemError(errno));
        return false;
    }
    const platform::UniqueFd made(::openat(parent.get(), leaf.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (made.get() < 0) {
        if (error)
            *error = QStringLiteral("“%1” in “%2” is not a folder of the package").arg(name, package);
        return false;
    }
    ::fchmod(made.get(), 0700);
    return true;
}

bool write(const RecordingProject& project, const QString& package, QString* error)
{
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
    errno = 0;
    const std::optional<QByteArray> bytes = readMember(package, QLatin1String(projectFile));
    if (!bytes) {
        if (why)
            *why = whyNotOpened(QLatin1String(projectFile), errno);
        return std::nullopt;
    }
    QString reason;
    std::optional<RecordingProject> project = RecordingProject::decode(*bytes, &reason);
    if (!project)
        return refuse(reason);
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
    std::optional<Lock> lock;
    if (!held)
        lock.emplace(package);
    QString error;
    if (!writeMember(package, QLatin1String(thumbnailFile), bytes, 0644, &error))
        Log::info(QStringLiteral("Recording: no thumbnail: ") + error);
}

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
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return qint64(info.st_blocks) * 512;
    if (!S_ISDIR(info.st_mode))
        return 0;
    const int folder = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    return folder < 0 ? 0 : sizeInside(folder);
}

} // namespace RecordingPackage
