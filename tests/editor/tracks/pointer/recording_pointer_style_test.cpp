/*
 * Checks how a pointer style is read from JSON, held to its ranges, turned into spring numbers and
 * edited through the model. Reading and range limiting are separate steps here: parsing keeps an
 * out-of-range number as it is, and cleaned() brings it in. The spring tests tie the three
 * sliders, which run from 0 to 1, to stiffness, damping and mass in both directions. The last test
 * drives the same style through the editor model, where the undo history and the project's edits
 * have to follow it.
 */
#include "editor/editor_packages.h"
#include "editor/recording_editor_model.h"
#include "editor/recording_pointer_style.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <gtest/gtest.h>

namespace pointer_style_test {

using Style = RecordingPointerStyle;
using Spring = Style::Spring;

// Stiffness is compared relative to its size, since it runs from 20 to 2000, while damping is
// compared to 1e-3 because the presets' expected values are written with three decimals. The
// function returns void because ASSERT_TRUE needs that.
void expectSpring(const std::optional<Spring>& spring, double k, double c, double m)
{
    // Stops before an empty optional is dereferenced; it leaves only this helper, so the calling
    // test goes on.
    ASSERT_TRUE(spring);
    EXPECT_NEAR(spring->stiffness, k, 1e-9 * k);
    EXPECT_NEAR(spring->damping, c, 1e-3);
    EXPECT_NEAR(spring->mass, m, 1e-9);
}

TEST(RecordingPointerStyleJson, AnEmptyObjectIsTheDefaultStyle)
{
    const std::optional<Style> style = Style::fromJson(QJsonObject{});
    ASSERT_TRUE(style);
    EXPECT_EQ(style->shape, Style::Shape::asRecorded);
    EXPECT_EQ(style->size, 1);
    EXPECT_EQ(style->smoothing, Style::Smoothing::fluid);
    EXPECT_EQ(style->stiffness, 0.5);
    EXPECT_EQ(style->damping, 0.5);
    EXPECT_EQ(style->weight, 0.5);
    EXPECT_EQ(style->clickEffect, Style::ClickEffect::none);
    EXPECT_EQ(style->clickColour, (RecordingColour{0.45, 0.3, 0.98, 1}));
    EXPECT_EQ(style->tilt, 0);
    EXPECT_FALSE(style->hideWhenStill);
    EXPECT_EQ(style->stillDelay, 3);
    EXPECT_FALSE(style->motionBlur);
    EXPECT_EQ(*style, Style{});
    // Something other than an object gives no style at all, unlike an object with missing keys,
    // which gives defaults.
    EXPECT_FALSE(Style::fromJson(QJsonValue(3)));
    EXPECT_FALSE(Style::fromJson(QJsonArray{}));
}

TEST(RecordingPointerStyleJson, EveryFieldGoesThereAndBack)
{
    Style style;
    style.shape = Style::Shape::pcArrow;
    style.size = 7; // kept as stored
    style.smoothing = Style::Smoothing::custom;
    style.stiffness = 0.1;
    style.damping = 0.2;
    style.weight = 0.9;
    style.clickEffect = Style::ClickEffect::ripple;
    style.clickColour = {0.1, 0.2, 0.3, 0.5};
    style.tilt = 0.25;
    style.hideWhenStill = true;
    style.stillDelay = 4.5;
    style.motionBlur = true;
    const QJsonObject json = style.toJson();
    // One key per field: a field added to the style has to be added to this count and given a
    // non-default value above, or a lost field would pass unnoticed.
    EXPECT_EQ(json.size(), 12);
    EXPECT_EQ(json.value("shape").toString(), "pcArrow");
    EXPECT_EQ(json.value("clickEffect").toString(), "ripple");
    EXPECT_EQ(json.value("smoothing").toString(), "custom");
    // The left side is an optional, so a failed parse compares unequal and fails here too.
    EXPECT_EQ(Style::fromJson(json), style);
}

TEST(RecordingPointerStyleJson, AnUnreadableKeyGivesItsDefaultAlone)
{
    const QJsonObject json{{"smoothing", "wobbly"},
                           {"size", "large"},
                           {"shape", "dot"},
                           {"tilt", 0.2},
                           {"hideWhenStill", "yes"},
                           {"clickColour", QJsonObject{{"red", "x"}}},
                           {"clickEffect", "ring"}};
    // Returns a plain style where fromJson returns an optional, so there is no failure to test
    // for.
    const Style style = Style::stored(json);
    EXPECT_EQ(style.smoothing, Style::Smoothing::fluid);
    EXPECT_EQ(style.size, 1);
    EXPECT_EQ(style.shape, Style::Shape::dot);
    EXPECT_EQ(style.tilt, 0.2);
    EXPECT_FALSE(style.hideWhenStill);
    // One unreadable component is enough for the whole colour to fall back to its default.
    EXPECT_EQ(style.clickColour, Style{}.clickColour);
    EXPECT_EQ(style.clickEffect, Style::ClickEffect::ring);
}

TEST(RecordingPointerStyleCleaned, NumbersAreHeldToTheirRanges)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        // A pointer to member lets one loop set and read a different number in each row.
        double Style::* field;
        double stored;
        double cleaned;
    };
    // A number beyond a limit goes to the nearest limit, but NaN goes to the field's default: size
    // 7 becomes 3, while size NaN becomes 1 and not 0.5.
    const Case cases[] = {
        {"size too large", &Style::size, 7, 3},
        {"size too small", &Style::size, 0.1, 0.5},
        {"size not a number", &Style::size, nan, 1},
        {"tilt", &Style::tilt, 1, 0.3},
        {"tilt below", &Style::tilt, -1, 0},
        {"still delay 0", &Style::stillDelay, 0, 1},
        {"still delay 60", &Style::stillDelay, 60, 10},
        {"still delay not a number", &Style::stillDelay, nan, 3},
        {"stiffness", &Style::stiffness, 2, 1},
        {"damping", &Style::damping, -3, 0},
        {"weight not a number", &Style::weight, nan, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style style;
        style.*c.field = c.stored;
        EXPECT_EQ(style.cleaned().*c.field, c.cleaned);
    }
    Style colour;
    // Components are cleaned one by one: 0.2 stays, NaN takes the default green 0.3, and 1.5 and 2
    // come down to 1.
    colour.clickColour = {0.2, nan, 1.5, 2};
    EXPECT_EQ(colour.cleaned().clickColour, (RecordingColour{0.2, 0.3, 1, 1}));
}

