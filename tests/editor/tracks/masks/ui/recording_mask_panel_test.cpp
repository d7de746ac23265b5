// The mask inspector and its key points row.
#include "editor/tracks/masks/mask_values.h"
#include "editor/editor_packages.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/masks/ui/recording_mask_panel.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mask_panel_test {

using mask_values::maskFrom;
using mask_values::shotPath;

namespace Ops = RecordingMaskOperations;
using Selection = RecordingEditorModel::Selection;

// Tests act on the panel's controls by their object names, then read the result from the model, so
// both directions between panel and model are covered.
class MaskPanelTest : public testing_support::SimDesktopTest {
protected:
    RecordingMaskPanel& open(const RecordingMask& mask)
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Panel", 20, {}, 10));
        Ops::changeMasks(*model_, false, {mask});
        // Measured after the mask is laid down, so that step is not counted.
        base_ = model_->history().undoStack.size();
        id_ = mask.id;
        panel_ = std::make_unique<RecordingMaskPanel>(*model_, mask.id);
        panel_->resize(280, 900);
        return *panel_;
    }
    RecordingMask shown() const { return Ops::track(*model_).masks.front(); }
    std::size_t steps() const { return model_->history().undoStack.size() - base_; }
    // Leaves out controls that exist but are hidden, so null means "not on show", whichever way
    // the panel takes a control away. isVisibleTo asks whether the widget would show if the panel
    // did, which works although the panel itself is never shown. A caller that cannot be sure of
    // the control must check for null.
    template <typename Widget> Widget* find(const QString& name) const
    {
        const auto all = panel_->findChildren<Widget*>(name);
        for (Widget* widget : all)
            if (widget->isVisibleTo(panel_.get()))
                return widget;
        return nullptr;
    }
    // Setting the slider down and up again emits its pressed and released signals, as a mouse
    // would, with the value changes in between. The panel can thus tell one drag from several
    // separate changes.
    void drag(const QString& name, std::initializer_list<int> values)
    {
        QSlider* slider = find<QSlider>(QStringLiteral("slider-") + name);
        ASSERT_TRUE(slider) << name.toStdString();
        slider->setSliderDown(true);
        for (const int value : values)
            slider->setValue(value);
        slider->setSliderDown(false);
    }

    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingMaskPanel> panel_;
    QUuid id_;
    std::size_t base_ = 0;
};

TEST(MaskPanelTexts, ValuesReadInTheLocale)
{
    EXPECT_EQ(RecordingMaskPanel::percent(0.5), "50 %");
    EXPECT_EQ(RecordingMaskPanel::percent(0.9), "90 %");
    EXPECT_EQ(RecordingMaskPanel::points(12.4), "12 pt");
    EXPECT_EQ(RecordingMaskKeyRow::count(0), "0 key points");
    EXPECT_EQ(RecordingMaskKeyRow::count(1), "1 key point");
    EXPECT_EQ(RecordingMaskKeyRow::count(17), "17 key points");
}

TEST_F(MaskPanelTest, EachKindShowsItsOwnControls)
{
    struct Case {
        int tile;
        const char* control;
        const char* help;
    };
    const Case cases[] = {
        {0, "slider-intensity", "help-blur"},
        {1, "slider-blockSize", nullptr},
        {2, "well-colour", nullptr},
        {3, "slider-dim", "help-spotlight"},
    };
    open(maskFrom(1, 5));
    for (const Case& c : cases) {
        find<QAbstractButton>(QStringLiteral("kind-%1").arg(c.tile))->click();
        EXPECT_EQ(int(shown().kind), c.tile);
        EXPECT_TRUE(find<QWidget>(QString::fromLatin1(c.control))) << c.control;
        if (c.help) {
            EXPECT_TRUE(find<QLabel>(QString::fromLatin1(c.help))) << c.help;
        }
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("kind-%1").arg(c.tile))->isChecked());
    }
    // Four clicks but three steps: the mask began as tile 0, so the first click changed nothing.
    EXPECT_EQ(steps(), 3u);
    // The selected tile again: no step.
    find<QAbstractButton>(QStringLiteral("kind-3"))->click();
    EXPECT_EQ(steps(), 3u);
    // The help for the feather depends on the kind: a spotlight keeps its area clear, the blur
    // hides it. Going back to blur also finds its intensity still at 50 %, untouched by the kinds
    // between.
    EXPECT_TRUE(find<QLabel>("help-feather")->text().endsWith("stays clear."));
    find<QAbstractButton>(QStringLiteral("kind-0"))->click();
    EXPECT_TRUE(find<QLabel>("help-feather")->text().endsWith("stays hidden."));
    EXPECT_EQ(find<QLabel>("value-intensity")->text(), "50 %");
}

// Three values within one press make one undo step, and the last one counts: 800 on the slider is
// a blur of 0.8. The feather has another scale, where 500 gives 25.
TEST_F(MaskPanelTest, ASliderDragIsOneStep)
{
    open(maskFrom(1, 5));
    drag("intensity", {100, 200, 800});
    EXPECT_NEAR(shown().blur, 0.8, 1e-9);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(find<QLabel>("value-intensity")->text(), "80 %");
    drag("feather", {500});
    EXPECT_NEAR(shown().feather, 25, 1e-9);
    EXPECT_EQ(steps(), 2u);
}

