/*
 * Turns a shape kind, its points or box and a short list of adjustment numbers into paths, drag
 * handles and names. Lines and freehand shapes follow their points; other shapes fill a normalized
 * box. Frame maps the box to distances along and across an arrow, so one formula serves four
 * directions, and Geometry supplies measures from the adjustments or from defaults. Placing
 * handles and reading back a drag are inverse steps, so a change to a fraction or default must
 * suit both. Many tests compare enum values as ranges, so the declaration order of the shapes
 * matters.
 */
#include "markup/snap_shape.h"

#include "markup/shape_outlines.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace SnapShapes {

namespace {

// Display names in declaration order.
constexpr std::array<const char*, count> shapeTitles{
    QT_TRANSLATE_NOOP("SnapShape", "Line"),
    QT_TRANSLATE_NOOP("SnapShape", "Arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Double arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Elbow connector"),
    QT_TRANSLATE_NOOP("SnapShape", "Elbow arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Elbow double arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved connector"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved double arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curve"),
    QT_TRANSLATE_NOOP("SnapShape", "Freeform shape"),
    QT_TRANSLATE_NOOP("SnapShape", "Scribble"),
    QT_TRANSLATE_NOOP("SnapShape", "Arc"),
    QT_TRANSLATE_NOOP("SnapShape", "Double bracket"),
    QT_TRANSLATE_NOOP("SnapShape", "Double brace"),
    QT_TRANSLATE_NOOP("SnapShape", "Left bracket"),
    QT_TRANSLATE_NOOP("SnapShape", "Right bracket"),
    QT_TRANSLATE_NOOP("SnapShape", "Left brace"),
    QT_TRANSLATE_NOOP("SnapShape", "Right brace"),
    QT_TRANSLATE_NOOP("SnapShape", "Right arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Left arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Up arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Down arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Left-right arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Up-down arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Four-way arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Left-right-up arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Bent arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "U-turn arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Left-up arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Bent-up arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved right arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved left arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved up arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Curved down arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Striped arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Notched arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Pentagon arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Chevron"),
    QT_TRANSLATE_NOOP("SnapShape", "Right arrow callout"),
    QT_TRANSLATE_NOOP("SnapShape", "Down arrow callout"),
    QT_TRANSLATE_NOOP("SnapShape", "Left arrow callout"),
    QT_TRANSLATE_NOOP("SnapShape", "Up arrow callout"),
    QT_TRANSLATE_NOOP("SnapShape", "Left-right arrow callout"),
    QT_TRANSLATE_NOOP("SnapShape", "Four-way arrow callout"),
    QT_TRANSLATE_NOOP("SnapShape", "Circular arrow"),
    QT_TRANSLATE_NOOP("SnapShape", "Speech bubble"),
    QT_TRANSLATE_NOOP("SnapShape", "Oval speech bubble"),
    QT_TRANSLATE_NOOP("SnapShape", "Rounded box"),
    QT_TRANSLATE_NOOP("SnapShape", "Triangle"),
    QT_TRANSLATE_NOOP("SnapShape", "Star"),
    QT_TRANSLATE_NOOP("SnapShape", "Tick"),
    QT_TRANSLATE_NOOP("SnapShape", "Cross"),
    QT_TRANSLATE_NOOP("SnapShape", "Marker arrow"),
};

// Indexed by the section's numeric value, so the order must follow that enum.
constexpr std::array<const char*, 3> sectionTitles{
    QT_TRANSLATE_NOOP("SnapShape", "Lines"),
    QT_TRANSLATE_NOOP("SnapShape", "Arrows"),
    QT_TRANSLATE_NOOP("SnapShape", "Callouts and marks"),
};

bool finitePoint(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// NaN or infinity would pass through normalizing and spread into path coordinates, so callers test
// the rectangle first.
bool finiteRect(const QRectF& rect)
{
    return finitePoint(rect.topLeft()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

QPointF unit(QPointF vector)
{
    const double length = std::hypot(vector.x(), vector.y());
    // A zero vector has no direction; it yields the positive x axis instead of a division by zero.
    return length > 0 ? vector / length : QPointF(1, 0);
}

bool isTwoHandleArrow(SnapShape shape)
{
    // The first range runs from the right arrow through the up-down arrow. These shapes store two
    // adjustments, the shaft fraction and then the head fraction.
    return (shape >= SnapShape::rightArrow && shape <= SnapShape::upDownArrow) ||
           shape == SnapShape::stripedArrow || shape == SnapShape::notchedArrow;
}

// The striped arrow's stripe measure.
double stripeUnit(const QRectF& rect)
{
    // Both limits matter: a 100 by 40 box gives min(20, 20) = 20, while a 50 by 40 box is held to
    // 10 by its width.
    return std::min(0.5 * rect.height(), 0.2 * rect.width());
}

// Sine and cosine of 36 degrees, half the 72 degree step between a five-pointed star's tips; they
// place the star's handle on the inner corner next to the top tip.
constexpr double sin36 = 0.5877852522924731;
constexpr double cos36 = 0.8090169943749475;

} // namespace

const std::vector<SnapShape>& all()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<SnapShape> shapes = allCases<SnapShape>();
    return shapes;
}

std::optional<SnapShape> fromName(const QString& name)
{
    return fromRawValue<SnapShape>(name);
}

QString name(SnapShape shape)
{
    return rawValue(shape);
}

QString title(SnapShape shape)
{
    // The enum value is the index into the titles. A shape added to the enum without a title in
    // the same position shifts the later names or leaves a null entry at the end.
    return QCoreApplication::translate("SnapShape", shapeTitles[size_t(shape)]);
}

ShapeSection section(SnapShape shape)
{
    // The sections are consecutive runs of the enum, tested from the lowest bound up, so a new
    // shape's place in the declaration decides its section.
    if (shape <= SnapShape::rightBrace)
        return ShapeSection::lines;
    if (shape <= SnapShape::circularArrow)
        return ShapeSection::arrows;
    return ShapeSection::marks;
}

QString sectionTitle(ShapeSection section)
{
    return QCoreApplication::translate("SnapShape", sectionTitles[size_t(section)]);
}

std::vector<SnapShape> shapes(ShapeSection wanted)
{
    std::vector<SnapShape> result;
    for (SnapShape shape : all()) {
        if (section(shape) == wanted)
            result.push_back(shape);
    }
    return result;
}

bool isLine(SnapShape shape)
{
    // The marker arrow is declared among the marks but is drawn between two points, hence the
    // separate test.
    return (shape >= SnapShape::line && shape <= SnapShape::curve) ||
           shape == SnapShape::markerArrow;
}

bool isFreehand(SnapShape shape)
{
    return shape == SnapShape::freeform || shape == SnapShape::scribble;
}

bool isClosed(SnapShape shape)
{
    switch (shape) {
    case SnapShape::freeform:
    case SnapShape::speechBubble:
    case SnapShape::ovalBubble:
    case SnapShape::roundedBox:
    case SnapShape::triangle:
    case SnapShape::star:
        return true;
    default:
        // Block arrows and arrow callouts count as closed. Brackets, braces, the tick, the cross
        // and the lines end up false here.
        return section(shape) == ShapeSection::arrows;
    }
}

// Frame

double Frame::length() const
{
    // Length is measured along the direction of pointing, so it is the height for up and down.
    return direction == Direction::up || direction == Direction::down ? rect.height()
                                                                      : rect.width();
}

double Frame::breadth() const
{
    return direction == Direction::up || direction == Direction::down ? rect.width()
                                                                      : rect.height();
}

// Maps u, the distance from the tail end, and v, the distance across, to box coordinates. For a
// box at (0, 0) of 100 by 40 pointing left, p(30, 10) is (70, 10). v runs from the top or the
// left, whichever way the arrow points, so left and up are mirrored rather than rotated.
QPointF Frame::p(double u, double v) const
{
    switch (direction) {
    case Direction::right:
        return {rect.left() + u, rect.top() + v};
    case Direction::left:
        return {rect.right() - u, rect.top() + v};
    case Direction::up:
        return {rect.left() + v, rect.bottom() - u};
    case Direction::down:
        return {rect.left() + v, rect.top() + u};
    }
    return {};
}

// The exact inverse of p for the same frame: in the left-pointing example, (70, 10) gives back
// (30, 10). A change to one needs the matching change in the other.
QPointF Frame::uv(QPointF point) const
{
    switch (direction) {
    case Direction::right:
        return {point.x() - rect.left(), point.y() - rect.top()};
    case Direction::left:
        return {rect.right() - point.x(), point.y() - rect.top()};
    case Direction::up:
        return {rect.bottom() - point.y(), point.x() - rect.left()};
    case Direction::down:
        return {point.y() - rect.top(), point.x() - rect.left()};
    }
    return {};
}

// The shapes given up or down here must be the same ones runsVertically lists, because the handle
// code combines lengths from Frame with shaft and head sizes from Geometry.
Frame frame(SnapShape shape, const QRectF& rect)
{
    using D = Frame::Direction;
    switch (shape) {
    case SnapShape::downArrow:
    case SnapShape::upDownArrow:
    case SnapShape::downCallout:
        return {rect, D::down};
    case SnapShape::leftArrow:
    case SnapShape::leftCallout:
        return {rect, D::left};
    case SnapShape::upArrow:
    case SnapShape::upCallout:
        return {rect, D::up};
    default:
        // Shapes without a direction of their own also get the right-pointing frame, where u and v
        // are plain offsets from the top left corner.
        return {rect, D::right};
    }
}

// Geometry

double Geometry::value(int index, double fallback) const
{
    // A short list or a non-finite entry falls back for that one measure, so an empty list means
    // every default.
    if (index >= adjust.size() || !std::isfinite(adjust[index]))
        return fallback;
    return adjust[index];
}

namespace {

// Arrows and callouts that point up or down run along the box's height.
bool runsVertically(SnapShape shape)
{
    switch (shape) {
    case SnapShape::upArrow:
    case SnapShape::downArrow:
    case SnapShape::upDownArrow:
    case SnapShape::downCallout:
    case SnapShape::upCallout:
        return true;
    default:
        return false;
    }
}

} // namespace

double Geometry::length() const
{
    return runsVertically(shape) ? rect.height() : rect.width();
}

double Geometry::breadth() const
{
    return runsVertically(shape) ? rect.width() : rect.height();
}

double Geometry::shaft() const
{
    // Half the shaft's thickness, measured from the centre line. With breadth 40 and the default
    // 0.5 it is 10, which makes a shaft 20 thick.
    return breadth() * 0.5 * value(0, 0.5);
}

double Geometry::head() const
{
    const double L = length();
    const double B = breadth();
    // A stored head is a fraction of the length and grows with it. The defaults below depend on
    // the breadth too, so that a long thin arrow does not get a stretched head: length 100 and
    // breadth 40 give min(24, 50) = 24 for a plain arrow.
    if (adjust.size() >= 2 && std::isfinite(adjust[1]))
        return L * adjust[1];
    switch (shape) {
    case SnapShape::leftRightArrow:
    case SnapShape::upDownArrow:
        // Two heads share the length, so 0.35 for each leaves at least 0.3 of it for the shaft.
        return std::min(0.6 * B, 0.35 * L);
    case SnapShape::pentagon:
    case SnapShape::chevron:
        return std::min(0.5 * B, 0.4 * L);
    case SnapShape::stripedArrow:
        // The length is reduced by the part the stripes take before it is halved.
        return std::min(0.6 * B, (L - 0.85 * stripeUnit(rect)) / 2);
    default:
        return std::min(0.6 * B, 0.5 * L);
    }
}

QPointF Geometry::tip() const
{
    // Fractions of the box from its top left corner; the default y of 1 puts the tip on the bottom
    // edge. Values outside 0 to 1 put it outside the box.
    const double x = value(0, shape == SnapShape::ovalBubble ? 0.15 : 0.18);
    const double y = value(1, 1.0);
    return {rect.left() + rect.width() * x, rect.top() + rect.height() * y};
}

// Course

QPointF Course::startDirection() const
{
    // Points out of the line at its start, away from the next distinct point. Points equal to the
    // start are skipped: an elbow from (10, 0) to (10, 50) has its first corner on the start, so
    // the second corner decides and the result is (0, -1).
    QList<QPointF> after = corners;
    after += controls;
    after.append(end);
    for (QPointF point : after) {
        if (point != start)
            return unit(start - point);
    }
    return {1, 0};
}

QPointF Course::endDirection() const
{
    QList<QPointF> before{start};
    before += corners;
    before += controls;
    // Walks back from the end, so the last control or corner that differs from it sets the
    // direction, which is the tangent there for a curve.
    for (auto it = before.crbegin(); it != before.crend(); ++it) {
        if (*it != end)
            return unit(end - *it);
    }
    return {1, 0};
}

QPainterPath Course::path(double trimStart, double trimEnd) const
{
    // Both directions point outwards, so subtracting moves each end inwards. A line from (0, 0) to
    // (100, 0) trimmed by 10 at both ends runs from (10, 0) to (90, 0). Corners and controls stay
    // where they are.
    QPainterPath path(start - startDirection() * trimStart);
    for (QPointF corner : corners)
        path.lineTo(corner);
    const QPointF last = end - endDirection() * trimEnd;
    if (controls.size() == 1)
        path.quadTo(controls[0], last);
    else if (controls.size() >= 2)
        path.cubicTo(controls[0], controls[1], last);
    else
        path.lineTo(last);
    return path;
}

Course course(SnapShape shape, QPointF from, QPointF to)
{
    Course result{from, to, {}, {}};
    const double mx = (from.x() + to.x()) / 2;
    switch (shape) {
    case SnapShape::elbow:
    case SnapShape::elbowArrow:
    case SnapShape::elbowDoubleArrow:
        // Both corners sit at the middle x, giving a horizontal, vertical, horizontal run. From
        // (0, 0) to (100, 40) they are (50, 0) and (50, 40).
        result.corners = {QPointF(mx, from.y()), QPointF(mx, to.y())};
        break;
    case SnapShape::curved:
    case SnapShape::curvedArrow:
    case SnapShape::curvedDoubleArrow:
        // The elbow's corners serve as cubic controls, so the curve leaves and arrives
        // horizontally.
        result.controls = {QPointF(mx, from.y()), QPointF(mx, to.y())};
        break;
    case SnapShape::curve: {
        const double d = std::hypot(to.x() - from.x(), to.y() - from.y());
        const double theta = std::atan2(to.y() - from.y(), to.x() - from.x());
        // The control lies 0.8 of the distance from the midpoint, at right angles to the line.
        // From (0, 0) to (100, 0) it is (50, -80), and the curve itself reaches half of that, y =
        // -40. Swapping the ends bends it the other way.
        result.controls = {QPointF(mx + std::sin(theta) * d * 0.8,
                                   (from.y() + to.y()) / 2 - std::cos(theta) * d * 0.8)};
        break;
    }
    default:
        break;
    }
    return result;
}

// Outlines

QPainterPath outline(SnapShape shape, const QList<QPointF>& points, const QRectF& rect,
                     const QList<double>& adjust)
{
    // One bad point empties the outline, even for a shape drawn from its box alone. An empty list
    // passes.
    if (!std::all_of(points.cbegin(), points.cend(), finitePoint))
        return {};
    if (isFreehand(shape)) {
        QPainterPath path;
        if (points.isEmpty())
            return path;
        path.moveTo(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        if (shape == SnapShape::freeform)
            path.closeSubpath();
        return path;
    }
    // Only the first and last points count; any between them are ignored.
    if (isLine(shape) && !points.isEmpty())
        return course(shape, points.first(), points.last()).path();
    if (!finiteRect(rect))
        return {};
    // A box dragged up or to the left has negative sizes. The handle functions normalize in the
    // same way, which keeps handles on the outline.
    const QRectF box = rect.normalized();
    if (shape >= SnapShape::arc && shape <= SnapShape::rightBrace)
        return ShapeOutlines::mark(shape, box, adjust);
    if (section(shape) == ShapeSection::arrows)
        return ShapeOutlines::blockArrow(shape, box, adjust);
    if (shape >= SnapShape::speechBubble && shape <= SnapShape::cross)
        return ShapeOutlines::mark(shape, box, adjust);
    // What arrives here is a line shape without points, which gets its box as the outline.
    QPainterPath path;
    path.addRect(box);
    return path;
}

// Adjustment handles

QList<QPointF> adjustHandles(SnapShape shape, const QRectF& rect, const QList<double>& adjust)
{
    if (!finiteRect(rect))
        return {};
    const QRectF box = rect.normalized();
    const Geometry g{shape, box, adjust};
    const Frame f = frame(shape, box);
    const double L = f.length();
    const double B = f.breadth();
    switch (shape) {
    case SnapShape::rightArrow:
    case SnapShape::leftArrow:
    case SnapShape::upArrow:
    case SnapShape::downArrow:
    case SnapShape::notchedArrow:
        // The first handle is on the shaft's edge at the tail, the second at the base of the head.
        // A right arrow in a 100 by 40 box with defaults has them at (0, 10) and (76, 0). The cap
        // keeps a head fraction above 1 from placing the handle behind the tail.
        return {f.p(0, B / 2 - g.shaft()), f.p(L - std::min(L, g.head()), 0)};
    case SnapShape::leftRightArrow:
    case SnapShape::upDownArrow:
        return {f.p(L / 2, B / 2 - g.shaft()), f.p(L - g.head(), 0)};
    case SnapShape::stripedArrow:
        return {f.p(0.85 * stripeUnit(box), B / 2 - g.shaft()), f.p(L - g.head(), 0)};
    case SnapShape::pentagon:
    case SnapShape::chevron:
        return {f.p(L - g.head(), 0)};
    case SnapShape::speechBubble:
    case SnapShape::ovalBubble:
        return {g.tip()};
    case SnapShape::roundedBox:
        // The value is a fraction of half the shorter side: 0.36 in a 100 by 40 box puts the
        // handle 7.2 from the left.
        return {QPointF(box.left() + std::min(box.width(), box.height()) / 2 * g.value(0, 0.36),
                        box.top())};
    case SnapShape::triangle:
        return {QPointF(box.left() + box.width() * g.value(0, 0.5), box.top())};
    case SnapShape::star: {
        const double r = g.value(0, 0.4);
        // The star's centre is 0.05 of the height below the box's centre, and r scales half the
        // width and half the height separately.
        return {QPointF(box.center().x() + box.width() / 2 * r * sin36,
                        box.center().y() + 0.05 * box.height() - box.height() / 2 * r * cos36)};
    }
    default:
        return {};
    }
}

// Returns the whole new list for a drag of one handle, not only the changed number. Bad input, or
// a shape without handles, gives the old list back.
QList<double> adjusting(SnapShape shape, int index, QPointF point, const QRectF& rect,
                        const QList<double>& adjust)
{
    if (!finitePoint(point) || !finiteRect(rect))
        return adjust;
    const QRectF box = rect.normalized();
    const Geometry g{shape, box, adjust};
    const Frame f = frame(shape, box);
    const QPointF uv = f.uv(point);
    // The lower bounds keep the divisions below finite for a flat or empty box.
    const double Lm = std::max(1.0, f.length());
    const double Bh = std::max(1.0, f.breadth()) / 2;
    if (isTwoHandleArrow(shape)) {
        // Inverts the shaft handle: at breadth 40, a drag to v = 5 gives (20 - 5) / 20 = 0.75. The
        // head is stored as well, so a default head becomes a fixed fraction of the length from
        // then on.
        if (index == 0)
            return {std::clamp((Bh - uv.y()) / Bh, 0.05, 1.0), g.head() / Lm};
        const bool twoHeads = shape == SnapShape::leftRightArrow || shape == SnapShape::upDownArrow;
        // Each of two heads may take at most half the length, otherwise they would overlap.
        return {g.shaft() / Bh, std::clamp((Lm - uv.x()) / Lm, 0.0, twoHeads ? 0.5 : 1.0)};
    }
    switch (shape) {
    case SnapShape::pentagon:
    case SnapShape::chevron:
        // The head is read from index 1, so the leading 0 only fills the first place.
        return {0, std::clamp((Lm - uv.x()) / Lm, 0.0, 1.0)};
    case SnapShape::speechBubble:
    case SnapShape::ovalBubble:
        // Left unclamped so that the tip can be dragged outside the box: (50, 130) in a 200 by 100
        // box at the origin gives 0.25 and 1.3.
        return {(point.x() - box.left()) / std::max(1.0, box.width()),
                (point.y() - box.top()) / std::max(1.0, box.height())};
    case SnapShape::roundedBox: {
        const double half = std::min(box.width(), box.height()) / 2;
        if (half <= 1)
            return adjust;
        return {std::clamp((point.x() - box.left()) / half, 0.0, 1.0)};
    }
    case SnapShape::triangle:
        if (box.width() <= 1)
            return adjust;
        return {std::clamp((point.x() - box.left()) / box.width(), 0.0, 1.0)};
    case SnapShape::star: {
        const double dx = (point.x() - box.center().x()) / std::max(1.0, box.width() / 2);
        const double dy =
            (point.y() - box.center().y() - 0.05 * box.height()) / std::max(1.0, box.height() / 2);
        // Dividing by the half sizes undoes the handle's scaling, so the distance from the star's
        // centre is r whatever the angle of the drag. The limits keep the inner corners off the
        // centre and inside the tips.
        return {std::clamp(std::hypot(dx, dy), 0.1, 0.95)};
    }
    default:
        return adjust;
    }
}

// Icons

QList<QPointF> iconPoints(SnapShape shape)
{
    switch (shape) {
    case SnapShape::curve:
        // Level ends near the bottom leave room for the bend, which rises to about y = 50.
        return {{8, 80}, {82, 80}};
    case SnapShape::freeform:
        return {{10, 20}, {55, 10}, {80, 40}, {70, 80}, {30, 75}, {15, 50}};
    case SnapShape::scribble: {
        QList<QPointF> points;
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            // One and three quarter waves over 41 points, with the height shrinking from 28 to
            // 19.6 towards the right.
            points.append({8 + 74 * t, 45 + 28 * (1 - 0.3 * t) * std::sin(3.5 * M_PI * t)});
        }
        return points;
    }
    case SnapShape::leftBracket:
    case SnapShape::rightBracket:
    case SnapShape::leftBrace:
    case SnapShape::rightBrace:
        return {{32, 8}, {58, 82}};
    case SnapShape::rightArrow:
    case SnapShape::leftArrow:
    case SnapShape::leftRightArrow:
    case SnapShape::curvedUpArrow:
    case SnapShape::curvedDownArrow:
    case SnapShape::stripedArrow:
    case SnapShape::notchedArrow:
    case SnapShape::pentagon:
    case SnapShape::chevron:
    case SnapShape::rightCallout:
    case SnapShape::leftCallout:
    case SnapShape::leftRightCallout:
        return {{6, 20}, {84, 70}};
    case SnapShape::upArrow:
    case SnapShape::downArrow:
    case SnapShape::upDownArrow:
    case SnapShape::uTurnArrow:
    case SnapShape::curvedRightArrow:
    case SnapShape::curvedLeftArrow:
    case SnapShape::downCallout:
    case SnapShape::upCallout:
        return {{20, 6}, {70, 84}};
    case SnapShape::check:
    case SnapShape::cross:
        return {{16, 16}, {74, 74}};
    default:
        // The two-point boxes here are centred on (45, 45); the cases above only make them wide,
        // tall, narrow or smaller to suit the shape.
        return {{8, 8}, {82, 82}};
    }
}

} // namespace SnapShapes