TEST(RecordingPointerStyleSpring, PresetsAndTheCustomSliders)
{
    Style style;
    style.smoothing = Style::Smoothing::precise;
    // This preset has no spring, so callers have to handle an empty result.
    EXPECT_FALSE(style.spring());
    style.smoothing = Style::Smoothing::fluid;
    // Damping is 2 * ratio * sqrt(k * m): with ratio 1 that is 2 * sqrt(350) = 37.417. The floaty
    // preset has ratio 0.7, so 1.4 * sqrt(70) = 11.713.
    expectSpring(style.spring(), 350, 37.417, 1);
    style.smoothing = Style::Smoothing::gentle;
    expectSpring(style.spring(), 160, 25.298, 1);
    style.smoothing = Style::Smoothing::floaty;
    expectSpring(style.spring(), 70, 11.713, 1);

    style.smoothing = Style::Smoothing::custom;
    style.stiffness = style.damping = style.weight = 0;
    // k 20, m 0.5, ratio 0.3
    expectSpring(style.spring(), 20, 2 * std::sqrt(10.0) * 0.3, 0.5);
    style.stiffness = style.damping = style.weight = 1;
    // k 2000, m 4, ratio 1.5
    expectSpring(style.spring(), 2000, 2 * std::sqrt(8000.0) * 1.5, 4);
}

