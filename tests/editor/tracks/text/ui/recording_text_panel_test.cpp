/*
 * Operates the text panel's own controls and checks the text in the model, the rows on show and
 * the number of undo steps. The fixture adds one text, ends the change that made it and binds a
 * panel to the text's id. Controls are found by object name, and their clicks, drags and typing go
 * through the panel into the model; changes made straight in the model or by undo have to come
 * back into the controls. The recurring rule is that one user action makes one undo step, and an
 * action that changes nothing makes none.
 */
#include "editor/editor_packages.h"
#include "editor/tracks/text/recording_text_fonts.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_panel.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "support/test_support.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace text_panel_test {

namespace Ops = RecordingTextOperations;
using Selection = RecordingEditorModel::Selection;
using Look = RecordingTextLook;

class TextPanelTest : public testing_support::SimDesktopTest {
protected:
    TextPanelTest()
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Panel", 20, {}, 5));
        model_->seek(2);
        Ops::addText(*model_);
        id_ = Ops::track(*model_).texts.front().id;
        // Adding a text leaves a request to type into it. Cleared here, or the fixture's panel
        // would take the keyboard and select the words.
        model_->setTextToType(std::nullopt);
        // Closes any change still open, so that it cannot merge with the first step of a test.
        model_->endChange();
        panel_ = std::make_unique<RecordingTextPanel>(*model_, id_);
        panel_->resize(320, 900);
        // Taken last, so that base_ already includes the steps of the setup.
        base_ = steps();
    }
    // Needs the text to exist, so it must not be called between deleting the text and undoing
    // that.
    RecordingText text() const { return *panel_->current(); }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        T* found = panel_->findChild<T*>(name);
        // ASSERT_TRUE only works in functions returning void, so a wrong name is reported here and
        // null goes back to the caller.
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Asks whether the widget would be visible if the panel were, so most tests need not put the
    // panel on screen.
    bool shown(const QString& name) const { return find(name)->isVisibleTo(panel_.get()); }
    QString value(const QString& name) const { return find<QLabel>("value-" + name)->text(); }
    // A drag of a slider through `values` (its own steps, 0…1000), let go at the last.
    void drag(const QString& name, std::initializer_list<int> values)
    {
        auto* slider = find<QSlider>("slider-" + name);
        // Emits sliderPressed, as taking hold of the slider would; the call with false emits
        // sliderReleased, which marks the end of the drag.
        slider->setSliderDown(true);
        for (const int v : values)
            slider->setValue(v);
        slider->setSliderDown(false);
    }

    std::unique_ptr<RecordingEditorModel> model_;
    QUuid id_;
    // Declared after the model it refers to, so it is destroyed first.
    std::unique_ptr<RecordingTextPanel> panel_;
    std::size_t base_ = 0;
};

TEST_F(TextPanelTest, SectionsShowInOrderAndTheLinesAfterTheFirstFollowTheWords)
{
    QStringList order;
    // Children come in the order they were added to the body, not by their place on screen.
    for (QWidget* child : find("body")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->objectName().startsWith("section-"))
            order << child->objectName().mid(8);
    EXPECT_EQ(order, QStringList({"content", "layout", "style", "font", "colour", "roleLines", "background", "effects",
                                  "animation"}));
    EXPECT_FALSE(shown("section-roleLines"));
    // A line feed, a carriage return and the Unicode line separator each count as a line break.
    for (const QString& words : {QString("One\nTwo"), QString("One\rTwo"), QString("One") + QChar(0x2028) + "Two"})
        EXPECT_TRUE(RecordingTextPanel::hasLineBreak(words)) << words.toStdString();
    EXPECT_FALSE(RecordingTextPanel::hasLineBreak("One Two"));
    // Changes the model behind the panel's back; the section and the words field must both follow.
    Ops::typeText(*model_, id_, "Name\nRole");
    EXPECT_TRUE(shown("section-roleLines"));
    EXPECT_EQ(find<QPlainTextEdit>("words")->toPlainText(), "Name\nRole");
    Ops::typeText(*model_, id_, "Name");
    EXPECT_FALSE(shown("section-roleLines"));
}

