// The masks' row on the timeline, its header and a mask's menu.
#include "editor/tracks/masks/mask_values.h"
#include "editor/editor_packages.h"
#include "editor/recording_editor_time.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/masks/ui/recording_mask_menu.h"
#include "editor/tracks/masks/ui/recording_mask_track_view.h"
#include "support/test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mask_track_view_test {

using mask_values::maskFrom;
using mask_values::clip;
using mask_values::shotPath;

namespace Ops = RecordingMaskOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;
using View = RecordingMaskTrackView;

// Points a second on the timeline. The view's scale and x() both use it, so expected positions
// follow from times: 2 s is 100 points.
constexpr double pps = 50;

// Lays masks into a model, shows them in a row of known scale and drives it with mouse events.
// Blocks are measured through the view, results read from the model.
class MaskTrackViewTest : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording; `edits` over the defaults; `masks` laid down first.
    void open(const RecordingMaskList& masks, const QJsonObject& edits = {})
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Row", 20, edits, 10));
        if (!masks.empty())
            Ops::changeMasks(*model_, false, masks);
        base_ = model_->history().undoStack.size();
        // Clears the selection, so a test that finds a mask selected knows its own gesture did it.
        model_->select(Selection::mask, std::nullopt);
        view_ = std::make_unique<View>(*model_);
        view_->setScale(pps);
        view_->resize(int(View::inset + 21 * pps), View::heightFor(*model_));
    }
    RecordingMaskList masks() const { return Ops::track(*model_).masks; }
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    // The horizontal position of an output time in the row, which starts after the inset.
    static double x(double seconds) { return View::inset + seconds * pps; }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view_.get(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(view_.get(), ((from + to) / 2).toPoint());
        QTest::mouseMove(view_.get(), to.toPoint());
        QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, to.toPoint());
    }
    // The lane is looked up by the mask's id, not by the piece, so pieces of one mask would share
    // a lane. The caller must pass an index that exists.
    QRectF blockOf(std::size_t piece) const
    {
        const auto pieces = view_->pieces();
        const auto lanes = RecordingMaskPiece::lanes(pieces);
        return view_->blockOf(pieces[piece], lanes.value(pieces[piece].mask.id));
    }

    // The view is built on the model, so it is declared after it and destroyed first.
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<View> view_;
    std::size_t base_ = 0;
};

// Lanes are 26 points apart: blocks of 24 start at 3, 29 and 55, and three lanes make 55 + 24 + 3
// = 82. The fourth mask starts at 9 s, after the first has ended at 6 s, so it takes the first
// lane again. An empty row keeps the height of one lane, 3 + 24 + 3 = 30, with room for the hint.
TEST_F(MaskTrackViewTest, OverlappingMasksLieInLanes)
{
    open({maskFrom(1, 6), maskFrom(2, 7), maskFrom(3, 8), maskFrom(9, 10)});
    EXPECT_EQ(View::heightFor(*model_), 82);
    EXPECT_DOUBLE_EQ(blockOf(0).top(), 3);
    EXPECT_DOUBLE_EQ(blockOf(1).top(), 29);
    EXPECT_DOUBLE_EQ(blockOf(2).top(), 55);
    EXPECT_DOUBLE_EQ(blockOf(3).top(), 3);
    EXPECT_DOUBLE_EQ(blockOf(0).height(), 24);
    EXPECT_DOUBLE_EQ(blockOf(0).left(), x(1));
    // A mask shorter than 6 points is drawn 6 wide.
    open({maskFrom(1, 1.05)});
    // At 50 points a second its 0.05 s would be 2.5 points.
    EXPECT_DOUBLE_EQ(blockOf(0).width(), 6);
    open({});
    EXPECT_EQ(View::heightFor(*model_), 30);
    EXPECT_TRUE(view_->hinting());
}

