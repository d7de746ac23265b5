/*
 * Exercises the markup model through its public calls: undo history and its byte budget, selection
 * and tool state, hit testing, handles, drags and refused input. Each test builds its own models
 * on blank pictures, so no state passes between tests. Annotations come from the small helpers at
 * the top and enter either as a loaded document, which leaves the history empty, or through add,
 * which takes an undo step. Drag tests follow a fixed order: beginMove or beginResize takes the
 * one undo step, then move or resize runs any number of times. Pictures are compared by size or
 * cacheKey, not pixel by pixel.
 */
#include "markup/markup_model.h"
#include "markup/path_points.h"

#include <QSignalSpy>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using markup_testing::nearPoint;

namespace {

constexpr double pi = std::numbers::pi;

// The format takes 4 bytes a pixel, so a 100 x 100 picture holds 40,000 bytes; the byte budget
// tests build on such sizes. A QImage made from a size starts with undefined pixels, hence the
// fill.
QImage pictureOf(int width, int height, QColor colour = Qt::white)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// A box is stored as two opposite corners, not as origin and size. QRectF's bottom right is the
// origin plus the size, so (10, 10, 100, 50) becomes the points (10, 10) and (110, 60).
Annotation boxOf(AnnotationKind kind, QRectF box, double width = 4)
{
    Annotation a;
    a.kind = kind;
    a.points = {box.topLeft(), box.bottomRight()};
    a.width = width;
    return a;
}

// A counter has a single point, its centre, and its size follows from the width: the resize table
// relies on width 5 giving a 28 x 28 badge.
Annotation counterAt(QPointF centre, qint64 number, double width = 4)
{
    Annotation a;
    a.kind = AnnotationKind::counter;
    a.points = {centre};
    a.number = number;
    a.width = width;
    return a;
}

// The width is left at Annotation's default, which the line and magnifier rows of the resize table
// expect to be 4.
Annotation lineOf(AnnotationKind kind, QPointF from, QPointF to)
{
    Annotation a;
    a.kind = kind;
    a.points = {from, to};
    return a;
}

// A model on a plain picture, holding these annotations without any undo step.
struct ModelWith {
    explicit ModelWith(const QList<Annotation>& annotations, QSize size = {1000, 800})
        : model(pictureOf(size.width(), size.height()))
    {
        // Loading rather than calling add is what lets tests count undo steps from zero and see
        // annotationsTouched start as false.
        model.loadDocument(annotations);
    }
    // The model is a QObject and cannot be copied, so tests take a reference to this member. The
    // fixture has to outlive that reference.
    MarkupModel model;
};

} // namespace

// The 51 adds take 51 steps, one more than the limit, so the oldest step, the empty list, is
// dropped. Fifty undos then lead back to one annotation, and the ten calls left over do nothing.
TEST(MarkupHistory, FiftyOneAddsKeepFiftyStepsAndUndoStopsAtTheFirstAnnotation)
{
    MarkupModel model(pictureOf(200, 100));
    for (int i = 0; i < 51; ++i)
        model.add(boxOf(AnnotationKind::rectangle, QRectF(i, i, 10, 10)));
    EXPECT_EQ(model.history().undoCount(), 50);
    for (int i = 0; i < 60; ++i)
        model.undo();
    EXPECT_EQ(model.annotations().size(), 1);
    EXPECT_EQ(model.history().redoCount(), 50);
    EXPECT_FALSE(model.canUndo());
}

TEST(MarkupHistory, ACheckpointAfterUndoEmptiesRedo)
{
    MarkupModel model(pictureOf(200, 100));
    model.add(boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10)));
    model.add(boxOf(AnnotationKind::rectangle, QRectF(5, 5, 10, 10)));
    model.undo();
    ASSERT_TRUE(model.canRedo());
    model.redo();
    EXPECT_EQ(model.annotations().size(), 2);
    model.undo();
    // A checkpoint with no edit after it is enough to drop the redo steps. The redo that follows
    // finds nothing, so the count stays at one annotation.
    model.checkpoint();
    EXPECT_FALSE(model.canRedo());
    model.redo();
    EXPECT_EQ(model.annotations().size(), 1);
}

