/*
 * Checks how a Framing places a picture on a canvas and draws the background, shadow, corners and
 * border around it. Many tests ask layout() where the picture lands, run compose() at a scale, and
 * compare single pixels at offsets from that place. An empty result from compose() means that no
 * framed picture was made. Tests of file and wallpaper backgrounds use a fixture that adds a
 * simulated desktop and a separate support folder. Decoded backgrounds outlive a single Framing,
 * so the order of drawing, deleting files and drawing again matters there.
 */
#include "markup/framing.h"
#include "markup/framing_preview.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_system_log.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <gtest/gtest.h>

namespace {

QImage framePicture(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// Opaque blue, given as components from 0 to 1, stands apart from the red and black pictures used
// with it, so the colour of a pixel tells whether it belongs to the background or to the picture.
// Fields not set here keep their defaults until a test changes them.
Framing colouredFraming(double padding)
{
    Framing framing;
    framing.background.kind = Framing::Background::Kind::color;
    framing.background.color = {0, 0, 1, 1};
    framing.padding = padding;
    return framing;
}

// Allows each channel, alpha included, to differ by 2 of 255, which leaves room for rounding in
// blending, scaling and gradients. Pixels that should come through untouched are compared exactly
// instead.
bool frameNear(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) <= 2 &&
           std::abs(actual.green() - expected.green()) <= 2 &&
           std::abs(actual.blue() - expected.blue()) <= 2 &&
           std::abs(actual.alpha() - expected.alpha()) <= 2;
}

} // namespace

TEST(Framing, LayoutsGrowTheCanvasToItsFormat)
{
    using Format = Framing::Format;
    // Sizes are in pixels of the picture, and origin is the picture's top left corner on the
    // canvas.
    struct Row {
        double padding;
        Format format;
        QSizeF picture;
        QSizeF canvas;
        QPointF origin;
    };
    // Padding is a fraction of the picture's longer side, added on all four sides; the canvas then
    // grows in one direction to reach its format. First row: 0.08 of 1000 is 80, so the height is
    // 600 + 160 = 760, and the width 760 x 16 / 9 = 1351 after rounding. The picture is centred:
    // (1351 - 1000) / 2 = 175.5, rounded to 176. The automatic format adds the margin and nothing
    // more.
    const Row rows[] = {
        {0.08, Format::wide, {1000, 600}, {1351, 760}, {176, 80}},
        {0, Format::tall, {1000, 600}, {1000, 1778}, {0, 589}},
        {0.1, Format::square, {500, 500}, {600, 600}, {50, 50}},
        {0.1, Format::automatic, {1000, 600}, {1200, 800}, {100, 100}},
        {0, Format::classic, {400, 400}, {533, 400}, {67, 0}},
    };
    for (const Row& row : rows) {
        Framing framing;
        framing.padding = row.padding;
        framing.format = row.format;
        const Framing::Layout layout = framing.layout(row.picture);
        EXPECT_EQ(layout.canvas, row.canvas) << row.padding;
        EXPECT_EQ(layout.picture, QRectF(row.origin, row.picture)) << row.padding;
    }
}

TEST(Framing, APlainFramingChangesNothing)
{
    // Shadow and blur count for nothing without a background or padding: there is no room for the
    // shadow and nothing behind the picture to blur. The framing stays plain, compose() returns
    // nothing, and the layout is the picture's own size.
    Framing shadowOnly;
    shadowOnly.shadow = 0.5;
    shadowOnly.blur = 1;
    EXPECT_TRUE(shadowOnly.isPlain());
    const QImage picture = framePicture(40, 30, Qt::red);
    EXPECT_FALSE(shadowOnly.compose(picture, 2));
    EXPECT_EQ(shadowOnly.layout({40, 30}).canvas, QSizeF(40, 30));

    // A wallpaper behind an opaque picture is not plain, and shows only through clear pixels.
    Framing wallpaper;
    wallpaper.background.kind = Framing::Background::Kind::wallpaper;
    EXPECT_FALSE(wallpaper.isPlain());
    // The copy shares its pixels with picture until setPixelColor detaches it, so the original
    // stays wholly red.
    QImage holed = picture;
    holed.setPixelColor(5, 5, Qt::transparent);
    const std::optional<QImage> framed = wallpaper.compose(holed, 2);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->size(), QSize(40, 30));
    EXPECT_EQ(framed->pixelColor(20, 20), QColor(Qt::red));
    // No desktop picture is set here, so the clear pixel shows the grey that stands in for a
    // missing wallpaper.
    EXPECT_PRED2(frameNear, framed->pixelColor(5, 5), QColor(230, 230, 230));
}