TEST_F(TextPanelTest, TypingIsOneStepAndAStyleAnother)
{
    panel_->show();
    panel_->activateWindow();
    // A widget has real keyboard focus only in an active window, and the last part of this test
    // depends on focus leaving the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel_.get()));
    auto* words = find<QPlainTextEdit>("words");
    words->setFocus();
    words->selectAll();
    QTest::keyClicks(words, "abc");
    EXPECT_EQ(text().content, "abc");
    EXPECT_EQ(panel_->draft(), "abc");
    find<QToolButton>("style-0")->click();
    // Three keystrokes make one step and the style a second: the click has to end the typing run,
    // not join it.
    EXPECT_EQ(steps(), base_ + 2);
    EXPECT_TRUE(find<QToolButton>("style-0")->isChecked());
    model_->undo();
    EXPECT_EQ(text().content, "abc");
    model_->undo();
    EXPECT_EQ(text().content, "Your text");
    // Undo must reach the field as well, not just the stored text.
    EXPECT_EQ(words->toPlainText(), "Your text");

    // Typing again, then leaving the field: one step.
    words->setFocus();
    QTest::keyClicks(words, "!!");
    find<QPushButton>("done")->setFocus();
    // The two undos brought the count back to base_, so both keystrokes together added one step.
    EXPECT_EQ(steps(), base_ + 1);
    EXPECT_FALSE(model_->typing());
}

TEST_F(TextPanelTest, ANewTextTakesTheKeyboardWithItsWordsSelected)
{
    model_->seek(8);
    Ops::addText(*model_);
    const QUuid added = Ops::track(*model_).texts.back().id;
    ASSERT_EQ(model_->textToType(), added);
    // A panel of another text leaves the request alone.
    RecordingTextPanel other(*model_, id_);
    // Runs whatever the other panel has queued, so that a late grab of the request would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(model_->textToType(), added);

    RecordingTextPanel panel(*model_, added);
    panel.show();
    panel.activateWindow();
    auto* words = panel.findChild<QPlainTextEdit*>("words");
    // Waits because the focus may only arrive once the event loop has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return words->hasFocus(); }));
    // The request is used up once it is met, so a later panel of the same text will not grab the
    // keyboard again.
    EXPECT_FALSE(model_->textToType());
    EXPECT_EQ(words->textCursor().selectedText(), "Your text");
    EXPECT_EQ(other.findChild<QPlainTextEdit*>("words")->toPlainText(), "Your text");
}

TEST_F(TextPanelTest, DoneAndDeleteAndAGoneText)
{
    model_->select(Selection::text, id_);
    find<QPushButton>("done")->click();
    EXPECT_FALSE(model_->selected(Selection::text));
    // Nothing was changed, so Done only drops the selection.
    EXPECT_EQ(steps(), base_);

    model_->select(Selection::text, id_);
    find<QPushButton>("delete")->click();
    EXPECT_TRUE(Ops::track(*model_).texts.empty());
    EXPECT_FALSE(model_->selected(Selection::text));
    EXPECT_EQ(steps(), base_ + 1);
    // The panel outlives its text: it hides its controls, and shows them again when undo brings
    // the text back under the same id.
    EXPECT_FALSE(panel_->findChild<QScrollArea*>()->isVisibleTo(panel_.get()));
    // Typing into a gone text changes the draft only.
    find<QPlainTextEdit>("words")->setPlainText("late");
    EXPECT_EQ(panel_->draft(), "late");
    EXPECT_EQ(steps(), base_ + 1);
    model_->undo();
    EXPECT_TRUE(panel_->findChild<QScrollArea*>()->isVisibleTo(panel_.get()));
}