TEST(MarkupHistory, StepsShareThePictureInsteadOfCopyingIt)
{
    MarkupModel model(pictureOf(400, 300));
    for (int i = 0; i < 10; ++i)
        model.add(boxOf(AnnotationKind::rectangle, QRectF(i, i, 10, 10)));
    // QImage shares its pixels between copies and gives a detached copy a new cacheKey. Equal keys
    // therefore show that no step made its own copy, and heldBytes must count the shared picture
    // once rather than ten times.
    for (const MarkupSnapshot& step : model.history().undoSteps())
        EXPECT_EQ(step.picture.cacheKey(), model.base().cacheKey());
    EXPECT_EQ(model.history().heldBytes(), model.base().sizeInBytes());

    // A pasted picture is held once, however many steps carry it.
    const QImage pasted = pictureOf(100, 50);
    ASSERT_TRUE(model.insertImage(pasted));
    // The step taken by the insertion holds the state before it, so these adds are what put the
    // pasted picture into undo steps. Three steps carry it, yet the total is 480,000 + 20,000
    // bytes.
    for (int i = 0; i < 3; ++i)
        model.add(boxOf(AnnotationKind::rectangle, QRectF(i, i, 10, 10)));
    EXPECT_EQ(model.history().heldBytes(), model.base().sizeInBytes() + pasted.sizeInBytes());
}

// A tight budget of three small pictures: ten crops keep the newest three steps, and undo
// goes back through exactly those.
TEST(MarkupHistory, ByteBudgetDropsTheOldestPicturesAndKeepsTheNewest)
{
    MarkupModel model(pictureOf(100, 100));
    const qint64 picture = pictureOf(100, 100).sizeInBytes();
    model.setHistoryBudget(3 * picture);
    // Each crop saves the picture as it was before, so the steps hold widths 100 down to 91 while
    // the model ends at 90. The newest three take 36,400 + 36,800 + 37,200 = 110,400 bytes; a
    // fourth would pass the budget of 120,000.
    for (int i = 1; i <= 10; ++i)
        model.crop(QRectF(0, 0, 100 - i, 100));
    EXPECT_LE(model.history().heldBytes(), 3 * picture);
    ASSERT_EQ(model.history().undoCount(), 3);
    for (int width : {91, 92, 93}) {
        model.undo();
        EXPECT_EQ(model.size().width(), width);
    }
    // The steps for wider pictures are gone, so one more undo leaves the model as it is.
    model.undo();
    EXPECT_EQ(model.size().width(), 93);
}

// Every picture is larger than a budget of one byte, yet the newest step survives so that the last
// edit can be undone. The second crop pushes out the 100 x 100 step and keeps the 90 x 90 one.
TEST(MarkupHistory, ABudgetBelowOnePictureStillKeepsOneStep)
{
    MarkupModel model(pictureOf(100, 100));
    model.setHistoryBudget(1);
    model.crop(QRectF(0, 0, 90, 90));
    model.crop(QRectF(0, 0, 80, 80));
    EXPECT_EQ(model.history().undoCount(), 1);
    model.undo();
    EXPECT_EQ(model.size(), QSize(90, 90));
}

// The real case: ten crops of a 5K screenshot would hold about 590 MB of pictures.
TEST(MarkupHistory, TenCropsOfA5KPictureStayUnderTheDefaultBudget)
{
    MarkupModel model(pictureOf(5120, 2880));
    QList<QSize> sizes;
    for (int i = 1; i <= 10; ++i) {
        // Recorded before the crop, because that is the state the crop's undo step restores.
        sizes.append(model.size());
        model.crop(QRectF(0, 0, 5120 - i, 2880));
    }
    EXPECT_LE(model.history().heldBytes(), MarkupHistory::defaultBudget);
    const qsizetype kept = model.history().undoCount();
    // The count is only bounded, not fixed, so the test holds for different default budgets as
    // long as some steps are dropped and at least one remains.
    EXPECT_GE(kept, 1);
    EXPECT_LT(kept, 10);
    for (qsizetype i = 0; i < kept; ++i) {
        model.undo();
        // Undo number i must match the size recorded i places from the end. The first undo gives
        // 5111 x 2880, the size before the tenth crop.
        EXPECT_EQ(model.size(), sizes.at(sizes.size() - 1 - i));
    }
}

TEST(MarkupHistory, UndoRestoresPictureAndAnnotationsAndMarksTheModelTouched)
{
    ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(30, 40, 10, 10))});
    MarkupModel& model = fixture.model;
    const QImage before = model.base();
    model.crop(QRectF(10, 20, 500, 500));
    // Cropping moves annotations into the new picture's coordinates: (30, 40) less the crop's
    // origin (10, 20) is (20, 20). Undo has to bring back the picture and the points together, or
    // the annotations would sit in the wrong place.
    EXPECT_TRUE(nearPoint(model.annotations().first().points.first(), QPointF(20, 20)));
    model.undo();
    EXPECT_EQ(model.base().cacheKey(), before.cacheKey());
    EXPECT_TRUE(nearPoint(model.annotations().first().points.first(), QPointF(30, 40)));
    // Undo itself counts as touching the annotations, even though they are back at their loaded
    // positions.
    EXPECT_TRUE(model.annotationsTouched());
}

