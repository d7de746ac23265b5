/*
 * Checks the markup editor's view against a live model: zoom steps, fit scale, framing, side
 * panel, crop bar, text sheet and hosted widgets. Most tests build a model and a view through the
 * fixture's make, change one of the two, and read the result back from the view, its canvas or the
 * model. Changes that go through layout or focus are waited for with qWaitFor; the others are
 * checked at once. The last test draws a scene with many kinds of annotation and saves grabs of it
 * for a person to look at.
 */
#include "markup/markup_model.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_text_editor.h"
#include "markup/ui/markup_ui_pictures.h"
#include "markup/ui/markup_view.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Runs zoomStep as a pure function, with no view. With no zoom set, the step starts from the fit
// scale: at fit 0.62, up gives 0.67 and down gives 0.5. A fit of 0.5004 counts as standing on 0.5,
// so down skips to 0.33. A step that lands on the fit returns to fitting: 0.75 down would reach
// 0.67, close enough to 0.6705. Beyond the ends, 5 steps down to 4 and 0.05 steps up to 0.1, while
// steps further out change nothing.
TEST(MarkupViewZoom, StepsFromTheCurrentScale)
{
    struct Case {
        std::optional<double> zoom;
        double fit;
        int step;
        // The outer nothing: no change; the inner nothing: fit again.
        std::optional<std::optional<double>> expected;
    };
    using Zoom = std::optional<double>;
    const Case cases[] = {
        {std::nullopt, 0.62, +1, Zoom{0.67}},
        {std::nullopt, 0.62, -1, Zoom{0.5}},
        {std::nullopt, 0.5004, -1, Zoom{0.33}},
        {std::nullopt, 0.5004, +1, Zoom{0.67}},
        {0.75, 0.6705, -1, Zoom{}},
        {4, 1, +1, std::nullopt},
        {0.1, 1, -1, std::nullopt},
        {5, 1, +1, std::nullopt},
        {5, 1, -1, Zoom{4}},
        {0.05, 1, -1, std::nullopt},
        {0.05, 1, +1, Zoom{0.1}},
        {std::nullopt, 1, +1, Zoom{1.5}},
        {std::nullopt, 1, -1, Zoom{0.75}},
        {1.5, 1, -1, Zoom{}},
    };
    for (const Case& c : cases) {
        const auto got = MarkupView::zoomStep(c.zoom, c.fit, c.step);
        // In a failure message, -1 stands for a case with no zoom set.
        EXPECT_EQ(got, c.expected) << c.zoom.value_or(-1) << " " << c.fit << " " << c.step;
    }
}

