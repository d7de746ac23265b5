/*
 * Drives the markup editor's style panel, layers panel, crop fields and panel toggles as real
 * widgets and checks what they show and what they write. The three fixtures each build a fresh
 * MarkupModel and a widget that holds on to it, so a test can change either side and read the
 * result from the other. Changes made through the model check that the widget follows; clicks,
 * drops and typed text check the way back. The style panel also works with a PrefsStore, where
 * saved looks and the default look live. The Picture tests render the widgets through savePicture,
 * mostly with a few checks on colours, fonts or sizes beside it.
 */
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "markup/markup_model.h"
#include "markup/snap_looks.h"
#include "markup/ui/markup_crop_fields.h"
#include "markup/ui/markup_layers_panel.h"
#include "markup/ui/markup_panel_toggle.h"
#include "markup/ui/markup_style_panel.h"
#include "markup/ui/markup_tool_label.h"
#include "markup_ui_pictures.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using markup_ui_testing::plainPicture;
using markup_ui_testing::savePicture;
using Kind = Framing::Background::Kind;

namespace {

// Builds a whole Background so that tests can compare it in one go. The fields a kind does not use
// keep the defaults given here, so an expectation such as a white solid also requires gradient to
// be 0.
Framing::Background backgroundOf(Kind kind, qint64 gradient = 0, RGBA colour = {})
{
    Framing::Background background;
    background.kind = kind;
    background.gradient = gradient;
    background.color = colour;
    return background;
}

} // namespace

// The panel takes the model and the store by reference, so both are declared before it: members
// are built in that order and destroyed in reverse, which keeps them alive for as long as the
// panel. The simulated desktop base supplies the scheduler for the store.
class StylePanelTest : public testing_support::SimDesktopTest {
protected:
    // Returns the index of the selected swatch, or -1 when none is. The loop goes on after a hit,
    // so a second selected swatch fails the test instead of hiding behind the first.
    qsizetype selectedSwatch() const
    {
        const QList<MarkupSwatch*> swatches = panel_.swatches();
        qsizetype found = -1;
        for (qsizetype i = 0; i < swatches.size(); ++i) {
            if (swatches.at(i)->isSelected()) {
                EXPECT_EQ(found, -1) << "two swatches selected";
                found = i;
            }
        }
        return found;
    }
    // Edits a copy of the current framing and hands it back through the model, so successive calls
    // add up and the panel has to follow the model's change. Tests that need a clean start call
    // model_.setFraming(Framing()) themselves.
    void setFraming(const std::function<void(Framing&)>& edit)
    {
        Framing framing = model_.framing();
        edit(framing);
        model_.setFraming(framing);
    }

    PrefsStore store_{platform().scheduler()};
    MarkupModel model_{plainPicture(400, 300)};
    MarkupStylePanel panel_{model_, store_};
};


TEST_F(StylePanelTest, ANewEditorShowsThePlainFraming)
{
    EXPECT_FALSE(panel_.removeButton()->isEnabled());
    EXPECT_FALSE(panel_.saveLookButton()->isEnabled());
    EXPECT_EQ(selectedSwatch(), 0);
    EXPECT_TRUE(panel_.blurRow()->isHidden());
    // The sum is also the index map for the later tests: 0 is no background, the six gradients
    // follow from index 1, so swatch 3 is gradient 2, and the four solids run from white at 7 to
    // black at 10.
    EXPECT_EQ(panel_.swatches().size(), 1 + 6 + 4);
    EXPECT_EQ(panel_.looksNote()->text(),
              QStringLiteral("Save a style here to use it again in one click."));
    for (const char* title : {"Margin", "Corners", "Shadow", "Border"})
        EXPECT_EQ(panel_.slider(QString::fromLatin1(title))->value(), 0) << title;
}