TEST(MarkupState, ToolChangeKeepsTheSelectionOnlyForTheSelectTool)
{
    ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10))});
    MarkupModel& model = fixture.model;
    model.setTool(MarkupTool::select);
    model.setSelection(0, {});
    model.setTool(MarkupTool::select);
    EXPECT_EQ(model.selection(), 0);
    model.setTool(MarkupTool::pen);
    EXPECT_EQ(model.selection(), std::nullopt);
}

// The tool decides, not the kind of annotation: each row adds the same rectangle. Index 0 is
// selected beforehand, so a tool that does not select must leave 0 in place, while a selecting one
// moves the selection to the new index 1.
TEST(MarkupState, AddSelectsWhatTheShapeToolsDrawOnly)
{
    struct Row {
        MarkupTool tool;
        bool selects;
    };
    const Row rows[] = {
        {MarkupTool::rectangle, true}, {MarkupTool::line, true},    {MarkupTool::magnifier, true},
        {MarkupTool::counter, false},  {MarkupTool::emoji, false},  {MarkupTool::pen, false},
        {MarkupTool::select, false},   {MarkupTool::text, false},
    };
    for (const Row& row : rows) {
        ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10))});
        MarkupModel& model = fixture.model;
        model.setTool(row.tool);
        // This has to come after setTool, since changing to a tool other than select clears the
        // selection.
        model.setSelection(0);
        model.add(boxOf(AnnotationKind::rectangle, QRectF(50, 50, 10, 10)));
        EXPECT_EQ(model.selection(), row.selects ? std::optional<qsizetype>(1) : 0)
            << MarkupTools::id(row.tool).toStdString();
    }
}

// The starting stroke width grows with the picture but not in proportion: 600 pixels give 3, and
// 3000 pixels give 10 rather than 15.
TEST(MarkupState, ANewModelStartsFromItsPicture)
{
    EXPECT_DOUBLE_EQ(MarkupModel(pictureOf(600, 100)).width(), 3);
    EXPECT_DOUBLE_EQ(MarkupModel(pictureOf(3000, 100)).width(), 10);
    MarkupModel model(pictureOf(600, 100));
    EXPECT_EQ(model.tool(), MarkupTool::pen);
    EXPECT_EQ(model.shape(), SnapShape::rightArrow);
    EXPECT_EQ(model.style(), AnnotationStyle());
    EXPECT_EQ(model.emoji(), QString::fromUcs4(U"\U0001F44D"));
    EXPECT_DOUBLE_EQ(model.blurLevel(), 0.4);
    EXPECT_EQ(model.zoom(), std::nullopt);
    EXPECT_EQ(model.cropRect(), std::nullopt);
    EXPECT_EQ(model.size(), QSize(600, 100));
    EXPECT_FALSE(model.canUndo() || model.canRedo() || model.annotationsTouched());
    // Zero and NaN are ignored rather than stored, so the zoom remains unset until a usable factor
    // arrives.
    model.setZoom(0.0);
    model.setZoom(qQNaN());
    EXPECT_EQ(model.zoom(), std::nullopt);
    model.setZoom(2.0);
    EXPECT_EQ(model.zoom(), 2.0);
}

TEST(MarkupState, AllSelectedDropsStaleIndicesAndSorts)
{
    ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(0, 0, 1, 1)),
                       boxOf(AnnotationKind::blur, QRectF(0, 0, 1, 1)),
                       boxOf(AnnotationKind::rectangle, QRectF(0, 0, 1, 1))});
    MarkupModel& model = fixture.model;
    // The main index 2 is merged with the extra ones. 7 and -1 lie outside the three annotations
    // and are dropped, and the repeated 2 counts once, which leaves 0 and 2 in ascending order.
    model.setSelection(2, {0, 7, -1, 2});
    EXPECT_EQ(model.allSelected(), (QList<qsizetype>{0, 2}));
    EXPECT_FALSE(model.selectedBlur());
    model.setSelection(1);
    EXPECT_TRUE(model.selectedBlur());
    // A selection may point past the end of the list. Reading its kind then gives nothing instead
    // of indexing out of range.
    model.setSelection(9);
    EXPECT_EQ(model.selectedKind(), std::nullopt);
}

TEST(MarkupState, DeleteSelectionRemovesOnlyValidSelectedIndices)
{
    QList<Annotation> four;
    for (int i = 0; i < 4; ++i)
        four.append(counterAt(QPointF(i * 50, 0), i + 1));
    ModelWith fixture(four);
    MarkupModel& model = fixture.model;
    // All indices refer to the list before the deletion, so removing index 0 must not shift what
    // index 2 means. Numbers 1 and 3 go, 2 and 4 stay, and index 5 is skipped.
    model.setSelection(2, {0, 5});
    model.deleteSelection();
    ASSERT_EQ(model.annotations().size(), 2);
    EXPECT_EQ(model.annotations().at(0).number, 2);
    EXPECT_EQ(model.annotations().at(1).number, 4);
    EXPECT_EQ(model.selection(), std::nullopt);
    EXPECT_EQ(model.history().undoCount(), 1);
    // The first deletion cleared the selection, so this one has nothing to do and must not add an
    // empty undo step.
    model.deleteSelection();
    EXPECT_EQ(model.history().undoCount(), 1);
}

