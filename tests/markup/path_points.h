#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(QPointF point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace markup_testing {

// The points a path passes through, subpath by subpath: move and line ends and curve ends (not
// their control points). A point that repeats the one before it, and the closing return to a
// subpath's start, are left out, so a polygon reads as its list of distinct corners.
inline QList<QList<QPointF>> pathCorners(const QPainterPath& path)
{
    QList<QList<QPointF>> subpaths;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF point(e.x, e.y);
        if (e.isMoveTo()) {
            subpaths.append({point});
            continue;
        }
        // A curve counts by its end point: the last of its two control data elements.
        if (e.type == QPainterPath::CurveToElement ||
            (e.type == QPainterPath::CurveToDataElement && i + 1 < path.elementCount() &&
             path.elementAt(i + 1).type == QPainterPath::CurveToDataElement))
            continue;
        if (subpaths.isEmpty())
            subpaths.append(QList<QPointF>());
        if (subpaths.last().isEmpty() || subpaths.last().last() != point)
            subpaths.last().append(point);
    }
    for (QList<QPointF>& corners : subpaths) {
        if (corners.size() > 1 && corners.last() == corners.first())
            corners.removeLast();
    }
    return subpaths;
}

// The distinct corners of a path with one subpath.
inline QList<QPointF> corners(const QPainterPath& path)
{
    const QList<QList<QPointF>> subpaths = pathCorners(path);
    return subpaths.size() == 1 ? subpaths.first() : QList<QPointF>();
}

inline ::testing::AssertionResult
samePoints(const QList<QPointF>& actual, const QList<QPointF>& expected, double tolerance = 1e-9)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << actual.size() << " points, expected " << expected.size();
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (std::abs(actual[i].x() - expected[i].x()) > tolerance ||
            std::abs(actual[i].y() - expected[i].y()) > tolerance)
            return ::testing::AssertionFailure()
                   << "point " << i << " is (" << actual[i].x() << ", " << actual[i].y()
                   << "), expected (" << expected[i].x() << ", " << expected[i].y() << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult nearPoint(QPointF actual, QPointF expected,
                                            double tolerance = 1e-9)
{
    return samePoints({actual}, {expected}, tolerance);
}

} // namespace markup_testing
