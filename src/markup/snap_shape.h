#pragma once

#include "settings/enum_names.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The library of shapes the shapes tool draws: lines and connectors, brackets, block arrows,
// arrow callouts, speech bubbles and marks. A shape annotation carries one of these with the
// points the user dragged and a short list of adjustment values.
//
// Geometry is in picture pixels, y growing downward ("top" is the smaller y). The stored name
// of a shape is its case name and never changes.
enum class SnapShape {
    // lines
    line,
    arrow,
    doubleArrow,
    elbow,
    elbowArrow,
    elbowDoubleArrow,
    curved,
    curvedArrow,
    curvedDoubleArrow,
    curve,
    freeform,
    scribble,
    arc,
    doubleBracket,
    doubleBrace,
    leftBracket,
    rightBracket,
    leftBrace,
    rightBrace,
    // arrows
    rightArrow,
    leftArrow,
    upArrow,
    downArrow,
    leftRightArrow,
    upDownArrow,
    quadArrow,
    leftRightUpArrow,
    bentArrow,
    uTurnArrow,
    leftUpArrow,
    bentUpArrow,
    curvedRightArrow,
    curvedLeftArrow,
    curvedUpArrow,
    curvedDownArrow,
    stripedArrow,
    notchedArrow,
    pentagon,
    chevron,
    rightCallout,
    downCallout,
    leftCallout,
    upCallout,
    leftRightCallout,
    quadCallout,
    circularArrow,
    // marks
    speechBubble,
    ovalBubble,
    roundedBox,
    triangle,
    star,
    check,
    cross,
    markerArrow,
};

template <> struct EnumNames<SnapShape> {
    static constexpr std::array table{
        std::pair{SnapShape::line, "line"},
        std::pair{SnapShape::arrow, "arrow"},
        std::pair{SnapShape::doubleArrow, "doubleArrow"},
        std::pair{SnapShape::elbow, "elbow"},
        std::pair{SnapShape::elbowArrow, "elbowArrow"},
        std::pair{SnapShape::elbowDoubleArrow, "elbowDoubleArrow"},
        std::pair{SnapShape::curved, "curved"},
        std::pair{SnapShape::curvedArrow, "curvedArrow"},
        std::pair{SnapShape::curvedDoubleArrow, "curvedDoubleArrow"},
        std::pair{SnapShape::curve, "curve"},
        std::pair{SnapShape::freeform, "freeform"},
        std::pair{SnapShape::scribble, "scribble"},
        std::pair{SnapShape::arc, "arc"},
        std::pair{SnapShape::doubleBracket, "doubleBracket"},
        std::pair{SnapShape::doubleBrace, "doubleBrace"},
        std::pair{SnapShape::leftBracket, "leftBracket"},
        std::pair{SnapShape::rightBracket, "rightBracket"},
        std::pair{SnapShape::leftBrace, "leftBrace"},
        std::pair{SnapShape::rightBrace, "rightBrace"},
        std::pair{SnapShape::rightArrow, "rightArrow"},
        std::pair{SnapShape::leftArrow, "leftArrow"},
        std::pair{SnapShape::upArrow, "upArrow"},
        std::pair{SnapShape::downArrow, "downArrow"},
        std::pair{SnapShape::leftRightArrow, "leftRightArrow"},
        std::pair{SnapShape::upDownArrow, "upDownArrow"},
        std::pair{SnapShape::quadArrow, "quadArrow"},
        std::pair{SnapShape::leftRightUpArrow, "leftRightUpArrow"},
        std::pair{SnapShape::bentArrow, "bentArrow"},
        std::pair{SnapShape::uTurnArrow, "uTurnArrow"},
        std::pair{SnapShape::leftUpArrow, "leftUpArrow"},
        std::pair{SnapShape::bentUpArrow, "bentUpArrow"},
        std::pair{SnapShape::curvedRightArrow, "curvedRightArrow"},
        std::pair{SnapShape::curvedLeftArrow, "curvedLeftArrow"},
        std::pair{SnapShape::curvedUpArrow, "curvedUpArrow"},
        std::pair{SnapShape::curvedDownArrow, "curvedDownArrow"},
        std::pair{SnapShape::stripedArrow, "stripedArrow"},
        std::pair{SnapShape::notchedArrow, "notchedArrow"},
        std::pair{SnapShape::pentagon, "pentagon"},
        std::pair{SnapShape::chevron, "chevron"},
        std::pair{SnapShape::rightCallout, "rightCallout"},
        std::pair{SnapShape::downCallout, "downCallout"},
        std::pair{SnapShape::leftCallout, "leftCallout"},
        std::pair{SnapShape::upCallout, "upCallout"},
        std::pair{SnapShape::leftRightCallout, "leftRightCallout"},
        std::pair{SnapShape::quadCallout, "quadCallout"},
        std::pair{SnapShape::circularArrow, "circularArrow"},
        std::pair{SnapShape::speechBubble, "speechBubble"},
        std::pair{SnapShape::ovalBubble, "ovalBubble"},
        std::pair{SnapShape::roundedBox, "roundedBox"},
        std::pair{SnapShape::triangle, "triangle"},
        std::pair{SnapShape::star, "star"},
        std::pair{SnapShape::check, "check"},
        std::pair{SnapShape::cross, "cross"},
        std::pair{SnapShape::markerArrow, "markerArrow"},
    };
};

