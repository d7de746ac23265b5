/*
 * Exercises MarkupModel, which holds a picture, the annotations over it, the selection and the
 * undo history. The first tests change annotations and the crop frame, the layer tests address the
 * same annotations by their row in a list shown front first, and the picture tests replace the
 * pixels themselves. Tests reach their starting state through loadDocument, which leaves the
 * history empty, so an undo count measures the operation under test alone. Turning, flipping and
 * resizing paint the annotations into the picture and empty the list, while a crop keeps them and
 * shifts them. The number of an annotation often serves as a name tag, which makes a new order
 * readable as a list of numbers.
 */
#include "markup/markup_model.h"
#include "markup/path_points.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using markup_testing::nearPoint;

namespace {

QImage editPicture(int width, int height, QColor colour = Qt::white)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// The box is kept as its two opposite corners, top left and bottom right. Counters use the first
// point as their place, so they are made with a box of no size.
Annotation editBox(AnnotationKind kind, QRectF box, qint64 number = 0)
{
    Annotation a;
    a.kind = kind;
    a.points = {box.topLeft(), box.bottomRight()};
    a.number = number;
    return a;
}

// A model that holds these annotations as a stored document would, without undo steps.
struct EditModel {
    explicit EditModel(const QList<Annotation>& annotations, QSize size = {1000, 800})
        : model(editPicture(size.width(), size.height()))
    {
        model.loadDocument(annotations);
    }
    // Gives the numbers in stacking order, back to front, which is the reverse of the order the
    // layer list shows.
    QList<qint64> numbers() const
    {
        QList<qint64> list;
        for (const Annotation& a : model.annotations())
            list.append(a.number);
        return list;
    }
    MarkupModel model;
};

// Paints each annotation as its rectangle filled with its colour, enough to see it burnt in.
void fillRects(QPainter& painter, const QList<Annotation>& annotations, const QImage&)
{
    for (const Annotation& a : annotations)
        painter.fillRect(a.rect(), a.color);
}

QList<qint64> layerNumbers(const QList<qsizetype>& from, qsizetype to)
{
    EditModel fixture({editBox(AnnotationKind::rectangle, {}, 0),
                       editBox(AnnotationKind::rectangle, {}, 1),
                       editBox(AnnotationKind::rectangle, {}, 2)});
    // Something has to be selected first, or the check below would prove nothing. The selection is
    // dropped even by a move that leaves the order as it was, since it would otherwise refer to a
    // place in the old order.
    fixture.model.setSelection(1);
    fixture.model.moveLayers(from, to);
    EXPECT_EQ(fixture.model.selection(), std::nullopt);
    return fixture.numbers();
}

} // namespace

TEST(MarkupEdits, DuplicateOffsetsCopiesAndNumbersCountersOnward)
{
    struct Row {
        int pictureWidth;
        double offset;
    };
    // The offset grows with the picture but not in step with it: a picture three times as wide
    // moves the copy 30 instead of 12, which is 2.5 times as far.
    for (const Row row : {Row{800, 12}, Row{2400, 30}}) {
        EditModel fixture({editBox(AnnotationKind::counter, {10, 10, 0, 0}, 1),
                           editBox(AnnotationKind::counter, {20, 10, 0, 0}, 2),
                           editBox(AnnotationKind::rectangle, {0, 0, 5, 5}),
                           editBox(AnnotationKind::counter, {30, 10, 0, 0}, 5)},
                          QSize(row.pictureWidth, 600));
        MarkupModel& model = fixture.model;
        model.setSelection(3, {0, 1, 2});
        model.duplicateSelection();
        // The copies go on top in stacking order, although the topmost original was the primary
        // selection. Counters continue from the highest number present, 5, and so become 6, 7 and
        // 8; the rectangle between them keeps its 0 and uses up no number.
        EXPECT_EQ(fixture.numbers(), (QList<qint64>{1, 2, 0, 5, 6, 7, 0, 8}));
        // The selection passes to the copies, the lowest of them primary, so a drag right after
        // duplicating would move the copies.
        EXPECT_EQ(model.selection(), 4);
        EXPECT_EQ(model.also(), (QSet<qsizetype>{5, 6, 7}));
        EXPECT_EQ(model.annotations().at(4).points.first(),
                  QPointF(10 + row.offset, 10 + row.offset));
        EXPECT_EQ(model.history().undoCount(), 1);
    }
}

