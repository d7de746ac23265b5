#pragma once

#include "markup/snap_shape.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The outlines of the rectangle-based shapes, built into the shape's box (standardised, finite).
// Internal to the shape library: SnapShapes::outline chooses between them.
namespace ShapeOutlines {

// A closed polygon through the points, in order.
void addPolygon(QPainterPath& path, const QList<QPointF>& points);

// The shapes of the arrows section.
QPainterPath blockArrow(SnapShape shape, const QRectF& rect, const QList<double>& adjust);
// The arc, brackets and braces of the lines section, and the marks but the marker arrow.
QPainterPath mark(SnapShape shape, const QRectF& rect, const QList<double>& adjust);

} // namespace ShapeOutlines
