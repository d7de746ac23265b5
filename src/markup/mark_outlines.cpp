// The outlines of the arc, the brackets and braces, the bubbles and the marks.
#include "markup/shape_outlines.h"
#include "markup/tangent_arc.h"

#include <algorithm>
#include <cmath>

namespace ShapeOutlines {

namespace {

// Offsets from the rectangle's top-left corner, optionally mirrored at its vertical middle
// (every x read from the right edge).
struct MarkPlace {
    // The area the outline is fitted to; callers pass offsets in pixels, not fractions of it.
    QRectF rect;
    bool mirrored = false;
    // With a left edge at 10 and a width of 100, x = 5 lands at 15, or at 105 when mirrored. Only
    // x is mirrored, so one drawing routine serves both the left and the right form.
    QPointF operator()(double x, double y) const
    {
        return {mirrored ? rect.right() - x : rect.left() + x, rect.top() + y};
    }
};

// A quarter ellipse centred on the bottom-right corner, with the full width and height as radii.
// The angle runs from 180° to 270°, and with y pointing down that leads from the bottom-left
// corner to the top-right one. It is approximated by 32 straight pieces and left open.
QPainterPath arc(const QRectF& rect)
{
    QPainterPath path;
    for (int j = 0; j <= 32; ++j) {
        const double theta = M_PI + j * (M_PI / 2) / 32;
        const QPointF point(rect.right() + rect.width() * std::cos(theta),
                            rect.bottom() + rect.height() * std::sin(theta));
        if (j == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// Draws from the tip of the upper arm to the spine, down it and out along the lower arm, where r
// is the arm length. It begins with its own moveTo, so two brackets can share one path.
void addBracket(QPainterPath& path, const MarkPlace& at, double r, double cornerRadius)
{
    const double H = at.rect.height();
    path.moveTo(at(r, 0));
    addTangentArc(path, at(0, 0), at(0, H), cornerRadius);
    addTangentArc(path, at(0, H), at(r, H), cornerRadius);
    path.lineTo(at(r, H));
}

// The spine runs at x = r, the arms end at 2r and the middle point touches x = 0, so a brace is 2r
// wide. The straight parts need a height of at least 4r or they would run backwards; callers keep
// r to 0.12 of the height, which makes 4r at most 0.48 of it.
void addBrace(QPainterPath& path, const MarkPlace& at, double r)
{
    const double H = at.rect.height();
    path.moveTo(at(2 * r, 0));
    path.quadTo(at(r, 0), at(r, r));
    path.lineTo(at(r, H / 2 - r));
    path.quadTo(at(r, H / 2), at(0, H / 2));
    path.quadTo(at(r, H / 2), at(r, H / 2 + r));
    path.lineTo(at(r, H - r));
    path.quadTo(at(r, H), at(2 * r, H));
}

QPainterPath speechBubble(const QRectF& rect, const QList<double>& adjust)
{
    const MarkPlace at{rect};
    const double W = rect.width();
    const double H = rect.height();
    // The body takes the upper 78 % of the height and leaves the rest for the tail. For 200 by 100
    // the body is 78 high, with a corner radius of 0.15 × 78 = 11.7.
    const double yb = 0.78 * H;
    const double rc = 0.15 * std::min(0.78 * H, W);
    const QPointF tip = SnapShapes::Geometry{SnapShape::speechBubble, rect, adjust}.tip();
    // The tail's base sits on the tip's side of the body: at width 200 it spans 48 to 84 on the
    // left or 116 to 152 on the right. A tip exactly in the middle counts as left.
    const bool tailLeft = tip.x() <= rect.center().x();
    const double baseLeft = (tailLeft ? 0.24 : 0.58) * W;
    const double baseRight = (tailLeft ? 0.42 : 0.76) * W;
    QPainterPath path(at(rc, 0));
    addTangentArc(path, at(W, 0), at(W, yb), rc);
    addTangentArc(path, at(W, yb), at(0, yb), rc);
    // The outline runs clockwise, so the bottom edge is travelled from right to left. The right
    // end of the base has to come first, or the tail's sides would cross.
    path.lineTo(at(baseRight, yb));
    path.lineTo(tip);
    path.lineTo(at(baseLeft, yb));
    addTangentArc(path, at(0, yb), at(0, 0), rc);
    addTangentArc(path, at(0, 0), at(W, 0), rc);
    path.closeSubpath();
    return path;
}

QPainterPath ovalBubble(const QRectF& rect, const QList<double>& adjust)
{
    const double W = rect.width();
    const double H = rect.height();
    // With a vertical radius of 0.4 H around this centre, the oval fills the top 80 % of the
    // rectangle.
    const QPointF centre(rect.left() + W / 2, rect.top() + 0.4 * H);
    const QPointF tip = SnapShapes::Geometry{SnapShape::ovalBubble, rect, adjust}.tip();
    // Dividing by the oval's proportions turns the direction of the tip into the ellipse's own
    // angle, so the gap faces the tip on a stretched oval too. The lower limit of 1 avoids
    // dividing by zero for an empty rectangle.
    const double phi = std::atan2((tip.y() - centre.y()) / std::max(1.0, 0.8 * H),
                                  (tip.x() - centre.x()) / std::max(1.0, W));
    QList<QPointF> points;
    for (int j = 0; j <= 48; ++j) {
        // Leaves a gap of 0.3 radians centred on the tip's direction: the points run from phi +
        // 0.15 round to phi − 0.15. The tip, appended last, falls in that gap and forms the tail.
        const double alpha = phi + 0.15 + j * (2 * M_PI - 0.3) / 48;
        points.append(centre + QPointF(0.5 * W * std::cos(alpha), 0.4 * H * std::sin(alpha)));
    }
    points.append(tip);
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

QPainterPath star(const QRectF& rect, const QList<double>& adjust)
{
    const double W = rect.width();
    const double H = rect.height();
    // The inner radius as a share of the outer one: in a 100 by 100 rectangle, 0.4 puts the inner
    // corners 20 from the centre and the points 50.
    const double r = SnapShapes::Geometry{SnapShape::star, rect, adjust}.value(0, 0.4);
    const QPointF centre(rect.left() + W / 2, rect.top() + 0.55 * H);
    QList<QPointF> points;
    for (int k = 0; k < 10; ++k) {
        // Starts straight up and advances 36° a step, with even steps on the points and odd ones
        // on the inner corners.
        const double alpha = -M_PI / 2 + k * M_PI / 5;
        const double scale = k % 2 == 0 ? 1.0 : r;
        points.append(
            centre + QPointF(0.5 * W * scale * std::cos(alpha), 0.5 * H * scale * std::sin(alpha)));
    }
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

} // namespace

// Shapes without a case of their own come out as the plain rectangle. Brackets, braces, the check
// and the cross are open lines, so they have no closed area of their own.
QPainterPath mark(SnapShape shape, const QRectF& rect, const QList<double>& adjust)
{
    const double W = rect.width();
    const double H = rect.height();
    const MarkPlace at{rect};
    const MarkPlace mirrored{rect, true};
    const SnapShapes::Geometry g{shape, rect, adjust};
    QPainterPath path;
    switch (shape) {
    case SnapShape::arc:
        return arc(rect);
    case SnapShape::leftBracket:
    case SnapShape::rightBracket: {
        // The arm is a tenth of the height but never wider than the rectangle: 50 by 200 gives
        // arms of 20 with a corner radius of 5.
        const double r = std::min(0.1 * H, W);
        addBracket(path, shape == SnapShape::leftBracket ? at : mirrored, r, r / 4);
        return path;
    }
    case SnapShape::doubleBracket: {
        // Each bracket takes at most a fifth of the width, which keeps at least 0.6 W free between
        // the two.
        const double r = std::min(0.15 * H, 0.2 * W);
        addBracket(path, at, r, r);
        addBracket(path, mirrored, r, r);
        return path;
    }
    case SnapShape::leftBrace:
    case SnapShape::rightBrace:
        // Half the width is the limit because a brace is twice r wide; the double form below
        // allows 0.1 W, so each of its braces stays within a fifth of the width.
        addBrace(path, shape == SnapShape::leftBrace ? at : mirrored, std::min(0.12 * H, 0.5 * W));
        return path;
    case SnapShape::doubleBrace: {
        const double r = std::min(0.12 * H, 0.1 * W);
        addBrace(path, at, r);
        addBrace(path, mirrored, r);
        return path;
    }
    case SnapShape::speechBubble:
        return speechBubble(rect, adjust);
    case SnapShape::ovalBubble:
        return ovalBubble(rect, adjust);
    case SnapShape::roundedBox: {
        // The adjustment is a share of the largest possible radius, half the shorter side: 200 by
        // 100 with 0.36 gives 18.
        const double radius = 0.5 * std::min(W, H) * g.value(0, 0.36);
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    case SnapShape::triangle: {
        // Slides the apex along the top edge: 0 is the left corner, 0.5 the middle, 1 the right
        // corner.
        const double a = g.value(0, 0.5);
        addPolygon(path, {at(a * W, 0), at(W, H), at(0, H)});
        return path;
    }
    case SnapShape::star:
        return star(rect, adjust);
    case SnapShape::check:
        path.moveTo(at(0, 0.55 * H));
        path.lineTo(at(0.38 * W, H));
        path.lineTo(at(W, 0));
        return path;
    case SnapShape::cross:
        path.moveTo(at(0, 0));
        path.lineTo(at(W, H));
        // A new moveTo keeps the diagonals apart; a lineTo here would add a stroke up the right
        // edge.
        path.moveTo(at(W, 0));
        path.lineTo(at(0, H));
        return path;
    default:
        path.addRect(rect);
        return path;
    }
}

} // namespace ShapeOutlines