class MarkupViewTest : public ::testing::Test {
protected:
    // Replaces both model and view, so a test may call it more than once. It returns void because
    // gtest's ASSERT macros need that.
    void make(QSize picture, QSize window)
    {
        // The old view goes first: it works on the old model, which the next line destroys.
        view_.reset();
        model_ = std::make_unique<MarkupModel>(markupUiPicture(picture.width(), picture.height(), QColor(200, 220, 240)));
        view_ = std::make_unique<MarkupView>(*model_);
        view_->resize(window);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    std::unique_ptr<MarkupModel> model_;
    // Declared after the model, so it is destroyed before the model it refers to.
    std::unique_ptr<MarkupView> view_;
};

TEST_F(MarkupViewTest, TheCanvasFitsTheAreaAndIsNeverEnlarged)
{
    // Width is the tighter side: 1100 / 2880 is about 0.38, against 720 / 1800 = 0.4. The lower
    // bound of 0.3 leaves room for whatever surrounds the canvas.
    make({2880, 1800}, {1100, 720});
    EXPECT_LE(view_->fitScale(), 1);
    EXPECT_GT(view_->fitScale(), 0.3);
    const MarkupCanvas& canvas = view_->canvas();
    EXPECT_DOUBLE_EQ(canvas.scale(), view_->fitScale());
    // A widget's width is a whole number of pixels, so rounding may move it by up to one.
    EXPECT_NEAR(canvas.width(), 2880 * view_->fitScale(), 1);
    EXPECT_TRUE(canvas.width() <= 1100 && canvas.height() <= 720);

    // A picture smaller than the window stays at scale 1, with the canvas exactly its size.
    make({400, 300}, {1100, 720});
    EXPECT_DOUBLE_EQ(view_->fitScale(), 1);
    EXPECT_EQ(view_->canvas().size(), QSize(400, 300));
}

TEST_F(MarkupViewTest, ZoomScalesTheCanvasAndFitFollowsTheWindow)
{
    make({2880, 1800}, {1100, 720});
    const double fit = view_->fitScale();
    // The step is stored in the model as an explicit zoom; clearing that zoom below brings the
    // canvas back to the same fit scale.
    view_->zoomBy(+1);
    ASSERT_TRUE(model_->zoom().has_value());
    EXPECT_GT(*model_->zoom(), fit);
    EXPECT_DOUBLE_EQ(view_->canvas().scale(), *model_->zoom());
    model_->setZoom(std::nullopt);
    EXPECT_DOUBLE_EQ(view_->canvas().scale(), fit);

    // Listens before the resize, so a signal sent during the resize itself is not missed. At 800
    // wide the fit can be at most 800 / 2880, about 0.28.
    QSignalSpy fits(view_.get(), &MarkupView::fitScaleChanged);
    view_->resize(800, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fits.isEmpty(); }, 2000));
    EXPECT_LT(view_->fitScale(), fit);
    EXPECT_DOUBLE_EQ(view_->canvas().scale(), view_->fitScale());
}

// Numbers a hand-edited look or document may hold, fitted and zoomed: the view lays them out
// within what a widget can be and paints them; where no canvas can be shown, the picture alone.
TEST_F(MarkupViewTest, FramingNumbersFarPastThePanelsRangesLayOutAndPaint)
{
    make({400, 300}, {1100, 720});
    struct Row {
        // A pointer to the one framing number that the row replaces, which lets a single loop test
        // different fields.
        double Framing::*field;
        double value;
        bool pictureAlone;
    };
    const Row rows[] = {
        {&Framing::padding, 1e9, false},      {&Framing::padding, 1e308, true},
        {&Framing::padding, -1, true},        {&Framing::padding, -0.0, false},
        {&Framing::shadow, 1e300, false},     {&Framing::cornerRadius, 1e308, false},
        {&Framing::border, 1e308, false},     {&Framing::border, 1e9, false},
    };
    // Collects over the whole loop, so a warning from any row or zoom shows up in the final check.
    const testing_support::QtWarningsSeen warnings;
    for (const std::optional<double> zoom : {std::optional<double>(), std::optional<double>(4)}) {
        for (const Row& row : rows) {
            // Starts afresh with ordinary values for each row, so only the number under test is
            // extreme.
            Framing framing;
            framing.background.kind = Framing::Background::Kind::color;
            framing.background.color = {0, 0, 1, 1};
            framing.padding = 0.1;
            framing.shadow = 0.5;
            framing.cornerRadius = 12;
            framing.border = 2;
            // Member access binds tighter than the pointer-to-member operator, so this reads as
            // framing.*(row.field).
            framing.*row.field = row.value;
            model_->setZoom(zoom);
            model_->setFraming(framing);
            // Grabbing paints straight away, so the canvas and stage below are checked after a
            // real paint with this framing.
            const QImage shown = view_->grab().toImage();
            ASSERT_FALSE(shown.isNull()) << row.value;
            const MarkupCanvas& canvas = view_->canvas();
            const double scale = canvas.scale();
            EXPECT_TRUE(std::isfinite(scale) && scale > 0) << row.value;
            // The canvas's parent must stay within Qt's largest widget size and still hold the
            // whole canvas.
            const QWidget& stage = *canvas.parentWidget();
            EXPECT_TRUE(stage.width() <= QWIDGETSIZE_MAX && stage.height() <= QWIDGETSIZE_MAX)
                << row.value;
            EXPECT_TRUE(stage.rect().contains(canvas.geometry())) << row.value;
            if (row.pictureAlone) {
                // With no zoom the picture shows at scale 1, since 400 by 300 fits the window; at
                // zoom 4 the canvas must be 1600 by 1200.
                EXPECT_EQ(canvas.size(), QSize(400, 300) * zoom.value_or(1)) << row.value;
            }
        }
    }
    // No drawing went to a picture that could not be made.
    EXPECT_EQ(warnings.lines(), QStringList());
}