enum class ShapeSection { lines, arrows, marks };

template <> struct EnumNames<ShapeSection> {
    static constexpr std::array table{
        std::pair{ShapeSection::lines, "lines"},
        std::pair{ShapeSection::arrows, "arrows"},
        std::pair{ShapeSection::marks, "marks"},
    };
};

namespace SnapShapes {

inline constexpr int count = int(EnumNames<SnapShape>::table.size());

// All shapes in declaration order (the gallery's order).
const std::vector<SnapShape>& all();
// The shape stored under exactly this name (case-sensitive), or nothing.
std::optional<SnapShape> fromName(const QString& name);
QString name(SnapShape shape);

// The shape's display name, translated.
QString title(SnapShape shape);
ShapeSection section(SnapShape shape);
QString sectionTitle(ShapeSection section);
std::vector<SnapShape> shapes(ShapeSection section);

// Drawn as a course from the first to the last point; no adjustment values.
bool isLine(SnapShape shape);
// Keeps every point of the drag and is drawn through all of them.
bool isFreehand(SnapShape shape);
// The outline is closed and may be filled.
bool isClosed(SnapShape shape);

// The arrow-local frame of a rectangle: u runs along the arrow from its tail (0) to its tip
// (length()), v across it from one side (0) to the other (breadth()).
struct Frame {
    enum class Direction { right, left, up, down };

    QRectF rect;
    Direction direction = Direction::right;

    double length() const;
    double breadth() const;
    QPointF p(double u, double v) const;
    // The exact inverse of p: x is u, y is v.
    QPointF uv(QPointF point) const;
};

// The frame a shape's measures and handles refer to.
Frame frame(SnapShape shape, const QRectF& rect);

// The measures of a block shape in a rectangle with its adjustment values.
struct Geometry {
    SnapShape shape;
    QRectF rect;
    QList<double> adjust;

    // The length and breadth its measures use.
    double length() const;
    double breadth() const;
    // Half the shaft's thickness.
    double shaft() const;
    // The head's length.
    double head() const;
    // A bubble's tail tip.
    QPointF tip() const;
    // The adjustment value at index, or the fallback when the list is shorter or the value is
    // not a finite number.
    double value(int index, double fallback) const;
};

// The course of a line-like shape.
struct Course {
    QPointF start;
    QPointF end;
    QList<QPointF> corners;  // passed straight through, in order
    QList<QPointF> controls; // none: straight last leg; one: quadratic; two: cubic

    // Unit vectors pointing out of the course at its ends; (1, 0) when the course has no length.
    QPointF startDirection() const;
    QPointF endDirection() const;
    // The course, shortened by trimStart and trimEnd at its ends.
    QPainterPath path(double trimStart = 0, double trimEnd = 0) const;
};

Course course(SnapShape shape, QPointF from, QPointF to);

// The outline of a shape annotation: its points, the shape's box (the rectangle spanned by its
// first and last point) and its adjustment values. Freehand shapes run through their points,
// line-like ones along their course, the others fill the box. Points or a box that are not
// finite give an empty path.
QPainterPath outline(SnapShape shape, const QList<QPointF>& points, const QRectF& rect,
                     const QList<double>& adjust);

// Where the adjustment handles sit for that box and those values (empty: the defaults), in the
// shape's own order; none for a shape without handles.
QList<QPointF> adjustHandles(SnapShape shape, const QRectF& rect, const QList<double>& adjust);

// The new adjustment values when handle `index` is dragged to `point` (unrotated coordinates),
// held to the shape's valid ranges. Shapes without handles, and points that are not finite,
// keep the values as they are.
QList<double> adjusting(SnapShape shape, int index, QPointF point, const QRectF& rect,
                        const QList<double>& adjust);

// The points that draw the shape's icon in a 90 x 90 box.
QList<QPointF> iconPoints(SnapShape shape);

} // namespace SnapShapes