TEST_F(TextPanelTest, EachChoiceIsOneStep)
{
    // A control to click and the test its result must pass. The cases build on one another, and
    // each must really change the text, since a choice already made records no step. So "fill-0"
    // comes after "fill-1", and the arrow is set before the background is taken away.
    struct Case {
        const char* control;
        std::function<bool(const RecordingText&)> done;
    };
    const Case cases[] = {
        {"fill-1", [](const RecordingText& t) { return t.look.fill == Look::Fill::gradient; }},
        {"gradient-3",
         [](const RecordingText& t) {
             // The angle was set to 0 beforehand and must still be 0: a preset replaces the
             // colours, not the angle.
             return t.look.gradient.from == RecordingGradient::presets()[3].from && t.look.gradient.angle == 0;
         }},
        {"fill-0", [](const RecordingText& t) { return t.look.fill == Look::Fill::colour; }},
        {"colour-6", [](const RecordingText& t) { return t.look.colour == RecordingColour{0.45, 0.3, 0.98, 1}; }},
        {"align-0", [](const RecordingText& t) { return t.look.alignment == Look::Alignment::left; }},
        {"background-2", [](const RecordingText& t) { return t.look.background == Look::Background::pill; }},
        {"arrow-1", [](const RecordingText& t) { return t.look.arrow == Look::Arrow::down; }},
        {"background-0", [](const RecordingText& t) { return t.look.background == Look::Background::none; }},
        {"background-1", [](const RecordingText& t) {
             // The arrow chosen two cases earlier has survived the time without a background.
             return t.look.background == Look::Background::box && t.look.arrow == Look::Arrow::down;
         }},
        {"layout-1", [](const RecordingText& t) { return t.isCard(); }},
        {"cardGradient-2",
         [](const RecordingText& t) { return t.card.gradient == RecordingGradient::presets()[2]; }},
    };
    Ops::changeText(*model_, id_, false, [](RecordingText& t) { t.look.gradient.angle = 0; });
    base_ = steps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        find<QToolButton>(c.control)->click();
        EXPECT_TRUE(c.done(text()));
        EXPECT_TRUE(find<QToolButton>(c.control)->isChecked());
        // Raises the baseline with each case, so a failure points at the control that recorded too
        // much or too little.
        EXPECT_EQ(steps(), ++base_);
    }
    // Icon-only segments and the wells are named for assistive tools, with no tooltip.
    for (const char* name : {"align-0", "arrow-1", "well-from"})
        EXPECT_TRUE(find<QToolButton>(name)->toolTip().isEmpty()) << name;
    EXPECT_EQ(find<QToolButton>("align-0")->accessibleName(), "Align left");
    // Clicking the chosen one again records nothing.
    find<QToolButton>("background-1")->click();
    EXPECT_EQ(steps(), base_);
    // A click on a checked button could switch it off; the chosen one has to stay down.
    EXPECT_TRUE(find<QToolButton>("background-1")->isChecked());
}

TEST_F(TextPanelTest, RowsShowAndHideWithTheirChoices)
{
    Ops::changeText(*model_, id_, false, [](RecordingText& t) { t.look.background = Look::Background::none; });
    EXPECT_FALSE(shown("card"));
    EXPECT_TRUE(shown("colour-0"));
    EXPECT_FALSE(shown("gradient-0"));
    EXPECT_FALSE(shown("row-backgroundColour"));
    EXPECT_FALSE(shown("arrow-0"));
    EXPECT_FALSE(shown("row-outlineColour"));
    EXPECT_FALSE(shown("row-glowColour"));
    EXPECT_EQ(value("opacity"), "100 %");
    EXPECT_EQ(value("outline"), "0 %");

    find<QToolButton>("background-3")->click(); // marker: colour and opacity, no arrow
    EXPECT_TRUE(shown("row-backgroundColour"));
    EXPECT_FALSE(shown("arrow-0"));
    drag("outline", {100, 300});
    EXPECT_TRUE(shown("row-outlineColour"));
    EXPECT_EQ(value("outline"), "30 %");
    // One undo takes back the whole drag, 100 and 300 alike, and with it the row that depends on
    // an outline.
    model_->undo();
    EXPECT_FALSE(shown("row-outlineColour"));

    find<QToolButton>("layout-1")->click();
    EXPECT_TRUE(shown("card"));
    EXPECT_FALSE(shown("cardColour-0"));
    auto* background = find<QComboBox>("cardBackground");
    // Emits the signal a user's pick would send. Changing the index from code would not emit
    // activated.
    background->activated(1);
    EXPECT_TRUE(shown("cardColour-0"));
    EXPECT_FALSE(shown("cardGradient-0"));
    background->activated(2);
    EXPECT_TRUE(shown("cardGradient-0"));

    // The entrance's length hides for "None" and comes back as it was.
    auto* entrance = find<QComboBox>("entrance");
    EXPECT_EQ(entrance->currentText(), "Fade");
    EXPECT_EQ(value("entranceLength"), "0.4 s");
    entrance->activated(0);
    EXPECT_FALSE(shown("slider-entranceLength"));
    entrance->activated(7);
    EXPECT_EQ(text().entrance.kind, RecordingTextAnimationKind::zoom);
    EXPECT_TRUE(shown("slider-entranceLength"));
    EXPECT_NEAR(text().entrance.duration, 0.4, 1e-9);
    // Changing the entrance leaves the exit as it was.
    EXPECT_EQ(text().exit.kind, RecordingTextAnimationKind::fade);
}

