/*
 * Checks the catalogue of drawable shapes and the geometry behind them, mostly against coordinates
 * worked out by hand. Outlines come from SnapShapes::outline, usually through boxOutline, and are
 * reduced to corner lists by shared helpers before they are compared. A shape is set by its
 * points, its box and a list of adjustment values, where missing or non-finite values fall back to
 * defaults; the handle tests go the other way, from a dragged point to new values. Lines and
 * freehand shapes follow their points, while the others follow the box. The y axis points down
 * throughout, so "top" means the smaller y.
 */
#include "markup/path_points.h"
#include "markup/snap_shape.h"

#include <QSet>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using markup_testing::corners;
using markup_testing::nearPoint;
using markup_testing::pathCorners;
using markup_testing::samePoints;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Passes the box's two opposite corners as the points, as a drag would, and the box itself. Line
// shapes use the points and box shapes the rectangle, so one helper serves both; an empty `adjust`
// asks for the defaults.
QPainterPath boxOutline(SnapShape shape, const QRectF& rect, const QList<double>& adjust = {})
{
    return SnapShapes::outline(shape, {rect.topLeft(), rect.bottomRight()}, rect, adjust);
}

// Checks the size as well as the position, because an outline with one stray infinite point can
// still have a finite left and top edge.
bool finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

} // namespace