TEST_F(MarkupViewTest, ASidePageTakesItsWidthFromTheCanvasArea)
{
    make({2880, 1800}, {1100, 720});
    const double fit = view_->fitScale();
    auto* page = new QWidget;
    view_->addSidePanel(MarkupView::SidePanel::style, page);
    EXPECT_FALSE(page->isVisible());
    view_->setSidePanel(MarkupView::SidePanel::style);
    // The fit changes only once the layout has given the page its width, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view_->fitScale() < fit; }, 2000));
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->width(), MarkupView::sidePanelWidth);
    EXPECT_LT(view_->fitScale(), fit);
    view_->setSidePanel(std::nullopt);
    // Exact equality is meant: closing the panel gives back the same area, so the same scale must
    // come out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view_->fitScale() == fit; }, 2000));
    EXPECT_DOUBLE_EQ(view_->fitScale(), fit);
}

TEST_F(MarkupViewTest, TheCropBarCancelsAndCrops)
{
    make({800, 600}, {1100, 720});
    EXPECT_FALSE(view_->cropBarShown());
    model_->setTool(MarkupTool::crop);
    // The bar is expected once the crop tool is chosen and a rectangle is set.
    model_->setCropRect(QRectF(100, 100, 200, 150));
    EXPECT_TRUE(view_->cropBarShown());
    // The confirm button's word is plain text, drawn in white.
    const auto* confirm = view_->findChild<QPushButton*>(QStringLiteral("markupCropConfirm"));
    ASSERT_NE(confirm, nullptr);
    const QLabel* word = nullptr;
    // The word sits in a label inside the button, so it is looked up by its text among the child
    // labels.
    for (const QLabel* label : confirm->findChildren<QLabel*>())
        if (label->text() == QLatin1String("Crop"))
            word = label;
    ASSERT_NE(word, nullptr);
    // Applies pending style to the label first; before that, font() may not yet show what a style
    // sheet sets.
    const_cast<QLabel*>(word)->ensurePolished();
    EXPECT_FALSE(word->font().bold());
    // Cancelling drops the rectangle but keeps the crop tool, so another can be drawn. Confirming,
    // below, cuts the picture to 200 by 150, goes back to the select tool and hides the bar.
    view_->cancelCrop();
    EXPECT_FALSE(model_->cropRect().has_value());
    EXPECT_EQ(model_->tool(), MarkupTool::crop);

    model_->setCropRect(QRectF(100, 100, 200, 150));
    view_->confirmCrop();
    EXPECT_EQ(model_->size(), QSize(200, 150));
    EXPECT_EQ(model_->tool(), MarkupTool::select);
    EXPECT_FALSE(view_->cropBarShown());
}