TEST_F(StylePanelTest, BackgroundsBringStarterValuesOnlyToABlankFraming)
{
    // The first gradient on a blank framing brings margin, corners and shadow; the next one
    // leaves them as they are.
    panel_.swatches().at(1)->click();
    // The starter values checked below come from the click alone, since the fixture's framing has
    // zero margin, corners and shadow before it.
    EXPECT_EQ(model_.framing().background, backgroundOf(Kind::gradient, 0));
    EXPECT_EQ(model_.framing().padding, 0.08);
    EXPECT_EQ(model_.framing().cornerRadius, 12);
    EXPECT_EQ(model_.framing().shadow, 0.6);
    EXPECT_EQ(selectedSwatch(), 1);
    // A margin set by hand means the framing is no longer blank, so the next click may change the
    // background and nothing else; 0.2 must not fall back to 0.08.
    setFraming([](Framing& f) { f.padding = 0.2; });
    panel_.swatches().at(3)->click();
    EXPECT_EQ(model_.framing().background, backgroundOf(Kind::gradient, 2));
    EXPECT_EQ(model_.framing().padding, 0.2);
    EXPECT_EQ(selectedSwatch(), 3);

    // "No background" keeps everything else.
    setFraming([](Framing& f) {
        f.border = 3;
        f.blur = 0.4;
        f.format = Framing::Format::square;
    });
    // The copy is taken before the click and only its background is reset, so comparing whole
    // framings catches a change to any other field, including border, blur and format.
    const Framing styled = model_.framing();
    panel_.swatches().at(0)->click();
    Framing expected = styled;
    expected.background = {};
    EXPECT_EQ(model_.framing(), expected);

    // The wallpaper is not "none": zero margin, corners and shadow stay zero under a solid.
    model_.setFraming(Framing());
    // Set through the model, not a swatch, so no starter values come with it. The wallpaper has no
    // swatch of its own, hence -1 below, and it is the background that brings out the blur row.
    setFraming([](Framing& f) { f.background = backgroundOf(Kind::wallpaper); });
    EXPECT_EQ(selectedSwatch(), -1);
    EXPECT_FALSE(panel_.blurRow()->isHidden());
    setFraming([](Framing& f) { f.blur = 0.3; });
    panel_.swatches().at(7)->click();
    EXPECT_EQ(model_.framing().background, backgroundOf(Kind::color, 0, {1, 1, 1, 1}));
    EXPECT_EQ(model_.framing().padding, 0);
    EXPECT_EQ(model_.framing().shadow, 0);
    // The blur row goes, the blur stays.
    EXPECT_TRUE(panel_.blurRow()->isHidden());
    // Hiding the row must not reset the field, so a return to the wallpaper finds the same 0.3.
    EXPECT_EQ(model_.framing().blur, 0.3);

    // Framing changes take no undo step.
    EXPECT_FALSE(model_.canUndo());
}

