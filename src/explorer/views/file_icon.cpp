/*
 * Draws an item's picture and keeps one view's thumbnails. The painter takes the first that
 * applies of provider logo, tinted folder glyph, given thumbnail and plain icon, and centres it in
 * the largest square the rectangle holds. The store answers from its finished pictures or starts
 * one background request per key, and signals when a result is in, so that the view can ask again.
 */
#include "explorer/views/file_icon.h"

#include "explorer/app_settings.h"
#include "explorer/panes/cloud_providers.h"
#include "explorer/panes/icon_cache.h"
#include "explorer/panes/thumbnailer.h"
#include "explorer/views/view_symbols.h"

#include <QPainter>

#include <cmath>

namespace FileIcon {

QColor folderColor()
{
    return QColor::fromRgbF(0.98f, 0.76f, 0.24f);
}

qreal folderMargin(qreal size)
{
    // The test is strict: a side of 32 gives 0, a side of 64 gives 3.84.
    return size > 32 ? 0.06 * size : 0;
}

QString thumbnailKey(const QString& path, qreal size)
{
    // The band is the size divided by 64 and truncated: 48 gives 0, 64 and 100 give 1, 128 gives
    // 2. Sizes of one band share the first picture made for it.
    return path + QLatin1Char('|') + QString::number(qint64(std::trunc(size * 0.015625)));
}

void paint(QPainter& painter, const QRectF& rect, const QString& path, bool isFolder,
           const std::optional<QImage>& thumbnail)
{
    const qreal size = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Device pixels, rounded up: a side of 20 at a ratio of 1.5 asks for 30.
    const QSize pixels(qCeil(size * ratio), qCeil(size * ratio));
    if (const std::optional<QIcon> logo = CloudProviders::logo(path)) {
        logo->paint(&painter, square.toAlignedRect());
        return;
    }
    if (isFolder && AppSettings::shared().windowsFolderIcons()) {
        const qreal margin = folderMargin(size);
        // The margin lies outside the square when there is room, else it is taken inside.
        QRectF glyph = square;
        // With a side of 64 a rectangle narrower than 71.68 shrinks the glyph to 56.32.
        if (rect.width() < size + 2 * margin)
            glyph = square.adjusted(margin, margin, -margin, -margin);
        ViewSymbols::paint(painter, glyph, QStringLiteral("folder.fill"), folderColor());
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (thumbnail && !thumbnail->isNull()) {
        const QSizeF fitted = QSizeF(thumbnail->size()).scaled(square.size(), Qt::KeepAspectRatio);
        const QRectF target(square.center().x() - fitted.width() / 2,
                            square.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        painter.drawImage(target, *thumbnail);
    } else {
        const QPixmap picture = IconCache::icon(path).pixmap(pixels);
        const QSizeF fitted = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(square.center().x() - fitted.width() / 2,
                                  square.center().y() - fitted.height() / 2, fitted.width(),
                                  fitted.height()),
                           picture, QRectF(picture.rect()));
    }
    painter.restore();
}

} // namespace FileIcon

ThumbnailStore::~ThumbnailStore()
{
    // The watchers are children, deleted only after the store's own members are gone, which the
    // finished handler uses.
    for (auto* watcher : running_)
        watcher->disconnect(this);
}

std::optional<QImage> ThumbnailStore::thumbnail(const QString& path, qreal size, qreal scale)
{
    const QString key = FileIcon::thumbnailKey(path, size);
    // An entry may hold no picture; it still counts as answered and is not asked for again.
    if (auto found = made_.constFind(key); found != made_.constEnd())
        return *found;
    if (asked_.contains(key))
        return std::nullopt;
    asked_.insert(key);
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    running_.append(watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key] {
        running_.removeOne(watcher);
        // After clear() the key is missing here, and a late result is dropped.
        if (asked_.contains(key)) {
            made_.insert(key, watcher->result());
            emit thumbnailArrived();
        }
        watcher->deleteLater();
    });
    // Set after connecting, so that the end of a quick request is not missed.
    watcher->setFuture(Thumbnailer::thumbnail(path, size, scale));
    return std::nullopt;
}

void ThumbnailStore::clear()
{
    made_.clear();
    asked_.clear();
}
