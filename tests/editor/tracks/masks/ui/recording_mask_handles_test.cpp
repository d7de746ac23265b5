// The masks' handles over the preview.
#include "editor/tracks/masks/mask_values.h"
#include "editor/editor_packages.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/masks/ui/recording_mask_handles.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace mask_handles_test {

using mask_values::maskFrom;

namespace Ops = RecordingMaskOperations;
using Selection = RecordingEditorModel::Selection;
using Corner = RecordingMaskHandles::Corner;

// The resize is a static function of box, corner, offset and gap, so no widget is needed. Taking
// the top left corner by (-5, 2) moves the left edge from 10 to 5 and the top from 10 to 12, while
// right and bottom stay at 30: (5, 12, 25, 18). An offset of -19 at the bottom right would leave a
// width of 1, so the gap of 4 holds.
TEST(MaskHandlesResize, TheOppositeCornerStaysAndTheBoxKeepsItsGap)
{
    const QRectF box(10, 10, 20, 20);
    struct Case {
        Corner corner;
        QPointF by;
        QRectF expected;
    };
    const Case cases[] = {
        {Corner::bottomRight, {5, 5}, {10, 10, 25, 25}},
        {Corner::topLeft, {-5, 2}, {5, 12, 25, 18}},
        {Corner::topRight, {0, -10}, {10, 0, 20, 30}},
        // Past the fixed corner: flipped, at least the gap on the other side.
        {Corner::bottomRight, {-40, 0}, {-10, 10, 20, 20}},
        {Corner::bottomRight, {-19, 0}, {10, 10, 4, 20}},
        {Corner::bottomLeft, {30, 0}, {30, 10, 10, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingMaskHandles::resized(box, c.corner, c.by, 4), c.expected) << int(c.corner);
}

class MaskHandlesTest : public testing_support::SimDesktopTest {
protected:
    // The mask is laid down before the undo stack is measured, so steps() counts a test's own
    // edits alone. The playhead goes to 2 s, inside the 1 s to 5 s masks of these tests. The
    // widget is made twice the canvas, so one canvas unit is two widget pixels, which the expected
    // numbers below rely on.
    void open(const RecordingMask& mask, const QJsonObject& edits = {})
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Handles", 20, edits, 10));
        Ops::changeMasks(*model_, false, {mask});
        base_ = model_->history().undoStack.size();
        id_ = mask.id;
        model_->seek(2);
        handles_ = std::make_unique<RecordingMaskHandles>(*model_);
        const QSizeF canvas = model_->canvasLayout()->size;
        handles_->resize(int(canvas.width() * 2), int(canvas.height() * 2));
    }
    RecordingMask shown() const { return Ops::track(*model_).masks.front(); }
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    // The box of the first mask shown, in widget pixels. It is null when no handles show, so a
    // test checks that before it aims a drag at it.
    QRectF box() const
    {
        const auto boxes = handles_->shown();
        return boxes.empty() ? QRectF() : boxes.front().second;
    }
    // Sends a whole gesture with a stop halfway, so the handles see an unfinished position before
    // the last one. Points are rounded to whole pixels.
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(handles_.get(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(handles_.get(), ((from + to) / 2).toPoint());
        QTest::mouseMove(handles_.get(), to.toPoint());
        QTest::mouseRelease(handles_.get(), Qt::LeftButton, {}, to.toPoint());
    }

    // The handles are built on the model, so they are declared after it and destroyed before it.
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingMaskHandles> handles_;
    QUuid id_;
    std::size_t base_ = 0;
};

TEST_F(MaskHandlesTest, AClickSelectsAndADragMovesInOneStep)
{
    open(maskFrom(1, 5));
    ASSERT_FALSE(box().isEmpty());
    const QPointF middle = box().center();
    // Unselected: a drag only selects.
    drag(middle, middle + QPointF(20, 0));
    // The first drag only selected, so the box has not moved and the same middle serves the second
    // drag.
    EXPECT_EQ(model_->selected(Selection::mask), id_);
    EXPECT_EQ(steps(), 0u);
    EXPECT_NEAR(shown().place.x, 0.375, 1e-9);

    const QRectF before = box();
    drag(middle, middle + QPointF(20, 10));
    EXPECT_EQ(steps(), 1u);
    EXPECT_NEAR(box().left(), before.left() + 20, 1e-6);
    EXPECT_NEAR(box().top(), before.top() + 10, 1e-6);
    EXPECT_NEAR(box().width(), before.width(), 1e-6);
}

// No release is sent here. Hiding the widget has to close the open change itself, or the move
// would stay without its undo step.
TEST_F(MaskHandlesTest, ALayerThatGoesMidDragEndsTheChange)
{
    open(maskFrom(1, 5));
    model_->select(Selection::mask, id_);
    // Qt sends a hide event to a visible widget only, so the handles must be shown first.
    handles_->show();
    const QPointF middle = box().center();
    QTest::mousePress(handles_.get(), Qt::LeftButton, {}, middle.toPoint());
    QTest::mouseMove(handles_.get(), (middle + QPointF(30, 0)).toPoint());
    EXPECT_EQ(steps(), 0u);
    handles_->hide();
    EXPECT_EQ(steps(), 1u);
}

TEST_F(MaskHandlesTest, UnderAZoomADragLandsWhereThePointerIs)
{
    // Twice in on the middle of the 160 × 96 recording from 1 s to 9 s: at 2 s fully in.
    const QJsonObject zoom{{"start", 1}, {"end", 9}, {"amount", 2}, {"x", 0.5}, {"y", 0.5}, {"mode", "fixedPoint"}};
    open(maskFrom(1, 5), QJsonObject{{"zoom", QJsonObject{{"zooms", QJsonArray{zoom}}, {"shown", true}}}});
    model_->select(Selection::mask, id_);
    const QRectF before = box();
    ASSERT_FALSE(before.isEmpty());
    // The mask's quarter of the recording shows twice as large round the middle.
    const QSizeF canvas = model_->canvasLayout()->size;
    // Two widget pixels a unit, times the zoom of 2, times a quarter of the canvas: the box is as
    // wide as the canvas number, which is also the middle of the doubled widget.
    EXPECT_NEAR(before.width(), 2 * 2 * canvas.width() / 4, 1.5);
    EXPECT_NEAR(before.center().x(), canvas.width(), 1.5);

    drag(before.center(), before.center() + QPointF(20, 10));
    EXPECT_EQ(steps(), 1u);
    EXPECT_NEAR(box().left(), before.left() + 20, 1e-6);
    EXPECT_NEAR(box().top(), before.top() + 10, 1e-6);
    // 20 widget pixels are 5 recording pixels at two widget pixels a canvas unit, twice in.
    EXPECT_NEAR(shown().place.x, 0.375 + 5.0 / 160, 1e-9);
    EXPECT_NEAR(shown().place.y, 0.375 + 2.5 / 96, 1e-9);
}

// The mask has a key point at 1 s and the playhead is at 2 s, so the resize writes a second key
// point there instead of changing the first.
TEST_F(MaskHandlesTest, ACornerResizesAMovingMaskAtItsKeyPoint)
{
    RecordingMask mask = maskFrom(1, 5);
    mask.keys = {{1, {}}};
    open(mask);
    model_->select(Selection::mask, id_);
    const QRectF before = box();
    drag(before.bottomRight(), before.bottomRight() + QPointF(10, 6));
    EXPECT_EQ(steps(), 1u);
    ASSERT_EQ(shown().keys.size(), 2u);
    EXPECT_NEAR(shown().keys[1].time, 2, 1e-9);
    EXPECT_NEAR(box().width(), before.width() + 10, 1e-6);
    EXPECT_NEAR(box().height(), before.height() + 6, 1e-6);
    EXPECT_NEAR(box().left(), before.left(), 1e-6);
}

TEST_F(MaskHandlesTest, NothingShowsWhileTheTrackIsHiddenOrTheMaskIsOver)
{
    open(maskFrom(1, 5));
    EXPECT_EQ(handles_->shown().size(), 1u);
    model_->seek(6);
    EXPECT_TRUE(handles_->shown().empty());
    model_->seek(2);
    Ops::hideMasks(*model_, true);
    EXPECT_TRUE(handles_->shown().empty());
    // Presses then go on below.
    EXPECT_FALSE(handles_->mask().contains(QPoint(handles_->width() / 2, handles_->height() / 2)));
}

TEST_F(MaskHandlesTest, PictureOfTheHandles)
{
    RecordingMask mask = maskFrom(1, 5);
    mask.shape = RecordingMaskShape::ellipse;
    open(mask);
    model_->select(Selection::mask, id_);
    // Over a dark picture, as over the preview.
    QWidget preview;
    preview.resize(handles_->size());
    preview.setStyleSheet(QStringLiteral("background: #282830"));
    handles_->setParent(&preview);
    const QImage picture = preview.grab().toImage();
    // Taken back before the local preview is destroyed: as its parent it would delete the handles,
    // which the fixture also owns.
    handles_->setParent(nullptr);
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(QDir(testing_support::buildPath(u"screenshots")).filePath("mask_handles.png"));
}

} // namespace mask_handles_test