// The next number is the largest in use plus one, not the count plus one: 1, 2 and 7 give 8, and
// still give 8 once 2 is deleted. An empty model starts at 1.
TEST(MarkupState, NextCounterFollowsTheLargestNumberAndSaturates)
{
    ModelWith fixture({counterAt({0, 0}, 1), counterAt({0, 0}, 2), counterAt({0, 0}, 7)});
    MarkupModel& model = fixture.model;
    EXPECT_EQ(model.nextCounter(), 8);
    model.setSelection(1);
    model.deleteSelection();
    EXPECT_EQ(model.nextCounter(), 8);
    EXPECT_EQ(MarkupModel(pictureOf(10, 10)).nextCounter(), 1);

    // One more than this value would be signed overflow, which is undefined in C++. Placing a
    // counter, using an override and duplicating must each stay at the largest value.
    const qint64 largest = std::numeric_limits<qint64>::max();
    ModelWith top({counterAt({0, 0}, largest)});
    EXPECT_EQ(top.model.nextCounter(), largest);
    top.model.setTool(MarkupTool::counter);
    top.model.addNumber({5, 5});
    EXPECT_EQ(top.model.annotations().last().number, largest);
    top.model.setNumberOverride(largest);
    top.model.addNumber({5, 5});
    EXPECT_EQ(top.model.numberOverride(), largest);
    top.model.setSelection(0);
    top.model.duplicateSelection();
    EXPECT_EQ(top.model.annotations().last().number, largest);
}

// The same level gives a different width depending on the picture: 0.5 becomes 16.5 on a picture
// 1000 wide and 14 on one 400 wide. The value is written straight into the selected blur, with no
// undo step.
TEST(MarkupState, BlurLevelSetsTheTargetWidthWithoutAnUndoStep)
{
    struct Row {
        int pictureWidth;
        double width;
    };
    for (const Row row : {Row{1000, 16.5}, Row{400, 14}}) {
        ModelWith fixture({boxOf(AnnotationKind::blur, QRectF(0, 0, 50, 50))},
                          QSize(row.pictureWidth, 300));
        MarkupModel& model = fixture.model;
        model.setTool(MarkupTool::select);
        model.setSelection(0);
        model.setBlurLevel(0.5);
        EXPECT_DOUBLE_EQ(model.annotations().first().width, row.width);
        EXPECT_FALSE(model.canUndo());
    }
}

// On a fresh picture only what is left counts, so adding and then deleting a box is no edit. With
// a loaded document the same pair of actions is an edit, although the list ends as it began. A
// crop counts without any annotations.
TEST(MarkupState, IsEditedDependsOnWhereTheEditorCameFrom)
{
    MarkupModel fresh(pictureOf(100, 100));
    EXPECT_FALSE(fresh.isEdited());
    fresh.add(boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10)));
    fresh.setTool(MarkupTool::select);
    fresh.setSelection(0);
    fresh.deleteSelection();
    EXPECT_FALSE(fresh.isEdited());

    ModelWith stored({boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10))});
    EXPECT_FALSE(stored.model.isEdited());
    stored.model.add(boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10)));
    stored.model.setSelection(1);
    stored.model.deleteSelection();
    EXPECT_TRUE(stored.model.isEdited());

    MarkupModel cropped(pictureOf(100, 100));
    cropped.crop(QRectF(0, 0, 50, 50));
    EXPECT_TRUE(cropped.isEdited());
}