// Plain decides whether there is a style to remove or save; blank decides whether a new background
// brings starter values. Neither implies the other: a shadow alone is plain but not blank, while a
// border alone is blank but not plain.
TEST_F(StylePanelTest, PlainAndBlankAreDifferentTests)
{
    struct Row {
        const char* name;
        std::function<void(Framing&)> edit;
        bool plain;
        bool blank;
    };
    // Blur by itself counts for neither test. The wallpaper and even a margin of 0.01 fail both,
    // so there is no threshold below which a margin is ignored.
    const Row rows[] = {
        {"defaults", [](Framing&) {}, true, true},
        {"shadow only", [](Framing& f) { f.shadow = 0.5; }, true, false},
        {"blur only", [](Framing& f) { f.blur = 0.5; }, true, true},
        {"square format", [](Framing& f) { f.format = Framing::Format::square; }, false, true},
        {"border", [](Framing& f) { f.border = 1; }, false, true},
        {"wallpaper", [](Framing& f) { f.background = backgroundOf(Kind::wallpaper); }, false,
         false},
        {"margin", [](Framing& f) { f.padding = 0.01; }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a default Framing and replaces the model's one whole, so nothing
        // carries over from the row before, as it would with the fixture's setFraming.
        Framing framing;
        row.edit(framing);
        model_.setFraming(framing);
        EXPECT_EQ(panel_.removeButton()->isEnabled(), !row.plain);
        EXPECT_EQ(panel_.saveLookButton()->isEnabled(), !row.plain);
        // This is a static call on the local framing, so the rule is checked apart from the
        // panel's state.
        EXPECT_EQ(MarkupStylePanel::isBlank(framing), row.blank);
    }
    // "Remove the style" brings back the whole plain framing.
    setFraming([](Framing& f) {
        f.background = backgroundOf(Kind::gradient, 4);
        f.blur = 1;
        f.cornerRadius = 30;
        f.corners = Framing::Corners::rounded;
    });
    // The button must be enabled for click() to do anything; the gradient sees to that. Blur is
    // set as well because it does not count towards plain, yet must still go back to its default.
    panel_.removeButton()->click();
    EXPECT_EQ(model_.framing(), Framing());
}

// Covers both directions: the model's numbers as text beside the sliders, then slider moves as
// numbers in the model.
TEST_F(StylePanelTest, SlidersShowAndWriteTheirFields)
{
    struct Row {
        const char* title;
        // A pointer to member lets one loop body write whichever field the row names.
        double Framing::*field;
        double value;
        const char* shown;
    };
    // Rounding differs by field. Blur is cut: 0.29 * 100 is 28.999999999999996 in a double and
    // shows 28. Margin is rounded: 12.5 shows 13. Point values are cut towards zero, so 12.9 shows
    // 12 and -3.5 shows -3. Negative zero loses its sign, and 1e308 * 100 overflows to infinity,
    // which must come out as text instead of going through an integer conversion.
    const Row rows[] = {
        {"Blur", &Framing::blur, 0.29, "28 %"},       {"Margin", &Framing::padding, 0.125, "13 %"},
        {"Corners", &Framing::cornerRadius, 12.9, "12 pt"}, {"Shadow", &Framing::shadow, 0.5, "50 %"},
        {"Border", &Framing::border, 2.99, "2 pt"},
        // Numbers past the sliders', as a hand-edited look may hold them.
        {"Margin", &Framing::padding, 1e9, "100000000000 %"},
        {"Margin", &Framing::padding, -0.0, "0 %"},
        {"Corners", &Framing::cornerRadius, 1e300, "1e+300 pt"},
        {"Border", &Framing::border, -3.5, "-3 pt"},
        {"Shadow", &Framing::shadow, 1e308, "inf %"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // The edits pile up across the rows, since setFraming starts from the current framing. A
        // row therefore checks just the title it names.
        setFraming([&](Framing& f) { f.*row.field = row.value; });
        EXPECT_EQ(panel_.shownValue(QString::fromLatin1(row.title)), QString::fromLatin1(row.shown));
    }
    // Moving a slider writes its field at once, over its range.
    QSlider* margin = panel_.slider(QStringLiteral("Margin"));
    // QSlider reports a value change only when the value really changes. The last Margin row left
    // -0.0 in the model, so the jump to the maximum is a change and gets written.
    margin->setValue(margin->maximum());
    EXPECT_DOUBLE_EQ(model_.framing().padding, 0.25);
    QSlider* corners = panel_.slider(QStringLiteral("Corners"));
    corners->setValue(corners->maximum() / 2);
    // Half way gives 20 pt, which puts the end of the Corners range at 40 pt. The integer division
    // above is exact only while the slider's maximum is even.
    EXPECT_DOUBLE_EQ(model_.framing().cornerRadius, 20);
    EXPECT_EQ(panel_.shownValue(QStringLiteral("Corners")), QStringLiteral("20 pt"));
    // The title in the subheadline style, the value a caption in the secondary ink.
    for (const QLabel* label : panel_.findChildren<QLabel*>()) {
        // Labels are picked out by their text, so this part depends on the Corners value still
        // reading 20 pt from the move above.
        if (label->text() == QLatin1String("Corners")) {
            EXPECT_EQ(label->font().pixelSize(),
                      TextStyles::font(TextStyle::subheadline, BrandFonts::system(13)).pixelSize());
        } else if (label->text() == QLatin1String("20 pt")) {
            EXPECT_EQ(label->font().pixelSize(), BrandFonts::caption().pixelSize());
            // The colour is read through the label's own foreground role, which gives the ink it
            // is drawn with whichever role the panel assigned to it.
            EXPECT_EQ(label->palette().color(label->foregroundRole()),
                      TavelinColors::secondary(label->parentWidget()->palette()));
        }
    }
}

// A swatch counts as selected by comparing colours, not by remembering the click: black chosen in
// the well lights the black swatch at index 10, and a colour that matches no swatch lights none.
TEST_F(StylePanelTest, TheColourWellSelectsOnlyAnExactSolid)
{
    panel_.chooseColor(QColor(0, 0, 0));
    EXPECT_EQ(model_.framing().background, backgroundOf(Kind::color, 0, {0, 0, 0, 1}));
    EXPECT_EQ(selectedSwatch(), 10);
    // The well's colour brings the starter values to a blank framing like any swatch.
    EXPECT_EQ(model_.framing().padding, 0.08);
    // The alpha of 128 has to survive the way from QColor to RGBA. It arrives as 128 / 255, about
    // 0.502, and the tolerance leaves room for the rounding of the conversion.
    panel_.chooseColor(QColor(10, 200, 30, 128));
    EXPECT_EQ(selectedSwatch(), -1);
    EXPECT_EQ(model_.framing().background.kind, Kind::color);
    EXPECT_NEAR(model_.framing().background.color.opacity, 128 / 255.0, 1e-4);
}

// One long story in which each part builds on the looks saved before it: save, name, apply, star,
// delete. The indexes used further down rely on the five looks saved in the first half.
TEST_F(StylePanelTest, LooksAreSavedNamedStarredAppliedAndDeleted)
{
    // The save button is disabled for a plain framing, so a style has to be set before the first
    // click.
    setFraming([](Framing& f) { f.background = backgroundOf(Kind::gradient, 1); f.padding = 0.1; });
    // Three in a row from none: their offered names count on.
    for (int i = 1; i <= 3; ++i) {
        // The click returns with the dialog still open, so the test can read the offered name,
        // edit it and close the dialog by calling accept() or reject() itself.
        panel_.saveLookButton()->click();
        ASSERT_TRUE(panel_.lookNameDialog()->isVisible());
        EXPECT_EQ(panel_.lookNameField()->text(), QStringLiteral("My look %1").arg(i));
        panel_.lookNameDialog()->accept();
    }
    // A name is trimmed; a blank one becomes "My look"; Cancel saves nothing.
    panel_.askLookName();
    // Line breaks are trimmed along with spaces, so the stored name is just Sunset.
    panel_.lookNameField()->setText(QStringLiteral("  \n Sunset \n "));
    panel_.lookNameDialog()->accept();
    panel_.askLookName();
    panel_.lookNameField()->setText(QStringLiteral(" \n "));
    panel_.lookNameDialog()->accept();
    panel_.askLookName();
    panel_.lookNameDialog()->reject();
    QStringList names;
    for (const SnapLook& look : store_.config().screenshot.looks)
        names.append(look.name);
    // New looks go to the end of the list. The blank name becomes My look without a number, while
    // the offered names carry one.
    EXPECT_EQ(names, (QStringList{"My look 1", "My look 2", "My look 3", "Sunset", "My look"}));
    // Asserted, not just expected, because the lines below index into this list.
    ASSERT_EQ(panel_.lookButtons().size(), 5);
    EXPECT_EQ(panel_.lookButtons().at(3)->text(), QStringLiteral("Sunset"));
    EXPECT_EQ(panel_.looksNote()->text(),
              QStringLiteral("The look with a star is given to every new screenshot."));

    // A saved look is a copy: changing the editor's framing leaves it.
    const Framing saved = model_.framing();
    // Resets the editor to the plain framing, which the look at index 3, Sunset, must not follow.
    // It also makes the later click on that look a visible change.
    model_.setFraming(Framing());
    EXPECT_EQ(SnapLooks::framingOf(store_.config().screenshot.looks.at(3)), saved);

    // Applying replaces the framing and takes no undo step, so undo leaves it in place.
    model_.add(Annotation());
    // Counted after the annotation was added, so there is one known step to undo. Had applying the
    // look taken a step too, undo() would bring back the plain framing and not touch the
    // annotation.
    const qsizetype steps = model_.history().undoCount();
    panel_.lookButtons().at(3)->click();
    EXPECT_EQ(model_.framing(), saved);
    EXPECT_EQ(model_.history().undoCount(), steps);
    model_.undo();
    EXPECT_EQ(model_.framing(), saved);

    // The star moves the default, and clears it when clicked again.
    const QList<SnapLook> looks = store_.config().screenshot.looks;
    panel_.lookStars().at(1)->click();
    EXPECT_EQ(store_.config().screenshot.defaultLook, looks.at(1).id);
    EXPECT_TRUE(panel_.lookStars().at(1)->isOn());
    EXPECT_EQ(panel_.lookStars().at(1)->symbol(), QStringLiteral("star.fill"));
    // Starring another look moves the single default, so the star at index 1 must go out without
    // being clicked.
    panel_.lookStars().at(2)->click();
    EXPECT_EQ(store_.config().screenshot.defaultLook, looks.at(2).id);
    EXPECT_FALSE(panel_.lookStars().at(1)->isOn());
    panel_.lookStars().at(2)->click();
    // The default is an optional id, empty when no look is starred.
    EXPECT_FALSE(store_.config().screenshot.defaultLook);

    // Deleting the default look clears the default.
    panel_.lookStars().at(0)->click();
    // The look at index 0 was starred just before. Deleting it must clear the default too, or the
    // setting would name a look that is gone. My look 2 then moves up to the front.
    panel_.lookTrashes().at(0)->click();
    EXPECT_FALSE(store_.config().screenshot.defaultLook);
    ASSERT_EQ(store_.config().screenshot.looks.size(), 4);
    EXPECT_EQ(store_.config().screenshot.looks.at(0).name, QStringLiteral("My look 2"));
    EXPECT_EQ(panel_.lookButtons().size(), 4);
}

// Sets up a selected gradient, a border and one starred look so that the picture shows these
// states together. The dialog is rendered after accept(), as it outlives being closed.
TEST_F(StylePanelTest, Picture)
{
    panel_.swatches().at(2)->click();
    setFraming([](Framing& f) { f.border = 2; });
    panel_.askLookName();
    panel_.lookNameDialog()->accept();
    panel_.lookStars().at(0)->click();
    panel_.resize(300, 860);
    savePicture(panel_, QStringLiteral("markup_style_panel"));
    savePicture(*panel_.lookNameDialog(), QStringLiteral("markup_save_look"));
    panel_.lookNameDialog()->reject();
}

namespace {

// The number serves as the drawing's identity in these tests: numbers() reads it from the model
// and the panel names the row after it. Writing 20.0 makes the product a double, as an integer
// product would be a narrowing conversion inside the braces.
Annotation layerCounter(qint64 number)
{
    Annotation a;
    a.kind = AnnotationKind::counter;
    a.points = {{20.0 * number, 20}};
    a.number = number;
    a.color = Qt::red;
    return a;
}

} // namespace

// Loads three counters after the panel is already built, so the rows appear only if the panel
// follows the model. The load takes no undo step, which the undo counts below rely on.
class LayersPanelTest : public ::testing::Test {
protected:
    LayersPanelTest()
    {
        model_.loadDocument({layerCounter(1), layerCounter(2), layerCounter(3)});
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const MarkupLayerRow* row : panel_.rows())
            names.append(row->name());
        return names;
    }
    // A click on the row's name, as the list under it gets it.
    void clickRow(MarkupLayerRow* row)
    {
        // Finds the row's item by comparing widget pointers, then clicks the viewport at the
        // item's place, as visualItemRect is in viewport coordinates. The panel must be shown and
        // sized first so that the items have been laid out; a row not in the list gets no click.
        QListWidget* list = panel_.list();
        for (int k = 0; k < list->count(); ++k) {
            if (list->itemWidget(list->item(k)) == row) {
                const QRect place = list->visualItemRect(list->item(k));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  QPoint(place.left() + 30, place.center().y()));
            }
        }
    }
    // The model's order, from back to front. The rows run the other way: with n drawings, row r is
    // the annotation at n - 1 - r, so of three, row 0 is annotation 2.
    QList<qint64> numbers() const
    {
        QList<qint64> list;
        for (const Annotation& a : model_.annotations())
            list.append(a.number);
        return list;
    }

    MarkupModel model_{plainPicture(400, 300)};
    MarkupLayersPanel panel_{model_};
};