TEST_F(MarkupViewTest, RecognisedTextAsksForItsSheet)
{
    make({800, 600}, {1100, 720});
    QSignalSpy asked(view_.get(), &MarkupView::ocrRequested);
    model_->setOcrText(QStringLiteral("words"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().front().toString(), QStringLiteral("words"));
    // Clearing the text must not ask for a sheet again, so the count stays at one.
    model_->setOcrText(std::nullopt);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(MarkupViewTest, HostedWidgetsTakeTheirPlaces)
{
    make({800, 600}, {1100, 720});
    auto* toolbar = new QWidget;
    // Bare widgets have no size hint, so fixed heights give the bars real room and make the
    // vertical order below meaningful.
    toolbar->setFixedHeight(40);
    auto* options = new QWidget;
    options->setFixedHeight(36);
    view_->setToolbar(toolbar);
    view_->setOptionsBar(options);
    auto* sheet = new QWidget;
    sheet->resize(300, 200);
    view_->showSheet(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->isVisible() && options->isVisible(); }, 2000));
    EXPECT_EQ(toolbar->window(), view_.get());
    // Positions are mapped to the view because each widget's own coordinates are relative to its
    // parent. From top to bottom: toolbar, options, canvas.
    EXPECT_LT(toolbar->mapTo(view_.get(), QPoint()).y(), options->mapTo(view_.get(), QPoint()).y());
    EXPECT_LT(options->mapTo(view_.get(), QPoint()).y(),
              view_->canvas().mapTo(view_.get(), QPoint()).y());
    EXPECT_EQ(view_->sheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    view_->hideSheet();
    EXPECT_EQ(view_->sheet(), nullptr);
}

TEST(MarkupViewLists, FixedChoices)
{
    EXPECT_EQ(MarkupView::colorPalette().size(), 8);
    EXPECT_EQ(MarkupView::colorPalette().back(), QColor(Qt::white));
    ASSERT_EQ(MarkupView::emojis().size(), 10);
    // The warning sign is followed by U+FE0F, which asks for its emoji form; the entry must hold
    // both code units.
    EXPECT_EQ(MarkupView::emojis().at(3), QString::fromUtf16(u"\u26A0\uFE0F"));
    ASSERT_EQ(MarkupView::fontNames().size(), 10);
    // The first choice carries no font name.
    EXPECT_FALSE(MarkupView::fontNames().front().has_value());
}

namespace {

QImage scenePicture()
{
    // A new QImage holds undefined pixels; the gradient fill covers all of them.
    QImage picture(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1600, 1000);
    gradient.setColorAt(0, QColor(70, 110, 180));
    gradient.setColorAt(1, QColor(230, 200, 150));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(40);
    painter.setFont(font);
    for (int row = 0; row < 10; ++row)
        painter.drawText(QPointF(60, 80 + row * 95), QStringLiteral("Line of sample text %1").arg(row));
    return picture;
}

// The box becomes two points, its top left and bottom right corners. Kinds that need other points
// replace them afterwards.
Annotation sceneAnnotation(AnnotationKind kind, QRectF box, QColor color = QColor(255, 59, 48))
{
    Annotation a;
    a.kind = kind;
    a.points = {box.topLeft(), box.bottomRight()};
    a.color = color;
    a.width = 6;
    return a;
}

// Order matters to the test below, which picks entries by position: 1 is the text and 9 the
// rectangle.
QList<Annotation> everyKind()
{
    QList<Annotation> list;
    list.append(sceneAnnotation(AnnotationKind::spotlight, {60, 40, 500, 120}));
    Annotation text = sceneAnnotation(AnnotationKind::text, {900, 60, 500, 60});
    TextAttributes attributes;
    attributes.font = TextFont::system(44, true);
    attributes.foreground = QColor(255, 59, 48);
    text.text = RichText::plain(QStringLiteral("Every kind of markup"), attributes);
    list.append(text);
    Annotation counter = sceneAnnotation(AnnotationKind::counter, {640, 80, 0, 0});
    counter.points = {{640, 90}};
    counter.number = 1;
    list.append(counter);
    Annotation emoji = sceneAnnotation(AnnotationKind::emoji, {720, 50, 0, 0});
    emoji.points = {{720, 50}};
    emoji.emoji = QStringLiteral("\U0001F44D");
    list.append(emoji);
    Annotation image = sceneAnnotation(AnnotationKind::image, {1300, 700, 200, 200});
    QImage square(64, 64, QImage::Format_ARGB32_Premultiplied);
    square.fill(QColor(52, 199, 89));
    image.image = square;
    list.append(image);
    Annotation star = sceneAnnotation(AnnotationKind::shape, {1000, 600, 200, 200},
                                      QColor(175, 82, 222));
    star.shape = SnapShape::star;
    list.append(star);
    Annotation pen = sceneAnnotation(AnnotationKind::pen, {}, QColor(0, 122, 255));
    // An empty box still gives two points at the origin, which would otherwise begin the stroke.
    pen.points.clear();
    // Makes 41 points from x = 80 to 560, waving within 40 of y = 900. Dividing by 4.0 keeps the
    // fraction that integer division would drop.
    for (int i = 0; i <= 40; ++i)
        pen.points.append(QPointF(80 + i * 12, 900 + 40 * std::sin(i / 4.0)));
    list.append(pen);
    Annotation highlighter = sceneAnnotation(AnnotationKind::highlighter, {}, QColor(255, 204, 0));
    highlighter.points = {{60, 360}, {700, 360}};
    highlighter.width = 30;
    list.append(highlighter);
    list.append(sceneAnnotation(AnnotationKind::arrow, {760, 300, 300, 160}));
    list.append(sceneAnnotation(AnnotationKind::rectangle, {60, 440, 420, 120}));
    list.append(sceneAnnotation(AnnotationKind::ellipse, {540, 440, 300, 160}, QColor(52, 199, 89)));
    Annotation blur = sceneAnnotation(AnnotationKind::blur, {60, 620, 520, 100});
    blur.width = 20;
    list.append(blur);
    // A box of zero height gives two points 120 apart on one horizontal line.
    list.append(sceneAnnotation(AnnotationKind::magnifier, {1200, 400, 120, 0}));
    return list;
}

} // namespace

TEST_F(MarkupViewTest, PicturesOfTheEditorToLookAt)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    // Builds the pair without make, because the scene's annotations go into the model before the
    // view exists.
    model_ = std::make_unique<MarkupModel>(scenePicture());
    for (const Annotation& a : everyKind())
        model_->add(a);
    view_ = std::make_unique<MarkupView>(*model_);
    view_->resize(1100, 720);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    model_->setTool(MarkupTool::select);
    model_->setSelection(9);
    ASSERT_TRUE(view_->grab().save(folder.filePath(QStringLiteral("markup_editor_every_kind.png"))));

    // In the middle of a text edit, zoomed in.
    model_->setZoom(1);
    // Opens the text editor that the canvas returns on the next line.
    model_->startEditing(1);
    MarkupTextEditor* editor = view_->canvas().textEditor();
    ASSERT_NE(editor, nullptr);
    // Focus arrives through the event loop, so typing waits for it.
    EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 2000));
    QTest::keyClicks(editor, QStringLiteral(", typed"));
    // Typed text reaches the annotation being edited before any commit, and lands at the end of
    // the existing text.
    EXPECT_TRUE(model_->editing()->text.text.endsWith(QStringLiteral(", typed")));
    ASSERT_TRUE(view_->grab().save(folder.filePath(QStringLiteral("markup_editor_text_edit.png"))));
    model_->commitEditing();
    model_->setZoom(std::nullopt);

    // Framed: a gradient behind, round corners and a border; cropping under way.
    Framing framing;
    framing.background.kind = Framing::Background::Kind::gradient;
    framing.background.gradient = 2;
    framing.padding = 0.06;
    framing.cornerRadius = 24;
    framing.border = 3;
    framing.shadow = 0.5;
    model_->setFraming(framing);
    model_->setTool(MarkupTool::crop);
    // Given in picture pixels: it reaches to 1100 by 750, inside the 1600 by 1000 scene.
    model_->setCropRect(QRectF(200, 150, 900, 600));
    ASSERT_TRUE(view_->grab().save(folder.filePath(QStringLiteral("markup_editor_framed_crop.png"))));
}