TEST(MarkupHit, BoundsGrowBySixPixelsLeftAndTopInclusive)
{
    // A spotlight paints exactly its rectangle (10, 10, 100, 50).
    ModelWith fixture({boxOf(AnnotationKind::spotlight, QRectF(10, 10, 100, 50))});
    // The rectangle spans 10 to 110 and 10 to 60, so the grown bounds run from 4 to 116 and from 4
    // to 66. The left and top edges hit, the right and bottom ones do not; QRectF::contains would
    // accept all four edges. A NaN coordinate has to miss.
    struct Row {
        QPointF point;
        bool hits;
    };
    const Row rows[] = {
        {{4, 30}, true},       {{3.99, 30}, false},  {{115.99, 30}, true}, {{116, 30}, false},
        {{50, 4}, true},       {{50, 3.99}, false},  {{50, 66}, false},    {{50, 65.99}, true},
        {{qQNaN(), 30}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fixture.model.hit(row.point).has_value(), row.hits)
            << row.point.x() << ", " << row.point.y();
}

// Later entries lie in front, so at (75, 75), where both boxes overlap, index 1 wins. The hidden
// annotation covers all three points and must be passed over each time, which leaves (190, 190)
// without a hit.
TEST(MarkupHit, FrontmostVisibleWinsAndRotationIsUndone)
{
    Annotation back = boxOf(AnnotationKind::spotlight, QRectF(0, 0, 100, 100));
    Annotation front = boxOf(AnnotationKind::spotlight, QRectF(50, 50, 100, 100));
    Annotation hiddenTop = boxOf(AnnotationKind::spotlight, QRectF(0, 0, 200, 200));
    hiddenTop.hidden = true;
    ModelWith fixture({back, front, hiddenTop});
    EXPECT_EQ(fixture.model.hit({75, 75}), 1);
    EXPECT_EQ(fixture.model.hit({20, 20}), 0);
    EXPECT_EQ(fixture.model.hit({190, 190}), std::nullopt);

    // A 200 x 20 bar turned a quarter turn stands upright about its centre (100, 10).
    Annotation bar = boxOf(AnnotationKind::spotlight, QRectF(0, 0, 200, 20));
    bar.rotation = pi / 2;
    ModelWith turned({bar});
    // The point is turned back about the centre before the test. Its offset (0, 85) becomes 85
    // along the bar, within the half length of 100. Below, the offset (90, 0) becomes 90 across
    // the bar, far beyond the half height of 10.
    EXPECT_EQ(turned.model.hit({100, 95}), 0);
    EXPECT_EQ(turned.model.hit({190, 10}), std::nullopt);
}

TEST(MarkupHandles, CornersEndsAndTheRotateHandle)
{
    Annotation box = boxOf(AnnotationKind::rectangle, QRectF(0, 0, 100, 50));
    Annotation arrow = lineOf(AnnotationKind::arrow, {0, 0}, {100, 0});
    Annotation spot = boxOf(AnnotationKind::spotlight, QRectF(0, 0, 10, 10));
    ModelWith fixture({box, arrow, spot});
    MarkupModel& model = fixture.model;
    // The order is part of the contract, because a handle's index is the number beginResize takes:
    // clockwise from the top left, so 0 and 2 are opposite corners. A line has just its two ends.
    EXPECT_EQ(model.handles(0),
              (QList<QPointF>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    EXPECT_EQ(model.handles(1), (QList<QPointF>{{0, 0}, {100, 0}}));
    // The handle stands 26 above the middle of the box's top edge, or beside the middle of a line.
    // A spotlight has none, and stale indices give an empty result.
    EXPECT_TRUE(nearPoint(*model.rotateHandle(0, 26), {50, -26}));
    EXPECT_TRUE(nearPoint(*model.rotateHandle(1, 26), {50, -26}));
    EXPECT_EQ(model.rotateHandle(2, 26), std::nullopt);
    EXPECT_TRUE(model.handles(3).isEmpty());
    EXPECT_EQ(model.rotateHandle(-1, 26), std::nullopt);
}

// The side is a unit vector across the line and must not depend on which end was drawn first;
// otherwise the rotate handle would jump across when the ends swap. A line of zero length has no
// direction and gives (0, 0), while an annotation without points gives straight up.
TEST(MarkupHandles, LineTurnSidePointsUpOrLeft)
{
    struct Row {
        QPointF from, to;
        QPointF side;
    };
    const Row rows[] = {
        {{0, 0}, {100, 0}, {0, -1}},
        {{100, 0}, {0, 0}, {0, -1}},
        {{0, 0}, {0, 100}, {-1, 0}},
        {{0, 100}, {0, 0}, {-1, 0}},
        {{5, 5}, {5, 5}, {0, 0}},
    };
    for (const Row& row : rows) {
        const auto [centre, side] = MarkupModel::lineTurn(lineOf(AnnotationKind::arrow, row.from, row.to));
        EXPECT_TRUE(nearPoint(side, row.side)) << row.to.x() << ", " << row.to.y();
        EXPECT_TRUE(nearPoint(centre, (row.from + row.to) / 2));
    }
    EXPECT_TRUE(nearPoint(MarkupModel::lineTurn(Annotation()).second, {0, -1}));
}

TEST(MarkupHandles, HitNeedsOneSelectionAndPrefersAdjustmentHandles)
{
    Annotation arrow;
    arrow.kind = AnnotationKind::shape;
    arrow.shape = SnapShape::rightArrow;
    arrow.points = {{0, 0}, {200, 100}};
    ModelWith fixture({arrow, boxOf(AnnotationKind::rectangle, QRectF(300, 300, 50, 50))});
    MarkupModel& model = fixture.model;
    const QList<QPointF> adjust = model.adjustHandles(0);
    ASSERT_FALSE(adjust.isEmpty());
    model.setSelection(0);
    EXPECT_EQ(model.handleHit(adjust.first(), 8, 26), MarkupModel::firstAdjustHandle);
    EXPECT_EQ(model.handleHit({200, 100}, 8, 26), 2);
    EXPECT_EQ(model.handleHit({100, -26}, 8, 26), MarkupModel::rotateHandleNumber);
    EXPECT_EQ(model.handleHit({150, 60}, 8, 26), std::nullopt);
    // With a second annotation selected no handle responds, not even at the corner that was hit a
    // moment ago.
    model.setSelection(0, {1});
    EXPECT_EQ(model.handleHit({200, 100}, 8, 26), std::nullopt);
    // A corner handle lying on the adjustment handle loses to it.
    model.setSelection(0);
    EXPECT_EQ(model.handleHit(adjust.first(), 1e9, 26), MarkupModel::firstAdjustHandle);
}

TEST(MarkupResize, CornerDragsScaleFromTheOppositeCorner)
{
    struct Row {
        const char* name;
        Annotation annotation;
        int handle;
        QPointF to;
        QList<QPointF> points;
        double width;
    };
    // The opposite corner stays fixed and a box never gets smaller than 6 x 6. Dragging past the
    // fixed corner keeps the top left point first instead of mirroring. The counter scales by the
    // mean of 2 and 1, so width 5 becomes 7.5. The magnifier's box shrinks to 100 x 60, and its
    // radius becomes half the shorter side, 30.
    const Row rows[] = {
        {"scaled by (2, 3)", boxOf(AnnotationKind::rectangle, QRectF(0, 0, 100, 50)), 2,
         {200, 150}, {{0, 0}, {200, 150}}, 4},
        {"onto the opposite corner", boxOf(AnnotationKind::rectangle, QRectF(0, 0, 100, 50)), 2,
         {0, 0}, {{0, 0}, {6, 6}}, 4},
        {"past the fixed corner", boxOf(AnnotationKind::rectangle, QRectF(0, 0, 100, 50)), 0,
         {150, 80}, {{100, 50}, {150, 80}}, 4},
        // A counter of width 5 is a 28 x 28 badge; 56 x 28 is 1.5 times its size.
        {"counter", counterAt({14, 14}, 1, 5), 2, {56, 28}, {{28, 14}}, 7.5},
        {"magnifier", lineOf(AnnotationKind::magnifier, {50, 50}, {100, 50}), 2, {100, 60},
         {{50, 30}, {80, 30}}, 4},
        {"line end", lineOf(AnnotationKind::arrow, {0, 0}, {100, 0}), 1, {40, 70},
         {{0, 0}, {40, 70}}, 4},
    };
    for (const Row& row : rows) {
        ModelWith fixture({row.annotation});
        MarkupModel& model = fixture.model;
        model.beginResize(0, row.handle);
        // A detour before the real target: each resize must work from the state at the press. If
        // it built on the previous call, the expected points and widths would not come out.
        model.resize({333, 444});
        model.resize(row.to);
        const Annotation& result = model.annotations().first();
        ASSERT_EQ(result.points.size(), row.points.size()) << row.name;
        for (qsizetype i = 0; i < row.points.size(); ++i)
            EXPECT_TRUE(nearPoint(result.points.at(i), row.points.at(i), 1e-9)) << row.name;
        EXPECT_DOUBLE_EQ(result.width, row.width) << row.name;
        EXPECT_EQ(model.history().undoCount(), 1) << row.name;
    }
}

// A box turns about its centre, and resizing moves that centre. Without a correcting shift, the
// corner opposite the dragged one would drift on screen.
TEST(MarkupResize, ARotatedBoxKeepsItsOppositeCornerOnScreen)
{
    Annotation box = boxOf(AnnotationKind::rectangle, QRectF(0, 0, 100, 50));
    box.rotation = 0.7;
    ModelWith fixture({box});
    MarkupModel& model = fixture.model;
    const QPointF fixed = model.handles(0).at(0);
    model.beginResize(0, 2);
    // The local box still has the frame from before the drag, so world gives the screen position
    // of (180, 90) in that frame, and the new width must be 180.
    model.resize(box.world({180, 90}));
    EXPECT_TRUE(nearPoint(model.handles(0).at(0), fixed, 1e-9));
    EXPECT_NEAR(model.annotations().first().frame().width(), 180, 1e-9);
}

// The angle runs clockwise from straight up. Left of the centre gives 3 pi / 2, yet up and to the
// left gives -pi / 4, so values are not brought into the range 0 to 2 pi. With snapping, (150, 5)
// lies at about 78.7 degrees and goes to 75.
TEST(MarkupResize, RotatingABoxFollowsThePointerAndSnapsInFifteenDegrees)
{
    struct Row {
        QPointF to;
        bool snap;
        double rotation;
    };
    // The box's frame centre is (50, 25).
    const Row rows[] = {
        {{50, -100}, false, 0},
        {{150, 25}, false, pi / 2},
        {{-50, 25}, false, 3 * pi / 2},
        {{0, -25}, false, -pi / 4},
        {{150, 21}, true, pi / 2},
        {{150, 5}, true, 5 * pi / 12},
    };
    for (const Row& row : rows) {
        ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(0, 0, 100, 50))});
        MarkupModel& model = fixture.model;
        model.beginResize(0, MarkupModel::rotateHandleNumber);
        model.resize(row.to, row.snap);
        EXPECT_NEAR(model.annotations().first().rotation, row.rotation, 1e-12)
            << row.to.x() << ", " << row.to.y();
        // Turning a box changes its rotation value alone; the stored corners stay unrotated.
        EXPECT_EQ(model.annotations().first().points.first(), QPointF(0, 0));
    }
}

