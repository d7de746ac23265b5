// The markup options bar and the tool options: the zoom steps, which groups each tool and
// selection shows, the style buttons with their undo step, the blur row, the counter stepper,
// the crop proportions and the text row's size steps and states; offscreen pictures of the rows.
#include "markup/markup_model.h"
#include "markup/ui/markup_options_bar.h"
#include "markup/ui/markup_view.h"
#include "markup/ui/markup_text_options.h"
#include "markup/ui/markup_tool_label.h"
#include "markup/ui/markup_tool_options.h"
#include "markup/crop_ratios.h"
#include "platform/sim/sim_system_info.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Group = MarkupToolOptions::Group;

QImage optionsTestPicture()
{
    QImage picture(QSize(200, 120), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    return picture;
}

// The shape matters only for the shape kind. Number 1 is what makes the counter test expect 2 as
// the next free number, and the image kind gets a small filled picture so that it is not empty.
Annotation optionsTestAnnotation(AnnotationKind kind, SnapShape shape = SnapShape::rightArrow)
{
    Annotation a;
    a.kind = kind;
    a.shape = shape;
    a.points = {QPointF(10, 10), QPointF(80, 60)};
    a.color = Qt::blue;
    a.number = 1;
    if (kind == AnnotationKind::image) {
        a.image = QImage(QSize(10, 10), QImage::Format_ARGB32);
        a.image.fill(Qt::red);
    }
    return a;
}

// Fixed colours, emoji and fonts keep the tests independent of stored settings and installed
// fonts. Order matters: the swatch test picks the colour at index 4, which is QColor(0, 122, 255).
MarkupOptionsBar::Lists optionsTestLists()
{
    return {{QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0), QColor(52, 199, 89),
             QColor(0, 122, 255), QColor(175, 82, 222), Qt::black, Qt::white},
            {"👍", "✅", "❌", "⚠️", "❤️", "😀", "🔥", "👉", "⭐️", "❓"},
            {std::nullopt, QString("DejaVu Sans"), QString("DejaVu Serif")}};
}