// The framed picture is in the picture's own colour space, sRGB when it names none.
TEST(Framing, TheFramedPictureKeepsThePicturesColourSpace)
{
    // Padding alone is enough to make a framing that is not plain, so compose() returns an image
    // whose colour space can be read.
    Framing padded;
    padded.padding = 0.1;
    QImage picture = framePicture(40, 30, Qt::red);
    const std::optional<QImage> untagged = padded.compose(picture, 2);
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->colorSpace(), QColorSpace(QColorSpace::SRgb));
    picture.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const std::optional<QImage> wide = padded.compose(picture, 2);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

TEST(Framing, CornersClipThePictureAtMostToHalfItsSide)
{
    for (Framing::Corners corners : {Framing::Corners::rounded, Framing::Corners::smooth}) {
        Framing framing = colouredFraming(0.1);
        framing.cornerRadius = 40;
        framing.corners = corners;
        // 40 points at scale 2 on a picture 50 high: a radius of 25 pixels, half the height.
        const std::optional<QImage> framed = framing.compose(framePicture(200, 50, Qt::red), 2);
        ASSERT_TRUE(framed);
        // layout() takes the picture's size in pixels and no scale, because padding is relative to
        // the picture. Radius and border are in points and are multiplied by the scale when drawn.
        const QRectF r = framing.layout({200, 50}).picture;
        // The first sample lies in the cut corner. The second is halfway down the left side, where
        // the two 25-pixel arcs meet and the picture reaches its full width again. The third is on
        // the straight part of the top edge.
        EXPECT_EQ(framed->pixelColor(r.left() + 1, r.top() + 1), QColor(Qt::blue));
        EXPECT_EQ(framed->pixelColor(r.left() + 1, r.top() + 25), QColor(Qt::red));
        EXPECT_EQ(framed->pixelColor(r.left() + 100, r.top() + 1), QColor(Qt::red));

        // A radius of 20 pixels on a larger picture: the smooth corner leaves the side
        // further from the corner and cuts less off at its tip.
        framing.cornerRadius = 10;
        const std::optional<QImage> larger = framing.compose(framePicture(200, 100, Qt::red), 2);
        ASSERT_TRUE(larger);
        const QRectF place = framing.layout({200, 100}).picture;
        // The middle of this pixel is 4.5 in from both sides, 15.5 short of the arc's centre at
        // 20. Its distance from that centre is 15.5 x 1.414, about 21.9, so a circular corner of
        // radius 20 leaves it blue. The smooth corner still covers it, mostly red.
        const QColor tip = larger->pixelColor(place.left() + 4, place.top() + 4);
        EXPECT_EQ(tip.red() > tip.blue(), corners == Framing::Corners::smooth);
    }
    const Framing rounded = [] {
        Framing f;
        f.corners = Framing::Corners::rounded;
        return f;
    }();
    // With a radius of 0 the outline must still span the whole rectangle.
    EXPECT_EQ(rounded.outline({0, 0, 100, 50}, 0).boundingRect(), QRectF(0, 0, 100, 50));
}

TEST(Framing, TheBorderLiesInsideThePicture)
{
    // 2 points at scale 2 make the 4-pixel line. White at 75 % over black gives 0.75 x 255 = 191,
    // which is why the picture is black here. The samples at 2, 5 and -1 pixels from the left edge
    // fall on the line, inside it and on the background.
    Framing framing = colouredFraming(0.1);
    framing.border = 2;
    const std::optional<QImage> framed = framing.compose(framePicture(100, 80, Qt::black), 2);
    ASSERT_TRUE(framed);
    const QRectF r = framing.layout({100, 80}).picture;
    // A 4-pixel white line at 75 % whose outer edge is the picture's edge.
    EXPECT_PRED2(frameNear, framed->pixelColor(r.left() + 2, r.top() + 40), QColor(191, 191, 191));
    EXPECT_PRED2(frameNear, framed->pixelColor(r.left() + 5, r.top() + 40), QColor(Qt::black));
    EXPECT_PRED2(frameNear, framed->pixelColor(r.left() - 1, r.top() + 40), QColor(Qt::blue));
}