TEST_F(TextPanelTest, ADragIsOneStepAndShowsItsValue)
{
    // Size 8…400 over 1000 steps.
    drag("size", {100, 200, 250});
    // Step 250 of 1000 is a quarter of the range: 8 + 392 × 0.25 = 106.
    EXPECT_NEAR(text().look.size, 8 + 392 * 0.25, 1e-6);
    EXPECT_EQ(value("size"), "106");
    EXPECT_EQ(steps(), base_ + 1);
    model_->undo();
    // The undo must go back past the whole drag, not just to its previous value.
    EXPECT_NE(text().look.size, 8 + 392 * 0.25);
    // No preset is the look once a slider moved it.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(find<QToolButton>(QString("style-%1").arg(i))->isChecked() && i != 1) << i;

    // A length slides over 0.1…1.5 s without steps and shows tenths; each drag is one step.
    drag("exitLength", {250, 263});
    // 0.1 + 1.4 × 0.263 = 0.4682: the exact length is stored, and only the label rounds it to 0.5
    // s.
    EXPECT_NEAR(text().exit.duration, 0.1 + 1.4 * 0.263, 1e-9);
    EXPECT_EQ(value("exitLength"), "0.5 s");
    const std::size_t lengths = steps();
    drag("exitLength", {1000});
    EXPECT_EQ(value("exitLength"), "1.5 s");
    EXPECT_EQ(steps(), lengths + 1);
    drag("exitLength", {0});
    EXPECT_EQ(value("exitLength"), "0.1 s");
    // 125 of 1000 steps is an eighth of the full 360°.
    drag("angle", {125});
    EXPECT_EQ(value("angle"), "45°");

    // A drag ending where it began records nothing.
    const std::size_t before = steps();
    // The value is 0 already, so the slider reports no change; press and release alone must not
    // make a step.
    drag("shadow", {0});
    EXPECT_EQ(steps(), before);
}