TEST(MarkupResize, RotatingALineTurnsItsPoints)
{
    ModelWith fixture({lineOf(AnnotationKind::arrow, {0, 0}, {100, 0})});
    MarkupModel& model = fixture.model;
    model.beginResize(0, MarkupModel::rotateHandleNumber);
    // The rotate handle starts above the middle (50, 0), so a pointer to the right means a quarter
    // turn clockwise. The end at (0, 0) goes to (50, -50) and the other to (50, 50), while
    // rotation stays 0.
    model.resize({150, 0});
    const Annotation& turned = model.annotations().first();
    EXPECT_TRUE(nearPoint(turned.points.first(), {50, -50}, 1e-9));
    EXPECT_TRUE(nearPoint(turned.points.last(), {50, 50}, 1e-9));
    EXPECT_EQ(turned.rotation, 0);
    // Snapped, a pointer a little off the vertical still gives a vertical line.
    model.resize({150, 7}, true);
    EXPECT_NEAR(model.annotations().first().points.first().x(), 50, 1e-9);
}

TEST(MarkupResize, AdjustmentHandlesChangeOnlyTheShapeValues)
{
    Annotation arrow;
    arrow.kind = AnnotationKind::shape;
    arrow.shape = SnapShape::rightArrow;
    arrow.points = {{0, 0}, {200, 100}};
    ModelWith fixture({arrow});
    MarkupModel& model = fixture.model;
    const QPointF handle = model.adjustHandles(0).first();
    model.beginResize(0, MarkupModel::firstAdjustHandle);
    model.resize(handle + QPointF(-30, 0));
    const Annotation& result = model.annotations().first();
    EXPECT_EQ(result.points, arrow.points);
    EXPECT_EQ(result.adjustments,
              SnapShapes::adjusting(SnapShape::rightArrow, 0, handle + QPointF(-30, 0),
                                    arrow.rect(), {}));
    // Guards the comparison above, which would also pass if both sides were empty.
    EXPECT_FALSE(result.adjustments.isEmpty());
}

