/*
 * Checks the markup tool table, the coding of annotation styles, and the geometry that places an
 * annotation on the canvas. Two builders make annotations from a kind or shape, points and a
 * width, and the tests compare the results with rectangles worked out by hand. Three rectangles
 * recur: the frame is the box a turn pivots about, the bounds are that box with room for whatever
 * is drawn outside it, and the turned bounds enclose the bounds after rotation. Text and emoji
 * sizes depend on the fonts present, so those tests compare with measured values or with each
 * other. Each test builds its own data, so they can run in any order.
 */
#include "markup/annotation.h"
#include "markup/markup_tool.h"
#include "markup/path_points.h"
#include "markup/text_measure.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using markup_testing::nearPoint;

namespace {

// The points are stored in the order given, with no sorting into corners, so tests can hand over
// reversed or missing points. Whatever is not set here, rotation included, keeps the default of
// Annotation.
Annotation annotationOf(AnnotationKind kind, QList<QPointF> points, double width = 4)
{
    Annotation a;
    a.kind = kind;
    a.points = std::move(points);
    a.width = width;
    return a;
}

// The kind must be shape for the SnapShape to count as the thing drawn, so this goes through
// annotationOf first and then adds the shape.
Annotation shapeOf(SnapShape shape, QList<QPointF> points, double width = 4)
{
    Annotation a = annotationOf(AnnotationKind::shape, std::move(points), width);
    a.shape = shape;
    return a;
}

::testing::AssertionResult nearRect(const QRectF& actual, const QRectF& expected,
                                    double tolerance = 1e-9)
{
    // The tolerance applies to x, y, width and height separately and is absolute, not relative to
    // size. It absorbs the rounding left by sines and cosines in the turned cases.
    if (std::abs(actual.x() - expected.x()) > tolerance ||
        std::abs(actual.y() - expected.y()) > tolerance ||
        std::abs(actual.width() - expected.width()) > tolerance ||
        std::abs(actual.height() - expected.height()) > tolerance)
        return ::testing::AssertionFailure()
               << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << " x "
               << actual.height() << "), expected (" << expected.x() << ", " << expected.y() << ", "
               << expected.width() << " x " << expected.height() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(MarkupToolTable, EveryToolHasItsIdSymbolAndTexts)
{
    struct Row {
        MarkupTool tool;
        const char* id;
        const char* symbol;
        const char* title;
        const char* label;
    };
    const Row rows[] = {
        {MarkupTool::select, "select", "cursorarrow",
         "Select and move (A); double-click text to edit it", "Select"},
        {MarkupTool::pen, "pen", "pencil.tip", "Pen", "Pen"},
        {MarkupTool::highlighter, "highlighter", "highlighter", "Highlighter", "Highlight"},
        {MarkupTool::line, "line", "line.diagonal", "Line", "Line"},
        {MarkupTool::arrow, "arrow", "arrow.up.right", "Arrow", "Arrow"},
        {MarkupTool::shapes, "shapes", "square.on.circle",
         "Shapes: lines, arrows, callouts and marks", "Shapes"},
        {MarkupTool::rectangle, "rectangle", "rectangle", "Rectangle", "Box"},
        {MarkupTool::ellipse, "ellipse", "circle", "Ellipse", "Circle"},
        {MarkupTool::text, "text", "textformat", "Text box: draw a box, then type", "Text"},
        {MarkupTool::blur, "blur", "square.grid.3x3.fill", "Blur or pixelate", "Blur"},
        {MarkupTool::spotlight, "spotlight", "flashlight.on.fill",
         "Spotlight: darkens everything but the area drawn", "Spotlight"},
        {MarkupTool::magnifier, "magnifier", "plus.magnifyingglass", "Magnifier: enlarges a detail",
         "Magnify"},
        {MarkupTool::counter, "counter", "1.circle", "Number", "Number"},
        {MarkupTool::emoji, "emoji", "face.smiling", "Emoji sticker", "Emoji"},
        {MarkupTool::eraser, "eraser", "eraser", "Eraser: removes the drawings it touches",
         "Eraser"},
        {MarkupTool::crop, "crop", "crop", "Crop", "Crop"},
    };
    // This has to be an assertion that ends the test: the loop below indexes the tool list by row
    // number and would read past its end if the list were shorter.
    ASSERT_EQ(MarkupTools::all().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(MarkupTools::all()[i], row.tool) << row.id; // toolbar order
        EXPECT_EQ(MarkupTools::id(row.tool), QLatin1String(row.id));
        EXPECT_EQ(MarkupTools::fromId(QLatin1String(row.id)), row.tool);
        EXPECT_EQ(MarkupTools::symbol(row.tool), QLatin1String(row.symbol));
        EXPECT_EQ(MarkupTools::title(row.tool), QString::fromUtf8(row.title));
        EXPECT_EQ(MarkupTools::label(row.tool), QString::fromUtf8(row.label));
    }
    // Ids match as a whole and by case: a capital, an empty id, the singular of "shapes" and a
    // trailing space all give no tool.
    for (const char* wrong : {"Select", "", "shape", "pen "})
        EXPECT_EQ(MarkupTools::fromId(QLatin1String(wrong)), std::nullopt) << wrong;
}

TEST(AnnotationStyleCoding, WritesFiveKeysInOrderAndReadsThemBack)
{
    const AnnotationStyle style{AnnotationStyle::Arrow::double_, AnnotationStyle::Fill::solid, true,
                                false, true};
    // The record is a list of pairs, so the comparison covers the order of the keys as well as
    // their values.
    const auto record = style.encoded();
    const QList<QPair<QString, QVariant>> expected{
        {QStringLiteral("arrow"), QStringLiteral("double")},
        {QStringLiteral("fill"), QStringLiteral("solid")},
        {QStringLiteral("dashed"), true},
        {QStringLiteral("redact"), false},
        {QStringLiteral("square"), true},
    };
    EXPECT_EQ(record, expected);
    // A map keeps no record order, so the way back has to find each field by its key.
    QVariantMap map;
    for (const auto& [key, value] : record)
        map.insert(key, value);
    EXPECT_EQ(AnnotationStyle::decoded(map), style);
    // The positions rely on the key order checked above: arrow is entry 0 and fill entry 1. A
    // default style writes its values out too.
    EXPECT_EQ(AnnotationStyle{}.encoded()[0].second, QVariant(QStringLiteral("straight")));
    EXPECT_EQ(AnnotationStyle{}.encoded()[1].second, QVariant(QStringLiteral("outline")));
}

TEST(AnnotationStyleCoding, ADamagedRecordFailsAsAWhole)
{
    const QVariantMap good{{QStringLiteral("arrow"), QStringLiteral("bold")},
                           {QStringLiteral("fill"), QStringLiteral("translucent")},
                           {QStringLiteral("dashed"), false},
                           {QStringLiteral("redact"), true},
                           {QStringLiteral("square"), false}};
    // The undamaged record has to decode first; otherwise the failures below would say nothing
    // about the damage done to it.
    ASSERT_TRUE(AnnotationStyle::decoded(good).has_value());
    struct Damage {
        const char* name;
        const char* key;
        QVariant value; // invalid: the key is removed
    };
    // Several values have the wrong type but would convert: QVariant turns the text "true" or the
    // number 1 into a true bool. Decoding must therefore look at the stored type and not just
    // convert.
    const Damage damages[] = {
        {"no square", "square", QVariant()},
        {"no arrow", "arrow", QVariant()},
        {"capital fill", "fill", QStringLiteral("Solid")},
        {"unknown fill", "fill", QStringLiteral("dotted")},
        {"fill as number", "fill", 2},
        {"dashed as text", "dashed", QStringLiteral("true")},
        {"redact as number", "redact", 1},
        {"arrow as bool", "arrow", true},
    };
    for (const Damage& damage : damages) {
        // Each round starts from a fresh copy of the good record, so exactly one field is wrong at
        // a time.
        QVariantMap record = good;
        if (damage.value.isValid())
            record.insert(QLatin1String(damage.key), damage.value);
        else
            record.remove(QLatin1String(damage.key));
        QString error;
        EXPECT_EQ(AnnotationStyle::decoded(record, &error), std::nullopt) << damage.name;
        // The message has to name the offending key, so that a failed load can be traced to its
        // field.
        EXPECT_TRUE(error.contains(QLatin1String(damage.key))) << damage.name;
    }
    // Key names match exactly; another key is ignored.
    QVariantMap renamed = good;
    // take() removes the lower-case entry and hands over its value, so the record still has five
    // entries and differs just in the capital of one key.
    renamed.insert(QStringLiteral("Square"), renamed.take(QStringLiteral("square")));
    EXPECT_EQ(AnnotationStyle::decoded(renamed), std::nullopt);
    QVariantMap extra = good;
    extra.insert(QStringLiteral("shadow"), true);
    EXPECT_EQ(AnnotationStyle::decoded(extra), AnnotationStyle::decoded(good));
}

TEST(AnnotationGeometry, RectIsSpannedByTheFirstAndLastPoint)
{
    // No points give a null rectangle, and a single point gives a rectangle of no size at that
    // point.
    EXPECT_EQ(annotationOf(AnnotationKind::rectangle, {}).rect(), QRectF());
    EXPECT_EQ(annotationOf(AnnotationKind::rectangle, {{7, 8}}).rect(), QRectF(7, 8, 0, 0));
    // First (50, 10) and last (10, 40) span x 10 to 50 and y 10 to 40, whichever corner comes
    // first. The middle point (0, 0) is ignored; counting it would give (0, 0, 50 x 40).
    EXPECT_EQ(annotationOf(AnnotationKind::rectangle, {{50, 10}, {0, 0}, {10, 40}}).rect(),
              QRectF(10, 10, 40, 30));
}

TEST(AnnotationGeometry, CounterRadiusHasAFloor)
{
    struct Case {
        double width;
        double radius;
    };
    // The radius is 2.6 times the width but at least 14: width 10 gives 26, width 5 would give 13
    // and is raised to 14. 14 / 2.6 is the width where the two meet, and a negative width ends at
    // the floor as well.
    for (const Case& c :
         {Case{1, 14}, Case{5, 14}, Case{14.0 / 2.6, 14}, Case{10, 26}, Case{-3, 14}}) {
        const Annotation counter = annotationOf(AnnotationKind::counter, {{100, 50}}, c.width);
        EXPECT_DOUBLE_EQ(counter.counterRadius(), c.radius) << c.width;
        EXPECT_TRUE(
            nearRect(counter.bounds(), {100 - c.radius, 50 - c.radius, 2 * c.radius, 2 * c.radius}))
            << c.width;
        EXPECT_EQ(counter.frame(), counter.bounds());
    }
    // Without a point the counter is centred on the origin, at its smallest radius.
    EXPECT_EQ(annotationOf(AnnotationKind::counter, {}, 2).bounds(), QRectF(-14, -14, 28, 28));
}

TEST(AnnotationGeometry, BoundsByKind)
{
    struct Case {
        const char* name;
        Annotation annotation;
        QRectF frame;
        QRectF bounds;
    };
    const QList<QPointF> corners{{10, 20}, {110, 70}};
    const QRectF box(10, 20, 100, 50);
    // The outset depends on the kind. Image, arrow, rectangle, ellipse and blur grow by the width,
    // pen and shapes by twice the width, spotlight and magnifier not at all. The pen spans x 10 to
    // 200 and y 5 to 70, and width 2 adds 4 on each side. The magnifier's second point sets its
    // radius: (3, 4) away is 5, hence a 10 x 10 box around the first. A freeform without points
    // still gets its outset, around the origin.
    const Case cases[] = {
        {"image", annotationOf(AnnotationKind::image, corners, 3), box, box.adjusted(-3, -3, 3, 3)},
        {"arrow", annotationOf(AnnotationKind::arrow, corners, 3), box, box.adjusted(-3, -3, 3, 3)},
        {"rectangle", annotationOf(AnnotationKind::rectangle, corners, 2), box,
         box.adjusted(-2, -2, 2, 2)},
        {"ellipse", annotationOf(AnnotationKind::ellipse, corners, 2), box,
         box.adjusted(-2, -2, 2, 2)},
        {"blur", annotationOf(AnnotationKind::blur, corners, 12), box,
         box.adjusted(-12, -12, 12, 12)},
        {"spotlight", annotationOf(AnnotationKind::spotlight, corners, 9), box, box},
        {"pen",
         annotationOf(AnnotationKind::pen, {{10, 20}, {200, 5}, {110, 70}}, 2),
         {10, 5, 190, 65},
         {6, 1, 198, 73}},
        {"highlighter without points", annotationOf(AnnotationKind::highlighter, {}, 8), {}, {}},
        {"magnifier",
         annotationOf(AnnotationKind::magnifier, {{50, 50}, {53, 54}}),
         {45, 45, 10, 10},
         {45, 45, 10, 10}},
        {"magnifier without points", annotationOf(AnnotationKind::magnifier, {}), {}, {}},
        // A box shape: its outline united with its box, outset by twice the width.
        {"rounded box", shapeOf(SnapShape::roundedBox, corners, 2), box,
         box.adjusted(-4, -4, 4, 4)},
        // A line-like shape: only its course (the curve bulges above its points).
        {"line", shapeOf(SnapShape::line, corners, 1), box, box.adjusted(-2, -2, 2, 2)},
        {"curve",
         shapeOf(SnapShape::curve, {{0, 0}, {100, 0}}, 1),
         {0, 0, 100, 0},
         {-2, -42, 104, 44}},
        // A freehand shape: the box of its drawn path, not of its first and last point.
        {"scribble",
         shapeOf(SnapShape::scribble, {{10, 10}, {50, 80}, {90, 30}}, 1),
         {10, 10, 80, 70},
         {8, 8, 84, 74}},
        {"freeform without points", shapeOf(SnapShape::freeform, {}, 1), {}, {-2, -2, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(nearRect(c.annotation.frame(), c.frame)) << c.name << " frame";
        EXPECT_TRUE(nearRect(c.annotation.bounds(), c.bounds)) << c.name << " bounds";
        // With no rotation the turned bounds must equal the plain ones for all these kinds.
        EXPECT_EQ(c.annotation.turnedBounds(), c.annotation.bounds()) << c.name;
    }
}

TEST(AnnotationGeometry, LocalAndWorldTurnAboutTheFrameCentre)
{
    // The rotation is still at its default here, so both conversions hand the point back
    // unchanged.
    const Annotation plain = annotationOf(AnnotationKind::rectangle, {{10, 20}, {110, 70}});
    EXPECT_EQ(plain.world({3, 4}), QPointF(3, 4));
    EXPECT_EQ(plain.local({3, 4}), QPointF(3, 4));

    Annotation turned = plain;
    turned.rotation = M_PI / 2;
    // A quarter turn clockwise on screen (y down): right of the centre goes below it.
    EXPECT_TRUE(nearPoint(turned.world({70, 45}), {60, 55}));
    // local() undoes world(): the same pair of points, the other way round.
    EXPECT_TRUE(nearPoint(turned.local({60, 55}), {70, 45}));

    // These find their centre in different ways: a rectangle from its corners, a freeform from its
    // path, a counter from its single point.
    const QList<Annotation> annotations{
        turned,
        [] {
            Annotation a = shapeOf(SnapShape::freeform, {{0, 0}, {40, 90}, {-20, 30}});
            a.rotation = 0.7;
            return a;
        }(),
        [] {
            Annotation a = annotationOf(AnnotationKind::counter, {{300, 10}}, 10);
            a.rotation = -2.5;
            return a;
        }(),
    };
    // The point at (10000, 3000) is there for its distance: rounding errors of a turn grow with
    // the distance from the centre, which is why the round trips get 1e-8 of tolerance.
    const QList<QPointF> points{{0, 0}, {123.5, -7.25}, {1e4, 3e3}, {60, 45}};
    for (const Annotation& a : annotations) {
        // The angles cover one that is barely a turn, a half turn, a negative one and 7.0, which
        // is more than a full circle.
        for (double rotation : {1e-12, 0.3, M_PI, -1.2, 7.0}) {
            Annotation r = a;
            r.rotation = rotation;
            for (QPointF p : points) {
                EXPECT_TRUE(nearPoint(r.local(r.world(p)), p, 1e-8)) << rotation;
                EXPECT_TRUE(nearPoint(r.world(r.local(p)), p, 1e-8)) << rotation;
            }
            // The frame's centre stays where it is.
            EXPECT_TRUE(nearPoint(r.world(r.frame().center()), r.frame().center(), 1e-9));
        }
    }
}

TEST(AnnotationGeometry, AQuarterTurnSwapsTheBoundsAboutTheFrameCentre)
{
    // Half the bounds is 53 x 28. After the quarter turn the halves trade places, so the box
    // starts at 60 - 28 = 32 and 45 - 53 = -8 and measures 56 x 106.
    Annotation box = annotationOf(AnnotationKind::rectangle, {{10, 20}, {110, 70}}, 3);
    box.rotation = M_PI / 2;
    // bounds (7, 17, 106 x 56), turned about (60, 45).
    EXPECT_TRUE(nearRect(box.turnedBounds(), {32, -8, 56, 106}));
    // The outset is equal on all sides, so bounds and frame share a centre and a half turn lands
    // the box on itself.
    box.rotation = M_PI;
    EXPECT_TRUE(nearRect(box.turnedBounds(), box.bounds()));
    // A counter's bounds are its frame: a turn keeps the square.
    Annotation counter = annotationOf(AnnotationKind::counter, {{100, 50}}, 10);
    counter.rotation = M_PI / 2;
    EXPECT_TRUE(nearRect(counter.turnedBounds(), counter.bounds()));
    // An eighth turn of a square grows it by the square root of two.
    Annotation square = annotationOf(AnnotationKind::spotlight, {{0, 0}, {100, 100}});
    // A spotlight has no outset, so the square's side is exactly 100. Half its diagonal is about
    // 70.71, and the turned box runs from about -20.71 to 120.71 both ways.
    square.rotation = M_PI / 4;
    const double half = 50 * std::sqrt(2.0);
    EXPECT_TRUE(nearRect(square.turnedBounds(), {50 - half, 50 - half, 2 * half, 2 * half}));
}

TEST(AnnotationGeometry, TextBoxesAreMeasuredAtTheirWidth)
{
    Annotation text = annotationOf(AnnotationKind::text, {{10, 10}, {210, 20}});
    TextAttributes font;
    font.font = TextFont::system(12);
    text.text = RichText::plain(
        QStringLiteral("Several words that wrap when the box is narrow enough to need it"), font);
    const QSizeF natural = RichTextLayout::naturalSize(text.text);
    // An empty measurement would let the comparisons below pass without any text having been laid
    // out.
    ASSERT_GT(natural.width(), 0);
    ASSERT_GT(natural.height(), 0);
    // Wide enough: the box's width, and the larger of its height and the text's.
    QRectF bounds = text.bounds();
    EXPECT_EQ(bounds.topLeft(), QPointF(10, 10));
    EXPECT_EQ(bounds.width(), 200);
    // The box is 10 high, so text taller than that makes the bounds grow downwards; the width
    // stays as drawn.
    EXPECT_EQ(bounds.height(), std::max(10.0, RichTextLayout::height(text.text, 200)));
    // Now the box is the taller one: 600 - 10 = 590 wins over the text wrapped at width 30.
    text.points = {{10, 10}, {40, 600}};
    EXPECT_EQ(text.bounds().height(), 590);
    // A narrow text wraps onto more lines than a wide one.
    EXPECT_GT(RichTextLayout::height(text.text, 40), RichTextLayout::height(text.text, 2000));
    // 4 pixels or narrower (a click) takes the natural size at the first point; 4.01 does not.
    text.points = {{10, 10}, {14, 90}};
    // The box is 14 - 10 = 4 wide, so its height of 80 is dropped along with its width.
    EXPECT_EQ(text.bounds(), QRectF(QPointF(10, 10), natural));
    text.points = {{10, 10}, {14.01, 12}};
    // Compared with a tolerance because 14.01 - 10 is not exactly 4.01 in floating point.
    EXPECT_NEAR(text.bounds().width(), 4.01, 1e-9);
    text.points = {};
    EXPECT_EQ(text.bounds(), QRectF(QPointF(0, 0), natural));
    // The frame equals the bounds, so the line width adds nothing around text.
    EXPECT_EQ(text.frame(), text.bounds());
}

TEST(AnnotationGeometry, EmojiTakesTheSizeOfItsGlyphAtTenTimesTheWidth)
{
    Annotation emoji = annotationOf(AnnotationKind::emoji, {{30, 40}}, 3);
    emoji.emoji = QStringLiteral("A");
    const QRectF small = emoji.bounds();
    // The point is the top left corner of the glyph box, unlike a counter, whose point is its
    // centre.
    EXPECT_EQ(small.topLeft(), QPointF(30, 40));
    EXPECT_GT(small.height(), 0);
    emoji.width = 9;
    // Three times the width must give more than twice the height. The exact factor is left open,
    // as glyph metrics need not scale exactly with the font size.
    EXPECT_GT(emoji.bounds().height(), small.height() * 2);
    EXPECT_EQ(emoji.frame(), emoji.bounds());
}

TEST(AnnotationGeometry, BadCoordinatesNeverCrash)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Walks the kinds by number from 0 up to magnifier; a kind placed after magnifier in the enum
    // would not be visited.
    for (int kind = 0; kind <= int(AnnotationKind::magnifier); ++kind) {
        // One list has a coordinate that is not a number, the other infinities of both signs. The
        // width passed below is not a number either.
        for (const QList<QPointF>& points :
             {QList<QPointF>{{nan, 0}, {4, 4}}, QList<QPointF>{{0, 0}, {inf, -inf}}}) {
            Annotation a = annotationOf(AnnotationKind(kind), points, nan);
            // A rotation other than zero makes the calls work out a real turn instead of handing
            // the input back.
            a.rotation = 0.5;
            a.shape = SnapShape::freeform;
            (void)a.turnedBounds();
            (void)a.local({1, 2});
            // The same points go through a second shape. The results are discarded, since getting
            // through the calls is what is tested.
            a.shape = SnapShape::star;
            (void)a.turnedBounds();
        }
    }
    Annotation freehand = shapeOf(SnapShape::scribble, {{0, 0}, {nan, 3}, {5, 5}});
    // One bad point empties the whole frame, even though the other two would span (0, 0) to (5,
    // 5).
    EXPECT_EQ(freehand.frame(), QRectF());
}