TEST(Framing, TheShadowFallsBelowThePicture)
{
    // A white background makes any darkening come from the shadow alone.
    Framing framing;
    framing.background.kind = Framing::Background::Kind::color;
    framing.background.color = {1, 1, 1, 1};
    framing.padding = 0.1;
    framing.shadow = 0.6;
    const std::optional<QImage> framed = framing.compose(framePicture(1000, 600, Qt::red), 2);
    ASSERT_TRUE(framed);
    const QRectF r = framing.layout({1000, 600}).picture;
    // The margin is 100 pixels, so the picture covers rows 100 to 699 and the samples are at rows
    // 90 and 710, equally far from its edges. QRectF::bottom() is top plus height, without the 1
    // that QRect subtracts. Below must be darker by more than 10 levels, which a shadow spread
    // evenly around the picture would not give.
    const QColor above = framed->pixelColor(500, int(r.top()) - 10);
    const QColor below = framed->pixelColor(500, int(r.bottom()) + 10);
    EXPECT_LT(below.lightness() + 10, above.lightness());
    EXPECT_LT(below.lightness(), 250);
    EXPECT_EQ(framed->pixelColor(500, 300), QColor(Qt::red));
}

TEST(Framing, GradientIndicesAreHeldToThePresets)
{
    // An index outside the list is held to its nearest end, so 9 becomes the last preset, 5, and
    // -3 the first, 0. An index inside the range, such as 2, is used as it is.
    struct Row {
        qint64 index;
        int preset;
    };
    for (const Row row : {Row{9, 5}, Row{-3, 0}, Row{2, 2}}) {
        Framing framing;
        framing.background.kind = Framing::Background::Kind::gradient;
        framing.background.gradient = row.index;
        framing.padding = 0.2;
        const std::optional<QImage> framed = framing.compose(framePicture(100, 100, Qt::red), 1);
        ASSERT_TRUE(framed);
        const RGBA first = Framing::gradients().at(row.preset).first;
        const RGBA second = Framing::gradients().at(row.preset).second;
        // The gradient runs from the top left corner to the bottom right. Padding of 0.2 adds 20
        // pixels a side to a picture of 100, so the canvas is 140 wide and 139 is its last pixel.
        EXPECT_PRED2(frameNear, framed->pixelColor(0, 0),
                     QColor::fromRgbF(first.red, first.green, first.blue));
        EXPECT_PRED2(frameNear, framed->pixelColor(139, 139),
                     QColor::fromRgbF(second.red, second.green, second.blue));
    }
}

TEST(Framing, BadNumbersAndHugeCanvasesGiveThePictureBack)
{
    const QImage picture = framePicture(100, 80, Qt::red);
    // Not-a-number compares false with everything, so a plain range check can let it through. Both
    // a padding and a scale of that kind must end in no frame, as must an empty picture.
    Framing nan = colouredFraming(qQNaN());
    nan.cornerRadius = 4;
    EXPECT_FALSE(nan.compose(picture, 2));
    Framing nanScale = colouredFraming(0.1);
    EXPECT_FALSE(nanScale.compose(picture, qQNaN()));
    EXPECT_FALSE(colouredFraming(0.1).compose(QImage(), 2));

    // A radius of 10⁹ is held to half the picture's shorter side.
    Framing round = colouredFraming(0.1);
    round.cornerRadius = 1e9;
    const std::optional<QImage> framed = round.compose(picture, 2);
    ASSERT_TRUE(framed);
    const QRectF r = round.layout({100, 80}).picture;
    EXPECT_EQ(framed->pixelColor(r.center().toPoint()), QColor(Qt::red));
    // Half the shorter side is 40 pixels, so a point 2 pixels in from both sides lies well outside
    // the arc and shows the background.
    EXPECT_EQ(framed->pixelColor(r.left() + 2, r.top() + 2), QColor(Qt::blue));

    // Past 16,384 pixels a side, or 256 MiB, there is no frame.
    Framing tall = colouredFraming(0);
    // A width of 10,000 at 9:16 needs a height of about 17,778, past the limit for a side even
    // though the picture is only 10 high.
    tall.format = Framing::Format::tall;
    EXPECT_FALSE(tall.compose(framePicture(10000, 10, Qt::red), 2));
    // A quarter of 12,000 is 3,000 a side, giving 18,000 x 15,000. At four bytes a pixel that is
    // about 1,030 MiB, so both limits are passed.
    EXPECT_FALSE(colouredFraming(0.25).compose(framePicture(12000, 9000, Qt::red), 2));
}

