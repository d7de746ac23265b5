/*
 * Finds an icon in steps, from cheapest to dearest: the map by path, then the map by MIME type
 * name, then the icon theme, and last a drawn picture. icon() determines the type only when the
 * path is new and asks the theme only when the type is new; the answer goes into both maps.
 * themeNames() shares the type and name steps but neither reads nor fills the maps. The maps have
 * no lock, and their entries last until clear().
 */
#include "explorer/panes/icon_cache.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace {

// A page with a folded corner, or a folder, in plain greys: for types the theme has no icon for.
class DrawnFileIconEngine final : public QIconEngine {
public:
    explicit DrawnFileIconEngine(bool isFolder) : isFolder_(isFolder) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        // The drawing is a centred square: a 48 by 32 rect gives side 32 and moves the left edge
        // in by 8.
        const QRectF box(rect.x() + (rect.width() - side) / 2,
                         rect.y() + (rect.height() - side) / 2, side, side);
        const QColor fill = mode == QIcon::Disabled ? QColor(235, 235, 235) : QColor(250, 250, 250);
        const QColor line = mode == QIcon::Disabled ? QColor(190, 190, 190) : QColor(140, 140, 140);
        // One unit wide up to side 32, then growing with the picture: side 64 gives 2.
        painter->setPen(QPen(line, qMax<qreal>(1.0, side / 32)));
        if (isFolder_) {
            painter->setBrush(mode == QIcon::Disabled ? QColor(200, 215, 230)
                                                      : QColor(110, 170, 230));
            const QRectF body = box.adjusted(side * 0.06, side * 0.22, -side * 0.06, -side * 0.12);
            QPainterPath path;
            path.moveTo(body.left(), body.top());
            path.lineTo(body.left() + body.width() * 0.38, body.top());
            path.lineTo(body.left() + body.width() * 0.46, body.top() + body.height() * 0.12);
            path.lineTo(body.right(), body.top() + body.height() * 0.12);
            path.lineTo(body.right(), body.bottom());
            path.lineTo(body.left(), body.bottom());
            path.closeSubpath();
            painter->drawPath(path);
        } else {
            painter->setBrush(fill);
            const QRectF page = box.adjusted(side * 0.18, side * 0.06, -side * 0.18, -side * 0.06);
            const qreal fold = page.width() * 0.3;
            QPainterPath path;
            path.moveTo(page.left(), page.top());
            path.lineTo(page.right() - fold, page.top());
            path.lineTo(page.right(), page.top() + fold);
            path.lineTo(page.right(), page.bottom());
            path.lineTo(page.left(), page.bottom());
            path.closeSubpath();
            painter->drawPath(path);
            painter->drawLine(QPointF(page.right() - fold, page.top()),
                              QPointF(page.right() - fold, page.top() + fold));
            painter->drawLine(QPointF(page.right() - fold, page.top() + fold),
                              QPointF(page.right(), page.top() + fold));
        }
        painter->restore();
    }

    // A picture of its own, clear around the drawing (a plain QPixmap starts undefined).
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }

    QIconEngine* clone() const override { return new DrawnFileIconEngine(isFolder_); }

private:
    bool isFolder_;
};

struct IconMemory {
    QHash<QString, QIcon> byPath;
    QHash<QString, QIcon> byType; // by MIME type name
};

IconMemory& memory()
{
    static IconMemory icons;
    return icons;
}

QMimeType typeOf(const QString& path)
{
    static const QMimeDatabase types;
    // A name such as "docs/" that is not on disk is a folder by its slash; "/" alone is left to
    // the checks below.
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1 && !QFileInfo::exists(path))
        return types.mimeTypeForName(QStringLiteral("inode/directory"));
    if (QFileInfo::exists(path))
        return types.mimeTypeForFile(path);
    // Without a file there are no contents to look at, so the name decides alone.
    return types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}

QStringList namesFor(const QMimeType& type)
{
    QStringList names = {type.iconName(), type.genericIconName()};
    if (type.name() == QLatin1String("inode/directory"))
        names.append(QStringLiteral("folder"));
    // A type may lack either name, and both may be the same; the theme is asked neither for
    // nothing nor twice.
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

} // namespace

namespace IconCache {

QIcon icon(const QString& path)
{
    IconMemory& icons = memory();
    if (const auto known = icons.byPath.constFind(path); known != icons.byPath.cend())
        return *known;
    const QMimeType type = typeOf(path);
    // Paths of one type share the answer, so a folder of a thousand PDFs costs one theme search.
    auto found = icons.byType.find(type.name());
    if (found == icons.byType.end()) {
        QIcon chosen;
        for (const QString& name : namesFor(type)) {
            chosen = QIcon::fromTheme(name);
            if (!chosen.isNull())
                break;
        }
        if (chosen.isNull())
            chosen = fallback(type.name() == QLatin1String("inode/directory"));
        // A drawn fallback is remembered like a theme icon, so a type the theme lacks is not
        // looked up again before clear().
        found = icons.byType.insert(type.name(), chosen);
    }
    icons.byPath.insert(path, *found);
    return *found;
}

QStringList themeNames(const QString& path)
{
    return namesFor(typeOf(path));
}

QIcon fallback(bool isFolder)
{
    // The QIcon takes ownership of the engine; both icons live as long as the process, untouched
    // by clear().
    static const QIcon page(new DrawnFileIconEngine(false));
    static const QIcon folder(new DrawnFileIconEngine(true));
    return isFolder ? folder : page;
}

void clear()
{
    // Both maps must go together: byPath holds icons taken from byType and would keep answering
    // with the old theme.
    memory() = IconMemory{};
}

} // namespace IconCache
