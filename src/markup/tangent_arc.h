#pragma once

#include <QPainterPath>
#include <QPointF>

// Rounds a corner: a straight line from the path's current point towards `corner`, then a
// circular arc of `radius` tangent to both that line and the line from `corner` to `towards`.
// When the three points lie on one line, or the radius is not positive, the line simply runs
// to the corner. An empty path starts at the corner.
void addTangentArc(QPainterPath& path, QPointF corner, QPointF towards, double radius);