TEST(SnapShapeCatalogue, NamesRoundTripExactlyAndNothingElse)
{
    ASSERT_EQ(SnapShapes::all().size(), 54u);
    // The set reaches 54 entries just when no two shapes share a name, since a duplicate would be
    // swallowed.
    QSet<QString> names;
    for (SnapShape shape : SnapShapes::all()) {
        const QString name = SnapShapes::name(shape);
        names.insert(name);
        EXPECT_EQ(SnapShapes::fromName(name), shape) << name.toStdString();
        EXPECT_FALSE(SnapShapes::title(shape).isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 54);
    EXPECT_EQ(SnapShapes::fromName(QStringLiteral("quadCallout")), SnapShape::quadCallout);
    // Near misses in case, spacing and length: the lookup neither trims nor folds case, and an
    // unknown name gives nullopt instead of some default shape.
    for (const char* wrong : {"QuadCallout", "quadcallout", "", " quadCallout", "rightArrow "})
        EXPECT_EQ(SnapShapes::fromName(QString::fromLatin1(wrong)), std::nullopt) << wrong;
}

TEST(SnapShapeCatalogue, SectionsHoldTheirShapesInOrder)
{
    const auto lines = SnapShapes::shapes(ShapeSection::lines);
    const auto arrows = SnapShapes::shapes(ShapeSection::arrows);
    const auto marks = SnapShapes::shapes(ShapeSection::marks);
    // The three counts add up to the 54 of the whole catalogue: 19 + 27 + 8. A new shape changes
    // one of them and the total in the test above.
    EXPECT_EQ(lines.size(), 19u);
    EXPECT_EQ(arrows.size(), 27u);
    EXPECT_EQ(marks.size(), 8u);
    EXPECT_EQ(lines.front(), SnapShape::line);
    EXPECT_EQ(lines.back(), SnapShape::rightBrace);
    EXPECT_EQ(arrows.front(), SnapShape::rightArrow);
    EXPECT_EQ(arrows.back(), SnapShape::circularArrow);
    EXPECT_EQ(marks.front(), SnapShape::speechBubble);
    EXPECT_EQ(marks.back(), SnapShape::markerArrow);
    // Titles are the text people see and need not resemble the enumerator.
    EXPECT_EQ(SnapShapes::title(SnapShape::check), QStringLiteral("Tick"));
    EXPECT_EQ(SnapShapes::sectionTitle(ShapeSection::marks), QStringLiteral("Callouts and marks"));
}

TEST(SnapShapeCatalogue, ClassificationNamesExactlyItsShapes)
{
    // Written out by hand, so that a shape put in the wrong class fails. The loop runs over the
    // whole catalogue and therefore also catches shapes that claim a class they are not listed
    // for.
    const QSet<SnapShape> lineLike{
        SnapShape::line,   SnapShape::arrow,       SnapShape::doubleArrow,
        SnapShape::elbow,  SnapShape::elbowArrow,  SnapShape::elbowDoubleArrow,
        SnapShape::curved, SnapShape::curvedArrow, SnapShape::curvedDoubleArrow,
        SnapShape::curve,  SnapShape::markerArrow};
    // The closed shapes outside the arrows section. Closed and freehand overlap: a freeform is
    // both, while a scribble is freehand but open.
    const QSet<SnapShape> closedMarks{SnapShape::freeform,   SnapShape::speechBubble,
                                      SnapShape::ovalBubble, SnapShape::roundedBox,
                                      SnapShape::triangle,   SnapShape::star};
    for (SnapShape shape : SnapShapes::all()) {
        const std::string name = SnapShapes::name(shape).toStdString();
        EXPECT_EQ(SnapShapes::isLine(shape), lineLike.contains(shape)) << name;
        EXPECT_EQ(SnapShapes::isFreehand(shape),
                  shape == SnapShape::freeform || shape == SnapShape::scribble)
            << name;
        EXPECT_EQ(SnapShapes::isClosed(shape),
                  SnapShapes::section(shape) == ShapeSection::arrows || closedMarks.contains(shape))
            << name;
    }
    EXPECT_FALSE(SnapShapes::isClosed(SnapShape::check));
    EXPECT_FALSE(SnapShapes::isClosed(SnapShape::cross));
    EXPECT_FALSE(SnapShapes::isClosed(SnapShape::scribble));
}

TEST(SnapShapeCourse, ConnectorsTakeTheirCornersAndControls)
{
    const QPointF from(0, 0);
    const QPointF to(100, 40);
    const SnapShapes::Course elbow = SnapShapes::course(SnapShape::elbowArrow, from, to);
    // The elbow turns halfway along x, at (0 + 100) / 2 = 50, first at the height of the start and
    // then at that of the end.
    EXPECT_EQ(elbow.corners, (QList<QPointF>{{50, 0}, {50, 40}}));
    EXPECT_TRUE(elbow.controls.isEmpty());
    // Both directions point outward, away from the course, the way an arrow head on that end would
    // point. At the start that is from (50, 0) to (0, 0), hence (-1, 0).
    EXPECT_TRUE(nearPoint(elbow.startDirection(), {-1, 0}));
    EXPECT_TRUE(nearPoint(elbow.endDirection(), {1, 0}));
    EXPECT_TRUE(samePoints(pathCorners(elbow.path()).first(), {from, {50, 0}, {50, 40}, to}));

    const SnapShapes::Course curved = SnapShapes::course(SnapShape::curved, from, to);
    // The curved connector uses the elbow's two corner points as the controls of its curve instead
    // of passing through them.
    EXPECT_EQ(curved.controls, (QList<QPointF>{{50, 0}, {50, 40}}));

    // A rightward curve bulges upward by 0.8 of its length.
    const SnapShapes::Course curve = SnapShapes::course(SnapShape::curve, {0, 0}, {100, 0});
    ASSERT_EQ(curve.controls.size(), 1);
    // The control sits above the middle of the line: x = 50 and y = -0.8 * 100 = -80.
    EXPECT_TRUE(nearPoint(curve.controls.first(), {50, -80}));
    // Asks just for a clear bulge above the ends; the curve does not reach its control point.
    EXPECT_LT(curve.path().boundingRect().top(), -1);

    const SnapShapes::Course straight = SnapShapes::course(SnapShape::arrow, from, to);
    EXPECT_TRUE(straight.corners.isEmpty());
    EXPECT_TRUE(straight.controls.isEmpty());
}

TEST(SnapShapeCourse, DirectionsSkipCoincidingPointsAndFallBack)
{
    // The elbow's first corner lies on its start: the direction comes from the next one.
    const SnapShapes::Course upright = SnapShapes::course(SnapShape::elbow, {0, 0}, {0, 10});
    EXPECT_TRUE(nearPoint(upright.startDirection(), {0, -1}));
    // The same skip at the other end: the second corner (0, 10) lies on the end point, so the
    // direction is taken from (0, 0).
    EXPECT_TRUE(nearPoint(upright.endDirection(), {0, 1}));
    // One point: a course without length, pointing along x.
    const SnapShapes::Course dot = SnapShapes::course(SnapShape::doubleArrow, {5, 5}, {5, 5});
    // Compared exactly, since the fallback is a fixed vector; dividing by a length of zero would
    // give NaN here.
    EXPECT_EQ(dot.startDirection(), QPointF(1, 0));
    EXPECT_EQ(dot.endDirection(), QPointF(1, 0));
    EXPECT_EQ(SnapShapes::outline(SnapShape::line, {{5, 5}}, {}, {}).boundingRect(),
              QRectF(5, 5, 0, 0));
    // Trims shorten the course along its directions.
    const SnapShapes::Course line = SnapShapes::course(SnapShape::line, {0, 0}, {10, 0});
    // The first trim is taken off the start and the second off the end: 0 + 2 = 2 and 10 - 3 = 7.
    EXPECT_TRUE(samePoints(pathCorners(line.path(2, 3)).first(), {{2, 0}, {7, 0}}));
}

TEST(SnapShapeOutline, FreehandAndLineShapesFollowTheirPoints)
{
    const QList<QPointF> stroke{{10, 10}, {50, 80}, {90, 30}};
    // A box that has nothing to do with the stroke, so an outline that wrongly followed it would
    // be noticed.
    const QRectF ignored(0, 0, 5, 5);
    EXPECT_TRUE(SnapShapes::outline(SnapShape::freeform, {}, ignored, {}).isEmpty());
    EXPECT_TRUE(SnapShapes::outline(SnapShape::scribble, {}, ignored, {}).isEmpty());
    const QPainterPath freeform = SnapShapes::outline(SnapShape::freeform, stroke, ignored, {});
    EXPECT_TRUE(samePoints(corners(freeform), stroke));
    // At x = 50 the triangle reaches from y = 20 to y = 80, so the point lies inside the filled
    // area.
    EXPECT_TRUE(freeform.contains(QPointF(50, 40)));
    const QPainterPath scribble = SnapShapes::outline(SnapShape::scribble, stroke, ignored, {});
    EXPECT_TRUE(samePoints(corners(scribble), stroke));
    // One move and two lines; closing the path would add a fourth element.
    EXPECT_EQ(scribble.elementCount(), 3); // not closed
    // A line-like shape runs from its first to its last point; without points it is its box.
    const QPainterPath line = SnapShapes::outline(SnapShape::arrow, stroke, ignored, {});
    // The middle point (50, 80) plays no part in a line shape.
    EXPECT_TRUE(samePoints(corners(line), {{10, 10}, {90, 30}}));
    EXPECT_EQ(SnapShapes::outline(SnapShape::arrow, {}, ignored, {}).boundingRect(), ignored);
}

TEST(SnapShapeOutline, WorkedExamplesOfTheBlockArrows)
{
    // The corners run clockwise from the left tip. Each head is 60 long, here 0.3 of the length,
    // and the shaft takes the middle half of the breadth, from 25 to 75.
    EXPECT_TRUE(
        samePoints(corners(boxOutline(SnapShape::leftRightArrow, {0, 0, 200, 100})), {{0, 50},
                                                                                      {60, 0},
                                                                                      {60, 25},
                                                                                      {140, 25},
                                                                                      {140, 0},
                                                                                      {200, 50},
                                                                                      {140, 100},
                                                                                      {140, 75},
                                                                                      {60, 75},
                                                                                      {60, 100}}));
    // The same arrow away from the origin, pointing down.
    EXPECT_TRUE(
        samePoints(corners(boxOutline(SnapShape::upDownArrow, {10, 20, 100, 200})), {{60, 20},
                                                                                     {10, 80},
                                                                                     {35, 80},
                                                                                     {35, 160},
                                                                                     {10, 160},
                                                                                     {60, 220},
                                                                                     {110, 160},
                                                                                     {85, 160},
                                                                                     {85, 80},
                                                                                     {110, 80}}));
    // Four-way arrow in a square of 100: arms 8 either side, heads 18; the crossing's corners
    // are listed three times, so 24 distinct corners remain.
    EXPECT_TRUE(samePoints(corners(boxOutline(SnapShape::quadArrow, {0, 0, 100, 100})),
                           {{50, 0},   {68, 18}, {58, 18}, {58, 42}, {82, 42}, {82, 32},
                            {100, 50}, {82, 68}, {82, 58}, {58, 58}, {58, 82}, {68, 82},
                            {50, 100}, {32, 82}, {42, 82}, {42, 58}, {18, 58}, {18, 68},
                            {0, 50},   {18, 32}, {18, 42}, {42, 42}, {42, 18}, {32, 18}}));
    // A head fraction of 1 leaves no shaft: the head's base lies at the tail.
    const QList<QPointF> allHead =
        corners(boxOutline(SnapShape::rightArrow, {0, 0, 100, 40}, {0.5, 1}));
    // The arrow has seven corners, but with the head's base at x = 0 the two shaft corners under
    // the head fall on those of the tail, which leaves five distinct ones. The shaft of 0.5 spans
    // y from 10 to 30.
    EXPECT_TRUE(samePoints(allHead, {{0, 10}, {0, 0}, {100, 20}, {0, 40}, {0, 30}}));
    // A very wide callout keeps its head: k is held to 0.35 of the breadth.
    EXPECT_TRUE(
        samePoints(corners(boxOutline(SnapShape::rightCallout, {0, 0, 1000, 100})), {{0, 0},
                                                                                     {620, 0},
                                                                                     {620, 37},
                                                                                     {965, 37},
                                                                                     {965, 23},
                                                                                     {1000, 50},
                                                                                     {965, 77},
                                                                                     {965, 63},
                                                                                     {620, 63},
                                                                                     {620, 100},
                                                                                     {0, 100}}));
}

TEST(SnapShapeOutline, CurvedAndCircularArrowsPointWhereTheySay)
{
    // Curved right arrow in 100 x 200: head 25.2 long, tip at (100, 182), band 16.2 thick.
    const QList<QPointF> curved =
        corners(boxOutline(SnapShape::curvedRightArrow, {0, 0, 100, 200}));
    // Index 34 is the middle of 69 points and holds the tip, with as many points on the outer edge
    // before it as on the inner edge after it. The numbers follow from t = 18: 1.4 t = 25.2, 200 -
    // t = 182 and 0.9 t = 16.2.
    ASSERT_EQ(curved.size(), 69);
    EXPECT_TRUE(nearPoint(curved[0], {74.8, 0}));
    EXPECT_TRUE(nearPoint(curved[34], {100, 182}));
    EXPECT_TRUE(nearPoint(curved[68], {74.8, 16.2}));
    EXPECT_NEAR(curved[16].x(), 0, 1e-9); // the bow reaches back to the tail side
    // Circular arrow: the head sits on the right and points down.
    const QList<QPointF> circular = corners(boxOutline(SnapShape::circularArrow, {0, 0, 100, 100}));
    ASSERT_EQ(circular.size(), 69);
    const QPointF tip = circular[34];
    // Points 33 and 35 are the head's two base corners, so the tip lying below their middle means
    // that the head points down.
    const QPointF baseMiddle = (circular[33] + circular[35]) / 2;
    EXPECT_GT(tip.x(), 50);
    EXPECT_GT(tip.y(), baseMiddle.y());
    // U-turn: the outer arc touches the top edge whether the box is flat or tall.
    for (const QRectF& box : {QRectF(0, 0, 200, 60), QRectF(0, 0, 60, 200)}) {
        // Taken from the path's exact bounds and not from its control points, which may lie
        // outside the curve.
        const QRectF bounds = boxOutline(SnapShape::uTurnArrow, box).boundingRect();
        EXPECT_NEAR(bounds.top(), 0, 1e-9) << box.width();
        EXPECT_NEAR(bounds.bottom(), box.bottom(), 1e-9) << box.width();
    }
}

TEST(SnapShapeOutline, WorkedExamplesOfTheMarks)
{
    // Star: the inner corner right of the top point.
    const QList<QPointF> star = corners(boxOutline(SnapShape::star, {0, 0, 100, 100}));
    // Outer points have even indices and inner ones odd, starting at the top and going clockwise.
    ASSERT_EQ(star.size(), 10);
    EXPECT_TRUE(nearPoint(star[0], {50, 5}));
    // The centre is (50, 55) with an outer radius of 50 and an inner one of 20. The first inner
    // corner is 36 degrees past the top, and the factors are the sine and cosine of that angle,
    // which gives about (61.76, 38.82).
    EXPECT_TRUE(nearPoint(star[1], {50 + 20 * 0.5877852522924731, 55 - 20 * 0.8090169943749475}));
    EXPECT_TRUE(nearPoint(star[1], {61.76, 38.82}, 0.005));
    // Point 4 is two outer steps of 72 degrees from the top, 54 degrees below the horizontal.
    // Point 6 mirrors it on the left, so both have the same y.
    EXPECT_NEAR(star[4].y(), 55 + 50 * std::sin(0.3 * M_PI), 1e-9); // 95.45: lowest points
    EXPECT_NEAR(star[6].y(), star[4].y(), 1e-9);
    // Speech bubble in 100 x 100: body bottom 78, corner radius 11.7, default tip (18, 100).
    EXPECT_TRUE(
        samePoints(corners(boxOutline(SnapShape::speechBubble, {0, 0, 100, 100})), {{11.7, 0},
                                                                                    {88.3, 0},
                                                                                    {100, 11.7},
                                                                                    {100, 66.3},
                                                                                    {88.3, 78},
                                                                                    {42, 78},
                                                                                    {18, 100},
                                                                                    {24, 78},
                                                                                    {11.7, 78},
                                                                                    {0, 66.3},
                                                                                    {0, 11.7}}));
    // Left brace in 100 x 100: r = 12, point at (0, 50), ends at (24, 0) and (24, 100).
    EXPECT_TRUE(samePoints(corners(boxOutline(SnapShape::leftBrace, {0, 0, 100, 100})),
                           {{24, 0}, {12, 12}, {12, 38}, {0, 50}, {12, 62}, {12, 88}, {24, 100}}));
    const QList<QList<QPointF>> doubleBrace =
        pathCorners(boxOutline(SnapShape::doubleBrace, {0, 0, 100, 100}));
    // Two separate strokes, one for each side; the checks below index both.
    ASSERT_EQ(doubleBrace.size(), 2);
    EXPECT_TRUE(nearPoint(doubleBrace[0].first(), {20, 0})); // r = 10
    EXPECT_TRUE(nearPoint(doubleBrace[1].first(), {80, 0})); // mirrored
    // Index 3 is the middle of a brace's seven corners, its outward point.
    EXPECT_TRUE(nearPoint(doubleBrace[1][3], {100, 50}));
    // Left bracket: r = min(0.1 H, W), corners rounded with r / 4.
    EXPECT_TRUE(samePoints(corners(boxOutline(SnapShape::leftBracket, {0, 0, 10, 200})),
                           {{10, 0}, {2.5, 0}, {0, 2.5}, {0, 197.5}, {2.5, 200}, {10, 200}}));
    // Here 0.1 H = 20 is the smaller value; in the box above, the width of 10 was.
    EXPECT_TRUE(samePoints(corners(boxOutline(SnapShape::leftBracket, {0, 0, 100, 200})),
                           {{20, 0}, {5, 0}, {0, 5}, {0, 195}, {5, 200}, {20, 200}}));
    EXPECT_TRUE(samePoints(corners(boxOutline(SnapShape::rightBracket, {0, 0, 100, 200})),
                           {{80, 0}, {95, 0}, {100, 5}, {100, 195}, {95, 200}, {80, 200}}));
    // The arc in a zero-width box is a vertical line of 33 points.
    const QPainterPath arc = boxOutline(SnapShape::arc, {40, 0, 0, 100});
    // A box without width must still give the whole arc, not an empty path.
    EXPECT_EQ(arc.elementCount(), 33);
    EXPECT_EQ(arc.boundingRect(), QRectF(40, 0, 0, 100));
    EXPECT_TRUE(samePoints(corners(boxOutline(SnapShape::check, {0, 0, 100, 100})),
                           {{0, 55}, {38, 100}, {100, 0}}));
    // Two strokes that do not touch at their ends, which is why the cross does not count as
    // closed.
    EXPECT_EQ(pathCorners(boxOutline(SnapShape::cross, {0, 0, 100, 100})),
              (QList<QList<QPointF>>{{{0, 0}, {100, 100}}, {{100, 0}, {0, 100}}}));
}

TEST(SnapShapeOutline, BubbleTailsFollowTheirTip)
{
    const QRectF box(0, 0, 100, 100);
    // The tip straight below the middle keeps the tail on the left; one point right of the
    // middle moves it to the right.
    EXPECT_TRUE(
        nearPoint(corners(boxOutline(SnapShape::speechBubble, box, {0.5, 1}))[5], {42, 78}));
    // Corner 5 is the first foot of the tail met when following the bottom edge from the right.
    // The left tail stands on 24 and 42; its mirror image starts at 100 - 24 = 76.
    EXPECT_TRUE(
        nearPoint(corners(boxOutline(SnapShape::speechBubble, box, {0.51, 1}))[5], {76, 78}));
    // Oval bubble: the gap of 0.3 rad is centred on the tip's direction.
    const QList<QPointF> oval = corners(boxOutline(SnapShape::ovalBubble, box, {0.5, 1}));
    ASSERT_EQ(oval.size(), 50);
    // A point on the bubble's body, an ellipse that fills the upper 80 of the box's 100, hence the
    // centre at y = 40. With y pointing down, growing angles run clockwise and pi / 2 is the
    // bottom.
    const auto onEllipse = [](double angle) {
        return QPointF(50 + 50 * std::cos(angle), 40 + 40 * std::sin(angle));
    };
    // The outline starts just past the gap, runs round the body to the gap's other side at index
    // 48 and ends in the tip at 49.
    EXPECT_TRUE(nearPoint(oval[0], onEllipse(M_PI / 2 + 0.15)));
    EXPECT_TRUE(nearPoint(oval[48], onEllipse(M_PI / 2 - 0.15)));
    EXPECT_TRUE(nearPoint(oval[49], {50, 100}));
}

TEST(SnapShapeOutline, RoundedBoxRadiusGoesFromPlainToStadium)
{
    const QRectF box(0, 0, 200, 100);
    const QPainterPath plain = boxOutline(SnapShape::roundedBox, box, {0});
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));
    const QPainterPath stadium = boxOutline(SnapShape::roundedBox, box, {1});
    // At a value of 1 the radius is 50, half the shorter side. The point (10, 10) is about 56.6
    // from the arc's centre (50, 50) and so outside, while (50, 1) is 49 away and inside.
    EXPECT_FALSE(stadium.contains(QPointF(10, 10)));
    EXPECT_TRUE(stadium.contains(QPointF(50, 1)));
    EXPECT_TRUE(stadium.contains(QPointF(199, 50)));
    const QPainterPath usual = boxOutline(SnapShape::roundedBox, box);
    // Measured from the arc's centre at (18, 18), the point (2, 2) is about 22.6 away and outside;
    // (6, 6) is about 17 away and inside.
    EXPECT_FALSE(usual.contains(QPointF(2, 2))); // radius 18
    EXPECT_TRUE(usual.contains(QPointF(6, 6)));
}