TEST(RecordingPointerStyleSpring, ChoosingCustomAfterAPresetKeepsItsSpring)
{
    struct Case {
        Style::Smoothing from;
        double stiffness, damping, weight;
        double k, ratio, m;
    };
    // The sliders invert k = 20 * 100^stiffness, ratio = 0.3 + 1.2 * damping and m = 0.5 *
    // 8^weight. For k 350 the stiffness is log10(17.5) / 2 = 0.62152, ratio 1 gives 0.7 / 1.2 =
    // 0.58333, and mass 1 gives 1/3. The precise row has no spring to keep, so it lands on the
    // stiffest, lightest setting at ratio 1.
    const Case cases[] = {
        {Style::Smoothing::precise, 1, 0.58333, 0, 2000, 1, 0.5},
        {Style::Smoothing::fluid, 0.62152, 0.58333, 0.33333, 350, 1, 1},
        {Style::Smoothing::gentle, 0.45154, 0.58333, 0.33333, 160, 1, 1},
        {Style::Smoothing::floaty, 0.27203, 0.33333, 0.33333, 70, 0.7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Style::raw(c.from).toStdString());
        Style style;
        style.smoothing = c.from;
        style.choose(Style::Smoothing::custom);
        EXPECT_EQ(style.smoothing, Style::Smoothing::custom);
        EXPECT_NEAR(style.stiffness, c.stiffness, 1e-5);
        EXPECT_NEAR(style.damping, c.damping, 1e-5);
        EXPECT_NEAR(style.weight, c.weight, 1e-5);
        // Far tighter than the slider checks above, so choose() must store unrounded sliders; the
        // five decimals in the table would not reproduce k this closely.
        expectSpring(style.spring(), c.k, 2 * c.ratio * std::sqrt(c.k * c.m), c.m);
    }
    // A preset, or custom again, leaves the sliders alone.
    Style style;
    style.smoothing = Style::Smoothing::custom;
    style.stiffness = 0.9;
    style.choose(Style::Smoothing::custom);
    EXPECT_EQ(style.stiffness, 0.9);
    style.choose(Style::Smoothing::gentle);
    EXPECT_EQ(style.stiffness, 0.9);
    EXPECT_EQ(style.smoothing, Style::Smoothing::gentle);
}

class EditorPointerStyleTest : public testing_support::SimDesktopTest {
protected:
    // Built in the constructor body, after the base class, whose root() supplies the folder for
    // the package.
    EditorPointerStyleTest() { model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Style")); }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(EditorPointerStyleTest, AChangeIsOneUndoStepAndIsStoredWithTheProject)
{
    RecordingEditorModel& model = *model_;
    EXPECT_EQ(model.pointerStyle(), Style{});
    // The same style again changes nothing and records nothing.
    model.changePointer(false, [](Style& style) { style.shape = Style::Shape::asRecorded; });
    EXPECT_EQ(steps(), 0u);

    model.changePointer(false, [](Style& style) { style.shape = Style::Shape::dot; });
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(model.pointerStyle().shape, Style::Shape::dot);
    EXPECT_EQ(model.effects().pointer.value("shape").toString(), "dot");

    // A drag: live values, one step when it ends.
    for (const double size : {1.2, 1.8, 2.4})
        model.changePointer(true, [size](Style& style) { style.size = size; });
    // Closes the run of live changes; the three sizes then count as a single step on top of the
    // shape's.
    model.endChange();
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(model.pointerStyle().size, 2.4);
    model.undo();
    // Back to the size before the drag, not to the 1.8 that preceded its last value.
    EXPECT_EQ(model.pointerStyle().size, 1);
    EXPECT_EQ(model.pointerStyle().shape, Style::Shape::dot);
    model.undo();
    EXPECT_EQ(model.pointerStyle(), Style{});
    // Brings back the first step only, so the shape is dot again for the check below.
    model.redo();

    // The edits written into the project carry the style.
    EXPECT_EQ(model.state().intoEdits({}).value("pointer").toObject().value("shape").toString(), "dot");
}

} // namespace pointer_style_test