TEST_F(LayersPanelTest, RowsShowFrontFirstAndDropsReorder)
{
    EXPECT_EQ(shownNames(), (QStringList{"Number 3", "Number 2", "Number 1"}));
    model_.setTool(MarkupTool::select);
    model_.setSelection(0);
    // The front one dragged below the back one.
    panel_.dropRows({0}, 3);
    EXPECT_EQ(numbers(), (QList<qint64>{3, 1, 2}));
    EXPECT_EQ(shownNames(), (QStringList{"Number 2", "Number 1", "Number 3"}));
    // The selection holds indexes, and the drop changes which drawing index 0 stands for; it is
    // cleared instead of moving to another drawing.
    EXPECT_TRUE(model_.allSelected().isEmpty());
    model_.undo();
    EXPECT_EQ(numbers(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(shownNames(), (QStringList{"Number 3", "Number 2", "Number 1"}));
}

TEST_F(LayersPanelTest, ButtonsHideShowAndDelete)
{
    // The list needs a size and a layout before clickRow can aim at its items.
    panel_.resize(280, 300);
    panel_.show();
    model_.setTool(MarkupTool::select);
    model_.setSelection(2);
    // Hiding a row that is not selected still clears the selection.
    panel_.rows().at(2)->visibilityButton()->click();
    EXPECT_TRUE(model_.annotations().at(0).hidden);
    EXPECT_TRUE(model_.allSelected().isEmpty());
    // Fetched after the click, so the checks look at the row the panel holds now.
    MarkupLayerRow* hidden = panel_.rows().at(2);
    EXPECT_EQ(hidden->visibilityButton()->symbol(), QStringLiteral("eye.slash"));
    EXPECT_EQ(hidden->visibilityButton()->toolTip(), QStringLiteral("Show"));

    // Its row ignores clicks; a visible row's click selects it with the select tool.
    model_.setTool(MarkupTool::pen);
    clickRow(hidden);
    EXPECT_EQ(model_.tool(), MarkupTool::pen);
    EXPECT_TRUE(model_.allSelected().isEmpty());
    MarkupLayerRow* front = panel_.rows().at(0);
    clickRow(front);
    EXPECT_EQ(model_.tool(), MarkupTool::select);
    EXPECT_EQ(model_.allSelected(), (QList<qsizetype>{2}));

    // Showing keeps the selection.
    panel_.rows().at(2)->visibilityButton()->click();
    EXPECT_FALSE(model_.annotations().at(0).hidden);
    EXPECT_EQ(model_.allSelected(), (QList<qsizetype>{2}));

    // Row 1 is annotation 1, so Number 2 goes. The selected drawing was another one, and the
    // selection is cleared all the same because the indexes behind the deleted one shift.
    panel_.rows().at(1)->deleteButton()->click();
    EXPECT_EQ(numbers(), (QList<qint64>{1, 3}));
    EXPECT_TRUE(model_.allSelected().isEmpty());
    // Hide, show and delete were one undo step each; a selection from the list none.
    model_.undo();
    EXPECT_EQ(numbers(), (QList<qint64>{1, 2, 3}));
    // Hide, show and delete made three steps and one was undone, which leaves two. Loading and
    // selecting added none.
    EXPECT_EQ(model_.history().undoCount(), 2);
}

TEST_F(LayersPanelTest, AnEmptyPictureShowsOnlyTheNote)
{
    // Uses its own model and panel, since the fixture's already hold three counters.
    MarkupModel empty(plainPicture(100, 100));
    MarkupLayersPanel page(empty);
    page.resize(260, 300);
    // isVisible() is false for a label whose window is not shown, so without this the list of
    // shown texts would be empty.
    page.show();
    EXPECT_TRUE(page.list()->isHidden());
    QStringList shown;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->isVisible())
            shown.append(label->text());
    EXPECT_EQ(shown, (QStringList{"Layers", "Your drawings appear here, the one in front at the top."}));
    savePicture(page, QStringLiteral("markup_layers_empty"));
}

TEST_F(LayersPanelTest, Picture)
{
    // The text has a line break and spaces around it, so the picture shows how such a name fits in
    // one row.
    Annotation text;
    text.kind = AnnotationKind::text;
    text.points = {{10, 10}, {100, 40}};
    text.text = RichText::plain(QStringLiteral("  Check the total\nbefore sending  "));
    Annotation box;
    box.kind = AnnotationKind::rectangle;
    box.points = {{10, 10}, {60, 60}};
    box.hidden = true;
    // Back to front: counter 1, hidden box, text, counter 2. In the panel that is row 3, 2, 1 and
    // 0, so the box is row 2 and the selection at index 2 is the text in row 1.
    model_.loadDocument({layerCounter(1), box, text, layerCounter(2)});
    model_.setTool(MarkupTool::select);
    model_.setSelection(2);
    panel_.resize(280, 300);
    savePicture(panel_, QStringLiteral("markup_layers_panel"));
    // Only a hidden drawing's name is in the secondary ink; the note is a caption in it too.
    const auto labelOf = [this](const QString& text) -> QLabel* {
        for (QLabel* label : panel_.findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    const auto inkOf = [](const QLabel* label) {
        return label->palette().color(label->foregroundRole());
    };
    const QColor ink = panel_.palette().color(QPalette::WindowText);
    const QLabel* hiddenName = labelOf(panel_.rows().at(2)->name());
    // Row 0 is neither hidden nor selected, so its name must have the panel's normal ink.
    const QLabel* shownName = labelOf(panel_.rows().at(0)->name());
    const QLabel* note = labelOf(QStringLiteral("Drag a line to put it in front of or behind the others."));
    ASSERT_TRUE(hiddenName && shownName && note);
    EXPECT_EQ(inkOf(hiddenName), TavelinColors::secondary(ink));
    EXPECT_EQ(inkOf(shownName), ink);
    EXPECT_EQ(inkOf(note), TavelinColors::secondary(ink));
    EXPECT_EQ(note->font().pixelSize(), BrandFonts::caption().pixelSize());
    // The row's buttons are the editor's small square buttons.
    EXPECT_NE(qobject_cast<MarkupAlignButton*>(panel_.rows().at(2)->visibilityButton()), nullptr);
}

// A picture of 1000 by 600 gives the clamping rows below round limits.
class CropFieldsTest : public ::testing::Test {
protected:
    QString shown(MarkupModel::CropField which) const { return fields_.field(which)->text(); }
    // Stands in for typing and leaving the field. QLineEdit::setText clears the modified flag and
    // emits no editingFinished, so both follow by hand, with the flag set after the text; without
    // it the entry would count as untouched.
    void enter(MarkupModel::CropField which, const QString& text)
    {
        QLineEdit* field = fields_.field(which);
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }

    MarkupModel model_{plainPicture(1000, 600)};
    MarkupCropFields fields_{model_};
};


TEST_F(CropFieldsTest, EntriesAreHeldInsideThePicture)
{
    using F = MarkupModel::CropField;
    EXPECT_EQ(shown(F::width), QStringLiteral("1000"));
    EXPECT_EQ(shown(F::height), QStringLiteral("600"));
    EXPECT_EQ(shown(F::x), QStringLiteral("0"));
    EXPECT_EQ(shown(F::y), QStringLiteral("0"));
    struct Row {
        F field;
        const char* text;
        QRectF after;
    };
    // The rows run in sequence on one model, each starting from the crop the last one left. A size
    // is held between 1 and the picture, a position between 0 and picture minus size: y 999 with
    // height 200 gives 600 - 200 = 400. Width 5000 becomes 1000 and pulls the left edge from 50
    // back to 0.
    const Row rows[] = {
        // The width still covers the picture, so the left position stays 0.
        {F::x, "50", {0, 0, 1000, 600}},
        {F::width, "0", {0, 0, 1, 600}},
        {F::x, "50", {50, 0, 1, 600}},
        {F::width, "-20", {50, 0, 1, 600}},
        {F::width, "5000", {0, 0, 1000, 600}},
        {F::height, "200", {0, 0, 1000, 200}},
        {F::y, "999", {0, 400, 1000, 200}},
        // Texts that are not whole numbers change nothing.
        {F::y, "abc", {0, 400, 1000, 200}},
        {F::y, "12.5", {0, 400, 1000, 200}},
        {F::y, "", {0, 400, 1000, 200}},
        {F::height, "1,000", {0, 400, 1000, 200}},
        {F::y, " 10 ", {0, 10, 1000, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text));
        enter(row.field, QString::fromLatin1(row.text));
        // Even the first row, which changes no number, leaves a crop rectangle covering the whole
        // picture.
        ASSERT_TRUE(model_.cropRect());
        EXPECT_EQ(*model_.cropRect(), row.after);
        // The field shows the model's value again, whatever was typed.
        EXPECT_EQ(shown(row.field), QString::number(model_.cropValue(row.field)));
    }
}

TEST_F(CropFieldsTest, LeavingAFieldUntouchedCropsNothing)
{
    fields_.show();
    QLineEdit* width = fields_.field(MarkupModel::CropField::width);
    // Leaving a field without typing must not count as an entry, or tabbing through the fields
    // would create a crop of the full picture.
    for (QLineEdit* field : {width, fields_.field(MarkupModel::CropField::x)}) {
        field->setFocus();
        emit field->editingFinished();
    }
    EXPECT_FALSE(model_.cropRect());
    // Typed keys count; the field then shows what the model kept.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("640"));
    QTest::keyClick(width, Qt::Key_Return);
    ASSERT_TRUE(model_.cropRect());
    EXPECT_EQ(*model_.cropRect(), QRectF(0, 0, 640, 600));
    // Writing the model's value back clears the flag, so leaving the field again later is no new
    // entry.
    EXPECT_FALSE(width->isModified());
}

TEST_F(CropFieldsTest, TheRatioIsKeptUntilTheClamp)
{
    // Needs a lower picture than the fixture's. At ratio 2 a width of 800 asks for a height of
    // 400, which 600 would allow but 300 does not; the height is cut to 300 and the width stays
    // 800, so the result no longer has the ratio.
    MarkupModel wide(plainPicture(1000, 300));
    MarkupCropFields fields(wide);
    wide.setCropRatio(2);
    QLineEdit* width = fields.field(MarkupModel::CropField::width);
    width->setText(QStringLiteral("800"));
    width->setModified(true);
    emit width->editingFinished();
    ASSERT_TRUE(wide.cropRect());
    EXPECT_EQ(wide.cropRect()->size(), QSizeF(800, 300));
}

TEST_F(CropFieldsTest, FieldsShowWholePixelsHalvesAwayFromZero)
{
    using F = MarkupModel::CropField;
    // The values tell the rounding rule apart from half to even, which would show 10.5 as 10 and
    // 0.5 as 0. Only the shown text is rounded here; the crop itself may hold fractions.
    const std::pair<QRectF, const char*> rows[] = {
        {{10.5, 0, 100, 100}, "11"}, {{10.49, 0, 100, 100}, "10"}, {{0.5, 0, 100, 100}, "1"}};
    for (const auto& [rect, x] : rows) {
        model_.setCropRect(rect);
        EXPECT_EQ(shown(F::x), QString::fromLatin1(x));
    }
    model_.setCropRect(QRectF(3, 4, 640.4, 480.5));
    EXPECT_EQ(shown(F::width), QStringLiteral("640"));
    EXPECT_EQ(shown(F::height), QStringLiteral("481"));
    // A space inside the number is refused even under French number rules, while a leading minus
    // is read as a number. Bringing -7 into range is left to the model, as the width of -20 above
    // shows.
    EXPECT_EQ(MarkupCropFields::readNumber(QStringLiteral("1 000"), QLocale(QLocale::French)),
              std::nullopt);
    EXPECT_EQ(MarkupCropFields::readNumber(QStringLiteral("-7"), QLocale::c()), -7);
}

TEST_F(CropFieldsTest, Picture)
{
    model_.setCropRect(QRectF(120, 40, 640, 480));
    savePicture(fields_, QStringLiteral("markup_crop_fields"));
    // The letters in the secondary ink; the numbers where a field starts its text.
    for (const QLabel* letter : fields_.findChildren<QLabel*>())
        EXPECT_EQ(letter->palette().color(letter->foregroundRole()),
                  TavelinColors::secondary(fields_.palette()))
            << letter->text().toStdString();
    // One letter for each of the four fields; the count also proves that the loop above had labels
    // to check.
    EXPECT_EQ(fields_.findChildren<QLabel*>().size(), 4);
    for (const QLineEdit* field : fields_.findChildren<QLineEdit*>())
        EXPECT_FALSE(field->alignment() & Qt::AlignRight);
}

// One toggle is on, one off and one has an icon without a title, so the picture shows these forms
// side by side.
TEST(PanelToggleTest, Picture)
{
    QWidget strip;
    auto* line = new QHBoxLayout(&strip);
    auto* style = new MarkupPanelToggle(QStringLiteral("Style"), QStringLiteral("photo"), &strip);
    style->setOn(true);
    line->addWidget(style);
    line->addWidget(new MarkupPanelToggle(QStringLiteral("Layers"), QStringLiteral("square.grid.3x3.fill"), &strip));
    line->addWidget(new MarkupPanelToggle(QString(), QStringLiteral("trash"), &strip));
    int clicks = 0;
    QObject::connect(style, &QAbstractButton::clicked, [&] { ++clicks; });
    // Clicks close to the corner, away from icon and title, to show that the toggle reacts over
    // its whole area and reports one click.
    QTest::mouseClick(style, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(style->height(), 26);
    savePicture(strip, QStringLiteral("markup_panel_toggles"));
}