// The place of the press decides the gesture: inside the block it moves, within 2 points of an
// edge it trims, on the free row it draws. Each case starts from a fresh model with one mask from
// 4 s to 8 s. A trim counts the distance dragged, so the 2 points between press and edge do not
// enter the result.
TEST_F(MaskTrackViewTest, GesturesOnTheRowAreOneEditEach)
{
    struct Case {
        const char* name;
        QPointF from, to;
        double start, end;
        std::size_t count, steps;
        bool selected;
    };
    const Case cases[] = {
        {"a click selects", {x(6), 15}, {x(6), 15}, 4, 8, 1, 0, true},
        {"a drag moves", {x(6), 15}, {x(7), 15}, 5, 9, 1, 1, false},
        {"the start trimmed", {x(4) + 2, 15}, {x(5) + 2, 15}, 5, 8, 1, 1, false},
        {"the end trimmed", {x(8) - 2, 15}, {x(9) - 2, 15}, 4, 9, 1, 1, false},
        {"a drag on the row draws", {x(12), 15}, {x(14), 15}, 4, 8, 2, 1, true},
        {"backwards too", {x(14), 15}, {x(12), 15}, 4, 8, 2, 1, true},
        {"a tiny drag on the row clears", {x(12), 15}, {x(12) + 2, 15}, 4, 8, 1, 0, false},
    };
    for (const Case& c : cases) {
        open({maskFrom(4, 8)});
        model_->seek(1);
        drag(c.from, c.to);
        ASSERT_EQ(masks().size(), c.count) << c.name;
        EXPECT_NEAR(masks()[0].start, c.start, 1e-6) << c.name;
        EXPECT_NEAR(masks()[0].end, c.end, 1e-6) << c.name;
        EXPECT_EQ(steps(), c.steps) << c.name;
        EXPECT_EQ(model_->selected(Selection::mask).has_value(), c.selected) << c.name;
        // The drawn mask runs from 12 s to 14 s in both directions, so its ends are put in order.
        if (c.count == 2) {
            EXPECT_NEAR(masks()[1].start, 12, 1e-6) << c.name;
            EXPECT_NEAR(masks()[1].end, 14, 1e-6) << c.name;
        }
        // A release must leave no gesture open, or the next mouse move would go on with it.
        EXPECT_FALSE(view_->moving() || view_->trimming() || view_->drawing()) << c.name;
    }
}

TEST_F(MaskTrackViewTest, ADragFollowsThePointerAndEndsInOneMove)
{
    // 100 points at 50 points a second over a clip of speed 2: four recording seconds.
    RecordingMask mask = maskFrom(2, 6);
    mask.keys = {{3, {}}};
    open({mask}, QJsonObject{{"clips", QJsonArray{clip(0, 20, 2)}}});
    // At speed 2 the mask's 2 s to 6 s of recording lie at 1 s to 3 s on the timeline, so 2 s is
    // the middle of the block, away from both edges.
    const QPointF from(x(2), 15);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(view_.get(), (from + QPointF(100, 0)).toPoint());
    ASSERT_TRUE(view_->moving());
    // While the button is down the block follows the pointer, yet no step is made. The release
    // then moves start and key point alike by four recording seconds, 2 to 6 and 3 to 7.
    EXPECT_DOUBLE_EQ(blockOf(0).left(), x(1) + 100);
    EXPECT_EQ(steps(), 0u);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, (from + QPointF(100, 0)).toPoint());
    EXPECT_NEAR(masks()[0].start, 6, 1e-6);
    EXPECT_NEAR(masks()[0].keys[0].time, 7, 1e-6);
    EXPECT_EQ(steps(), 1u);

    // A start trimmed past the end stops 6 points before it.
    const QRectF block = blockOf(0);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(int(block.left() + 2), 15));
    QTest::mouseMove(view_.get(), QPoint(int(block.left() + 400), 15));
    ASSERT_TRUE(view_->trimming());
    EXPECT_DOUBLE_EQ(blockOf(0).left(), block.right() - 6);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(int(block.left() + 400), 15));
    // The drawn minimum and the stored one differ: 6 points are 0.12 s of timeline, or 0.24 s of
    // recording at speed 2, but the mask keeps 0.3 s.
    EXPECT_NEAR(masks()[0].end - masks()[0].start, 0.3, 1e-6);
}