// The radius of 12 is kept while the ellipse hides its slider, and shows again once the shape is a
// rectangle. The mask is solid because the swatches belong to that kind.
TEST_F(MaskPanelTest, TheCornerRadiusOnlyForRectanglesAndSwatches)
{
    RecordingMask mask = maskFrom(1, 5);
    mask.shape = RecordingMaskShape::ellipse;
    mask.radius = 12;
    mask.kind = RecordingMaskKind::solid;
    open(mask);
    EXPECT_FALSE(find<QSlider>("slider-radius"));
    find<QAbstractButton>("shape-0")->click();
    EXPECT_EQ(shown().shape, RecordingMaskShape::rectangle);
    ASSERT_TRUE(find<QLabel>("value-radius"));
    EXPECT_EQ(find<QLabel>("value-radius")->text(), "12 pt");

    // A swatch is one step; the same one again none.
    QToolButton* swatch = find<QToolButton>("colour-6");
    ASSERT_TRUE(swatch);
    swatch->click();
    EXPECT_EQ(shown().colour, RecordingColour::palette()[6]);
    // Counted afresh, since the change of shape and the first swatch have already made steps.
    const std::size_t before = steps();
    swatch->click();
    EXPECT_EQ(steps(), before);
}

// Walks through the life of a moving mask: switched on at 2 s it gets one key point, a second
// place at 4 s adds another, and switching it off drops both. The motion can be chosen from two
// key points on, as one gives nothing to move between.
TEST_F(MaskPanelTest, MotionFollowsTheKeyPoints)
{
    open(maskFrom(1, 5));
    EXPECT_TRUE(find<QLabel>("help-still"));
    EXPECT_FALSE(find<QWidget>("keyRow"));
    model_->seek(2);
    find<QCheckBox>("moves")->click();
    ASSERT_EQ(shown().keys.size(), 1u);
    ASSERT_TRUE(find<QWidget>("keyRow"));
    EXPECT_FALSE(find<QAbstractButton>("motion-1")->isEnabled());
    EXPECT_EQ(find<QLabel>("keyCount")->text(), "1 key point");

    // The switch and the key point's delete button are of the small control size.
    const double standard = QFont().pointSizeF();
    EXPECT_DOUBLE_EQ(find<QCheckBox>("moves")->font().pointSizeF(), standard - 1);
    EXPECT_DOUBLE_EQ(find<QPushButton>("deleteKey")->font().pointSizeF(), standard - 1);

    // The key row follows the playhead.
    QPushButton* remove = find<QPushButton>("deleteKey");
    // The same button is read again after the seek below, so the panel must update it in place
    // when the playhead moves.
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "Deletes the key point at the playhead");
    model_->seek(4);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "Put the playhead on a key point first");
    Ops::placeMask(*model_, id_, {0.1, 0.1, 0.2, 0.2});
    // Closes the change that placing the mask opened, as a finished drag would.
    model_->endChange();
    EXPECT_EQ(find<QLabel>("keyCount")->text(), "2 key points");
    EXPECT_TRUE(find<QAbstractButton>("motion-1")->isEnabled());
    find<QAbstractButton>("previousKey")->click();
    EXPECT_NEAR(model_->playhead(), 2, 1e-9);
    find<QAbstractButton>("nextKey")->click();
    EXPECT_NEAR(model_->playhead(), 4, 1e-9);
    find<QAbstractButton>("motion-1")->click();
    EXPECT_EQ(shown().motion, RecordingMaskMotion::smooth);

    find<QCheckBox>("moves")->click();
    EXPECT_TRUE(shown().keys.empty());
    // The playhead was left at 4 s by the next button, and the still mask keeps the place it had
    // there, x 0.1.
    EXPECT_NEAR(shown().place.x, 0.1, 1e-9);
    EXPECT_TRUE(find<QLabel>("help-still"));
}

// The panel outlives its mask. It must cope with an id that no longer leads anywhere and still
// offer "done" as the way out.
TEST_F(MaskPanelTest, DeletingLeavesOnlyTheHeader)
{
    open(maskFrom(1, 5));
    model_->select(Selection::mask, id_);
    find<QPushButton>("delete")->click();
    EXPECT_TRUE(Ops::track(*model_).masks.empty());
    EXPECT_FALSE(model_->selected(Selection::mask));
    EXPECT_FALSE(find<QPushButton>("delete"));
    EXPECT_TRUE(find<QPushButton>("done"));
}

TEST_F(MaskPanelTest, PictureOfThePanel)
{
    RecordingMask mask = maskFrom(1, 5);
    mask.keys = {{1, {}}, {3, {0.1, 0.1, 0.2, 0.2}}};
    open(mask);
    // On the first key point, so the picture shows the key row with its delete button enabled.
    model_->seek(1);
    panel_->resize(280, 820);
    panel_->grab().save(shotPath("mask_panel"));
    find<QAbstractButton>("kind-2")->click();
    panel_->grab().save(shotPath("mask_panel_solid"));
}

} // namespace mask_panel_test
