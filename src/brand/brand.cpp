/*
 * Builds the fixed colours and the two diagonal gradients made from them. Both gradients go
 * through one helper that mirrors them for right-to-left layouts, while the text accent is passed
 * on to TavelinColors with the caller's palette.
 */
#include "brand/brand.h"

#include "brand/tavelin_colors.h"

#include <QRectF>

namespace Brand {

namespace {

// The gradient is placed in the coordinates of `rect`, so it must be made anew when the rectangle
// changes. For a 100 by 40 rectangle at the origin it runs from (0, 0) to (100, 40), or from (100,
// 0) to (0, 40) right to left.
QLinearGradient cornerToCorner(const QRectF& rect, Qt::LayoutDirection direction,
                               const QColor& from, const QColor& to)
{
    const bool leftToRight = direction != Qt::RightToLeft;
    QLinearGradient gradient(leftToRight ? rect.topLeft() : rect.topRight(),
                             leftToRight ? rect.bottomRight() : rect.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

} // namespace

QColor violet()
{
    static const QColor color = QColor::fromRgbF(0.45f, 0.30f, 0.98f);
    return color;
}

QColor pink()
{
    static const QColor color = QColor::fromRgbF(0.93f, 0.30f, 0.75f);
    return color;
}

QColor accent()
{
    return violet();
}

QColor accentText(const QPalette& palette)
{
    return TavelinColors::accentText(palette);
}

QLinearGradient gradient(const QRectF& rect, Qt::LayoutDirection direction)
{
    return cornerToCorner(rect, direction, violet(), pink());
}

QLinearGradient startGradient(const QRectF& rect, Qt::LayoutDirection direction)
{
    static const QColor blue = QColor::fromRgbF(0.23f, 0.44f, 0.97f);
    static const QColor end = QColor::fromRgbF(0.55f, 0.40f, 0.92f);
    return cornerToCorner(rect, direction, blue, end);
}

} // namespace Brand