TEST_F(TextPanelTest, PickedColoursAreOneRunUntilTheNextStep)
{
    find<QToolButton>("fill-1")->click();
    const RecordingGradient before = text().look.gradient;
    base_ = steps();
    find<QToolButton>("well-from")->click();
    auto* dialog = panel_->findChild<QColorDialog*>();
    ASSERT_TRUE(dialog);
    // Each colour is applied while the dialog is still open, without waiting for it to be
    // confirmed.
    dialog->setCurrentColor(QColor(10, 200, 30));
    dialog->setCurrentColor(QColor(40, 50, 60));
    EXPECT_EQ(text().look.gradient.from, RecordingColour::fromColor(QColor(40, 50, 60)));
    // The run of picks is still open, so the text has changed but no step is recorded yet.
    EXPECT_EQ(steps(), base_);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(find<QToolButton>(QString("gradient-%1").arg(i))->isChecked());
    Ops::typeText(*model_, id_, "x");
    model_->endChange();
    // The typing closed the run: one step for both colours and one for the words.
    EXPECT_EQ(steps(), base_ + 2);
    model_->undo();
    model_->undo();
    EXPECT_EQ(text().look.gradient, before);
    dialog->close();

    // The lines after the first take their own colour until told to take the first line's.
    Ops::typeText(*model_, id_, "Name\nRole");
    model_->endChange();
    find<QToolButton>("well-roleColour")->click();
    // Looks inside this row only, so that the dialog opened for the gradient is not taken for this
    // one.
    auto* role = find("row-roleColour")->findChild<QColorDialog*>();
    ASSERT_TRUE(role);
    role->setCurrentColor(QColor(255, 0, 0));
    // The colour is optional: while it is empty, the later lines use that of the first line.
    EXPECT_TRUE(text().look.roleColour);
    EXPECT_TRUE(shown("sameColour"));
    find<QPushButton>("sameColour")->click();
    EXPECT_FALSE(text().look.roleColour);
    EXPECT_FALSE(shown("sameColour"));
}

TEST_F(TextPanelTest, FontWeightAndCardLength)
{
    auto* family = find<QComboBox>("font");
    EXPECT_EQ(family->itemText(0), "System font");
    // A family that is not installed is listed as it is stored, with the nine weights.
    Ops::changeText(*model_, id_, false, [](RecordingText& t) {
        t.look.font = "Nowhere Sans";
        t.look.weight = 0.35;
    });
    EXPECT_EQ(family->currentText(), "Nowhere Sans (not on this Mac)");
    auto* weight = find<QComboBox>("weight");
    EXPECT_EQ(weight->count(), 9);
    // 0.35 lies as near the semibold 0.3 as the bold 0.4: the earlier one wins.
    EXPECT_NEAR(weight->currentData().toDouble(), 0.3, 1e-9);
    family->activated(1);
    EXPECT_EQ(text().look.font, RecordingTextFonts::systemFonts()[1]);
    // Picking a family keeps the stored weight, though the list can only show the nearest of its
    // entries, 0.3.
    EXPECT_NEAR(text().look.weight, 0.35, 1e-9);
    weight->activated(0);
    EXPECT_NEAR(text().look.weight, weight->itemData(0).toDouble(), 1e-9);

    find<QToolButton>("layout-1")->click();
    auto* length = find<QDoubleSpinBox>("cardLength");
    const double was = length->value();
    base_ = steps();
    length->stepUp();
    EXPECT_NEAR(text().end - text().start, was + 0.5, 1e-9);
    EXPECT_EQ(steps(), base_ + 1);
    length->setValue(60);
    length->stepUp();
    // The field stops at 60, so a further step up changes nothing.
    EXPECT_NEAR(text().end - text().start, 60, 1e-9);
}

TEST(TextPanelFormats, PercentSecondsDegreesAndThumbnails)
{
    EXPECT_EQ(RecordingTextPanel::percent(1.2), "120 %");
    EXPECT_EQ(RecordingTextPanel::percent(0.05), "5 %");
    EXPECT_EQ(RecordingTextPanel::seconds(0.4), "0.4 s");
    // Halves round up to whole degrees, and 359.5 becomes 360° without wrapping round to 0°.
    EXPECT_EQ(RecordingTextPanel::degrees(44.5), "45°");
    EXPECT_EQ(RecordingTextPanel::degrees(359.5), "360°");
    EXPECT_EQ(RecordingTextPanel::degrees(0.4), "0°");
    const std::optional<QImage> title = RecordingTextThumbnails::image(RecordingTextStyle::title);
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->isNull());
    // Copies of a QImage share one cache key while neither is altered, so equal keys mean the
    // second call returned the stored thumbnail and did not draw a new one.
    EXPECT_EQ(RecordingTextThumbnails::image(RecordingTextStyle::title)->cacheKey(), title->cacheKey());
}

} // namespace text_panel_test
