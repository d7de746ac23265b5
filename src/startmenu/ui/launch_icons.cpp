/*
 * Finds the picture of a row without holding up the main thread. A request is answered from the
 * symbol or the cache; failing that, the reading is queued and a null image returned. The queue's
 * answer comes back to the main thread, where theme icons are tried if no file gave an image, the
 * picture is stored and loaded() is emitted. The cache and the pending keys are not touched on the
 * queue, so they need no lock.
 */
#include "startmenu/ui/launch_icons.h"

#include "brand/symbols.h"
#include "platform/workspace.h"

#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPalette>

namespace {

QString launchIconKey(const QString& path, int side)
{
    return QString::number(side) + QLatin1Char(':') + path;
}

// An image file read at `side` pixels square; null when it cannot be read.
QImage readLaunchIconFile(const QString& path, int side)
{
    QImageReader reader(path);
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(QSize(side, side));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() == QSize(side, side))
        return image;
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// A capacity of 0 would make QCache drop each image as it is inserted, and no row would find it; 1
// is the least.
LaunchIcons::LaunchIcons(platform::Workspace& workspace, int capacity, QObject* parent)
    : QObject(parent), workspace_(workspace), cache_(qMax(1, capacity)),
      symbolColor_(QPalette().color(QPalette::WindowText))
{
}

LaunchIcons::~LaunchIcons()
{
    // What is still queued ends before the rest goes; its answers die with this object.
    queue_.drain();
}

QImage LaunchIcons::image(const LaunchItem& item, int side)
{
    if (side <= 0)
        return {};
    if (!item.symbol.isEmpty())
        return Symbols::pixmap(item.symbol, side, symbolColor_).toImage();
    if (!item.url.isLocalFile())
        return {};
    const QString path = item.url.toLocalFile();
    const QString key = launchIconKey(path, side);
    if (const QImage* kept = cache_.object(key))
        return *kept;
    // A row can be drawn many times while its icon is loading; the pending key keeps that to one
    // reading.
    if (pending_.contains(key))
        return {};
    pending_.insert(key);
    platform::Workspace* workspace = &workspace_;
    queue_.async([this, workspace, key, path, side] {
        const QStringList names = workspace->fileIconNames(path);
        QImage image;
        // An image file that can be read wins even over a theme name earlier in the list, as theme
        // names wait for finish().
        for (const QString& name : names) {
            if (QDir::isAbsolutePath(name)) {
                image = readLaunchIconFile(name, side);
                if (!image.isNull())
                    break;
            }
        }
        QMetaObject::invokeMethod(
            this, [this, key, path, side, names, image] { finish(key, path, side, names, image); },
            Qt::QueuedConnection);
    });
    return {};
}

void LaunchIcons::finish(const QString& key, const QString& path, int side,
                         const QStringList& names, QImage image)
{
    pending_.remove(key);
    // Theme icons are drawn here: the theme is only read on the main thread.
    for (qsizetype at = 0; image.isNull() && at < names.size(); ++at) {
        if (QDir::isAbsolutePath(names[at]))
            continue;
        const QIcon icon = QIcon::fromTheme(names[at]);
        if (!icon.isNull())
            image = icon.pixmap(side).toImage().scaled(side, side, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
    }
    // Stored even when null, so a path without an icon is not read again while its entry lasts. It
    // is in the cache before loaded() makes the rows ask again.
    cache_.insert(key, new QImage(std::move(image)));
    emit loaded(path);
}
