#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

// Pictures of files' contents, shared with the desktop's other programs through the common
// thumbnail cache ("thumbnails" in the caches folder: normal/, large/, x-large/, xx-large/ for
// 128, 256, 512 and 1024 pixels, each picture a PNG named by the MD5 of the file's URI and
// carrying the URI and the file's modification time). A cached picture is used while the file
// keeps its modification time; otherwise pictures (the kinds QImageReader reads) are scaled
// down, cached and given. Everything else (folders, videos, unreadable files) gives none and
// leaves the cache alone.
namespace Thumbnailer {

// The thumbnail for a square of `size` points at `scale` pixels per point, made off the main
// thread; none when there is none.
QFuture<std::optional<QImage>> thumbnail(const QString& path, double size, double scale);
// The same work on the calling thread, for at most `pixels` on the longer side.
std::optional<QImage> make(const QString& path, int pixels);

// The shared cache's folder.
QString cacheRoot();
// The file's URI as the cache names it ("file:///a%20b.png").
QByteArray uriOf(const QString& path);
// Where the cache keeps the picture of the file for that many pixels.
QString cachePath(const QString& path, int pixels);

} // namespace Thumbnailer
