/*
 * Checks the gallery from which a shape is picked for the shapes tool. The fixture ties a gallery
 * to a fresh model: clicks on cells must set tool, shape and fill in the model, and the
 * highlighted cell must follow the model's state. Other tests compare the cells with the
 * SnapShapes library, measure the rendered icons pixel by pixel and save the gallery in a light
 * and a dark palette.
 */
#include "markup/markup_model.h"
#include "markup/ui/markup_shape_gallery.h"
#include "markup_ui_pictures.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using markup_ui_testing::plainPicture;
using markup_ui_testing::savePicture;

class ShapeGalleryTest : public ::testing::Test {
protected:
    // Collects the shapes of all lit cells, not just the first, so comparing with a list of one
    // also proves that no other cell is lit.
    QList<SnapShape> highlighted() const
    {
        QList<SnapShape> on;
        for (const MarkupShapeCell* cell : gallery_.cells())
            if (cell->isOn())
                on.append(cell->shape());
        return on;
    }

    MarkupModel model_{plainPicture(400, 300)};
    MarkupShapeGallery gallery_{model_};
};

namespace {

// The share of pixels of an icon that are drawn at all.
double inkShare(const QPixmap& pixmap)
{
    // Counts a pixel as soon as its alpha is above 0, so faint edge pixels count in full. The
    // total is widened to 64 bits before multiplying. An empty image would give 0 / 0, which is
    // not a number and fails the comparisons below.
    const QImage image = pixmap.toImage();
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return double(inked) / (qint64(image.width()) * image.height());
}

} // namespace

TEST_F(ShapeGalleryTest, SectionsHoldTheLibraryInOrder)
{
    QStringList headers;
    // The headers come as plain widgets; the cast relies on them being labels.
    for (QWidget* header : gallery_.headers())
        headers.append(static_cast<QLabel*>(header)->text());
    QStringList titles;
    for (ShapeSection section : {ShapeSection::lines, ShapeSection::arrows, ShapeSection::marks})
        titles.append(SnapShapes::sectionTitle(section));
    EXPECT_EQ(headers, titles);

    QList<SnapShape> shown;
    for (const MarkupShapeCell* cell : gallery_.cells()) {
        shown.append(cell->shape());
        EXPECT_EQ(cell->toolTip(), SnapShapes::title(cell->shape()));
        EXPECT_EQ(cell->size(), QSize(30, 30));
    }
    const std::vector<SnapShape>& all = SnapShapes::all();
    EXPECT_EQ(shown, QList<SnapShape>(all.begin(), all.end()));

    // Twelve to a row: the thirteenth line shape starts the second row of its section.
    gallery_.show();
    const MarkupShapeCell* first = gallery_.cell(SnapShape::line);
    // Index 12 is the thirteenth cell: 12 / 12 is row 1, with remainder 0 for the first column,
    // hence the same x as the first cell and a larger y.
    const MarkupShapeCell* thirteenth = gallery_.cells().at(12);
    EXPECT_EQ(thirteenth->x(), first->x());
    EXPECT_GT(thirteenth->y(), first->y());
    // Twelve cells of 30 take 360; the other 64 are the space around and between them.
    EXPECT_EQ(gallery_.width(), 424);
}

TEST_F(ShapeGalleryTest, PickingSetsTheShapeToolAndFill)
{
    QSignalSpy done(&gallery_, &MarkupShapeGallery::done);
    // The pen is active: nothing highlighted.
    EXPECT_TRUE(highlighted().isEmpty());
    using Fill = AnnotationStyle::Fill;
    struct Row {
        SnapShape shape;
        Fill before;
        Fill after;
    };
    // Picking the right arrow turns an outline into a solid fill but leaves translucent alone,
    // while the speech bubble and the curved arrow keep their outline.
    const Row rows[] = {
        {SnapShape::rightArrow, Fill::outline, Fill::solid},
        {SnapShape::rightArrow, Fill::translucent, Fill::translucent},
        {SnapShape::speechBubble, Fill::outline, Fill::outline},
        {SnapShape::curvedArrow, Fill::outline, Fill::outline},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(SnapShapes::name(row.shape).toStdString());
        // Puts tool and fill back for each row, as the row before leaves the shapes tool active
        // and may have changed the fill.
        model_.setTool(MarkupTool::pen);
        AnnotationStyle style = model_.style();
        style.fill = row.before;
        model_.setStyle(style);
        // Cleared after the setup, so the count of one belongs to the click.
        done.clear();
        QTest::mouseClick(gallery_.cell(row.shape), Qt::LeftButton);
        EXPECT_EQ(done.size(), 1);
        EXPECT_EQ(model_.tool(), MarkupTool::shapes);
        EXPECT_EQ(model_.shape(), row.shape);
        EXPECT_EQ(model_.style().fill, row.after);
        EXPECT_EQ(highlighted(), QList<SnapShape>{row.shape});
    }
    // A gallery opened afterwards shows the pick.
    MarkupShapeGallery again(model_);
    EXPECT_TRUE(again.cell(SnapShape::curvedArrow)->isOn());
    model_.setTool(MarkupTool::pen);
    EXPECT_TRUE(highlighted().isEmpty());
}

TEST_F(ShapeGalleryTest, IconsAreTheRenderedShapeInTheSchemesGrey)
{
    const QPixmap light = MarkupShapeIcon::picture(SnapShape::rightArrow, 22, false, 2);
    const QPixmap dark = MarkupShapeIcon::picture(SnapShape::rightArrow, 22, true, 2);
    // Side 22 at a pixel ratio of 2 gives 44 by 44 real pixels; QPixmap::size() counts those.
    EXPECT_EQ(light.size(), QSize(44, 44));
    EXPECT_EQ(light.devicePixelRatio(), 2);
    // A closed shape is a solid silhouette; an open one a thinner stroke.
    EXPECT_GT(inkShare(light), 0.2);
    EXPECT_LT(inkShare(MarkupShapeIcon::picture(SnapShape::line, 22, false, 2)), inkShare(light));
    // The middle of the arrow's shaft is solid, in each scheme's grey.
    const QColor lightInk = light.toImage().pixelColor(22, 22);
    const QColor darkInk = dark.toImage().pixelColor(22, 22);
    EXPECT_EQ(lightInk.alpha(), 255);
    // One step of an 8-bit channel is about 0.004, so the tolerance of 0.01 allows for rounding
    // but not for another grey.
    EXPECT_NEAR(lightInk.redF(), 0.25, 0.01);
    EXPECT_NEAR(darkInk.redF(), 0.9, 0.01);
    // Every shape draws something.
    for (SnapShape shape : SnapShapes::all())
        EXPECT_GT(inkShare(MarkupShapeIcon::picture(shape, 22, false)), 0.02)
            << SnapShapes::name(shape).toStdString();
}

TEST_F(ShapeGalleryTest, Pictures)
{
    // Lights one cell, so both pictures show the highlight.
    model_.pickShape(SnapShape::speechBubble);
    savePicture(gallery_, QStringLiteral("markup_shape_gallery"));
    QPalette dark = gallery_.palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    dark.setColor(QPalette::WindowText, Qt::white);
    gallery_.setPalette(dark);
    // Makes the gallery fill its own background with the palette's Window colour, so the light ink
    // is drawn on the dark ground set above.
    gallery_.setAutoFillBackground(true);
    const QImage picture = savePicture(gallery_, QStringLiteral("markup_shape_gallery_dark"));
    EXPECT_FALSE(picture.isNull());
}