// With default values every box shape stays inside its box, which also has it not mirror
// when dragged backwards.
TEST(SnapShapeOutline, BoxShapesStayInsideTheirBoxEitherWayDragged)
{
    // One wide and one tall box, neither at the origin, so mixed-up axes or a forgotten offset
    // push the outline past an edge.
    for (const QRectF& box : {QRectF(10, 20, 120, 80), QRectF(-30, 5, 40, 160)}) {
        for (SnapShape shape : SnapShapes::all()) {
            // These follow their points and may leave the box, as the bulging curve does.
            if (SnapShapes::isLine(shape) || SnapShapes::isFreehand(shape))
                continue;
            const std::string name = SnapShapes::name(shape).toStdString();
            const QPainterPath path = boxOutline(shape, box);
            const QRectF bounds = path.boundingRect();
            EXPECT_FALSE(path.isEmpty()) << name;
            EXPECT_GE(bounds.left(), box.left() - 1e-9) << name;
            EXPECT_GE(bounds.top(), box.top() - 1e-9) << name;
            EXPECT_LE(bounds.right(), box.right() + 1e-9) << name;
            EXPECT_LE(bounds.bottom(), box.bottom() + 1e-9) << name;
            // Both the points and the rectangle are reversed, which gives the rectangle a negative
            // width and height. The result must equal the forward drag exactly.
            const QPainterPath backwards =
                SnapShapes::outline(shape, {box.bottomRight(), box.topLeft()},
                                    QRectF(box.bottomRight(), box.topLeft()), {});
            EXPECT_EQ(backwards, path) << name;
        }
    }
}

