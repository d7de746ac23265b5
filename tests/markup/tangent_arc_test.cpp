/*
 * Drives addTangentArc on paths that start with a single point and checks where the path goes.
 * Real corners must be rounded: the path's corner points are compared with touch points worked out
 * by hand, and the middle of the curve must lie one radius from the expected centre. Corners or
 * radii that leave nothing to round must give a plain line to the corner.
 */
#include "markup/path_points.h"
#include "markup/tangent_arc.h"

#include <cmath>
#include <gtest/gtest.h>

using markup_testing::nearPoint;
using markup_testing::pathCorners;
using markup_testing::samePoints;

namespace {

// The point halfway along the path's last cubic.
QPointF lastCurveMiddle(const QPainterPath& path)
{
    // A cubic takes three elements after the point it starts from, so the last four are start, two
    // controls and end. The path must end in a curve and have at least four elements, or the
    // indexes are wrong.
    const int n = path.elementCount();
    const QPointF p0(path.elementAt(n - 4).x, path.elementAt(n - 4).y);
    const QPointF c1(path.elementAt(n - 3).x, path.elementAt(n - 3).y);
    const QPointF c2(path.elementAt(n - 2).x, path.elementAt(n - 2).y);
    const QPointF p1(path.elementAt(n - 1).x, path.elementAt(n - 1).y);
    // The cubic at t = 1/2, where the four points weigh 1, 3, 3 and 1 eighths.
    return (p0 + 3 * c1 + 3 * c2 + p1) / 8;
}

} // namespace

TEST(TangentArc, RoundsACornerTangentToBothLegs)
{
    struct Case {
        const char* name;
        QPointF corner;
        QPointF towards;
        double radius;
        QPointF touchIn;  // where the arc leaves the leg into the corner
        QPointF touchOut; // where it meets the leg out of it
        QPointF centre;
    };
    const double root3 = std::sqrt(3.0);
    // Sixty degrees, radius 2: the touch distance is 2 / tan 30 = 2 * root3, so the arc leaves at
    // x = 10 - 2 * root3. The leg out runs along (-1/2, root3 / 2), which puts the other touch
    // point at (10 - root3, 3).
    const Case cases[] = {
        {"right angle", {10, 0}, {10, 10}, 4, {6, 0}, {10, 4}, {6, 4}},
        {"right angle turning up", {10, 0}, {10, -10}, 4, {6, 0}, {10, -4}, {6, -4}},
        // An acute corner of 60 degrees: the arc touches r / tan 30 from the corner.
        {"sixty degrees",
         {10, 0},
         {5, 5 * root3},
         2,
         {10 - 2 * root3, 0},
         {10 - root3, 3},
         {10 - 2 * root3, 2}},
        // An obtuse one of 120 degrees: r / tan 60.
        {"hundred twenty degrees",
         {10, 0},
         {15, 5 * root3},
         3,
         {10 - root3, 0},
         {10 + root3 / 2, 1.5},
         {10 - root3, 3}},
    };
    for (const Case& c : cases) {
        QPainterPath path(QPointF(0, 0));
        addTangentArc(path, c.corner, c.towards, c.radius);
        EXPECT_TRUE(samePoints(pathCorners(path).first(), {{0, 0}, c.touchIn, c.touchOut}))
            << c.name;
        const QPointF middle = lastCurveMiddle(path) - c.centre;
        // The right end points alone would let a curve bulge the wrong way, hence the middle. A
        // cubic only approximates a circle, so it may be off by a thousandth of the radius, 0.004
        // for a radius of 4.
        EXPECT_NEAR(std::hypot(middle.x(), middle.y()), c.radius, 1e-3 * c.radius) << c.name;
    }
}

TEST(TangentArc, StraightCornersAndEmptyPathsTakeNoArc)
{
    struct Case {
        const char* name;
        QPointF towards;
        double radius;
    };
    // Straight on has no bend, folded back would put the touch points infinitely far away, and a
    // leg towards the corner itself has no direction. Not-a-number compares false with everything,
    // so a test for radius <= 0 would let it through.
    const Case cases[] = {
        {"straight on", {20, 0}, 3},        {"folded back", {-5, 0}, 3},
        {"no radius", {10, 10}, 0},         {"negative radius", {10, 10}, -2},
        {"towards the corner", {10, 0}, 3}, {"radius not a number", {10, 10}, std::nan("")},
    };
    for (const Case& c : cases) {
        QPainterPath path(QPointF(0, 0));
        addTangentArc(path, {10, 0}, c.towards, c.radius);
        EXPECT_TRUE(samePoints(pathCorners(path).first(), {{0, 0}, {10, 0}})) << c.name;
        // The two elements are the move to the start and the line; a cubic would add three more.
        EXPECT_EQ(path.elementCount(), 2) << c.name;
    }
    QPainterPath empty;
    addTangentArc(empty, {3, 4}, {10, 10}, 2);
    EXPECT_TRUE(nearPoint(empty.currentPosition(), {3, 4}));
    // Starting on the corner itself: a line to it, nothing else.
    QPainterPath onCorner(QPointF(10, 0));
    addTangentArc(onCorner, {10, 0}, {10, 10}, 2);
    EXPECT_TRUE(nearPoint(onCorner.currentPosition(), {10, 0}));
}