TEST(MarkupOptionsBarZoomTest, StepsInAndOut)
{
    struct Case {
        const char* name;
        // Nothing means the picture is fitted to the window, so a step then starts from the fit
        // scale.
        std::optional<double> zoom;
        double fit;
        int by;
        // An empty inner value means going back to fit. Z{} therefore fills the outer optional,
        // while std::nullopt leaves it empty.
        std::optional<std::optional<double>> result; // outer nothing: no change
    };
    using Z = std::optional<double>;
    // Steps move to the next entry of a fixed scale. From a fit of 0.62 that is 0.67 upwards and
    // 0.5 downwards, but 0.5004 is too close to 0.5 for a visible change, so stepping out goes on
    // to 0.33. A step that lands next to the fit scale becomes fit itself: 0.75 out with a fit of
    // 0.6705 gives fit, not 0.67. Values outside 0.1 to 4 can only step back to the nearer limit.
    const Case cases[] = {
        {"fit 0.62 in", {}, 0.62, 1, Z{0.67}},
        {"fit 0.62 out", {}, 0.62, -1, Z{0.5}},
        {"fit 0.5004 out skips 0.5", {}, 0.5004, -1, Z{0.33}},
        {"fit 0.5004 in", {}, 0.5004, 1, Z{0.67}},
        {"0.75 out lands on the fit scale", 0.75, 0.6705, -1, Z{}},
        {"at 4 in", 4.0, 1, 1, std::nullopt},
        {"at 0.1 out", 0.1, 1, -1, std::nullopt},
        {"above 4 out", 5.0, 1, -1, Z{4.0}},
        {"above 4 in", 5.0, 1, 1, std::nullopt},
        {"below 0.1 in", 0.05, 1, 1, Z{0.1}},
        {"below 0.1 out", 0.05, 1, -1, std::nullopt},
        {"natural size in", {}, 1, 1, Z{1.5}},
        {"natural size out", {}, 1, -1, Z{0.75}},
        {"1.5 out back to fit", 1.5, 1, -1, Z{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkupView::zoomStep(c.zoom, c.fit, c.by), c.result) << c.name;
    // Without a zoom the label shows the fit scale; with one, the fit scale is ignored. Half a
    // percent reads as 1 %, never as 0 %.
    EXPECT_EQ(MarkupOptionsBar::zoomLabel(std::nullopt, 0.62), "62 %");
    EXPECT_EQ(MarkupOptionsBar::zoomLabel(1.0, 0.3), "100 %");
    EXPECT_EQ(MarkupOptionsBar::zoomLabel(std::nullopt, 0.005), "1 %");
}

class MarkupOptionsTest : public testing_support::SimDesktopTest {
protected:
    // Builds the bar on the first call and returns the same one afterwards. A test can thus
    // prepare the model before the bar exists, or call this early to check that the bar follows
    // later model changes.
    MarkupOptionsBar& bar()
    {
        if (!bar_) {
            bar_ = std::make_unique<MarkupOptionsBar>(model_, optionsTestLists());
            bar_->resize(1100, 36);
        }
        return *bar_;
    }
    // The new annotation is appended, so its index is the size minus one. The selection is set
    // last, after the tool change, and earlier annotations stay in the model.
    qsizetype addSelected(AnnotationKind kind, SnapShape shape = SnapShape::rightArrow)
    {
        model_.add(optionsTestAnnotation(kind, shape));
        model_.setTool(MarkupTool::select);
        model_.setSelection(model_.annotations().size() - 1);
        return model_.annotations().size() - 1;
    }

    MarkupModel model_{optionsTestPicture()};
    // Declared after the model it is built on, so it is destroyed first.
    std::unique_ptr<MarkupOptionsBar> bar_;
};

TEST_F(MarkupOptionsTest, EachToolShowsItsRow)
{
    using Row = MarkupToolOptions::Row;
    struct Case {
        MarkupTool tool;
        Row row;
        QList<Group> groups;
    };
    const Case cases[] = {
        {MarkupTool::select, Row::drawing, {Group::selectionHint}},
        {MarkupTool::pen, Row::drawing, {Group::thickness}},
        {MarkupTool::highlighter, Row::drawing, {Group::thickness}},
        {MarkupTool::magnifier, Row::drawing, {Group::thickness}},
        {MarkupTool::line, Row::drawing, {Group::dashed, Group::thickness}},
        {MarkupTool::arrow, Row::drawing, {Group::dashed, Group::thickness}},
        // The shapes tool starts on a closed arrow shape.
        {MarkupTool::shapes, Row::drawing,
         {Group::shapeLabel, Group::fill, Group::dashed, Group::thickness}},
        {MarkupTool::rectangle, Row::drawing, {Group::fill, Group::dashed, Group::thickness}},
        {MarkupTool::ellipse, Row::drawing, {Group::fill, Group::dashed, Group::thickness}},
        {MarkupTool::text, Row::text, {Group::thickness}},
        {MarkupTool::blur, Row::blur, {Group::thickness}},
        {MarkupTool::spotlight, Row::drawing, {Group::spotlightHint}},
        {MarkupTool::counter, Row::drawing, {Group::counter, Group::thickness}},
        {MarkupTool::emoji, Row::drawing, {Group::emoji, Group::thickness}},
        {MarkupTool::eraser, Row::drawing, {Group::eraserHint}},
        {MarkupTool::crop, Row::crop, {Group::thickness}},
    };
    for (const Case& c : cases) {
        model_.setTool(c.tool);
        // The table is indexed by the enum's value, so its entries must stand in the enum's order.
        // The name is used only in failure messages.
        const char* name = EnumNames<MarkupTool>::table[size_t(c.tool)].second;
        EXPECT_EQ(MarkupToolOptions::rowFor(model_), c.row) << name;
        // Groups belong to the drawing row, so the lists given for text, blur and crop are not
        // compared.
        if (c.row == Row::drawing) {
            EXPECT_EQ(MarkupToolOptions::groupsFor(model_), c.groups) << name;
        }
        // The bar is created in the first round; from then on its row has to change just because
        // the model's tool did.
        EXPECT_EQ(bar().toolOptions()->row(), c.row) << name;
    }
    // An open library shape for the shapes tool: no fill.
    model_.pickShape(SnapShape::line);
    // The loop ends on the crop tool, yet the shape label is expected right after the pick,
    // without a call to setTool.
    EXPECT_EQ(MarkupToolOptions::groupsFor(model_),
              (QList<Group>{Group::shapeLabel, Group::dashed, Group::thickness}));
}

// A selected annotation does not always show the groups of the tool that draws it. A selected
// arrow adds its heads, a selected shape has no shape label, and a selected spotlight offers
// thickness where the tool shows a hint.
TEST_F(MarkupOptionsTest, TheSelectionChoosesTheGroupsWithTheSelectTool)
{
    using Row = MarkupToolOptions::Row;
    struct Case {
        const char* name;
        AnnotationKind kind;
        SnapShape shape;
        Row row;
        QList<Group> groups;
    };
    // An empty shape is the enum's zero value and has no effect for kinds other than shape. Blur
    // has its own row, so its empty group list is not compared.
    const Case cases[] = {
        {"picture", AnnotationKind::image, {}, Row::drawing, {Group::thickness}},
        {"pen", AnnotationKind::pen, {}, Row::drawing, {Group::thickness}},
        {"spotlight", AnnotationKind::spotlight, {}, Row::drawing, {Group::thickness}},
        {"closed shape", AnnotationKind::shape, SnapShape::star, Row::drawing,
         {Group::fill, Group::dashed, Group::thickness}},
        {"open shape", AnnotationKind::shape, SnapShape::line, Row::drawing,
         {Group::dashed, Group::thickness}},
        {"counter", AnnotationKind::counter, {}, Row::drawing, {Group::counter, Group::thickness}},
        {"arrow", AnnotationKind::arrow, {}, Row::drawing,
         {Group::arrowHeads, Group::dashed, Group::thickness}},
        {"blur", AnnotationKind::blur, {}, Row::blur, {}},
    };
    for (const Case& c : cases) {
        // Annotations pile up in the one model over the rounds; what counts is that the newest is
        // the selected one.
        addSelected(c.kind, c.shape);
        EXPECT_EQ(MarkupToolOptions::rowFor(model_), c.row) << c.name;
        if (c.row == Row::drawing) {
            EXPECT_EQ(MarkupToolOptions::groupsFor(model_), c.groups) << c.name;
        }
    }
    // Selection actions only with the select tool and a selection.
    bar().show();
    // Visibility is asked relative to the bar, so the answer does not depend on whether the bar's
    // own window is on screen. The blur annotation from the last round is still selected here.
    EXPECT_TRUE(bar().selectionActions()->isVisibleTo(&bar()));
    model_.setSelection(std::nullopt);
    EXPECT_FALSE(bar().selectionActions()->isVisibleTo(&bar()));
}

TEST_F(MarkupOptionsTest, StyleButtonsChangeTheStyleAndTheSelectionInOneStep)
{
    bar();
    MarkupToolOptions* options = bar().toolOptions();
    // Nothing selected: only the current style, no step.
    model_.setTool(MarkupTool::rectangle);
    // Buttons are looked up by their label, so a changed label breaks these calls.
    options->styleButton("Solid fill")->click();
    EXPECT_EQ(model_.style().fill, AnnotationStyle::Fill::solid);
    EXPECT_FALSE(model_.canUndo());
    EXPECT_TRUE(options->styleButton("Solid fill")->isOn());

    // A stroke and a box selected: both take it, strokes too.
    model_.add(optionsTestAnnotation(AnnotationKind::pen));
    // Added annotations keep their own style: the current fill is already solid, but this box
    // stays an outline, which the check after the undo relies on.
    model_.add(optionsTestAnnotation(AnnotationKind::rectangle));
    Annotation dashedBox = optionsTestAnnotation(AnnotationKind::rectangle);
    dashedBox.style.dashed = true;
    model_.add(dashedBox);
    model_.setTool(MarkupTool::select);
    // Index 1 is the main selection, with 0 and 2 selected along with it, so all three annotations
    // are covered.
    model_.setSelection(1, {0, 2});
    // The three adds have already made undo steps, so only the difference counts: three changed
    // annotations must cost one step, not three.
    const int stepsBefore = model_.history().undoCount();
    options->styleButton("See-through fill")->click();
    EXPECT_EQ(model_.history().undoCount(), stepsBefore + 1);
    for (const Annotation& a : model_.annotations())
        EXPECT_EQ(a.style.fill, AnnotationStyle::Fill::translucent);
    // The dash toggle turns each one's own dash.
    options->styleButton("Dashed line")->click();
    // Flipping each annotation's own dash turns 0 and 1 on and 2 off, since 2 was dashed before.
    // The current style was not dashed and turns on.
    EXPECT_TRUE(model_.style().dashed);
    EXPECT_TRUE(model_.annotations()[0].style.dashed);
    EXPECT_TRUE(model_.annotations()[1].style.dashed);
    EXPECT_FALSE(model_.annotations()[2].style.dashed);
    // Undo restores the annotations; the current style keeps the new value.
    model_.undo();
    // The first undo takes back the dashes and the second the see-through fill.
    model_.undo();
    EXPECT_EQ(model_.annotations()[1].style.fill, AnnotationStyle::Fill::outline);
    EXPECT_EQ(model_.style().fill, AnnotationStyle::Fill::translucent);
}

TEST_F(MarkupOptionsTest, BlurRowCounterAndCrop)
{
    bar().show();
    MarkupToolOptions* options = bar().toolOptions();
    model_.setTool(MarkupTool::blur);
    EXPECT_TRUE(options->blurStrength()->isVisibleTo(options));
    // Two segments side by side, Pixelate first, the current one checked.
    ASSERT_EQ(options->blurMode()->buttons().size(), 2);
    EXPECT_EQ(options->blurMode()->button(0)->text(), "Pixelate");
    EXPECT_EQ(options->blurMode()->button(1)->text(), "Black box");
    EXPECT_TRUE(options->blurMode()->button(0)->isVisibleTo(options));
    EXPECT_TRUE(options->blurMode()->button(1)->isVisibleTo(options));
    EXPECT_TRUE(options->blurMode()->button(0)->isChecked());
    // A black box has no strength to set, so choosing it hides the strength control, and going
    // back to Pixelate must bring it up again.
    options->blurMode()->button(1)->click();
    EXPECT_TRUE(model_.style().redact);
    EXPECT_TRUE(options->blurMode()->button(1)->isChecked());
    EXPECT_FALSE(options->blurStrength()->isVisibleTo(options));
    options->blurMode()->button(0)->click();
    EXPECT_FALSE(model_.style().redact);
    EXPECT_TRUE(options->blurStrength()->isVisibleTo(options));

    model_.setTool(MarkupTool::counter);
    model_.add(optionsTestAnnotation(AnnotationKind::counter));
    EXPECT_EQ(options->counterStepper()->value(), 2) << "the next free number";
    // A value set in the stepper overrides the automatic numbering in the model; the text carries
    // its prefix as well as the number.
    options->counterStepper()->setValue(7);
    EXPECT_EQ(model_.numberOverride(), 7);
    EXPECT_EQ(options->counterStepper()->text(), "Next: 7");
    EXPECT_EQ(options->counterStepper()->minimum(), 0);
    EXPECT_EQ(options->counterStepper()->maximum(), 999);

    model_.setTool(MarkupTool::crop);
    // A tag is the index of a ratio in CropRatios::all(), and -1 stands for free or unlisted.
    // Matching has a tolerance: an offset of 0.00005 still finds entry 0, while 1.2345 finds none.
    EXPECT_EQ(MarkupCropRatioPicker::tagFor(std::nullopt), -1);
    EXPECT_EQ(MarkupCropRatioPicker::tagFor(CropRatios::all()[0].ratio + 0.00005), 0);
    EXPECT_EQ(MarkupCropRatioPicker::tagFor(1.2345), -1);
    auto* picker = options->cropRow()->findChild<MarkupCropRatioPicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->popup()->itemText(0), "Free");
    // The extra entry is Free at the top, so list entry n stands for ratio n - 1.
    EXPECT_EQ(picker->popup()->count(), int(CropRatios::all().size()) + 1);
    // The signal is emitted by hand because a combo box sends it for a user's choice, not when
    // code changes the index. Entry 2 is ratio 1, so the shown tag becomes 1.
    emit picker->popup()->activated(2);
    EXPECT_EQ(model_.cropRatio(), CropRatios::all()[1].ratio);
    EXPECT_EQ(picker->shownTag(), 1);
    emit picker->popup()->activated(0);
    EXPECT_EQ(model_.cropRatio(), std::nullopt);
    EXPECT_EQ(picker->shownTag(), -1);
}

TEST_F(MarkupOptionsTest, PanelTogglesZoomAndSwatches)
{
    bar();
    // Must exist before the first click, or that change would not be counted.
    QSignalSpy panels(&bar(), &MarkupOptionsBar::sidePanelChanged);
    bar().panelButton(MarkupOptionsBar::SidePanel::style)->click();
    EXPECT_EQ(bar().sidePanel(), MarkupOptionsBar::SidePanel::style);
    bar().panelButton(MarkupOptionsBar::SidePanel::layers)->click();
    EXPECT_EQ(bar().sidePanel(), MarkupOptionsBar::SidePanel::layers);
    // Clicking the button of the open panel closes it. Moving from style to layers counts as one
    // change, not a close and an open, which gives three signals for three clicks.
    bar().panelButton(MarkupOptionsBar::SidePanel::layers)->click();
    EXPECT_EQ(bar().sidePanel(), MarkupOptionsBar::SidePanel::none);
    EXPECT_EQ(panels.size(), 3);

    bar().setFitScale(0.62);
    EXPECT_EQ(bar().zoomButton()->text(), "62 %");
    // Starts from the fit scale of 0.62, since no zoom is set, and so reaches 0.67. Clicking the
    // zoom button then clears the zoom, which means fit again.
    bar().zoom(1);
    EXPECT_EQ(model_.zoom(), 0.67);
    EXPECT_EQ(bar().zoomButton()->text(), "67 %");
    bar().zoomButton()->click();
    EXPECT_EQ(model_.zoom(), std::nullopt);
    // Zoom is a matter of the view and must not fill the undo history.
    EXPECT_EQ(model_.history().undoCount(), 0);

    bar().swatch(4)->click();
    EXPECT_EQ(model_.color(), optionsTestLists().palette[4]);
}

TEST_F(MarkupOptionsTest, TextSizeStepsAndStates)
{
    struct Case {
        qint64 current;
        int smaller;
        int larger;
    };
    // Sizes move by 4 from where they are, without snapping to a grid: 13 gives 9 and 17. The
    // lower limit is 8, so 10 goes down to 8 instead of 6, and 8 stays at 8.
    const Case cases[] = {{10, 8, 14}, {8, 8, 12}, {12, 8, 16}, {13, 9, 17}, {158, 154, 162}};
    for (const Case& c : cases) {
        EXPECT_EQ(MarkupTextOptions::smaller(c.current), c.smaller) << c.current;
        EXPECT_EQ(MarkupTextOptions::larger(c.current), c.larger) << c.current;
    }
    bar();
    model_.setTool(MarkupTool::text);
    model_.startNewText(QRectF(10, 10, 100, 40));
    MarkupTextOptions* text = bar().toolOptions()->textOptions();
    // The system's font is named as the desktop names it: the Mac's own on the Mac.
    for (const auto& [mac, name] : {std::pair{true, "Mac font"}, std::pair{false, "System font"}}) {
        desktop().systemInfo().setMac(mac);
        // Asks the row to read the desktop again, as the switch happens after the row was built.
        text->refresh();
        EXPECT_EQ(text->fontButton()->text(), name) << mac;
    }
    desktop().systemInfo().setMac(true);
    EXPECT_TRUE(text->button("Align left")->isOn()) << "natural alignment lights left";
    // Accepts whichever vertical position is current; the point is that one of the three is lit.
    EXPECT_TRUE(text->button("Top of the box")->isOn() || text->button("Middle of the box")->isOn()
                || text->button("Bottom of the box")->isOn());
    EXPECT_EQ(text->sizeButton()->text(), QString("Size %1").arg(model_.currentTextSize()));
}

// The ratio pictures are masks drawn in the text colours of the picker's palette, so that they
// show on a dark palette too.
TEST(MarkupCropRatioIcons, TakeThePalettesTextColours)
{
    QPalette dark;
    dark.setColor(QPalette::Button, QColor(40, 40, 44));
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    dark.setColor(QPalette::HighlightedText, QColor(10, 200, 90));
    // The empty ratio is the Free entry, which has a picture of its own.
    for (const std::optional<double> ratio : {std::optional<double>(), std::optional(16.0 / 9)}) {
        const QImage mask = CropRatios::icon(ratio);
        const QIcon icon = MarkupCropRatioPicker::ratioIcon(ratio, dark);
        const std::pair<QIcon::Mode, QColor> modes[] = {
            {QIcon::Normal, dark.color(QPalette::ButtonText)},
            {QIcon::Selected, dark.color(QPalette::HighlightedText)}};
        for (const auto& [mode, colour] : modes) {
            // At a pixel ratio of 2 the icon is requested as 40 by 36 real pixels. The conversion
            // gives plain, not premultiplied, colour values to compare.
            const QImage shown =
                icon.pixmap(QSize(20, 18), 2.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
            // Has to stop the test on a mismatch, since the loops below use the mask's coordinates
            // in both images.
            ASSERT_EQ(shown.size(), mask.size()) << int(mode);
            int strokes = 0;
            for (int y = 0; y < mask.height(); ++y) {
                for (int x = 0; x < mask.width(); ++x) {
                    const QColor want = mask.pixelColor(x, y);
                    const QColor got = shown.pixelColor(x, y);
                    EXPECT_EQ(got.alpha(), want.alpha()) << x << "," << y;
                    // Transparency is compared at every pixel but colour only at opaque ones,
                    // because rounding at partly transparent edges can shift the colour slightly.
                    if (want.alpha() == 255) {
                        ++strokes;
                        EXPECT_EQ(got.rgb(), colour.rgb()) << x << "," << y << " mode " << int(mode);
                    }
                }
            }
            // An empty mask would pass the pixel checks without comparing a single colour.
            EXPECT_GT(strokes, 0);
        }
    }
}

// Pictures of the option rows, to look at.
TEST_F(MarkupOptionsTest, PicturesOfTheOptionRows)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself along with missing parents, as saving a picture does not create
    // folders.
    folder.mkpath(QStringLiteral("."));
    bar().show();
    const auto save = [&](const char* name) {
        bar().grab().save(folder.filePath(QStringLiteral("markup_options_%1.png").arg(name)));
    };
    model_.setTool(MarkupTool::rectangle);
    save("rectangle");
    model_.setTool(MarkupTool::shapes);
    save("shapes");
    model_.setTool(MarkupTool::counter);
    save("counter");
    model_.setTool(MarkupTool::blur);
    save("blur");
    model_.setTool(MarkupTool::crop);
    save("crop");
    // Also switches to the select tool, so this picture shows the row for a selected arrow, with
    // its heads, and not the arrow tool's row.
    addSelected(AnnotationKind::arrow);
    save("selected_arrow");
    model_.setTool(MarkupTool::text);
    // Opens a text box first, so that the row is pictured as it looks during text entry.
    model_.startNewText(QRectF(10, 10, 100, 40));
    save("text");
}

} // namespace