// Framed pictures written out to look at.
// Numbers a hand-edited look or document may hold: each draws, or gives the picture back where
// its canvas is past any picture or none is left.
TEST(Framing, NumbersFarPastThePanelsRangesDrawWithoutFault)
{
    const QImage picture = framePicture(40, 30, Qt::red);
    // Collects Qt's warnings from here on, so it has to exist before the first drawing. The check
    // on the last line covers all the drawing in between, the preview's included.
    const testing_support::QtWarningsSeen warnings;
    struct Row {
        // A pointer to the member under test, which lets one loop put an extreme value into any of
        // the numeric fields.
        double Framing::*field;
        double value;
        bool framed;
    };
    // Padding decides the size of the canvas, so a huge value has no frame, and -1 takes 40 pixels
    // off each side of a picture 40 wide and leaves nothing. Negative zero counts as zero. Shadow,
    // radius and border change only what is drawn, so their extremes still give a frame.
    const Row rows[] = {
        {&Framing::padding, 1e9, false},        {&Framing::padding, 1e308, false},
        {&Framing::padding, -1, false},         {&Framing::padding, -0.0, true},
        {&Framing::shadow, 1e9, true},          {&Framing::shadow, 1e300, true},
        {&Framing::shadow, 1e308, true},        {&Framing::shadow, -5, true},
        {&Framing::cornerRadius, 1e308, true},  {&Framing::cornerRadius, -1e9, true},
        {&Framing::border, 1e308, true},        {&Framing::border, 1e9, true},
        {&Framing::border, -3, true},
    };
    for (const Row& row : rows) {
        Framing framing = colouredFraming(0.1);
        framing.shadow = 0.5;
        framing.cornerRadius = 12;
        framing.border = 2;
        // Replaces one setting and leaves the others ordinary, so a failure points to that value.
        framing.*row.field = row.value;
        const Framing::Layout layout = framing.layout({40, 30});
        const std::optional<QImage> framed = framing.compose(picture, 2);
        ASSERT_EQ(framed.has_value(), row.framed) << row.value;
        if (framed) {
            EXPECT_EQ(QSizeF(framed->size()), layout.canvas) << row.value;
            // Even a border of 1e308 may not reach the picture's middle, which has to stay red.
            EXPECT_EQ(framed->pixelColor(layout.picture.center().toPoint()), QColor(Qt::red))
                << row.value;
        }
        // The editor's preview of the same, shown about 100 pixels wide.
        const double longer = std::max(layout.canvas.width(), layout.canvas.height());
        // The ordinary canvas is 48 x 38, since 0.1 of 40 adds 4 a side, and is shown at 100 / 48,
        // about 2.08. A canvas that is not finite or is smaller than a pixel would make this
        // division useless, so those rows use 1. For rows without a frame the preview's result is
        // left open, but the call must still return without a warning.
        const double shownAt = std::isfinite(longer) && longer >= 1 ? 100 / longer : 1;
        FramingPreview preview;
        const std::optional<QImage> shown =
            preview.image(framing, layout.canvas, layout.picture, 2, shownAt);
        if (row.framed) {
            EXPECT_TRUE(shown) << row.value;
        }
    }

    // A blur past any picture's size blurs as far as it goes; below 0 it blurs nothing.
    for (const double blur : {50.0, 1e300, 1e308}) {
        Framing framing;
        framing.blur = blur;
        const std::optional<QImage> soft = framing.blurred(framePicture(60, 40, Qt::red));
        ASSERT_TRUE(soft) << blur;
        EXPECT_EQ(soft->size(), QSize(60, 40));
        // The far corners stay red at any strength: the blur must not draw in transparent or dark
        // pixels from beyond the picture's edge.
        EXPECT_TRUE(frameNear(soft->pixelColor(0, 0), Qt::red)) << blur;
        EXPECT_TRUE(frameNear(soft->pixelColor(59, 39), Qt::red)) << blur;
    }
    Framing below;
    below.blur = -1;
    EXPECT_FALSE(below.blurred(framePicture(60, 40, Qt::red)));
    // No drawing went to a picture that could not be made.
    EXPECT_EQ(warnings.lines(), QStringList());
}

