#pragma once

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

// The one catalogue of the named symbols views show ("checkmark.circle.fill", ...): each is an
// SVG drawn in black on a 24 by 24 grid under :/symbols/<name>.svg, tinted when drawn. Adding a
// symbol is adding its file and listing it in src/brand/CMakeLists.txt.
class Symbols final {
public:
    Symbols() = delete;

    static bool contains(const QString& name);
    static QStringList names();

    // The symbol filling a square of `side` points in `color`; null for an unknown name.
    static QPixmap pixmap(const QString& name, qreal side, const QColor& color,
                          qreal devicePixelRatio = 1);
    // The symbol filling a square of `side` points, painted with the brand's gradient.
    static QPixmap brandPixmap(const QString& name, qreal side, qreal devicePixelRatio = 1);
    // The symbol filling a square of `side` points, painted with `fill` (a gradient over that
    // square, say).
    static QPixmap filledPixmap(const QString& name, qreal side, const QBrush& fill,
                                qreal devicePixelRatio = 1);
    // An icon of the symbol in `color`, drawn at whatever size it is asked for.
    static QIcon icon(const QString& name, const QColor& color);
    // Draws the symbol fitted into `rect`; false for an unknown name.
    static bool paint(QPainter& painter, const QRectF& rect, const QString& name,
                      const QColor& color);
};