TEST(MarkupEdits, StackingMovesTheSelectionAllTheWay)
{
    struct Row {
        bool toFront;
        QList<qint64> order;
        qsizetype selection;
        QSet<qsizetype> also;
    };
    const Row rows[] = {
        {true, {0, 3, 1, 2}, 2, {3}},
        {false, {1, 2, 0, 3}, 0, {1}},
    };
    for (const Row& row : rows) {
        EditModel fixture(
            {editBox(AnnotationKind::rectangle, {}, 0), editBox(AnnotationKind::rectangle, {}, 1),
             editBox(AnnotationKind::rectangle, {}, 2), editBox(AnnotationKind::rectangle, {}, 3)});
        fixture.model.setSelection(2, {1});
        fixture.model.moveSelection(row.toFront);
        EXPECT_EQ(fixture.numbers(), row.order);
        EXPECT_EQ(fixture.model.selection(), row.selection);
        EXPECT_EQ(fixture.model.also(), row.also);
        fixture.model.undo();
        EXPECT_EQ(fixture.numbers(), (QList<qint64>{0, 1, 2, 3}));
    }
}

TEST(MarkupEdits, RecolourSkipsTextAndWidthSkipsBlurs)
{
    EditModel fixture({editBox(AnnotationKind::text, {0, 0, 50, 20}),
                       editBox(AnnotationKind::blur, {0, 0, 50, 20}),
                       editBox(AnnotationKind::rectangle, {0, 0, 50, 20})});
    MarkupModel& model = fixture.model;
    model.setSelection(0);
    // With nothing but text selected there is nothing to recolour, and no empty undo step may
    // appear.
    model.recolorSelection(Qt::blue);
    EXPECT_FALSE(model.canUndo());
    model.setSelection(0, {1, 2});
    model.recolorSelection(Qt::blue);
    EXPECT_EQ(model.annotations().at(2).color, QColor(Qt::blue));
    EXPECT_EQ(model.annotations().at(1).color, QColor(Qt::blue));
    EXPECT_NE(model.annotations().at(0).color, QColor(Qt::blue));
    EXPECT_EQ(model.history().undoCount(), 1);
    model.setWidth(9);
    EXPECT_EQ(model.width(), 9);
    EXPECT_EQ(model.annotations().at(2).width, 9);
    // The blur took the colour but not the width, and the text took neither; 4 is the width each
    // began with.
    EXPECT_EQ(model.annotations().at(1).width, 4);
    EXPECT_EQ(model.annotations().at(0).width, 4);
    // The new width adds no undo step to the one left by recolouring.
    EXPECT_EQ(model.history().undoCount(), 1);
}

