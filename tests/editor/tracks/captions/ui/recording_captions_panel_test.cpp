// The captions panel's look: which sections show, and each control one undo step.
#include "editor/tracks/captions/ui/recording_captions_panel.h"

#include "editor/editor_packages.h"
#include "editor/tracks/canvas/ui/recording_canvas_panel.h"
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace captions_panel_test {

namespace Ops = RecordingCaptionOperations;
using Style = RecordingCaptionLook::Style;
using Place = RecordingCaptionLook::Place;

// Opens a recording with the given captions and puts the panel over its model. The tests click the
// panel's controls and read the result from the model, or change the model and check that the
// panel follows. The undo stack is counted before and after an action, since a click or a whole
// drag must add exactly one step.
class CaptionsPanel : public testing_support::SimDesktopTest {
protected:
    void open(const QJsonObject& captions = {})
    {
        // Without captions the package gets no such entry, so the recording opens without a
        // captions track.
        QJsonObject edits;
        if (!captions.isEmpty())
            edits.insert("captions", captions);
        model_ = editor_testing::loadedModel(
            editor_testing::makePackage(root(), QStringLiteral("Panel %1").arg(++opened_), 6, edits));
        panel_ = std::make_unique<RecordingCaptionsPanel>(*model_);
        panel_->resize(300, 900);
    }
    // One caption from 1 to 2 s whose two words fill it without a gap: "Hello" to 1.5 s, "there"
    // from there on.
    void openWithCaptions()
    {
        const QJsonObject caption{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", 1}, {"end", 2},
                                  {"words", QJsonArray{QJsonObject{{"text", "Hello"}, {"start", 1}, {"end", 1.5}},
                                                       QJsonObject{{"text", "there"}, {"start", 1.5}, {"end", 2}}}}};
        open({{"captions", QJsonArray{caption}}});
    }
    // Taken afresh from the model at each call, so a test sees the look after its latest change.
    RecordingCaptionLook look() const { return Ops::track(*model_).look; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    // Goes by the name given to assistive tools, as a colour swatch is named by its hex value. The
    // first match wins; null when there is none.
    QToolButton* button(const QString& name) const
    {
        for (QToolButton* b : panel_->findChildren<QToolButton*>())
            if (b->accessibleName() == name)
                return b;
        return nullptr;
    }

    // Declared before the panel, so that the panel is destroyed first.
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingCaptionsPanel> panel_;
    int opened_ = 0;
};

TEST_F(CaptionsPanel, OnlyTranscriptionUntilTheTrackIsThereThenTheLookSectionsInOrder)
{
    open();
    EXPECT_EQ(panel_->sections(), QStringList{"TRANSCRIPTION"});
    // The track is added through the model, not the panel, so the new sections show that the panel
    // follows the model.
    model_->addTrack(RecordingEffects::Family::captions);
    EXPECT_EQ(panel_->sections(), (QStringList{"TRANSCRIPTION", "STYLE", "TEXT", "BOX BEHIND THE LINES",
                                               "SPOKEN WORD", "POSITION", "FADE AND SYNC"}));
    // The background section follows the style.
    const std::pair<Style, QString> titles[] = {{Style::boxed, "Box behind the lines"},
                                                {Style::outline, "Outline around the letters"},
                                                {Style::bold, "Outline around the letters"},
                                                {Style::plain, "Shadow around the letters"},
                                                {Style::highlightWord, "Shadow around the letters"}};
    // The background section is the fourth, at index 3, whatever the style; only its title
    // changes. sections() gives titles in capitals, hence toUpper().
    for (const auto& [style, title] : titles) {
        Ops::applyCaptionStyle(*model_, style);
        EXPECT_EQ(panel_->sections().at(3), title.toUpper());
    }
}

TEST_F(CaptionsPanel, ValueTextsFollowTheLocale)
{
    EXPECT_EQ(RecordingCaptionsPanel::percent(0.78), "78 %");
    openWithCaptions();
    const auto* fade = panel_->findChild<QSlider*>("slider-fade");
    ASSERT_TRUE(fade);
    // The value stands in the same row as its slider, so it is found through their common parent.
    // The caption was opened without a look, so 0.15 s is the default fade.
    const QLabel* text = fade->parentWidget()->findChild<QLabel*>();
    EXPECT_EQ(text->text(), "0.15 s");
}

TEST_F(CaptionsPanel, TheFontMenuKeepsAFontThisDesktopLacks)
{
    open({{"look", QJsonObject{{"font", "No Such Family"}}}, {"shown", true}});
    const auto entries = panel_->fontEntries();
    // Guards the index 4 used below.
    ASSERT_GE(entries.size(), 5u);
    EXPECT_EQ(entries[4].first, "No Such Family (not on this Mac)");
    // The note is only in the text shown; the key stays the plain family name, so that the entry
    // still stands for the font in the look.
    EXPECT_EQ(entries[4].second, "No Such Family");
    open({{"shown", true}});
    for (const auto& [text, key] : panel_->fontEntries())
        EXPECT_FALSE(text.contains("not on this Mac"));
}

TEST_F(CaptionsPanel, EachClickIsOneStepAndASliderDragIsOne)
{
    openWithCaptions();
    // A swatch: chosen once clicked; a colour differing only in alpha matches none.
    const RecordingColour swatch = RecordingCanvasPanel::colourPresets().at(3);
    std::size_t before = steps();
    // The swatch carries its hex value as its accessible name, which is what button() looks for.
    QToolButton* chip = button(swatch.hex());
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->toolTip().isEmpty()) << "named for assistive tools only";
    chip->click();
    EXPECT_EQ(look().colour, swatch);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(steps(), before + 1);
    // Same red, green and blue but half the alpha: the swatch compares the whole colour, so it is
    // no longer the chosen one.
    Ops::changeLook(*model_, false, [&](RecordingCaptionLook& l) { l.colour = {swatch.red, swatch.green, swatch.blue, 0.5}; });
    EXPECT_FALSE(chip->isChecked());

    // A place keeps the free anchor.
    Ops::placeCaptions(*model_, 0.2, 0.3);
    // Closes the placing before the steps are counted, so that the click below is measured by
    // itself.
    model_->endChange();
    before = steps();
    button(RecordingCaptionLook::label(Place::topRight))->click();
    EXPECT_EQ(look().place, Place::topRight);
    // The place changes to the corner while 0.2 and 0.3 stay stored, so the free position isn't
    // lost.
    EXPECT_EQ(look().x, 0.2);
    EXPECT_EQ(look().y, 0.3);
    EXPECT_EQ(steps(), before + 1);

    // The current style again resets its defaults as one step.
    Ops::changeLook(*model_, false, [](RecordingCaptionLook& l) { l.size = 99; });
    // Size 99 is not the default, so the reset has something to undo, and the click on the style
    // already in use can be seen to work.
    before = steps();
    button(RecordingCaptionLook::label(look().style))->click();
    EXPECT_EQ(look().size, RecordingCaptionLook{}.size);
    EXPECT_EQ(steps(), before + 1);

    // The highlight toggle shows its palette and keeps the colour when turned off.
    auto* toggle = panel_->findChildren<QCheckBox*>().back();
    // The toggle is taken as the last check box of the panel; its text makes sure that it is the
    // right one.
    ASSERT_EQ(toggle->text(), "Highlight the spoken word");
    toggle->click();
    EXPECT_TRUE(look().highlight);
    toggle->click();
    EXPECT_FALSE(look().highlight);
    EXPECT_EQ(look().highlightColour, RecordingCaptionLook{}.highlightColour);

    // A drag of the size slider is one step; it stays within 16…160.
    auto* size = panel_->findChild<QSlider*>("slider-size");
    before = steps();
    // Slider down and up mark the start and end of a drag. Two values are set in between; the
    // second, 1000, is held to the slider's maximum of 160, and both together make one step.
    size->setSliderDown(true);
    size->setValue(100);
    size->setValue(1000);
    size->setSliderDown(false);
    EXPECT_EQ(look().size, 160);
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(CaptionsPanel, ShiftingNeedsCaptions)
{
    open({{"shown", true}});
    auto* later = panel_->findChild<QPushButton*>("later");
    ASSERT_TRUE(later);
    // isEnabledTo() also counts a disabled parent between the button and the panel, so it doesn't
    // matter which of them is turned off.
    EXPECT_FALSE(later->isEnabledTo(panel_.get()));
    openWithCaptions();
    // Opening again made a new panel, so the button has to be looked up anew.
    later = panel_->findChild<QPushButton*>("later");
    EXPECT_TRUE(later->isEnabledTo(panel_.get()));
    EXPECT_EQ(later->text(), "+0.1 s");
    later->click();
    // From 1 s to 1.1 s; compared with a tolerance, as 0.1 has no exact binary value.
    EXPECT_NEAR(Ops::track(*model_).captions[0].start, 1.1, 1e-9);
}

TEST_F(CaptionsPanel, ChoosingACaptionBringsItsEditorIntoView)
{
    openWithCaptions();
    // Low enough for the sections to overflow, as there is nothing to scroll otherwise.
    panel_->resize(300, 240);
    panel_->show();
    QScrollBar* bar = panel_->verticalScrollBar();
    // The scroll range is known only once the panel has been laid out.
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 0; }));
    // Starts from the bottom, so that the 0 expected after choosing is a real move.
    bar->setValue(bar->maximum());
    model_->select(RecordingEditorModel::Selection::caption, Ops::track(*model_).captions.at(0).id);
    ASSERT_TRUE(panel_->editor());
    EXPECT_EQ(bar->value(), 0);
    // Scrolled down while it is chosen, the panel stays where the user put it.
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    // The same caption is chosen again, which must not scroll the panel a second time.
    model_->select(RecordingEditorModel::Selection::caption, Ops::track(*model_).captions.at(0).id);
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(CaptionsPanel, ThumbnailsAreMadeOncePerStyle)
{
    const QImage first = RecordingCaptionThumbnails::image(Style::outline);
    ASSERT_FALSE(first.isNull());
    // Equal keys mean that both images share the same data; a second drawing with equal pixels
    // would have another key.
    EXPECT_EQ(RecordingCaptionThumbnails::image(Style::outline).cacheKey(), first.cacheKey());
    // The sample's whole picture, its margin kept, so that the outline is not cut off.
    RecordingCaptionLook look;
    look.apply(Style::outline);
    look.style = Style::outline;
    look.size = 38;
    // Repeats the drawing of the thumbnail by hand. The text, size and canvas must match those the
    // thumbnail is drawn with, or the two picture sizes differ.
    const RecordingCaptionLayout layout({"Outline"}, look, QSizeF(1080, 1080), QLocale());
    const std::optional<RecordingCaptionPicture> drawn = RecordingCaptionPicture::draw(layout, 0);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(first.size(), drawn->image.size());
}

// Saves the panel without a track and with captions; only the writing of the files is checked.
TEST_F(CaptionsPanel, Pictures)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    open();
    EXPECT_TRUE(panel_->grab().save(testing_support::buildPath(u"screenshots/captions-panel-none.png")));
    openWithCaptions();
    // Turned on so that the palette of the highlight is in the picture too.
    Ops::changeLook(*model_, false, [](RecordingCaptionLook& l) { l.highlight = true; });
    // Made taller than in the other tests, to give the additional sections room.
    panel_->resize(300, 1300);
    EXPECT_TRUE(panel_->grab().save(testing_support::buildPath(u"screenshots/captions-panel-made.png")));
}

} // namespace captions_panel_test