TEST(Framing, LooksToLookAt)
{
    QImage picture = framePicture(400, 250, QColor(40, 120, 200));
    QPainter painter(&picture);
    painter.fillRect(QRect(20, 20, 120, 60), Qt::yellow);
    // Ends the painting before the picture is handed to compose(), as QPainter should not be
    // active on an image used elsewhere.
    painter.end();
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // A path of "." creates the folder itself along with its parents; QImage::save makes no
    // folders.
    folder.mkpath(QStringLiteral("."));
    // The settings vary with the preset so that six files cover many combinations: shadow rises
    // from 0.3 to 0.9, odd presets have a border, 0 and 3 have circular corners, and 4 alone is
    // wide. The test checks only that each frame is made and saved; the look is left to the eye.
    for (int preset = 0; preset < 6; ++preset) {
        Framing framing;
        framing.background.kind = Framing::Background::Kind::gradient;
        framing.background.gradient = preset;
        framing.padding = 0.1;
        framing.cornerRadius = 12;
        framing.shadow = 0.3 + 0.12 * preset;
        framing.border = preset % 2 ? 1.5 : 0;
        framing.corners = preset % 3 ? Framing::Corners::smooth : Framing::Corners::rounded;
        framing.format = preset == 4 ? Framing::Format::wide : Framing::Format::automatic;
        const std::optional<QImage> framed = framing.compose(picture, 2);
        ASSERT_TRUE(framed);
        EXPECT_TRUE(
            framed->save(folder.filePath(QStringLiteral("markup_framing_%1.png").arg(preset))));
    }
}

// A framing test with the support folder in a folder of its own.
class FramingBackgrounds : public testing_support::SimDesktopTest {
protected:
    // A 300 x 100 picture, red on its left half and blue on its right, kept as a background.
    void keepHalves(const QString& name)
    {
        QImage halves(300, 100, QImage::Format_ARGB32_Premultiplied);
        halves.fill(Qt::red);
        QPainter painter(&halves);
        painter.fillRect(QRect(150, 0, 150, 100), Qt::blue);
        painter.end();
        ASSERT_TRUE(halves.save(Framing::backgroundsFolder() + QLatin1Char('/') + name));
    }
    // Padding of 0.1 leaves a margin in which the background can be sampled: 10 pixels around the
    // 100 x 100 pictures drawn by these tests.
    static Framing imageFraming(const QString& name, double blur = 0)
    {
        Framing framing;
        framing.background.kind = Framing::Background::Kind::image;
        framing.background.image = name;
        framing.padding = 0.1;
        framing.blur = blur;
        return framing;
    }
};