TEST(MarkupEdits, ShiftClickAndMarquee)
{
    EditModel fixture({editBox(AnnotationKind::spotlight, {0, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {100, 100, 10, 10}),
                       editBox(AnnotationKind::spotlight, {200, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {300, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {400, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {500, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {600, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {700, 0, 10, 10})});
    MarkupModel& model = fixture.model;
    model.setSelection(1, {4, 7});
    // Taking the primary out of the selection promotes the lowest of the others: from 1 with {4,
    // 7}, 4 becomes primary and 7 stays beside it.
    model.toggleInSelection(1);
    EXPECT_EQ(model.selection(), 4);
    EXPECT_EQ(model.also(), (QSet<qsizetype>{7}));
    model.toggleInSelection(7);
    EXPECT_EQ(model.also(), QSet<qsizetype>());
    model.toggleInSelection(2);
    EXPECT_EQ(model.also(), (QSet<qsizetype>{2}));
    model.setSelection(std::nullopt);
    model.toggleInSelection(3);
    EXPECT_EQ(model.selection(), 3);

    // A marquee touching one edge selects; the earliest hit becomes primary.
    model.select(QRectF(10, 10, 190, 5));
    EXPECT_EQ(model.selection(), 0);
    EXPECT_EQ(model.also(), (QSet<qsizetype>{2}));
    // A marquee that hits nothing clears the selection rather than leaving the old one.
    model.select(QRectF(900, 700, 5, 5));
    EXPECT_EQ(model.selection(), std::nullopt);
}

TEST(MarkupEdits, AMarqueeGrazingATurnedCornerSelectsIt)
{
    // A 100 x 100 square turned by 45° reaches out to 50·√2 from its centre (50, 50).
    Annotation square = editBox(AnnotationKind::spotlight, {0, 0, 100, 100});
    square.rotation = M_PI / 4;
    EditModel fixture({square});
    // The corner points right at x = 120.71, y = 50. A marquee from 120.21 touches it, one from
    // 121.21 does not. Unturned, the square ends at 100, so the first hit fails if the rotation is
    // left out.
    const double reach = 50 + 50 * std::sqrt(2.0);
    fixture.model.select(QRectF(reach - 0.5, 45, 20, 10));
    EXPECT_EQ(fixture.model.selection(), 0);
    fixture.model.select(QRectF(reach + 0.5, 45, 20, 10));
    EXPECT_EQ(fixture.model.selection(), std::nullopt);
}

TEST(MarkupEdits, AnEraserDragIsOneUndoStep)
{
    EditModel fixture({editBox(AnnotationKind::spotlight, {0, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {100, 0, 10, 10}),
                       editBox(AnnotationKind::spotlight, {200, 0, 10, 10})});
    MarkupModel& model = fixture.model;
    // The point at x = 50 lies between the boxes: passing over empty ground neither erases nor
    // ends the step. Each hit also moves the later annotations down one index, so hits have to be
    // found anew at each point.
    for (double x : {5.0, 50.0, 105.0, 205.0})
        model.erase({x, 5});
    EXPECT_TRUE(model.annotations().isEmpty());
    // The drag already counts as one step while it is still open; endErasing closes it before the
    // undo.
    EXPECT_EQ(model.history().undoCount(), 1);
    model.endErasing();
    model.undo();
    EXPECT_EQ(model.annotations().size(), 3);
}

TEST(MarkupEdits, CounterClicksFollowTheOverride)
{
    MarkupModel model(editPicture(400, 300));
    model.setTool(MarkupTool::counter);
    model.addNumber({10, 10});
    EXPECT_EQ(model.annotations().last().number, 1);
    // The override gives the next number and counts on with each click: 10, 11 and 12, leaving 13.
    // Setting it adds no undo step, so the four clicks make up the whole count of 4.
    model.setNumberOverride(10);
    for (int i = 0; i < 3; ++i)
        model.addNumber({20.0 * i, 10});
    EXPECT_EQ(model.annotations().at(3).number, 12);
    EXPECT_EQ(model.numberOverride(), 13);
    EXPECT_EQ(model.history().undoCount(), 4);
    EXPECT_EQ(model.selection(), std::nullopt);
}

TEST(MarkupEdits, CropRatioKeepsTheCentreInsideThePicture)
{
    struct Row {
        std::optional<double> ratio;
        QRectF rect;
    };
    const Row rows[] = {
        {16.0 / 9, {100, 350 - 168.75, 600, 337.5}},
        {0.5625, {400 - 196.875, 0, 393.75, 700}},
        {std::nullopt, {100, 50, 600, 600}},
        {0.0, {100, 50, 600, 600}},
    };
    for (const Row& row : rows) {
        MarkupModel model(editPicture(1000, 700));
        model.setCropRect(QRectF(100, 50, 600, 600));
        model.setCropRatio(row.ratio);
        ASSERT_TRUE(model.cropRect());
        EXPECT_NEAR(model.cropRect()->x(), row.rect.x(), 1e-9);
        EXPECT_NEAR(model.cropRect()->y(), row.rect.y(), 1e-9);
        EXPECT_NEAR(model.cropRect()->width(), row.rect.width(), 1e-9);
        EXPECT_NEAR(model.cropRect()->height(), row.rect.height(), 1e-9);
        EXPECT_EQ(model.cropRatio(), row.ratio);
        EXPECT_FALSE(model.canUndo());
    }
    EXPECT_EQ(CropRatios::all().size(), 12u);
    EXPECT_STREQ(CropRatios::all().at(7).name, "21:9");
    EXPECT_DOUBLE_EQ(CropRatios::all().at(7).ratio, 7.0 / 3);
}

namespace {

// The pixel box of everything drawn in a picture.
QRect inkedBox(const QImage& picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).alpha() > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

TEST(MarkupEdits, RatioIconsDrawTheRatiosShapeOnce)
{
    struct Row {
        std::optional<double> ratio;
        QRectF rect; // in points
    };
    const Row rows[] = {
        {std::nullopt, {4, 3, 12, 12}}, {1.0, {4, 3, 12, 12}},      {16.0 / 9, {1, 3.5, 18, 11}},
        {1.5, {1.5, 2, 17, 13.5}},      {0.75, {3, 0.5, 13.5, 17}}, {qQNaN(), {4, 3, 12, 12}},
    };
    for (const Row& row : rows) {
        const QImage icon = CropRatios::icon(row.ratio);
        EXPECT_EQ(icon.deviceIndependentSize(), QSizeF(20, 18));
        const QRect inked = inkedBox(icon);
        // The icon holds two pixels for each point, hence the doubling. QRect::right() and
        // bottom() name the last pixel inside the box, so 1 is added below to compare them with
        // the outer edges of a QRectF.
        const QRectF expected(row.rect.topLeft() * 2, row.rect.size() * 2);
        EXPECT_NEAR(inked.left(), expected.left(), 1) << row.ratio.value_or(0);
        EXPECT_NEAR(inked.top(), expected.top(), 1) << row.ratio.value_or(0);
        EXPECT_NEAR(inked.right() + 1, expected.right(), 1) << row.ratio.value_or(0);
        EXPECT_NEAR(inked.bottom() + 1, expected.bottom(), 1) << row.ratio.value_or(0);
        // A second request must return the same image data. That includes the NaN row, although
        // NaN never equals itself and so would never be found by a plain comparison of ratios.
        EXPECT_EQ(CropRatios::icon(row.ratio).cacheKey(), icon.cacheKey());
        EXPECT_EQ(icon.pixelColor(inked.center()).alpha(), 0);
    }

    // The free frame is dashed along its top edge, the square's line is whole.
    const auto gapsOnTop = [](const QImage& icon) {
        int gaps = 0;
        // In pixels the square runs from x 8 to 32 with its top line at y 6. Sampling x 12 to 27
        // stays clear of the corners, so a clear pixel there is a gap in the line.
        for (int x = 12; x < 28; ++x)
            gaps += icon.pixelColor(x, 6).alpha() == 0;
        return gaps;
    };
    EXPECT_GT(gapsOnTop(CropRatios::icon(std::nullopt)), 2);
    EXPECT_EQ(gapsOnTop(CropRatios::icon(1.0)), 0);
}

TEST(MarkupEdits, PickShapeFillsBlockArrowsOnlyFromOutline)
{
    struct Row {
        SnapShape shape;
        AnnotationStyle::Fill before;
        AnnotationStyle::Fill after;
    };
    using Fill = AnnotationStyle::Fill;
    // A block arrow turns an outline into a solid fill but respects a fill that was already
    // chosen; a speech bubble leaves even the outline as it is.
    const Row rows[] = {
        {SnapShape::rightArrow, Fill::outline, Fill::solid},
        {SnapShape::rightArrow, Fill::translucent, Fill::translucent},
        {SnapShape::speechBubble, Fill::outline, Fill::outline},
    };
    for (const Row& row : rows) {
        MarkupModel model(editPicture(100, 100));
        AnnotationStyle style;
        style.fill = row.before;
        model.setStyle(style);
        model.pickShape(row.shape);
        EXPECT_EQ(model.style().fill, row.after);
        EXPECT_EQ(model.tool(), MarkupTool::shapes);
        EXPECT_EQ(model.activeShape(), row.shape);
    }
}

TEST(MarkupEdits, ActiveShapeComesFromTheSelectionThenTheTool)
{
    Annotation star = editBox(AnnotationKind::shape, {0, 0, 10, 10});
    star.shape = SnapShape::star;
    EditModel fixture({star});
    MarkupModel& model = fixture.model;
    model.setTool(MarkupTool::line);
    EXPECT_EQ(model.activeShape(), SnapShape::line);
    model.setTool(MarkupTool::arrow);
    EXPECT_EQ(model.activeShape(), SnapShape::arrow);
    model.setTool(MarkupTool::pen);
    EXPECT_EQ(model.activeShape(), std::nullopt);
    // The pen by itself has no shape, yet a selected annotation still supplies its own: the
    // selection is asked before the tool.
    model.setSelection(0);
    EXPECT_EQ(model.activeShape(), SnapShape::star);
}

TEST(MarkupLayers, MovingRowsByDisplayPosition)
{
    // Shown front first: 2, 1, 0.
    EXPECT_EQ(layerNumbers({0}, 3), (QList<qint64>{2, 0, 1}));
    EXPECT_EQ(layerNumbers({2}, 0), (QList<qint64>{1, 2, 0}));
    EXPECT_EQ(layerNumbers({0, 2}, 2), (QList<qint64>{0, 2, 1}));
    EXPECT_EQ(layerNumbers({1}, 1), (QList<qint64>{0, 1, 2}));
}

TEST(MarkupLayers, HideDeleteAndSelectFromTheList)
{
    Annotation hidden = editBox(AnnotationKind::rectangle, {}, 2);
    hidden.hidden = true;
    EditModel fixture({editBox(AnnotationKind::rectangle, {}, 0),
                       editBox(AnnotationKind::rectangle, {}, 1), hidden});
    MarkupModel& model = fixture.model;
    model.setTool(MarkupTool::pen);
    // A hidden layer cannot be selected from the list, and the attempt leaves the tool alone too.
    // A visible one switches to the select tool.
    model.selectLayer(2);
    EXPECT_EQ(model.tool(), MarkupTool::pen);
    EXPECT_EQ(model.selection(), std::nullopt);
    model.selectLayer(1);
    EXPECT_EQ(model.tool(), MarkupTool::select);
    EXPECT_EQ(model.selection(), 1);
    EXPECT_FALSE(model.canUndo());

    model.toggleHidden(0);
    EXPECT_TRUE(model.annotations().at(0).hidden);
    // Hiding layer 0 clears the selection even though layer 1 was the selected one. Showing it
    // again, below, leaves the selection in place.
    EXPECT_EQ(model.selection(), std::nullopt);
    model.selectLayer(1);
    model.toggleHidden(0);
    EXPECT_FALSE(model.annotations().at(0).hidden);
    EXPECT_EQ(model.selection(), 1);

    model.removeLayer(1);
    EXPECT_EQ(fixture.numbers(), (QList<qint64>{0, 2}));
    EXPECT_EQ(model.selection(), std::nullopt);
    // Two visibility changes and one removal make the three steps; selecting a layer adds none.
    EXPECT_EQ(model.history().undoCount(), 3);
    model.undo();
    EXPECT_EQ(fixture.numbers(), (QList<qint64>{0, 1, 2}));
}

TEST(MarkupLayers, CropFieldsReadAndClampTheCropFrame)
{
    using Field = MarkupModel::CropField;
    struct Row {
        const char* name;
        std::optional<double> ratio;
        QSize picture;
        Field field;
        qint64 value;
        QRectF rect;
    };
    const Row rows[] = {
        {"X on the whole picture", std::nullopt, {1000, 600}, Field::x, 50, {0, 0, 1000, 600}},
        {"W 0", std::nullopt, {1000, 600}, Field::width, 0, {0, 0, 1, 600}},
        {"W -20", std::nullopt, {1000, 600}, Field::width, -20, {0, 0, 1, 600}},
        {"W 5000", std::nullopt, {1000, 600}, Field::width, 5000, {0, 0, 1000, 600}},
        {"W 800 at ratio 2", 2.0, {1000, 300}, Field::width, 800, {0, 0, 800, 300}},
        {"H 100 at ratio 2", 2.0, {1000, 300}, Field::height, 100, {0, 0, 200, 100}},
        {"Y -5", std::nullopt, {1000, 600}, Field::y, -5, {0, 0, 1000, 600}},
    };
    for (const Row& row : rows) {
        MarkupModel model(editPicture(row.picture.width(), row.picture.height()));
        EXPECT_EQ(model.cropValue(Field::width), row.picture.width());
        EXPECT_EQ(model.cropValue(Field::x), 0);
        if (row.ratio) {
            model.setCropRatio(row.ratio);
        }
        model.setCropValue(row.field, row.value);
        ASSERT_TRUE(model.cropRect()) << row.name;
        EXPECT_EQ(*model.cropRect(), row.rect) << row.name;
        EXPECT_FALSE(model.canUndo()) << row.name;
    }

    MarkupModel model(editPicture(1000, 600));
    model.setCropRect(QRectF(10.5, 10.49, 100, 100));
    // The fields show whole pixels, with halves rounded up: 10.5 reads as 11 and 10.49 as 10. The
    // frame itself keeps its fractions.
    EXPECT_EQ(model.cropValue(Field::x), 11);
    EXPECT_EQ(model.cropValue(Field::y), 10);
}

TEST(MarkupPicture, CropCutsWholePixelsAndMovesAnnotations)
{
    struct Row {
        QRectF rect;
        QRect cut;
    };
    const Row rows[] = {
        {{10.4, 20.6, 100.2, 50.1}, {10, 20, 101, 51}},
        {{900, 700, 300, 300}, {900, 700, 100, 100}},
        {{-50, -50, 100, 60}, {0, 0, 50, 10}},
    };
    for (const Row& row : rows) {
        EditModel fixture({editBox(AnnotationKind::rectangle, {30, 40, 10, 10})});
        MarkupModel& model = fixture.model;
        model.setSelection(0);
        model.setCropRect(row.rect);
        model.crop(row.rect);
        EXPECT_EQ(model.size(), row.cut.size());
        // The shift is by the corner of the cut in whole pixels, not by that of the requested
        // frame. An annotation outside the cut is kept, here even at negative coordinates: cutting
        // at (900, 700) puts it at (-870, -660).
        EXPECT_EQ(model.annotations().first().points.first(), QPointF(30, 40) - row.cut.topLeft());
        EXPECT_EQ(model.selection(), std::nullopt);
        EXPECT_EQ(model.cropRect(), std::nullopt);
        EXPECT_EQ(model.history().undoCount(), 1);
    }
}

TEST(MarkupPicture, RotateAndFlipBurnInTheAnnotationsAsOneStep)
{
    // A red pixel in the top-right corner shows where the picture went.
    QImage marked = editPicture(120, 80);
    marked.setPixelColor(119, 0, Qt::red);
    MarkupModel model(marked);
    model.setPainter(fillRects);
    Annotation box = editBox(AnnotationKind::rectangle, {0, 70, 10, 10});
    box.color = Qt::blue;
    model.add(box);

    // A quarter turn to the left: pixel (x, y) goes to (y, 119 - x), which takes the red corner
    // (119, 0) to (0, 0) and the middle of the box to about (75, 115).
    model.rotate();
    EXPECT_EQ(model.size(), QSize(80, 120));
    EXPECT_TRUE(model.annotations().isEmpty());
    EXPECT_EQ(model.base().pixelColor(0, 0), QColor(Qt::red));
    // The bottom-left box turns to the bottom-right corner.
    EXPECT_EQ(model.base().pixelColor(75, 115), QColor(Qt::blue));
    model.undo();
    EXPECT_EQ(model.size(), QSize(120, 80));
    // Undoing has to bring back the annotation list along with the old picture, or the box would
    // be lost for good once painted in.
    EXPECT_EQ(model.annotations().size(), 1);

    for (int i = 0; i < 4; ++i)
        model.rotate();
    EXPECT_EQ(model.size(), QSize(120, 80));
    EXPECT_EQ(model.base().pixelColor(119, 0), QColor(Qt::red));
    EXPECT_EQ(model.base().pixelColor(5, 75), QColor(Qt::blue));

    model.flip();
    EXPECT_EQ(model.base().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(model.base().pixelColor(115, 75), QColor(Qt::blue));
}

TEST(MarkupPicture, TextIsPaintedInLikeEveryOtherKind)
{
    MarkupModel model(editPicture(120, 80));
    Annotation text = editBox(AnnotationKind::text, {0, 0, 110, 60});
    TextAttributes big;
    big.font = TextFont::system(40, true);
    big.foreground = QColor(Qt::black);
    text.text = RichText::plain(QStringLiteral("WW"), big);
    model.add(text);
    const QImage before = model.base();
    model.rotate();
    EXPECT_EQ(model.size(), QSize(80, 120));
    EXPECT_TRUE(model.annotations().isEmpty());
    // The same turn of the picture without its text is what would come out if the text were
    // dropped. QTransform turns clockwise on screen for positive angles, hence -90.
    EXPECT_NE(model.base(), before.transformed(QTransform().rotate(-90)));
}

TEST(MarkupPicture, ResizeKeepsTheAspectRatio)
{
    EditModel fixture({editBox(AnnotationKind::rectangle, {0, 0, 10, 10})}, {1000, 333});
    MarkupModel& model = fixture.model;
    model.setPainter(fillRects);
    model.setSelection(0);
    model.resizePicture(500);
    // The exact height is 166.5, rounded up to 167; at a width of 16 it is about 5.3 and becomes
    // 5.
    EXPECT_EQ(model.size(), QSize(500, 167));
    EXPECT_TRUE(model.annotations().isEmpty());
    EXPECT_EQ(model.selection(), std::nullopt);
    model.resizePicture(16);
    EXPECT_EQ(model.size(), QSize(16, 5));

    // A width whose height would not fit in a picture's number of rows does nothing.
    MarkupModel tall(editPicture(16, 5000));
    // The matching height would be about 671 thousand million rows, beyond the range of int, so
    // the height has to be checked before it is turned into one.
    tall.resizePicture(std::numeric_limits<int>::max());
    EXPECT_EQ(tall.size(), QSize(16, 5000));
    EXPECT_FALSE(tall.canUndo());

    // Nor one past the largest picture the framing makes, a side or the bytes.
    for (int width : {Framing::largestSide + 1, 100000, 9500}) {
        MarkupModel wide(editPicture(1000, 800));
        wide.resizePicture(width);
        EXPECT_EQ(wide.size(), QSize(1000, 800)) << width;
        EXPECT_FALSE(wide.canUndo());
    }
}

TEST(MarkupPicture, FramesAddTheirMargins)
{
    using Style = MarkupModel::FrameStyle;
    struct Row {
        Style style;
        QSize picture;
        int margin;
    };
    const Row rows[] = {
        {Style::border, {600, 400}, 4},
        {Style::border, {2000, 400}, 8},
        {Style::margin, {600, 400}, 30},
        {Style::background, {600, 400}, 48},
    };
    for (const Row& row : rows) {
        MarkupModel model(editPicture(row.picture.width(), row.picture.height(), Qt::green));
        model.setColor(Qt::blue);
        model.addFrame(row.style);
        EXPECT_EQ(model.size(), row.picture + QSize(2 * row.margin, 2 * row.margin));
        EXPECT_EQ(model.base().pixelColor(row.margin + 10, row.margin + 10), QColor(Qt::green));
        EXPECT_EQ(model.history().undoCount(), 1);
        if (row.style == Style::border) {
            EXPECT_EQ(model.base().pixelColor(1, 1), QColor(Qt::blue));
        }
        if (row.style == Style::margin) {
            EXPECT_EQ(model.base().pixelColor(1, 1), QColor(Qt::white));
        }
    }
}

TEST(MarkupPicture, InsertedPicturesAreCentredAndAtMostHalfAsWide)
{
    struct Row {
        QSize pasted;
        QRectF place;
    };
    const Row rows[] = {
        {{3000, 1000}, {250, 600 / 2.0 - 500 / 6.0, 500, 1000 / 6.0}},
        {{200, 100}, {400, 250, 200, 100}},
    };
    for (const Row& row : rows) {
        MarkupModel model(editPicture(1000, 600));
        model.setTool(MarkupTool::rectangle);
        ASSERT_TRUE(model.insertImage(editPicture(row.pasted.width(), row.pasted.height())));
        const Annotation& image = model.annotations().first();
        EXPECT_EQ(image.kind, AnnotationKind::image);
        EXPECT_TRUE(nearPoint(image.points.first(), row.place.topLeft(), 1e-9));
        EXPECT_TRUE(nearPoint(image.points.last(), row.place.bottomRight(), 1e-9));
        EXPECT_EQ(model.selection(), 0);
    }
}

TEST(MarkupPicture, TextBackgroundOutlines)
{
    const QPainterPath label =
        MarkupModel::backgroundPath(MarkupModel::TextBackground::label, {0, 0, 100, 20}, 10);
    // The box grows by 10 to the left and right and by 7 above and below, so it ends at y = 27.
    // The bubble's tail adds 20 more.
    EXPECT_EQ(label.boundingRect(), QRectF(-10, -7, 120, 34));
    const QPainterPath bubble =
        MarkupModel::backgroundPath(MarkupModel::TextBackground::bubble, {0, 0, 100, 20}, 10);
    EXPECT_NEAR(bubble.boundingRect().bottom(), 27 + 20, 1e-9);
    // The tail's tip leans left: 7.2 right of the box's left edge, 20 below it.
    EXPECT_TRUE(bubble.contains(QPointF(-10 + 7.2 + 0.3, 46.5)));
    EXPECT_FALSE(bubble.contains(QPointF(-10 + 7.2 - 0.3, 46.5)));
    EXPECT_FALSE(label.contains(QPointF(-10 + 7.2 + 0.3, 46.5)));
}

// The margin and the background put a soft shadow under the picture, not above it; the
// pictures are written out to look at.
TEST(MarkupPicture, FrameShadowsFallBelowThePicture)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    using Style = MarkupModel::FrameStyle;
    const std::pair<Style, const char*> styles[] = {
        {Style::border, "markup_frame_border.png"},
        {Style::margin, "markup_frame_margin.png"},
        {Style::background, "markup_frame_background.png"}};
    for (const auto& [style, file] : styles) {
        QImage picture = editPicture(400, 250, QColor(40, 120, 200));
        QPainter painter(&picture);
        painter.fillRect(QRect(20, 20, 120, 60), Qt::yellow);
        // Painting has to end before the model takes the picture; an image copied while a painter
        // is still active on it is not sure to hold the finished drawing.
        painter.end();
        MarkupModel model(picture);
        model.addFrame(style);
        ASSERT_TRUE(model.base().save(folder.filePath(QLatin1String(file))));
        if (style == Style::border)
            continue;
        const int margin = style == Style::margin ? 20 : 32;
        // Both samples lie in the frame, a few rows outside the picture and in a column well away
        // from its sides. A shadow that falls evenly would make them equally dark.
        const QColor above = model.base().pixelColor(200, margin - 3);
        const QColor below = model.base().pixelColor(200, margin + 250 + 3);
        EXPECT_LT(below.lightness() + 10, above.lightness()) << file;
        // The picture's corners are cut round on the background only.
        const QColor corner = model.base().pixelColor(margin, margin);
        // One comparison covers both styles: the margin must keep the corner pixel's colour, the
        // background must have lost it.
        EXPECT_EQ(corner == QColor(40, 120, 200), style == Style::margin) << file;
    }
}

// Through the model's own renderer: every pixel lands where the operation puts it, the
// annotations burnt in with it, and four turns or two flips give the picture back exactly.
TEST(MarkupPicture, TurnsAndFlipsMoveEveryPixel)
{
    const int w = 60;
    const int h = 40;
    QImage pattern(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pattern.setPixel(x, y, qRgb(4 * x, 6 * y, (x * 7 + y * 13) % 256));
    Annotation pasted = editBox(AnnotationKind::image, {0, 30, 10, 10});
    pasted.image = editPicture(10, 10, Qt::blue);

    struct Row {
        const char* name;
        int turns;
        int flips;
        QSize size;
        // Where the pixel (x, y) of the picture goes.
        QPoint (*to)(int x, int y);
    };
    const Row rows[] = {
        {"turn", 1, 0, {h, w}, [](int x, int y) { return QPoint(y, 60 - 1 - x); }},
        {"flip", 0, 1, {w, h}, [](int x, int y) { return QPoint(60 - 1 - x, y); }},
        {"four turns", 4, 0, {w, h}, [](int x, int y) { return QPoint(x, y); }},
        {"two flips", 0, 2, {w, h}, [](int x, int y) { return QPoint(x, y); }},
        {"turn and flip",
         1,
         1,
         {h, w},
         [](int x, int y) { return QPoint(40 - 1 - y, 60 - 1 - x); }},
    };
    for (const Row& row : rows) {
        MarkupModel model(pattern);
        model.add(pasted);
        for (int i = 0; i < row.turns; ++i)
            model.rotate();
        for (int i = 0; i < row.flips; ++i)
            model.flip();
        ASSERT_EQ(model.size(), row.size) << row.name;
        EXPECT_TRUE(model.annotations().isEmpty()) << row.name;
        const QImage result = model.base().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The pasted picture lies over the columns 0 to 9 and the rows 30 to 39. Its
                // pixels are expected to travel with those of the picture beneath.
                const bool covered = x < 10 && y >= 30;
                const QRgb expected = covered ? qRgb(0, 0, 255) : pattern.pixel(x, y);
                // Misplaced pixels are counted rather than reported one by one; a wrong turn would
                // otherwise fill the log with up to 2400 messages.
                if (result.pixel(row.to(x, y)) != expected)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << row.name;
    }
}

TEST(MarkupPicture, ResizedPicturesKeepTheirColoursAwayFromEdges)
{
    QImage halves = editPicture(200, 100, Qt::red);
    QPainter painter(&halves);
    painter.fillRect(QRect(100, 0, 100, 100), Qt::blue);
    painter.end();
    MarkupModel model(halves);
    Annotation pasted = editBox(AnnotationKind::image, {0, 60, 40, 40});
    pasted.image = editPicture(40, 40, Qt::green);
    model.add(pasted);
    model.resizePicture(100);
    ASSERT_EQ(model.size(), QSize(100, 50));
    const QImage& result = model.base();
    EXPECT_EQ(result.pixelColor(40, 10), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(60, 40), QColor(Qt::blue));
    // The pasted square reaches from (0, 60) to (40, 100) and, halved, from (0, 30) to (20, 50),
    // so this point lies well inside it.
    EXPECT_EQ(result.pixelColor(8, 42), QColor(Qt::green));
    // Halved, each pixel is the mean of two: the seam stays sharp and in its place.
    EXPECT_EQ(result.pixelColor(49, 10), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(50, 10), QColor(Qt::blue));
}