// Bad input never crashes: it gives an empty path, or the default shape for values that are
// missing or not numbers.
TEST(SnapShapeOutline, BadInputGivesAnEmptyPathOrTheDefaults)
{
    // `empty` marks the boxes that must give an empty path. For the others the test asks just that
    // the outline is finite.
    struct BadBox {
        const char* name;
        QRectF rect;
        bool empty;
    };
    const BadBox boxes[] = {
        {"zero", QRectF(5, 5, 0, 0), false},
        {"negative", QRectF(50, 50, -40, -20), false},
        {"nan origin", QRectF(notANumber, 0, 10, 10), true},
        {"nan size", QRectF(0, 0, notANumber, 10), true},
        {"infinite size", QRectF(0, 0, infinity, 10), true},
        {"infinite origin", QRectF(-infinity, 0, 10, 10), true},
    };
    for (SnapShape shape : SnapShapes::all()) {
        const std::string name = SnapShapes::name(shape).toStdString();
        for (const BadBox& bad : boxes) {
            // No points are given, so line shapes have to fall back on the bad box, and the
            // adjustment values are not finite either.
            const QPainterPath path =
                SnapShapes::outline(shape, {}, bad.rect, {notANumber, infinity});
            if (bad.empty && !SnapShapes::isFreehand(shape)) {
                EXPECT_TRUE(path.isEmpty()) << name << " " << bad.name;
            }
            EXPECT_TRUE(finite(path.boundingRect())) << name << " " << bad.name;
            // Handles and dragging get the same boxes, since a NaN returned from there would be
            // kept in the annotation's values.
            for (QPointF handle : SnapShapes::adjustHandles(shape, bad.rect, {})) {
                EXPECT_TRUE(std::isfinite(handle.x()) && std::isfinite(handle.y()))
                    << name << " " << bad.name;
            }
            for (double value : SnapShapes::adjusting(shape, 0, {3, 4}, bad.rect, {0.3, 0.4}))
                EXPECT_TRUE(std::isfinite(value)) << name << " " << bad.name;
        }
        // A point that is not a number spoils the whole outline.
        EXPECT_TRUE(
            SnapShapes::outline(shape, {{0, 0}, {notANumber, 4}}, {0, 0, 10, 10}, {}).isEmpty())
            << name;
        // Values that are missing or not numbers fall back to the defaults.
        const QRectF box(0, 0, 120, 80);
        const QPainterPath usual = boxOutline(shape, box);
        EXPECT_EQ(boxOutline(shape, box, {notANumber, infinity}), usual) << name;
        EXPECT_EQ(boxOutline(shape, box, {}), usual) << name;
        // A drag to a point that is not a number leaves the values as they were, whatever the
        // shape and the handle index.
        EXPECT_EQ(SnapShapes::adjusting(shape, 1, {notANumber, 3}, box, {0.25}),
                  QList<double>{0.25})
            << name;
    }
    // A short list keeps the values it has and defaults the rest.
    EXPECT_EQ(boxOutline(SnapShape::rightArrow, {0, 0, 200, 100}, {0.2}),
              boxOutline(SnapShape::rightArrow, {0, 0, 200, 100}, {0.2, 0.3}));
}

