/*
 * Drives the pointer panel through the object names of its controls and reads the outcome from the
 * model, the undo stack and the panel's labels. The fixture writes a package with a pointer track,
 * loads it into a model and shows a panel on that model, so a test starts with nothing to undo.
 * Undo is called on the model, not on the panel, and the controls must follow it.
 */
#include "editor/editor_packages.h"
#include "editor/tracks/pointer/ui/recording_pointer_panel.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/sidebar_fit.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pointer_panel_test {

using Style = RecordingPointerStyle;

class PointerPanelTest : public testing_support::SimDesktopTest {
protected:
    PointerPanelTest()
    {
        const QString package = editor_testing::makePackage(root(), "Pointer");
        RecordingPointerTrack pointer;
        pointer.moves = {{0, 20, 20, 0}, {1, 80, 40, 0}};
        // The track has to be on disk before the model loads the package, and the model loaded
        // before the panel is built on it.
        editor_testing::writePointerTrack(package, pointer, {}, 1);
        model_ = editor_testing::loadedModel(package);
        panel_ = std::make_unique<RecordingPointerPanel>(*model_);
        panel_->resize(286, 900);
        panel_->show();
    }
    RecordingEditorModel& model() { return *model_; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        T* found = panel_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString valueText(const QString& field) { return child<QLabel>("value-" + field)->text(); }
    // Asks whether the control would show if the panel did, so a row the panel hides reads as
    // hidden whether or not the window is on screen.
    bool shown(const QString& name) { return child(name)->isVisibleTo(panel_.get()); }
    void drag(const QString& field, std::initializer_list<int> values)
    {
        QSlider* slider = child<QSlider>("slider-" + field);
        // Pressing and releasing frame the moves as in a drag by hand: the values set between them
        // belong to one undo step.
        slider->setSliderDown(true);
        for (const int value : values)
            slider->setValue(value);
        slider->setSliderDown(false);
    }
    void pick(Style::Smoothing smoothing)
    {
        QComboBox* box = child<QComboBox>("smoothing");
        const int index = box->findData(int(smoothing));
        box->setCurrentIndex(index);
        // Setting the index from code doesn't emit activated, which Qt keeps for a user's choice,
        // so it is sent by hand.
        emit box->activated(index);
    }
    void saveShot(const QString& name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        panel_->grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
    }

    // The panel refers to the model, and members are destroyed in reverse order, so the model must
    // stay declared first.
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingPointerPanel> panel_;
};

TEST_F(PointerPanelTest, ATurnedOffPointerDimsTheStyleAndKeepsIt)
{
    child<QToolButton>("shape-dot")->click();
    EXPECT_TRUE(child("sections")->isEnabled());
    child<QCheckBox>("showPointer")->click();
    EXPECT_FALSE(model().effects().showPointer);
    EXPECT_FALSE(child("sections")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("shape-dot")->isChecked());
    child<QCheckBox>("showPointer")->click();
    EXPECT_TRUE(model().effects().showPointer);
    EXPECT_EQ(model().pointerStyle().shape, Style::Shape::dot);
    // The shape, turning the pointer off and turning it on again are one step each.
    EXPECT_EQ(steps(), 3u);
}

TEST_F(PointerPanelTest, ExactlyTheCurrentShapeIsHighlightedAndPressingItAgainChangesNothing)
{
    // Gathers the checked shapes in the order of Style::shapes, so comparing with a list of one
    // name also proves that no other is checked.
    const auto checked = [this] {
        QStringList on;
        for (const Style::Shape shape : Style::shapes)
            if (child<QToolButton>("shape-" + Style::raw(shape))->isChecked())
                on << Style::raw(shape);
        return on;
    };
    EXPECT_EQ(checked(), QStringList{"asRecorded"});
    // Plain buttons: the pointer over them stays the panel's own.
    for (const Style::Shape shape : Style::shapes)
        EXPECT_FALSE(child<QToolButton>("shape-" + Style::raw(shape))->testAttribute(Qt::WA_SetCursor));
    child<QToolButton>("shape-pcArrow")->click();
    EXPECT_EQ(checked(), QStringList{"pcArrow"});
    EXPECT_EQ(steps(), 1u);
    // A plain checkable button would toggle off at a second press; this one stays checked and
    // nothing is recorded.
    child<QToolButton>("shape-pcArrow")->click();
    EXPECT_EQ(checked(), QStringList{"pcArrow"});
    EXPECT_EQ(steps(), 1u);
    model().undo();
    EXPECT_EQ(checked(), QStringList{"asRecorded"});
}

TEST_F(PointerPanelTest, ASliderDragIsOneUndoStepAndItsEndsReadInPercent)
{
    QSlider* size = child<QSlider>("slider-size");
    // Four values in one drag make one step. The slider's ends stand for 0.5 and 3 times the size,
    // so its maximum reads 300 % and 0 reads 50 %.
    drag("size", {0, 300, 700, size->maximum()});
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(model().pointerStyle().size, 3);
    EXPECT_EQ(valueText("size"), "300 %");
    drag("size", {0});
    EXPECT_EQ(valueText("size"), "50 %");
    EXPECT_EQ(steps(), 2u);
    // The first undo goes back from 0.5 to 3, the second from 3 to the 1 the style started with.
    model().undo();
    EXPECT_EQ(model().pointerStyle().size, 3);
    model().undo();
    EXPECT_EQ(model().pointerStyle().size, 1);
    EXPECT_EQ(valueText("size"), "100 %");

    drag("tilt", {child<QSlider>("slider-tilt")->maximum()});
    EXPECT_EQ(valueText("tilt"), "30 %");
    drag("tilt", {0});
    EXPECT_EQ(valueText("tilt"), "0 %");
}

TEST_F(PointerPanelTest, CustomSmoothingShowsThePresetsSpringOnItsSliders)
{
    EXPECT_FALSE(shown("customSliders"));
    EXPECT_EQ(child<QLabel>("smoothingHelp")->text(), RecordingPointerPanel::smoothingHelp(Style::Smoothing::fluid));
    pick(Style::Smoothing::floaty);
    pick(Style::Smoothing::custom);
    EXPECT_TRUE(shown("customSliders"));
    // Custom takes over the spring of the preset picked before it, floaty: a stiffness of 0.27203
    // reads 27 %.
    EXPECT_EQ(valueText("stiffness"), "27 %");
    EXPECT_EQ(valueText("damping"), "33 %");
    EXPECT_EQ(valueText("weight"), "33 %");
    EXPECT_EQ(steps(), 2u);
    pick(Style::Smoothing::gentle);
    EXPECT_FALSE(shown("customSliders"));
    // Another preset hides the sliders but leaves the stiffness taken from floaty in the style.
    EXPECT_NEAR(model().pointerStyle().stiffness, 0.27203, 1e-4);
    EXPECT_EQ(child<QLabel>("smoothingHelp")->text(), "Glides more, for calm moves.");
}

TEST_F(PointerPanelTest, RowsShowWhileTheValuesThatGovernThemAskForThem)
{
    EXPECT_FALSE(shown("colourRow"));
    child<QToolButton>("effect-ring")->click();
    EXPECT_TRUE(shown("colourRow"));
    // The well's label is hidden: assistive tools read it, and it shows no tooltip.
    EXPECT_EQ(child<QToolButton>("clickColour")->accessibleName(), "Click colour");
    EXPECT_TRUE(child<QToolButton>("clickColour")->toolTip().isEmpty());
    EXPECT_EQ(model().pointerStyle().clickEffect, Style::ClickEffect::ring);
    EXPECT_TRUE(child<QToolButton>("effect-ring")->isChecked());
    EXPECT_FALSE(child<QToolButton>("effect-none")->isChecked());

    EXPECT_FALSE(shown("afterRow"));
    child<QCheckBox>("hideWhenStill")->click();
    EXPECT_TRUE(shown("afterRow"));
    EXPECT_EQ(valueText("stillDelay"), "3 s");
    QSlider* after = child<QSlider>("slider-stillDelay");
    EXPECT_EQ(after->maximum(), 18); // half-second steps from 1 s to 10 s
    // Position n stands for 1 + n / 2 seconds: 3 gives 2.5 s and 18 gives 10 s. Whole seconds are
    // written without a decimal.
    drag("stillDelay", {3});
    EXPECT_EQ(model().pointerStyle().stillDelay, 2.5);
    EXPECT_EQ(valueText("stillDelay"), "2.5 s");
    drag("stillDelay", {18});
    EXPECT_EQ(valueText("stillDelay"), "10 s");

    child<QCheckBox>("motionBlur")->click();
    EXPECT_TRUE(model().pointerStyle().motionBlur);
    pick(Style::Smoothing::custom);
    saveShot("pointer-panel");
}

TEST_F(PointerPanelTest, TheTabIsOfferedOnlyWithAPointerTrack)
{
    // Tabs are registered for the whole process, so the reset at the end takes this one out again;
    // the checks between are EXPECTs, which don't return early.
    RecordingEditorPanels::addTab(RecordingEditorSidebar::pointer, [](RecordingEditorModel& model, QWidget* parent) {
        return new RecordingPointerPanel(model, parent);
    });
    const auto offered = [](const RecordingEditorModel& model) {
        const std::vector<RecordingEditorSidebar> tabs = RecordingSidebarRules::tabs(model);
        return std::find(tabs.begin(), tabs.end(), RecordingEditorSidebar::pointer) != tabs.end();
    };
    EXPECT_TRUE(offered(model()));
    // Made without the pointer track that the fixture writes, which is the difference the rule
    // looks at.
    const auto plain = editor_testing::loadedModel(editor_testing::makePackage(root(), "Plain"));
    EXPECT_FALSE(offered(*plain));
    RecordingEditorPanels::reset();
}

// At the sidebar's width and the editor's smallest height, in English and French.
TEST_F(PointerPanelTest, FitsTheSidebarInEnglishAndFrench)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        const editor_testing::InFrench language(french);
        // A new panel, since the fixture's was built before the language was chosen and has its
        // texts already.
        RecordingPointerPanel panel(model());
        panel.resize(286, 480);
        panel.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(editor_testing::sidebarCuts(panel), QStringList());
    }
}

} // namespace pointer_panel_test
