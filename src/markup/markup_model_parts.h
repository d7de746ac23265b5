/*
 * Supplies the model's sources with small geometry tests, a rotation, corner numbering and blank
 * canvases. The functions keep no state and can be called in any order.
 */
#pragma once

// What the markup model's sources share: its helpers and constants. Private to the model's
// own sources.

#include "markup/markup_model.h"

#include "markup/markup_render.h"
#include "markup/snap_document.h"

#include "brand/soft_shadow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace markup_parts {

constexpr double hitSlop = 6;
constexpr double minimumBox = 6;
// Fifteen degrees, in radians.
constexpr double snapStep = std::numbers::pi / 12;

// False when either coordinate is infinite or not a number.
inline bool finitePoint(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

inline bool finiteBox(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

// n + 1, staying at the largest number instead of wrapping.
inline qint64 oneMore(qint64 number)
{
    return number == std::numeric_limits<qint64>::max() ? number : number + 1;
}

// Turns by radians. With y running downwards a positive angle is clockwise on screen: (10, 0)
// about (0, 0) by a quarter turn gives (0, 10).
inline QPointF turnedAbout(QPointF point, QPointF centre, double angle)
{
    if (angle == 0)
        return point;
    const QPointF d = point - centre;
    const double cosT = std::cos(angle);
    const double sinT = std::sin(angle);
    return {centre.x() + d.x() * cosT - d.y() * sinT, centre.y() + d.x() * sinT + d.y() * cosT};
}

inline bool lineLike(const Annotation& annotation)
{
    return annotation.kind == AnnotationKind::arrow
           || (annotation.kind == AnnotationKind::shape && SnapShapes::isLine(annotation.shape));
}

// Corners run clockwise from the top left, 0 to 3; a number outside that range also gives the
// bottom left.
inline QPointF corner(const QRectF& rect, int number)
{
    switch (number) {
    case 0:
        return rect.topLeft();
    case 1:
        return {rect.right(), rect.top()};
    case 2:
        return rect.bottomRight();
    default:
        return {rect.left(), rect.bottom()};
    }
}

// Whether two rectangles overlap or touch.
inline bool meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom()
           && b.top() <= a.bottom();
}

// The pixels start uninitialised, so callers must fill them before blending onto them. The image
// is null if it cannot be allocated.
inline QImage canvasOf(QSize size)
{
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

} // namespace markup_parts