TEST(SnapShapeHandles, HandlesSitOnTheirCorners)
{
    struct Case {
        SnapShape shape;
        QRectF box;
        QList<double> adjust;
        QList<QPointF> handles;
    };
    // The positions follow from the values. The notched arrow's head of 2 is held to 1 and lands
    // on the tail. The chevron's 0.1 puts its handle at 200 - 20 = 180. Bubble tips are fractions
    // of the box and may leave it: with 1.5 and -0.5 the tip is at 10 + 150 = 160 and 10 - 50 =
    // -40. The cross and the line have no handles, even when values are passed.
    const Case cases[] = {
        {SnapShape::rightArrow, {0, 0, 200, 100}, {}, {{0, 25}, {140, 0}}},
        {SnapShape::leftArrow, {0, 0, 200, 100}, {}, {{200, 25}, {60, 0}}},
        {SnapShape::upArrow, {0, 0, 100, 200}, {}, {{25, 200}, {0, 60}}},
        {SnapShape::downArrow, {0, 0, 100, 200}, {0.2, 0.5}, {{40, 0}, {0, 100}}},
        {SnapShape::notchedArrow, {0, 0, 200, 100}, {0.5, 2}, {{0, 25}, {0, 0}}},
        {SnapShape::leftRightArrow, {0, 0, 200, 100}, {}, {{100, 25}, {140, 0}}},
        {SnapShape::upDownArrow, {0, 0, 100, 200}, {}, {{25, 100}, {0, 140}}},
        {SnapShape::stripedArrow, {0, 0, 200, 100}, {}, {{34, 25}, {140, 0}}},
        {SnapShape::pentagon, {0, 0, 200, 100}, {}, {{150, 0}}},
        {SnapShape::chevron, {0, 0, 200, 100}, {0, 0.1}, {{180, 0}}},
        {SnapShape::speechBubble, {10, 10, 100, 100}, {}, {{28, 110}}},
        {SnapShape::ovalBubble, {10, 10, 100, 100}, {1.5, -0.5}, {{160, -40}}},
        {SnapShape::roundedBox, {0, 0, 200, 100}, {}, {{18, 0}}},
        {SnapShape::triangle, {0, 0, 200, 100}, {0.25}, {{50, 0}}},
        {SnapShape::star,
         {0, 0, 100, 100},
         {},
         {{50 + 20 * 0.5877852522924731, 55 - 20 * 0.8090169943749475}}},
        {SnapShape::cross, {0, 0, 100, 100}, {0.5}, {}},
        {SnapShape::line, {0, 0, 100, 100}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(samePoints(SnapShapes::adjustHandles(c.shape, c.box, c.adjust), c.handles))
            << SnapShapes::name(c.shape).toStdString();
    }
    // The star's handle is its inner corner.
    EXPECT_TRUE(nearPoint(SnapShapes::adjustHandles(SnapShape::star, {0, 0, 100, 100}, {})[0],
                          corners(boxOutline(SnapShape::star, {0, 0, 100, 100}))[1]));
}

// A drag writes the whole list, not just the value it moves: the untouched one is frozen at its
// current number, even when the list was empty and it came from a default.
TEST(SnapShapeHandles, DraggingAHandleKeepsValuesInRange)
{
    struct Case {
        const char* name;
        SnapShape shape;
        int handle;
        QPointF to;
        QRectF box;
        QList<double> adjust;
        QList<double> expected;
    };
    const QRectF wide(0, 0, 200, 100);
    // For arrows the first value is the shaft's share of the breadth and the second the head's
    // share of the length. Moving the head to x = 150 gives (200 - 150) / 200 = 0.25. For the star
    // the value is the distance from the centre (50, 55) over the radius of 50, so (50, 30) gives
    // 25 / 50 = 0.5, kept between 0.1 and 0.95.
    const Case cases[] = {
        // The head past the middle stops at a half; the shaft freezes at its current 0.5.
        {"two heads past middle", SnapShape::leftRightArrow, 1, {20, 0}, wide, {}, {0.5, 0.5}},
        {"head inside", SnapShape::leftRightArrow, 1, {150, 0}, wide, {}, {0.5, 0.25}},
        {"one head to the tail", SnapShape::rightArrow, 1, {-30, 0}, wide, {}, {0.5, 1}},
        {"head beyond the tip", SnapShape::rightArrow, 1, {230, 0}, wide, {}, {0.5, 0}},
        // The shaft beyond the edge stops at 1; on the centre line at 0.05. The head freezes
        // at its current 60 / 200.
        {"shaft past the edge", SnapShape::leftRightArrow, 0, {10, -10}, wide, {}, {1, 0.3}},
        {"shaft on the centre", SnapShape::leftRightArrow, 0, {10, 50}, wide, {}, {0.05, 0.3}},
        {"shaft of a down arrow",
         SnapShape::downArrow,
         0,
         {25, 10},
         {0, 0, 100, 200},
         {},
         {0.5, 0.3}},
        {"pentagon head", SnapShape::pentagon, 0, {150, 40}, wide, {}, {0, 0.25}},
        {"pentagon past the tail", SnapShape::pentagon, 0, {-10, 40}, wide, {}, {0, 1}},
        // Bubble tips are not held to the box.
        {"tip outside", SnapShape::speechBubble, 0, {-50, 250}, wide, {}, {-0.25, 2.5}},
        {"oval tip", SnapShape::ovalBubble, 0, {100, 50}, wide, {}, {0.5, 0.5}},
        {"round corners", SnapShape::roundedBox, 0, {25, 0}, wide, {}, {0.5}},
        {"round past half", SnapShape::roundedBox, 0, {90, 0}, wide, {}, {1}},
        {"round before the edge", SnapShape::roundedBox, 0, {-5, 0}, wide, {}, {0}},
        {"apex", SnapShape::triangle, 0, {150, 0}, wide, {}, {0.75}},
        {"apex beyond", SnapShape::triangle, 0, {250, 0}, wide, {}, {1}},
        {"star on centre", SnapShape::star, 0, {50, 55}, {0, 0, 100, 100}, {}, {0.1}},
        {"star far out", SnapShape::star, 0, {50, -100}, {0, 0, 100, 100}, {}, {0.95}},
        {"star between", SnapShape::star, 0, {50, 30}, {0, 0, 100, 100}, {}, {0.5}},
        // Zero-size boxes divide by nothing smaller than 0.5, or keep the values.
        {"zero arrow", SnapShape::rightArrow, 1, {3, 0}, {}, {}, {0, 0}},
        {"zero bubble", SnapShape::speechBubble, 0, {3, 4}, {}, {}, {3, 4}},
        {"zero round", SnapShape::roundedBox, 0, {3, 0}, {}, {0.2}, {0.2}},
        {"thin triangle", SnapShape::triangle, 0, {3, 0}, {0, 0, 1, 50}, {0.7}, {0.7}},
        {"zero star", SnapShape::star, 0, {0.2, 0}, {}, {}, {0.2}},
        {"no handles", SnapShape::check, 0, {3, 0}, wide, {0.4}, {0.4}},
    };
    for (const Case& c : cases) {
        const QList<double> values =
            SnapShapes::adjusting(c.shape, c.handle, c.to, c.box, c.adjust);
        // Also pins the length of the list: a pentagon has one handle but still gets two values,
        // with 0 in the unused first place.
        ASSERT_EQ(values.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-12) << c.name << " value " << i;
    }
}

// Icons are laid out in a square of 90, and QRectF::contains accepts points on its edge. Two
// points are the least that can span a line or a box.
TEST(SnapShapeIcons, EveryShapeHasPointsInsideItsIconBox)
{
    for (SnapShape shape : SnapShapes::all()) {
        const QList<QPointF> points = SnapShapes::iconPoints(shape);
        ASSERT_GE(points.size(), 2) << SnapShapes::name(shape).toStdString();
        for (QPointF point : points)
            EXPECT_TRUE(QRectF(0, 0, 90, 90).contains(point))
                << SnapShapes::name(shape).toStdString();
    }
    EXPECT_EQ(SnapShapes::iconPoints(SnapShape::scribble).size(), 41);
    EXPECT_EQ(SnapShapes::iconPoints(SnapShape::freeform).size(), 6);
    // The curve is placed low on purpose: its bulge control lies 0.8 * 74 = 59.2 above the line,
    // at y = 20.8, and so stays inside the icon.
    EXPECT_EQ(SnapShapes::iconPoints(SnapShape::curve), (QList<QPointF>{{8, 80}, {82, 80}}));
    EXPECT_EQ(SnapShapes::iconPoints(SnapShape::upArrow), (QList<QPointF>{{20, 6}, {70, 84}}));
    EXPECT_EQ(SnapShapes::iconPoints(SnapShape::star), (QList<QPointF>{{8, 8}, {82, 82}}));
}

TEST(SnapShapeFrame, EachDirectionMapsAndInvertsExactly)
{
    using Direction = SnapShapes::Frame::Direction;
    struct Case {
        Direction direction;
        double length;
        QPointF tail; // p(0, 0)
        QPointF tip;  // p(L, B / 2)
    };
    // Length and breadth differ, and the box is away from the origin, so swapped axes or a lost
    // offset cannot pass unnoticed.
    const QRectF box(10, 20, 200, 100);
    const Case cases[] = {
        {Direction::right, 200, {10, 20}, {210, 70}},
        {Direction::left, 200, {210, 20}, {10, 70}},
        {Direction::up, 100, {10, 120}, {110, 20}},
        {Direction::down, 100, {10, 20}, {110, 120}},
    };
    for (const Case& c : cases) {
        const SnapShapes::Frame f{box, c.direction};
        EXPECT_EQ(f.length(), c.length);
        // Length and breadth are the two sides in some order, so they add up to 200 + 100.
        EXPECT_EQ(f.breadth(), 300 - c.length);
        // The origin of the frame is a corner at the tail. Pointing left mirrors x alone, and
        // pointing up runs the length from the bottom edge while the breadth still grows to the
        // right, hence (10, 120).
        EXPECT_TRUE(nearPoint(f.p(0, 0), c.tail)) << int(c.direction);
        EXPECT_TRUE(nearPoint(f.p(f.length(), f.breadth() / 2), c.tip)) << int(c.direction);
        // uv() must undo p() for points outside the box too, because a handle can be dragged
        // anywhere.
        for (QPointF uv : {QPointF(0, 0), QPointF(13.5, 7.25), QPointF(-4, 300)})
            EXPECT_TRUE(nearPoint(f.uv(f.p(uv.x(), uv.y())), uv)) << int(c.direction);
    }
    EXPECT_EQ(SnapShapes::frame(SnapShape::upDownArrow, box).direction, Direction::down);
    EXPECT_EQ(SnapShapes::frame(SnapShape::leftCallout, box).direction, Direction::left);
    EXPECT_EQ(SnapShapes::frame(SnapShape::upCallout, box).direction, Direction::up);
    // The curved arrows do not turn the frame to match their name; this one reports `right`.
    EXPECT_EQ(SnapShapes::frame(SnapShape::curvedDownArrow, box).direction, Direction::right);
}

// The curved arrows' tips (t = 36 in a square of 200): right and left point out at the bottom,
// up and down on the right.
TEST(SnapShapeOutline, CurvedArrowsEndAtTheirTips)
{
    struct Case {
        SnapShape shape;
        QPointF tip;
        QPointF tailEnd; // the band's square end, inner corner
    };
    // Half the thickness of the band, 16.2, so its inner corner lies at 2 * e = 32.4. The head is
    // 1.4 * 36 = 50.4 long, and the tip sits 36 from the edge, at 164.
    const double e = 0.45 * 36;
    // One shape gives the other three: left is right mirrored in x, and down and up are right and
    // left with x and y exchanged. So the tip (200, 164) of the right arrow becomes (164, 200) for
    // the down arrow.
    const Case cases[] = {
        {SnapShape::curvedRightArrow, {200, 164}, {200 - 50.4, 2 * e}},
        {SnapShape::curvedLeftArrow, {0, 164}, {50.4, 2 * e}},
        {SnapShape::curvedUpArrow, {164, 0}, {2 * e, 50.4}},
        {SnapShape::curvedDownArrow, {164, 200}, {2 * e, 200 - 50.4}},
    };
    for (const Case& c : cases) {
        const QList<QPointF> points = corners(boxOutline(c.shape, {0, 0, 200, 200}));
        ASSERT_EQ(points.size(), 69) << SnapShapes::name(c.shape).toStdString();
        EXPECT_TRUE(nearPoint(points[34], c.tip)) << SnapShapes::name(c.shape).toStdString();
        EXPECT_TRUE(nearPoint(points[68], c.tailEnd)) << SnapShapes::name(c.shape).toStdString();
    }
}
