#pragma once

#include <QColor>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

// The picture of one item in a square: the cloud provider's logo for a provider's top folder,
// the tinted folder glyph for a folder while the folder style is on (with a margin of 0.06 of
// the side outside squares above 32 points), else the item's icon, or its thumbnail once one
// was made. Main thread only.
namespace FileIcon {
// The warm yellow of the folder glyph.
QColor folderColor();
// The empty margin around the folder glyph's square.
qreal folderMargin(qreal size);
// The key under which a thumbnail is asked for: the path, "|", and the size's 64-point band.
QString thumbnailKey(const QString& path, qreal size);
// Draws the item's picture centred in `rect` (a square of `size` points); `thumbnail` is the
// picture to show instead of the icon, when one was made.
void paint(QPainter& painter, const QRectF& rect, const QString& path, bool isFolder,
           const std::optional<QImage>& thumbnail = std::nullopt);
} // namespace FileIcon

// The thumbnails one view has asked for, by key: each is made once in the background, and the
// view is told when it arrives. Main thread only.
class ThumbnailStore final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ThumbnailStore() override;

    // The thumbnail for the path at that size, when made; asks for it the first time.
    std::optional<QImage> thumbnail(const QString& path, qreal size, qreal scale);
    // Forgets every picture (a new listing).
    void clear();

signals:
    void thumbnailArrived();

private:
    QHash<QString, std::optional<QImage>> made_;
    QSet<QString> asked_;
    QList<QFutureWatcher<std::optional<QImage>>*> running_;
};
