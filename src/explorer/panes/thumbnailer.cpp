/*
 * Gives a scaled-down picture of an image file, from an on-disk PNG cache when the entry there
 * still matches the file, by decoding the file otherwise. make and thumbnail both end in makeIn,
 * which decodes at the size of the cache folder rather than the size asked for, stores that and
 * only then shrinks it for the caller. Nothing is kept in memory, so calls on several threads
 * share just the disk, where store swaps a finished file in by rename.
 */
#include "explorer/panes/thumbnailer.h"

#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

struct ThumbnailFolder {
    int pixels;
    const char* name;
};

// Must stay in ascending order, since folderFor takes the first entry that is large enough: 128
// gives "normal", 129 gives "large", and 3000 falls through to the last.
constexpr std::array<ThumbnailFolder, 4> thumbnailFolders = {{
    {128, "normal"},
    {256, "large"},
    {512, "x-large"},
    {1024, "xx-large"},
}};

// The smallest cache size that holds `pixels`, the largest for more.
const ThumbnailFolder& folderFor(int pixels)
{
    for (const ThumbnailFolder& folder : thumbnailFolders) {
        if (pixels <= folder.pixels)
            return folder;
    }
    return thumbnailFolders.back();
}

// Characters a file URI's path keeps as they are; every other byte is written "%XX".
bool keptInUri(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
    // separately.
    return std::strchr("!$&'()*+,-./:=@_~", c) != nullptr && c != '\0';
}

QImage fitted(const QImage& image, int pixels)
{
    // Never enlarges: for 256 pixels a 100x50 picture stays as it is, while 1000x500 becomes
    // 256x128.
    if (image.width() <= pixels && image.height() <= pixels)
        return image;
    return image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Writes the picture beside its place, private to the user, and puts it there in one step.
void store(QImage image, const QString& target)
{
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Made in the target's own folder, because a rename works only within one file system. The
    // unique ending keeps two threads that store the same picture from writing into one file.
    QTemporaryFile temporary(target + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(true);
    if (!temporary.open())
        return;
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QImageWriter writer(&temporary, "png");
    if (!writer.write(image) || !temporary.flush())
        return;
    temporary.close();
    // The rename replaces an older entry in one step. Once it succeeds the temporary name is gone
    // and there is nothing left to remove; after a failure here or above, the destructor deletes
    // the file.
    if (std::rename(platform::encodePath(temporary.fileName()).constData(),
                    platform::encodePath(target).constData()) == 0)
        temporary.setAutoRemove(false);
}

} // namespace

namespace Thumbnailer {

QString cacheRoot()
{
    return platform::Platform::current().folders().path(platform::Folder::caches) +
           QStringLiteral("/thumbnails");
}

QByteArray uriOf(const QString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri = "file://";
    for (const char byte : platform::encodePath(QDir::cleanPath(path))) {
        const auto c = static_cast<unsigned char>(byte);
        if (keptInUri(c)) {
            uri.append(byte);
        } else {
            uri.append('%');
            uri.append(hex[c >> 4]);
            uri.append(hex[c & 15]);
        }
    }
    return uri;
}

namespace {

QString cachePathIn(const QString& root, const QString& path, int pixels)
{
    const QByteArray digest = QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5);
    return root + QLatin1Char('/') + QLatin1String(folderFor(pixels).name) + QLatin1Char('/') +
           QString::fromLatin1(digest.toHex()) + QStringLiteral(".png");
}

std::optional<QImage> makeIn(const QString& root, const QString& path, int pixels)
{
    struct stat info {};
    // stat follows links, so a link to a picture counts as the picture. Folders, pipes and devices
    // are turned away before anything opens them.
    if (pixels <= 0 || ::stat(platform::encodePath(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return std::nullopt;
    const QByteArray uri = uriOf(path);
    const QString modified = QString::number(qint64(info.st_mtime));
    const QString cached = cachePathIn(root, path, pixels);

    // The keys come with the picture itself: the reader's own text lookup cuts keys at "::".
    QImageReader previous(cached, "png");
    // A missing or damaged entry reads as a null picture and simply leads to a new decode. The
    // times are compared for equality, so a file replaced by an older copy is decoded again too.
    const QImage known = previous.read();
    if (!known.isNull() && known.text(QStringLiteral("Thumb::URI")).toUtf8() == uri &&
        known.text(QStringLiteral("Thumb::MTime")) == modified)
        return fitted(known, pixels);

    QImageReader reader(path);
    reader.setAutoTransform(true);
    // This is the size before autoTransform turns the picture; the limit is a square, so it holds
    // either way round. For 200 pixels a 4000x3000 picture is decoded at 256x192, cached so, and
    // returned at 200x150.
    const QSize original = reader.size();
    const int limit = folderFor(pixels).pixels;
    if (original.isValid() && (original.width() > limit || original.height() > limit))
        reader.setScaledSize(original.scaled(limit, limit, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Formats that cannot tell their size beforehand arrive here at full size.
    image = fitted(image, limit);

    // Pictures of the cache's own files stay out of it.
    if (!QDir::cleanPath(path).startsWith(root + QLatin1Char('/'))) {
        QImage keyed = image;
        keyed.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
        keyed.setText(QStringLiteral("Thumb::MTime"), modified);
        keyed.setText(QStringLiteral("Thumb::Size"), QString::number(qint64(info.st_size)));
        if (original.isValid()) {
            keyed.setText(QStringLiteral("Thumb::Image::Width"), QString::number(original.width()));
            keyed.setText(QStringLiteral("Thumb::Image::Height"),
                          QString::number(original.height()));
        }
        keyed.setText(QStringLiteral("Software"), QStringLiteral("Tavelin Explorer"));
        store(keyed, cached);
    }
    // Reached whether or not the store succeeded: a cache that cannot be written costs only the
    // next decode.
    return fitted(image, pixels);
}

} // namespace

QString cachePath(const QString& path, int pixels)
{
    return cachePathIn(cacheRoot(), path, pixels);
}

std::optional<QImage> make(const QString& path, int pixels)
{
    return makeIn(cacheRoot(), path, pixels);
}

QFuture<std::optional<QImage>> thumbnail(const QString& path, double size, double scale)
{
    // Rounded up so that the picture is not short of pixels: 50 points at 1.25 are 62.5, so 63.
    const int pixels = int(std::ceil(size * scale));
    // Looked up on the caller's thread, so that the worker does not ask for the current platform.
    const QString root = cacheRoot();
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [root, path, pixels] { return makeIn(root, path, pixels); });
}

} // namespace Thumbnailer