TEST_F(MaskTrackViewTest, KeyPointsSitInsideTheirBlock)
{
    RecordingMask mask = maskFrom(2, 6);
    mask.keys = {{2, {}}, {4, {}}, {6, {}}};
    open({mask});
    const auto piece = view_->pieces().front();
    const QRectF block = blockOf(0);
    // The offset is the left edge of a diamond 12 wide, centred on its time and held inside the
    // block. At 4 s that is 100 - 6 = 94. At 2 s it would be -6 and becomes 0, at 6 s it would be
    // 194 and becomes 188, and a time past the end stops there too.
    EXPECT_DOUBLE_EQ(view_->diamondOffset(piece, block, 2), 0);
    EXPECT_DOUBLE_EQ(view_->diamondOffset(piece, block, 4), 2 * pps - 6);
    EXPECT_DOUBLE_EQ(view_->diamondOffset(piece, block, 6), block.width() - 12);
    EXPECT_DOUBLE_EQ(view_->diamondOffset(piece, block, 9), block.width() - 12);

    // A click on one selects the mask and puts the playhead on it.
    model_->seek(0);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(int(x(4)), 15));
    EXPECT_EQ(model_->selected(Selection::mask), mask.id);
    EXPECT_NEAR(model_->playhead(), 4, 1e-9);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(MaskTrackViewTest, TheHintAddsAMaskAtThePlayhead)
{
    open({});
    auto* button = view_->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Add one at the playhead");
    model_->seek(5);
    button->click();
    ASSERT_EQ(masks().size(), 1u);
    EXPECT_NEAR(masks()[0].start, 5, 1e-9);
    EXPECT_FALSE(view_->hinting());
}

// Entries are addressed by their position in the menu, so a new one in between shifts these
// numbers. The kind already set makes no step; another kind, the dropped key points and the
// deletion make one each.
TEST_F(MaskTrackViewTest, TheMenuEditsTheMask)
{
    RecordingMask mask = maskFrom(2, 6);
    mask.keys = {{3, {}}};
    open({mask});
    QMenu menu;
    RecordingMaskMenu::fill(menu, *model_, mask.id);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->text(), "Kind");
    EXPECT_TRUE(items[2]->isChecked());
    // One key point: no motion to choose.
    EXPECT_FALSE(items[3]->isEnabled());

    const QList<QAction*> kinds = items[0]->menu()->actions();
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_TRUE(kinds[0]->isChecked());
    kinds[0]->trigger();
    EXPECT_EQ(steps(), 0u);
    kinds[3]->trigger();
    EXPECT_EQ(masks()[0].kind, RecordingMaskKind::spotlight);
    EXPECT_EQ(steps(), 1u);

    items[2]->trigger();
    EXPECT_TRUE(masks()[0].keys.empty());
    EXPECT_EQ(steps(), 2u);
    items[5]->trigger();
    EXPECT_TRUE(masks().empty());
    // The action outlives its mask: a second deletion finds nothing and adds no step.
    items[5]->trigger();
    EXPECT_EQ(steps(), 3u);

    // A menu filled for a mask that is gone stays empty.
    QMenu gone;
    RecordingMaskMenu::fill(gone, *model_, mask.id);
    EXPECT_TRUE(gone.actions().isEmpty());
}

TEST_F(MaskTrackViewTest, EachBlockIsAnElementNamedByItsKind)
{
    RecordingMask a = maskFrom(1, 3), b = maskFrom(2, 4);
    b.kind = RecordingMaskKind::spotlight;
    open({a, b});
    model_->select(Selection::mask, b.id);
    const auto parts = view_->accessibleParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "Mask: Blur");
    EXPECT_FALSE(parts[0].selected);
    EXPECT_EQ(parts[1].name, "Mask: Spotlight");
    EXPECT_TRUE(parts[1].selected);
    // The two masks overlap from 2 s to 3 s, so the second lies in the second lane.
    EXPECT_EQ(parts[1].rect.top(), 29);

    // A key point's diamond is an element of its own, named by its time.
    b.keys = {{3, {}}};
    // The view goes first, since open replaces the model it was built on.
    view_.reset();
    open({a, b});
    const auto keyed = view_->accessibleParts();
    ASSERT_EQ(keyed.size(), 3u);
    // The time is written by the editor's own formatter, so the test does not fix its format.
    EXPECT_EQ(keyed[2].name, QStringLiteral("Key point at %1").arg(RecordingEditorTime::text(3)));
}

TEST_F(MaskTrackViewTest, PictureOfTheRow)
{
    RecordingMask a = maskFrom(1, 6), b = maskFrom(2, 9), c = maskFrom(10, 12);
    b.kind = RecordingMaskKind::pixelate;
    b.keys = {{3, {}}, {5, {}}, {8, {}}};
    c.kind = RecordingMaskKind::spotlight;
    open({a, b, c});
    model_->select(Selection::mask, b.id);
    // Cut to 14 s, just past the last mask.
    view_->resize(int(x(14)), View::heightFor(*model_));
    view_->grab().save(shotPath("mask_track_row"));
    RecordingMaskTrackHeader header(*model_);
    header.resize(160, 30);
    header.grab().save(shotPath("mask_track_header"));
}

} // namespace mask_track_view_test