TEST(MarkupBadInput, NothingChangesAndNoStepIsTaken)
{
    struct Row {
        const char* name;
        std::function<void(MarkupModel&)> act;
    };
    const Row rows[] = {
        {"move from a stale index", [](MarkupModel& m) { m.beginMove(5); }},
        {"resize a stale index", [](MarkupModel& m) { m.beginResize(-1, 2); }},
        {"hide a stale index", [](MarkupModel& m) { m.toggleHidden(2); }},
        {"remove a stale index", [](MarkupModel& m) { m.removeLayer(-3); }},
        {"select a stale index", [](MarkupModel& m) { m.selectLayer(9); }},
        {"move stale layers", [](MarkupModel& m) { m.moveLayers({4, -1}, 0); }},
        {"move layers past the end", [](MarkupModel& m) { m.moveLayers({0}, 3); }},
        {"crop 4 pixels wide", [](MarkupModel& m) { m.crop(QRectF(10, 10, 4, 300)); }},
        {"crop 4 pixels tall", [](MarkupModel& m) { m.crop(QRectF(10, 10, 300, 3.5)); }},
        {"crop outside", [](MarkupModel& m) { m.crop(QRectF(2000, 10, 300, 300)); }},
        {"crop NaN", [](MarkupModel& m) { m.crop(QRectF(qQNaN(), 10, 300, 300)); }},
        {"resize the picture to 0", [](MarkupModel& m) { m.resizePicture(0); }},
        {"resize the picture to 15", [](MarkupModel& m) { m.resizePicture(15); }},
        {"NaN resize drag",
         [](MarkupModel& m) {
             m.beginResize(0, 2);
             m.resize({qQNaN(), 5});
         }},
        {"NaN move drag",
         [](MarkupModel& m) {
             m.beginMove(0);
             m.move({qInf(), 0});
         }},
        {"resize without a drag", [](MarkupModel& m) { m.resize({50, 50}); }},
        {"resize by a handle past the corners",
         [](MarkupModel& m) {
             // The handle number is checked at the press, so no undo step is taken and the resize
             // after it finds no drag to continue.
             m.beginResize(0, 57);
             m.resize({500, 500});
         }},
        {"resize by an adjustment handle a box has not",
         [](MarkupModel& m) {
             m.beginResize(0, MarkupModel::firstAdjustHandle);
             m.resize({500, 500});
         }},
        {"erase at NaN", [](MarkupModel& m) { m.erase({qQNaN(), qQNaN()}); }},
        {"erase nothing", [](MarkupModel& m) { m.erase({900, 700}); }},
        {"counter at NaN", [](MarkupModel& m) { m.addNumber({qQNaN(), 0}); }},
        {"delete nothing", [](MarkupModel& m) { m.deleteSelection(); }},
        {"duplicate nothing", [](MarkupModel& m) { m.duplicateSelection(); }},
        {"stack nothing", [](MarkupModel& m) { m.moveSelection(true); }},
        {"recolour nothing", [](MarkupModel& m) { m.recolorSelection(Qt::blue); }},
        {"insert no picture", [](MarkupModel& m) { EXPECT_FALSE(m.insertImage(QImage())); }},
    };
    for (const Row& row : rows) {
        ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(10, 10, 50, 50)),
                           boxOf(AnnotationKind::ellipse, QRectF(100, 100, 50, 50))});
        // Nothing is selected here, which is what the rows about deleting, duplicating, stacking
        // and recolouring nothing depend on.
        MarkupModel& model = fixture.model;
        const QList<QPointF> points = model.annotations().first().points;
        const qint64 picture = model.base().cacheKey();
        // The expected step count hangs on the row's name: only the two drags that begin properly
        // start with "NaN". Renaming a row, or giving a new one that prefix, changes what is
        // checked.
        const bool stepTaken = QString::fromLatin1(row.name).startsWith(QLatin1String("NaN"));
        row.act(model);
        EXPECT_EQ(model.annotations().size(), 2) << row.name;
        EXPECT_EQ(model.annotations().first().points, points) << row.name;
        EXPECT_EQ(model.base().cacheKey(), picture) << row.name;
        // A drag's press takes its step; the bad drag after it adds none.
        EXPECT_EQ(model.history().undoCount(), stepTaken ? 1 : 0) << row.name;
        EXPECT_FALSE(model.annotationsTouched()) << row.name;
    }
}

