/*
 * Derives an annotation's rectangles from its kind, points and width. rect() is the raw span of
 * the end points, frame() the area that rotation turns about, and bounds() the painted area with
 * its margins. For some kinds frame() is bounds() itself, so bounds() must not call frame() for
 * them. None of the three looks at the rotation; it comes in only with turnedBounds(), world() and
 * local(), which all turn about the frame's centre.
 */
#include "markup/annotation.h"

#include "markup/text_measure.h"

#include <algorithm>
#include <cmath>

namespace {

// `point` turned by `angle` radians about `centre` (y down, so positive turns clockwise).
QPointF turned(QPointF point, QPointF centre, double angle)
{
    if (angle == 0)
        return point;
    const QPointF d = point - centre;
    const double cosT = std::cos(angle);
    const double sinT = std::sin(angle);
    // With y down, a quarter turn about the origin takes (1, 0) to (0, 1), from the right to
    // below: clockwise on screen.
    return {centre.x() + d.x() * cosT - d.y() * sinT, centre.y() + d.x() * sinT + d.y() * cosT};
}

// The box of all points, with no allowance for the width; zero without points.
QRectF pointsBox(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    // Starting from a real point rather than from zero keeps the origin out of the box.
    double left = points.first().x();
    double right = left;
    double top = points.first().y();
    double bottom = top;
    for (QPointF point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return {left, top, right - left, bottom - top};
}

QRectF outset(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

// The union of two rectangles, keeping zero-size ones (QRectF::united drops them).
QRectF spanning(const QRectF& a, const QRectF& b)
{
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    return {left, top, std::max(a.right(), b.right()) - left,
            std::max(a.bottom(), b.bottom()) - top};
}

QRectF squareAround(QPointF centre, double radius)
{
    return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

} // namespace

// The direction of the drag does not matter: (30, 40) to (10, 5) gives the corner (10, 5) and the
// size 20 by 35. A single point gives a zero-size rectangle there.
QRectF Annotation::rect() const
{
    if (points.isEmpty())
        return {};
    const QPointF a = points.first();
    const QPointF b = points.last();
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
            std::abs(a.y() - b.y())};
}

QPainterPath Annotation::shapeOutline() const
{
    if (kind != AnnotationKind::shape)
        return {};
    return SnapShapes::outline(shape, points, rect(), adjustments);
}

double Annotation::counterRadius() const
{
    // The minimum holds up to a width of about 5.4: width 4 gives 14 rather than 10.4, width 10
    // gives 26.
    return std::max(14.0, 2.6 * width);
}

QRectF Annotation::frame() const
{
    switch (kind) {
    // The points of these kinds need not span what is drawn (a counter has just its centre), so
    // the painted area serves as the frame.
    case AnnotationKind::text:
    case AnnotationKind::counter:
    case AnnotationKind::emoji:
    case AnnotationKind::magnifier:
        return bounds();
    case AnnotationKind::pen:
    case AnnotationKind::highlighter:
        return pointsBox(points);
    case AnnotationKind::shape:
        // The first and last points of a freehand stroke say little about its extent, so the
        // outline is measured.
        if (SnapShapes::isFreehand(shape))
            return shapeOutline().boundingRect();
        return rect();
    default:
        return rect();
    }
}

QRectF Annotation::bounds() const
{
    const QPointF first = points.isEmpty() ? QPointF() : points.first();
    switch (kind) {
    case AnnotationKind::text: {
        const QRectF box = rect();
        // A box wider than 4 pixels wraps the text at its width and grows downward if needed: a
        // 200 by 30 box with text 48 high becomes 200 by 48. Anything narrower counts as no box,
        // and the text takes its natural size from the first point.
        if (points.size() >= 2 && box.width() > 4) {
            const double measured = RichTextLayout::height(text, box.width());
            return {box.topLeft(), QSizeF(box.width(), std::max(box.height(), measured))};
        }
        return {first, RichTextLayout::naturalSize(text)};
    }
    case AnnotationKind::counter:
        return squareAround(first, counterRadius());
    case AnnotationKind::emoji:
        return {first, TextMeasure::naturalSize(emoji, TextMeasure::systemFont(10 * width))};
    case AnnotationKind::image:
        return outset(rect(), width);
    case AnnotationKind::shape: {
        QRectF box = shapeOutline().boundingRect();
        // Other library shapes keep at least their dragged rectangle, even where the outline does
        // not fill it.
        if (!SnapShapes::isLine(shape) && !SnapShapes::isFreehand(shape))
            box = spanning(box, rect());
        return outset(box, 2 * width);
    }
    case AnnotationKind::pen:
    case AnnotationKind::highlighter:
        if (points.isEmpty())
            return {};
        return outset(pointsBox(points), 2 * width);
    case AnnotationKind::spotlight:
        return rect();
    case AnnotationKind::magnifier: {
        if (points.isEmpty())
            return {};
        // The distance to the rim point is the radius: centre (50, 50) and rim (53, 54) give 5, so
        // a box of 10 by 10 from (45, 45).
        const QPointF rim = points.last() - first;
        return squareAround(first, std::hypot(rim.x(), rim.y()));
    }
    case AnnotationKind::arrow:
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
    case AnnotationKind::blur:
        return outset(rect(), width);
    }
    return rect();
}

QPointF Annotation::world(QPointF point) const
{
    return turned(point, frame().center(), rotation);
}

// Undoes world() exactly but for rounding, because the frame's centre does not depend on the
// rotation.
QPointF Annotation::local(QPointF point) const
{
    return turned(point, frame().center(), -rotation);
}

QRectF Annotation::turnedBounds() const
{
    const QRectF box = bounds();
    if (rotation == 0)
        return box;
    // The frame's centre once, not per corner (frame() of text measures it).
    const QPointF c = frame().center();
    const double cosT = std::cos(rotation);
    const double sinT = std::sin(rotation);
    QList<QPointF> corners;
    // The corners turn about the frame's centre, which need not be the centre of this box. The
    // upright box around them can exceed what is painted; a 100 by 20 box turned a quarter becomes
    // 20 by 100.
    for (QPointF corner : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}) {
        const QPointF d = corner - c;
        corners.append({c.x() + d.x() * cosT - d.y() * sinT, c.y() + d.x() * sinT + d.y() * cosT});
    }
    return pointsBox(corners);
}