TEST_F(FramingBackgrounds, APictureFillsTheCanvasCutEquallyOnBothSides)
{
    keepHalves(QStringLiteral("halves.png"));
    EXPECT_TRUE(Framing::backgroundsFolder().startsWith(root()));
    // The 120 x 120 canvas takes the picture at 1.2 times: its middle third shows, half red and
    // half blue.
    const std::optional<QImage> framed =
        imageFraming(QStringLiteral("halves.png")).compose(framePicture(100, 100, Qt::green), 2);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->size(), QSize(120, 120));
    // Scaled to 360 x 120, the picture loses 120 pixels on either side, which puts the seam
    // between red and blue at x = 60 on the canvas. Row 5 is in the margin above the framed
    // picture, so 63 is just right of the seam.
    EXPECT_PRED2(frameNear, framed->pixelColor(5, 5), QColor(Qt::red));
    EXPECT_PRED2(frameNear, framed->pixelColor(114, 114), QColor(Qt::blue));
    EXPECT_PRED2(frameNear, framed->pixelColor(63, 5), QColor(Qt::blue));

    // Blurred, the two halves run into each other at the middle.
    const std::optional<QImage> soft = imageFraming(QStringLiteral("halves.png"), 0.5)
                                           .compose(framePicture(100, 100, Qt::green), 2);
    ASSERT_TRUE(soft);
    const QColor middle = soft->pixelColor(63, 5);
    EXPECT_GT(middle.red(), 40);
    EXPECT_GT(middle.blue(), 40);
    // The blur is for the background; the framed picture on top stays sharp. With no blur set,
    // blurred() returns nothing.
    EXPECT_PRED2(frameNear, soft->pixelColor(60, 60), QColor(Qt::green));
    EXPECT_FALSE(imageFraming(QStringLiteral("halves.png")).blurred(framePicture(10, 10, Qt::red)));
}

