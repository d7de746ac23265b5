// The outlines of the arrows section: block arrows, bent and curved arrows, arrow callouts.
#include "markup/shape_outlines.h"

#include <algorithm>
#include <cmath>

namespace ShapeOutlines {

namespace {

using Direction = SnapShapes::Frame::Direction;

// Offsets from the rectangle's top-left corner.
struct Offset {
    // Held by value, so the helper stays usable on its own. Its offsets grow right and down, as in
    // the painter's coordinates.
    QRectF rect;
    QPointF operator()(double x, double y) const { return {rect.left() + x, rect.top() + y}; }
};

// The length has a floor of 0.001, so a zero vector stays zero instead of dividing by zero.
// Vectors shorter than the floor come out shorter than one: (0.0005, 0) becomes (0.5, 0).
QPointF normalised(QPointF vector)
{
    const double length = std::max(0.001, std::hypot(vector.x(), vector.y()));
    return vector / length;
}

// The points are given in the frame, from 0 to L along the arrow and from 0 to B across it. One
// list can therefore serve the four directions, since the frame chosen for the shape turns them
// into places in the rectangle.
QPainterPath singleArrow(SnapShape shape, const QRectF& rect, const QList<double>& adjust)
{
    const SnapShapes::Geometry g{shape, rect, adjust};
    const SnapShapes::Frame f = SnapShapes::frame(shape, rect);
    const double L = f.length();
    const double B = f.breadth();
    // Half the shaft's thickness: the shaft runs from B / 2 - S to B / 2 + S.
    const double S = g.shaft();
    // The head may not be longer than the arrow, or L - h would fall behind the tail. With L = 40
    // and a head of 60, h is 40 and the head starts right at the tail.
    const double h = std::min(L, g.head());
    QList<QPointF> points{f.p(0, B / 2 - S), f.p(L - h, B / 2 - S), f.p(L - h, 0),    f.p(L, B / 2),
                          f.p(L - h, B),     f.p(L - h, B / 2 + S), f.p(0, B / 2 + S)};
    // Added last, this point lies between the two tail corners, so the closing line bends inwards
    // to it. A 200 × 100 rectangle gives a notch min(50, 30) = 30 deep.
    if (shape == SnapShape::notchedArrow)
        points.append(f.p(std::min(0.25 * rect.width(), 0.3 * rect.height()), B / 2));
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

// Both ends use the same head length D, and the shaft fills the L - 2 * D between them. The
// outline keeps its shape as long as D is at most half of L.
QPainterPath doubleArrow(SnapShape shape, const QRectF& rect, const QList<double>& adjust)
{
    const SnapShapes::Geometry g{shape, rect, adjust};
    const SnapShapes::Frame f = SnapShapes::frame(shape, rect);
    const double L = f.length();
    const double B = f.breadth();
    const double S = g.shaft();
    const double D = g.head();
    QPainterPath path;
    addPolygon(path,
               {f.p(0, B / 2), f.p(D, 0), f.p(D, B / 2 - S), f.p(L - D, B / 2 - S), f.p(L - D, 0),
                f.p(L, B / 2), f.p(L - D, B), f.p(L - D, B / 2 + S), f.p(D, B / 2 + S), f.p(D, B)});
    return path;
}

QPainterPath stripedArrow(const QRectF& rect, const QList<double>& adjust)
{
    const SnapShapes::Geometry g{SnapShape::stripedArrow, rect, adjust};
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double S = g.shaft();
    // The striped tail is measured in q: a bar to 0.15 q, a gap, a bar from 0.35 q to 0.65 q, a
    // gap, then the body from 0.85 q. A 200 × 100 rectangle has q = min(50, 40) = 40, so the bars
    // cover 0 to 6 and 14 to 26 and the body starts at 34.
    const double q = std::min(0.5 * H, 0.2 * W);
    // The head may reach back to the start of the body at 0.85 q but not into the stripes.
    const double h = std::min(W - 0.85 * q, g.head());
    const double top = H / 2 - S;
    const double bottom = H / 2 + S;
    QPainterPath path;
    // Each bar becomes a closed subpath of its own, so the gaps stay empty while the whole arrow
    // is still one path.
    const auto bar = [&](double from, double to) {
        addPolygon(path, {at(from, top), at(to, top), at(to, bottom), at(from, bottom)});
    };
    bar(0, 0.15 * q);
    bar(0.35 * q, 0.65 * q);
    addPolygon(path, {at(0.85 * q, top), at(W - h, top), at(W - h, 0), at(W, H / 2), at(W - h, H),
                      at(W - h, bottom), at(0.85 * q, bottom)});
    return path;
}

QPainterPath pentagon(SnapShape shape, const QRectF& rect, const QList<double>& adjust)
{
    const double D = SnapShapes::Geometry{shape, rect, adjust}.head();
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    // The tip takes up the last D of the width. No frame is used, so the shape points to the right
    // in any rectangle.
    QList<QPointF> points{at(0, 0), at(W - D, 0), at(W, H / 2), at(W - D, H), at(0, H)};
    // The extra point dents the back edge by the same D as the tip, so the back runs parallel to
    // the front.
    if (shape == SnapShape::chevron)
        points.append(at(D, H / 2));
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

// Both four-way shapes share one list of 32 points, eight to a quarter, clockwise from the top
// tip. All lengths come from the rectangle; there is nothing to adjust.
QPainterPath fourWay(SnapShape shape, const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    // The shafts are 2 * a thick; a head is b long and 2 * b wide. In a 100 × 100 rectangle a is 8
    // and b is 18.
    const double a = 0.08 * m;
    const double b = 0.18 * m;
    const bool callout = shape == SnapShape::quadCallout;
    // Half the size of the middle box. For the plain arrow it equals a, so the three points at
    // each inner corner fall together, at (58, 42) in a 100 × 100 rectangle. For the callout the
    // box covers 25 to 75 there, and since a quarter of a side is more than b it never reaches the
    // heads.
    const double bw = callout ? W / 4 : a;
    const double bh = callout ? H / 4 : a;
    const double cx = W / 2;
    const double cy = H / 2;
    QPainterPath path;
    addPolygon(path, {at(cx, 0),
                      at(cx + b, b),
                      at(cx + a, b),
                      at(cx + a, cy - bh),
                      at(cx + bw, cy - bh),
                      at(cx + bw, cy - a),
                      at(W - b, cy - a),
                      at(W - b, cy - b),
                      at(W, cy),
                      at(W - b, cy + b),
                      at(W - b, cy + a),
                      at(cx + bw, cy + a),
                      at(cx + bw, cy + bh),
                      at(cx + a, cy + bh),
                      at(cx + a, H - b),
                      at(cx + b, H - b),
                      at(cx, H),
                      at(cx - b, H - b),
                      at(cx - a, H - b),
                      at(cx - a, cy + bh),
                      at(cx - bw, cy + bh),
                      at(cx - bw, cy + a),
                      at(b, cy + a),
                      at(b, cy + b),
                      at(0, cy),
                      at(b, cy - b),
                      at(b, cy - a),
                      at(cx - bw, cy - a),
                      at(cx - bw, cy - bh),
                      at(cx - a, cy - bh),
                      at(cx - a, b),
                      at(cx - b, b)});
    return path;
}

QPainterPath leftRightUpArrow(const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    const double a = 0.08 * m;
    const double b = 0.18 * m;
    // The middle line of the crossbar lies b above the bottom, so the side heads, b to either side
    // of it, just touch the bottom edge. In a 200 × 100 rectangle b is 18, the line is at 82 and
    // the heads span 64 to 100.
    const double yc = H - b;
    QPainterPath path;
    addPolygon(path, {at(W / 2, 0), at(W / 2 + b, b), at(W / 2 + a, b), at(W / 2 + a, yc - a),
                      at(W - b, yc - a), at(W - b, yc - b), at(W, yc), at(W - b, H),
                      at(W - b, yc + a), at(b, yc + a), at(b, H), at(0, yc), at(b, yc - b),
                      at(b, yc - a), at(W / 2 - a, yc - a), at(W / 2 - a, b), at(W / 2 - b, b)});
    return path;
}

// The tail rises from the bottom left and turns right. Both legs are 0.22 m thick, the level one
// from 0.14 m to 0.36 m, which centres it on the tip at 0.25 m.
QPainterPath bentArrow(const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    // The cap of 0.35 W leaves at least 0.65 W before the head, more than the 0.22 m of the
    // upright leg, so the head can't run into the bend. A 100 × 100 rectangle gives min(40, 35) =
    // 35.
    const double k = std::min(0.4 * m, 0.35 * W);
    QPainterPath path;
    addPolygon(path,
               {at(0, H), at(0, 0.14 * m), at(W - k, 0.14 * m), at(W - k, 0), at(W, 0.25 * m),
                at(W - k, 0.5 * m), at(W - k, 0.36 * m), at(0.22 * m, 0.36 * m), at(0.22 * m, H)});
    return path;
}

// An elbow with a head at each end, one pointing up at the right and one pointing left at the
// bottom. All sizes are shares of the shorter side, so both heads match and a longer rectangle
// only stretches the legs.
QPainterPath leftUpArrow(const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    QPainterPath path;
    addPolygon(path, {at(W - 0.22 * m, 0), at(W, 0.3 * m), at(W - 0.11 * m, 0.3 * m),
                      at(W - 0.11 * m, H - 0.11 * m), at(0.3 * m, H - 0.11 * m), at(0.3 * m, H),
                      at(0, H - 0.22 * m), at(0.3 * m, H - 0.44 * m), at(0.3 * m, H - 0.33 * m),
                      at(W - 0.33 * m, H - 0.33 * m), at(W - 0.33 * m, 0.3 * m),
                      at(W - 0.44 * m, 0.3 * m)});
    return path;
}

QPainterPath bentUpArrow(const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    // The head points up here, so its length is capped by the height. That keeps it clear of the
    // level leg, whose top is at H - 0.22 m.
    const double k = std::min(0.4 * m, 0.35 * H);
    QPainterPath path;
    addPolygon(path, {at(0, H - 0.22 * m), at(W - 0.36 * m, H - 0.22 * m), at(W - 0.36 * m, k),
                      at(W - 0.5 * m, k), at(W - 0.25 * m, 0), at(W, k), at(W - 0.14 * m, k),
                      at(W - 0.14 * m, H), at(0, H)});
    return path;
}

// One band, s thick, goes up on the left, over a half ellipse and down to a head on the right. In
// a 100 × 100 rectangle t = 20, s = 18 and k = 28; the middle line runs from x = 9 to x = 80, both
// radii are 35.5, and the head spans x = 60 to 100 and y = 72 to 100.
QPainterPath uTurnArrow(const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    const double t = 0.2 * m;
    const double s = 0.9 * t;
    const double k = std::min(1.4 * t, 0.3 * H);
    const double xr = W - t;
    const double xl = s / 2;
    const double xc = (xl + xr) / 2;
    const double Rx = (xr - xl) / 2;
    // A low rectangle flattens the arch, so that it ends above the head; otherwise it is a half
    // circle.
    const double Ry = std::min(H - s - k, Rx);
    // Puts the top of the outer edge, yc - (Ry + s / 2), exactly at 0.
    const double yc = s / 2 + Ry;
    QList<QPointF> points{at(0, H), at(0, yc)};
    // The outer edge, from left to right in 24 steps. As y grows downwards, the angles from π to
    // 2π pass over the top.
    for (int j = 0; j <= 24; ++j) {
        const double phi = M_PI + j * M_PI / 24;
        points.append(at(xc + (Rx + s / 2) * std::cos(phi), yc + (Ry + s / 2) * std::sin(phi)));
    }
    points += {at(xr + s / 2, H - k), at(W, H - k), at(xr, H), at(W - 2 * t, H - k),
               at(xr - s / 2, H - k)};
    // The inner edge is walked backwards, from right to left. In the same direction as the outer
    // edge, the outline would cross itself.
    for (int j = 0; j <= 24; ++j) {
        const double phi = 2 * M_PI - j * M_PI / 24;
        points.append(at(xc + (Rx - s / 2) * std::cos(phi), yc + (Ry - s / 2) * std::sin(phi)));
    }
    points.append(at(s, H));
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

// A half-ellipse band that bulges towards the frame's start and ends in a head pointing along the
// frame. It is built once in frame coordinates, and the direction turns it for the four shapes.
QPainterPath curvedArrow(SnapShape shape, const QRectF& rect)
{
    Direction direction = Direction::right;
    if (shape == SnapShape::curvedLeftArrow)
        direction = Direction::left;
    else if (shape == SnapShape::curvedUpArrow)
        direction = Direction::up;
    else if (shape == SnapShape::curvedDownArrow)
        direction = Direction::down;
    const SnapShapes::Frame f{rect, direction};
    const double L = f.length();
    const double B = f.breadth();
    const double m = std::min(rect.width(), rect.height());
    // t is half the head's width, e half the band's thickness and r the head's length.
    const double t = 0.18 * m;
    const double e = 0.45 * t;
    const double r = std::min(1.4 * t, 0.3 * L);
    // The radii and the centre make the shape fill its frame: the outer edge touches 0 along and 0
    // across, the tip touches L and the head's outer corner touches B. For 100 × 100, t = 18, e =
    // 8.1 and r = 25.2, so Rx = 66.7, Ry = 36.95 and the band's middle ends at 82 across, with the
    // head from 64 to 100.
    const double Rx = L - r - e;
    const double Ry = (B - t - e) / 2;
    const double uc = L - r;
    const double vc = Ry + e;
    const auto edge = [&](double theta, double offset) {
        return f.p(uc + (Rx + offset) * std::sin(theta), vc + (Ry + offset) * std::cos(theta));
    };
    QList<QPointF> points;
    for (int j = 0; j <= 32; ++j)
        points.append(edge(M_PI + j * M_PI / 32, e));
    // The angle where the band ends and the head is attached. T is the direction of travel there
    // and N the outward normal of the ellipse.
    const double theta = 2 * M_PI;
    // Q, T and N stay in frame coordinates, and frameAt converts the finished sums. edge() already
    // converts its own points, so those must not pass through frameAt.
    const QPointF Q(uc, vc + Ry);
    const QPointF T = normalised({Rx * std::cos(theta), -Ry * std::sin(theta)});
    // The floor of 1 under the radii avoids a division by zero when the rectangle is tiny.
    const QPointF N =
        normalised({std::sin(theta) / std::max(1.0, Rx), std::cos(theta) / std::max(1.0, Ry)});
    const auto frameAt = [&](QPointF uv) { return f.p(uv.x(), uv.y()); };
    points += {frameAt(Q + t * N), frameAt(Q + r * T), frameAt(Q - t * N)};
    // Back along the inner edge, from the head to the tail, so that one polygon closes the whole
    // band.
    for (int j = 32; j >= 0; --j)
        points.append(edge(M_PI + j * M_PI / 32, -e));
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

QPainterPath circularArrow(const QRectF& rect)
{
    const double W = rect.width();
    const double H = rect.height();
    const double m = std::min(W, H);
    const double t = 0.14 * m;
    const double e = 0.4 * t;
    const QPointF centre = rect.center();
    // Leaves room for the head, which stands out t from the band's middle line, and 0.8 t more. A
    // 100 × 100 rectangle has t = 14 and a radius of 24.8.
    const double Rx = W / 2 - t - 0.8 * t;
    const double Ry = H / 2 - t - 0.8 * t;
    const auto edge = [&](double phi, double offset) {
        return centre + QPointF((Rx + offset) * std::cos(phi), (Ry + offset) * std::sin(phi));
    };
    // Sweeps 225° clockwise on the screen, from 153° at the lower left, over the top, to 378°,
    // which is 18° below the right-hand side.
    const auto angle = [](int j) { return 0.85 * M_PI + j * 1.25 * M_PI / 32; };
    QList<QPointF> points;
    for (int j = 0; j <= 32; ++j)
        points.append(edge(angle(j), e));
    // Must equal angle(32), as 0.85 + 1.25 = 2.1; if the sweep changes without it, the head comes
    // off the band.
    const double phi = 2.1 * M_PI;
    const QPointF Q = edge(phi, 0);
    const QPointF T = normalised({-Rx * std::sin(phi), Ry * std::cos(phi)});
    const QPointF N =
        normalised({std::cos(phi) / std::max(1.0, Rx), std::sin(phi) / std::max(1.0, Ry)});
    points += {Q + t * N, Q + 1.3 * t * T, Q - t * N};
    for (int j = 32; j >= 0; --j)
        points.append(edge(angle(j), -e));
    QPainterPath path;
    addPolygon(path, points);
    return path;
}

QPainterPath oneArmCallout(SnapShape shape, const QRectF& rect)
{
    const SnapShapes::Frame f = SnapShapes::frame(shape, rect);
    const double L = f.length();
    const double B = f.breadth();
    // The box takes 0.62 of the length and the arm the other 0.38. The head may use at most 0.6 of
    // the arm, so some shaft stays visible: for L = B = 100, k = min(35, 22.8) = 22.8 and the
    // shaft runs from 62 to 77.2.
    const double k = std::min(0.35 * B, 0.6 * 0.38 * L);
    QPainterPath path;
    addPolygon(path, {f.p(0, 0), f.p(0.62 * L, 0), f.p(0.62 * L, 0.37 * B), f.p(L - k, 0.37 * B),
                      f.p(L - k, 0.23 * B), f.p(L, 0.5 * B), f.p(L - k, 0.77 * B),
                      f.p(L - k, 0.63 * B), f.p(0.62 * L, 0.63 * B), f.p(0.62 * L, B), f.p(0, B)});
    return path;
}

QPainterPath leftRightCallout(const QRectF& rect)
{
    const Offset at{rect};
    const double W = rect.width();
    const double H = rect.height();
    // Each arm is 0.28 W long, and its head takes at most 0.6 of that. For 200 × 100, k = min(35,
    // 33.6) = 33.6 and the box starts at 56.
    const double k = std::min(0.35 * H, 0.6 * 0.28 * W);
    QPainterPath path;
    addPolygon(path, {at(0, 0.5 * H), at(k, 0.23 * H), at(k, 0.37 * H), at(0.28 * W, 0.37 * H),
                      at(0.28 * W, 0), at(0.72 * W, 0), at(0.72 * W, 0.37 * H), at(W - k, 0.37 * H),
                      at(W - k, 0.23 * H), at(W, 0.5 * H), at(W - k, 0.77 * H), at(W - k, 0.63 * H),
                      at(0.72 * W, 0.63 * H), at(0.72 * W, H), at(0.28 * W, H),
                      at(0.28 * W, 0.63 * H), at(k, 0.63 * H), at(k, 0.77 * H)});
    return path;
}

} // namespace

// Adds one closed subpath after whatever the path already holds, so a shape can be put together
// from several calls. An empty list leaves the path as it was, since first() needs an element.
void addPolygon(QPainterPath& path, const QList<QPointF>& points)
{
    if (points.isEmpty())
        return;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
}

// Picks the builder for a shape. The adjustments reach the single, double and striped arrows, the
// pentagon and the chevron; the other builders work from the rectangle alone.
QPainterPath blockArrow(SnapShape shape, const QRectF& rect, const QList<double>& adjust)
{
    switch (shape) {
    case SnapShape::rightArrow:
    case SnapShape::leftArrow:
    case SnapShape::upArrow:
    case SnapShape::downArrow:
    case SnapShape::notchedArrow:
        return singleArrow(shape, rect, adjust);
    case SnapShape::leftRightArrow:
    case SnapShape::upDownArrow:
        return doubleArrow(shape, rect, adjust);
    case SnapShape::stripedArrow:
        return stripedArrow(rect, adjust);
    case SnapShape::pentagon:
    case SnapShape::chevron:
        return pentagon(shape, rect, adjust);
    case SnapShape::quadArrow:
    case SnapShape::quadCallout:
        return fourWay(shape, rect);
    case SnapShape::leftRightUpArrow:
        return leftRightUpArrow(rect);
    case SnapShape::bentArrow:
        return bentArrow(rect);
    case SnapShape::leftUpArrow:
        return leftUpArrow(rect);
    case SnapShape::bentUpArrow:
        return bentUpArrow(rect);
    case SnapShape::uTurnArrow:
        return uTurnArrow(rect);
    case SnapShape::curvedRightArrow:
    case SnapShape::curvedLeftArrow:
    case SnapShape::curvedUpArrow:
    case SnapShape::curvedDownArrow:
        return curvedArrow(shape, rect);
    case SnapShape::circularArrow:
        return circularArrow(rect);
    case SnapShape::rightCallout:
    case SnapShape::downCallout:
    case SnapShape::leftCallout:
    case SnapShape::upCallout:
        return oneArmCallout(shape, rect);
    case SnapShape::leftRightCallout:
        return leftRightCallout(rect);
    // A shape with no branch above still gets a visible outline, its bounding rectangle.
    default: {
        QPainterPath path;
        path.addRect(rect);
        return path;
    }
    }
}

} // namespace ShapeOutlines