TEST(MarkupMove, OffsetsAreTotalsFromTheOriginsAndSkipStaleIndices)
{
    ModelWith fixture({boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10)),
                       boxOf(AnnotationKind::rectangle, QRectF(20, 0, 10, 10)),
                       boxOf(AnnotationKind::rectangle, QRectF(40, 0, 10, 10))});
    MarkupModel& model = fixture.model;
    model.setSelection(0);
    // The pressed annotation joins the selected one, so indices 0 and 2 move together and index 1
    // stays put.
    model.beginMove(2);
    EXPECT_EQ(model.moveOrigins().keys().size(), 2);
    model.move({5, 5});
    // The offset replaces the earlier one instead of adding to it: the first box ends at (10, 1),
    // not (15, 6). An offset of (0, 0) therefore returns everything to its start, still within one
    // undo step.
    model.move({10, 1});
    EXPECT_EQ(model.annotations().at(0).points.first(), QPointF(10, 1));
    EXPECT_EQ(model.annotations().at(1).points.first(), QPointF(20, 0));
    EXPECT_EQ(model.annotations().at(2).points.first(), QPointF(50, 1));
    model.move({0, 0});
    EXPECT_EQ(model.annotations().at(2).points.first(), QPointF(40, 0));
    EXPECT_EQ(model.history().undoCount(), 1);
}

TEST(MarkupState, SignalsAnnounceChangesOnlyWhenSomethingChanged)
{
    MarkupModel model(pictureOf(100, 100));
    QSignalSpy settings(&model, &MarkupModel::settingsChanged);
    QSignalSpy annotations(&model, &MarkupModel::annotationsChanged);
    QSignalSpy history(&model, &MarkupModel::historyChanged);
    // Setting a value that is already there must stay silent.
    model.setColor(model.color());
    model.setStyle(model.style());
    EXPECT_EQ(settings.count(), 0);
    model.setColor(Qt::blue);
    EXPECT_EQ(settings.count(), 1);
    // With no steps to go back to, undo must not announce a history change.
    model.undo();
    EXPECT_EQ(history.count(), 0);
    model.add(boxOf(AnnotationKind::rectangle, QRectF(0, 0, 10, 10)));
    EXPECT_EQ(annotations.count(), 1);
    model.undo();
    EXPECT_EQ(annotations.count(), 2);
    // One signal comes from the step add took and one from the undo that succeeded.
    EXPECT_EQ(history.count(), 2);
}