TEST_F(FramingBackgrounds, TheWallpaperIsTheDesktopsPictureAtDrawingTime)
{
    Framing framing;
    framing.background.kind = Framing::Background::Kind::wallpaper;
    framing.padding = 0.1;
    // None published: the grey.
    std::optional<QImage> framed = framing.compose(framePicture(100, 100, Qt::green), 2);
    ASSERT_TRUE(framed);
    EXPECT_PRED2(frameNear, framed->pixelColor(5, 5), QColor(230, 230, 230));

    QImage halves(300, 100, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so the picture is complete before
    // it is handed over.
    QPainter(&halves).fillRect(QRect(150, 0, 150, 100), Qt::blue);
    desktop().screenCapture().setDesktopPicture(halves);
    framed = framing.compose(framePicture(100, 100, Qt::green), 2);
    ASSERT_TRUE(framed);
    EXPECT_PRED2(frameNear, framed->pixelColor(5, 5), QColor(Qt::red));
    EXPECT_PRED2(frameNear, framed->pixelColor(114, 114), QColor(Qt::blue));

    // Read once while it stays the same.
    const int reads = desktop().screenCapture().desktopPictureReads();
    EXPECT_TRUE(framing.compose(framePicture(100, 100, Qt::green), 2));
    EXPECT_EQ(desktop().screenCapture().desktopPictureReads(), reads);

    // A new picture shows at the next drawing.
    desktop().screenCapture().setDesktopPicture(framePicture(300, 100, Qt::yellow));
    framed = framing.compose(framePicture(100, 100, Qt::green), 2);
    ASSERT_TRUE(framed);
    EXPECT_PRED2(frameNear, framed->pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(desktop().screenCapture().desktopPictureReads(), reads + 1);
}

// A chosen picture is decoded once: the six drawn last stay decoded, the one before them is read
// again.
TEST_F(FramingBackgrounds, TheLastSixPicturesStayDecoded)
{
    for (int i = 0; i < 7; ++i)
        keepHalves(QStringLiteral("kept%1.png").arg(i));
    // Draws in order from 0 to 6, so the seventh picture pushes out kept0, the one drawn longest
    // ago. The files are deleted only after this loop; from then on a picture can come from memory
    // alone, which tells a decoded one from one that has to be read again.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(imageFraming(QStringLiteral("kept%1.png").arg(i)).backgroundPicture()) << i;
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(QFile::remove(Framing::backgroundsFolder() + QStringLiteral("/kept%1.png").arg(i)));
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(imageFraming(QStringLiteral("kept%1.png").arg(i)).backgroundPicture()) << i;
    EXPECT_FALSE(imageFraming(QStringLiteral("kept0.png")).backgroundPicture());
}

TEST_F(FramingBackgrounds, NamesOutsideTheFolderAndMissingFilesGiveTheGrey)
{
    keepHalves(QStringLiteral("halves.png"));
    // The folder's real name makes the third path lead back to the halves.png that exists. It is
    // still refused, so a name with a path in it is turned down even when it ends up inside the
    // folder.
    const QString inside = QFileInfo(Framing::backgroundsFolder()).fileName();
    for (const QString& name :
         {QStringLiteral("gone.png"), QStringLiteral("../Backgrounds/halves.png"),
          QStringLiteral("..") + QLatin1Char('/') + inside + QStringLiteral("/halves.png"),
          QStringLiteral(".."), QString()}) {
        const Framing framing = imageFraming(name);
        EXPECT_FALSE(framing.backgroundPicture()) << name.toStdString();
        const std::optional<QImage> framed = framing.compose(framePicture(100, 100, Qt::green), 2);
        ASSERT_TRUE(framed);
        EXPECT_PRED2(frameNear, framed->pixelColor(5, 5), QColor(230, 230, 230))
            << name.toStdString();
    }
    // The same file opens under its bare name, which shows that the refusals above come from the
    // names and not from an unreadable file.
    EXPECT_TRUE(imageFraming(QStringLiteral("halves.png")).backgroundPicture());
}

TEST_F(FramingBackgrounds, AChosenPictureIsKeptUnderANewName)
{
    const QDir chosen(root());
    const QByteArray content("not converted: any bytes at all");
    struct Row {
        const char* file;
        const char* extension;
    };
    // The extension is the part after the last dot, in lower case, so odd.tar.Gz gives gz; a file
    // without one gets png. The content is no picture at all, as keeping copies the bytes without
    // decoding them.
    const Row rows[] = {{"Photo.JPG", "jpg"}, {"plain", "png"}, {"odd.tar.Gz", "gz"}};
    QSet<QString> names;
    for (const Row& row : rows) {
        QFile file(chosen.filePath(QString::fromLatin1(row.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const std::optional<QString> name = Framing::keepBackground(file.fileName());
        ASSERT_TRUE(name) << row.file;
        EXPECT_TRUE(name->endsWith(QLatin1Char('.') + QLatin1String(row.extension)))
            << name->toStdString();
        EXPECT_FALSE(QUuid::fromString(name->section(QLatin1Char('.'), 0, 0)).isNull());
        // A UUID without braces is 36 characters long, so mid(36) is the dot and the extension.
        // The comparison therefore requires the UUID to be in upper case.
        EXPECT_EQ(*name, name->section(QLatin1Char('.'), 0, 0).toUpper() + name->mid(36));
        QFile kept(Framing::backgroundsFolder() + QLatin1Char('/') + *name);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        names.insert(*name);
    }
    EXPECT_EQ(names.size(), 3);
    // Only the copies are in the folder: nothing half-written beside them.
    EXPECT_EQ(QDir(Framing::backgroundsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(desktop().systemLog().entries().isEmpty());
}

TEST_F(FramingBackgrounds, FoldersAndMissingFilesAreNotKeptAndALinkKeepsItsPicture)
{
    const QDir chosen(root());
    QFile target(chosen.filePath(QStringLiteral("real.png")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("picture");
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), chosen.filePath(QStringLiteral("link.png"))));
    // A folder with a picture's extension shows that the name alone does not make something fit to
    // keep.
    chosen.mkpath(QStringLiteral("folder.png"));
    for (const QString& file : {QStringLiteral("folder.png"), QStringLiteral("gone.png")}) {
        EXPECT_FALSE(Framing::keepBackground(chosen.filePath(file))) << file.toStdString();
    }
    EXPECT_TRUE(QDir(Framing::backgroundsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    const auto entries = desktop().systemLog().entries();
    // One error for each of the two refusals. The link is kept after this point, so its copy
    // affects neither this count nor the empty folder above.
    ASSERT_EQ(entries.size(), 2);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.type, platform::SystemLog::Type::error);
        EXPECT_TRUE(entry.message.startsWith(QStringLiteral("Background picture not copied: ")))
            << entry.message.toStdString();
    }

    // A link to a picture keeps a copy of the picture itself.
    const std::optional<QString> linked = Framing::keepBackground(chosen.filePath("link.png"));
    ASSERT_TRUE(linked);
    const QFileInfo kept(Framing::backgroundsFolder() + QLatin1Char('/') + *linked);
    // The kept file must hold the bytes itself: a copied link would stop working once the chosen
    // picture was moved or deleted.
    EXPECT_FALSE(kept.isSymLink());
    QFile copy(kept.filePath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("picture"));
}
