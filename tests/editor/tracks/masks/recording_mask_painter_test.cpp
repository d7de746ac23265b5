// The masks drawn into small recordings, probed pixel by pixel.
#include "editor/tracks/masks/recording_mask_painter.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace {

// Pictures with known pixels are built in memory, masks are drawn into a copy, and single pixels
// are compared with values worked out from the mask's geometry. The helpers keep the numbers
// simple: maskOf gives a box with whole-pixel edges, and drawn runs the painter on a copy, so the
// source stays available for comparison. Stripes serve where a blur must show or where an
// untouched picture must be proved, while plain colours serve for coverage, soft edges and veils.
// The mapping test needs no picture, and the closing test also saves an image to be judged by eye.
const QSize small(200, 100);

// Columns one pixel wide, black and white by turns: any blur turns them grey.
QImage stripes(QSize size = small)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Opaque black and white have the same value with and without premultiplied alpha, so
        // writing qRgb values straight into the row suits this format.
        for (int x = 0; x < size.width(); ++x)
            row[x] = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return picture;
}

QImage plain(QColor colour, QSize size = small)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// A mask over pixels (40, 20) to (120, 70) of the small picture, from 1 s to 3 s.
RecordingMask maskOf(RecordingMaskKind kind)
{
    RecordingMask mask;
    mask.start = 1;
    mask.end = 3;
    mask.kind = kind;
    mask.place = {0.2, 0.2, 0.4, 0.5};
    return mask;
}

// The recording size stays 200 by 100 whatever picture is passed. QImage shares its pixels until
// one copy is written, so drawing into result leaves picture as it was.
QImage drawn(const QImage& picture, RecordingMaskList masks, double time = 2, double perPoint = 1)
{
    QImage result = picture;
    RecordingMasksPainter(std::move(masks), QSizeF(small), perPoint).draw(result, time);
    return result;
}

// How far the pixel strays from mid grey, 0 to 128.
int fromGrey(const QImage& picture, int x, int y)
{
    // Red alone is enough because the stripes have equal channels. An untouched black stripe gives
    // 128 and a white one 127, so a small result means that the stripes were mixed.
    return std::abs(qRed(picture.pixel(x, y)) - 128);
}

} // namespace

TEST(RecordingMasksPainter, aMaskIsDrawnFromItsStartUntilItsEnd)
{
    const QImage picture = stripes();
    const RecordingMaskList masks{maskOf(RecordingMaskKind::blur)};
    const struct {
        double time;
        // The span includes its start and excludes its end: 1 is drawn, 3 is not. A time that is
        // not a number draws nothing.
        bool drawn;
    } cases[] = {{0.99, false}, {1, true}, {2.99, true}, {3, false}, {std::nan(""), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const QImage result = drawn(picture, masks, c.time);
        EXPECT_EQ(result.size(), picture.size());
        // Comparing whole images also catches a stray change outside the mask on the rows where
        // nothing may be drawn.
        EXPECT_EQ(result == picture, !c.drawn);
    }
}

TEST(RecordingMasksPainter, aBlurGreysTheStripesInsideAndLeavesTheOutside)
{
    const QImage picture = stripes();
    // Zero, negative and NaN strengths must still hide what is beneath, so they face the same
    // limits as 0.5 and 3.
    for (const double strength : {0.0, -1.0, 0.5, 3.0, std::nan("")}) {
        SCOPED_TRACE(strength);
        RecordingMask mask = maskOf(RecordingMaskKind::blur);
        mask.blur = strength;
        const QImage result = drawn(picture, {mask});
        EXPECT_LT(fromGrey(result, 80, 45), 20) << "even the weakest blur is a blur";
        // Two pixels inside the corner, where a blur that weakened towards the mask's border would
        // let the stripes show.
        EXPECT_LT(fromGrey(result, 42, 22), 20);
        EXPECT_EQ(result.pixel(36, 45), picture.pixel(36, 45)) << "more than the edge's reach outside";
        EXPECT_EQ(result.pixel(80, 10), picture.pixel(80, 10));
    }
}

TEST(RecordingMasksPainter, aPixelationIsInBlocksWhoseGridStartsAtTheMask)
{
    // A picture with a gradient, so neighbouring blocks differ.
    QImage picture(small, QImage::Format_ARGB32_Premultiplied);
    // Red follows x and green follows y, so averaged blocks differ from their neighbours both
    // across and down.
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y * 2, 255 - x));
    // Collects the columns whose colour differs from the column to their left. The first column
    // compared is from + 1, so a change at from itself is not reported.
    auto blockStarts = [](const QImage& result, int y, int from, int to) {
        std::vector<int> starts;
        for (int x = from + 1; x < to; ++x)
            if (result.pixel(x, y) != result.pixel(x - 1, y))
                starts.push_back(x);
        return starts;
    };
    // An empty starts list marks the row that is checked by spacing instead of by exact columns.
    const struct {
        const char* what;
        double x;
        double blockSize;
        double perPoint;
        std::vector<int> starts;
    } cases[] = {
        {"12-pixel blocks from the mask's left", 0.2, 12, 1, {52, 64, 76, 88, 100, 112}},
        {"moved 3 pixels, the grid moves along", 0.215, 12, 1, {55, 67, 79, 91, 103, 115}},
        {"two pixels a point doubles the block", 0.2, 12, 2, {64, 88, 112}},
        {"never under 2 pixels", 0.2, 1, 0.5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMask mask = maskOf(RecordingMaskKind::pixelate);
        mask.place.x = c.x;
        mask.blockSize = c.blockSize;
        const QImage result = drawn(picture, {mask}, 2, c.perPoint);
        // Rounding matters because 0.215 * 200 may come out a hair under 43, which a plain cast
        // would cut to 42.
        const int left = int(std::lround(c.x * 200));
        // The scan stays inside the mask, so its own edges are not counted as block starts. For
        // left = 40 it compares columns 42 to 117, which takes in the last expected start, 112.
        const std::vector<int> starts = blockStarts(result, 40, left + 1, left + 78);
        if (c.starts.empty()) {
            // Without this check a mask that drew one flat colour would pass, since the loop below
            // would have nothing to compare.
            ASSERT_FALSE(starts.empty());
            // A block size of 1 at 0.5 pixels a point would be half a pixel, and it is raised to
            // 2.
            for (std::size_t i = 1; i < starts.size(); ++i)
                EXPECT_EQ(starts[i] - starts[i - 1], 2);
        } else {
            EXPECT_EQ(starts, c.starts);
        }
        // Every pixel of a block has one colour, down as well as across.
        EXPECT_EQ(result.pixel(left + 2, 20), result.pixel(left + 2, 21));
    }
}

TEST(RecordingMasksPainter, aSolidBlockIsOpaqueInItsShape)
{
    const QImage picture = plain(Qt::white);
    RecordingMask mask = maskOf(RecordingMaskKind::solid);
    mask.colour = {1, 0, 0, 0.5};
    const QImage square = drawn(picture, {mask});
    // A solid block is there to hide, so the alpha of 0.5 is ignored. Blending would have given a
    // pink pixel over the white.
    EXPECT_EQ(square.pixel(41, 21), qRgb(255, 0, 0)) << "half transparent is drawn opaque";
    EXPECT_EQ(square.pixel(80, 45), qRgb(255, 0, 0));
    EXPECT_EQ(square.pixel(36, 45), qRgb(255, 255, 255));

    mask.shape = RecordingMaskShape::ellipse;
    mask.radius = 20;
    const QImage ellipse = drawn(picture, {mask});
    EXPECT_EQ(ellipse.pixel(80, 45), qRgb(255, 0, 0));
    // The ellipse has its centre at (80, 45) and half axes of 40 and 25. Pixel (42, 22) gives
    // about 0.88 + 0.81 = 1.69, which is over 1 and so outside.
    EXPECT_EQ(ellipse.pixel(42, 22), qRgb(255, 255, 255)) << "an ellipse leaves its box's corners";

    mask.shape = RecordingMaskShape::rectangle;
    // The box is 80 by 50 pixels, so the radius of 500 becomes 25. The corner pixel (42, 22) is
    // then cut away, while the middles of the top and left sides stay covered.
    mask.radius = 500;
    const QImage rounded = drawn(picture, {mask});
    EXPECT_EQ(rounded.pixel(42, 22), qRgb(255, 255, 255)) << "the radius is kept to half the shorter side";
    EXPECT_EQ(rounded.pixel(80, 22), qRgb(255, 0, 0));
    EXPECT_EQ(rounded.pixel(42, 45), qRgb(255, 0, 0));
}

TEST(RecordingMasksPainter, aSoftEdgeReachesPastTheBoxAndASharpOneDoesNot)
{
    const QImage picture = plain(Qt::white);
    RecordingMask mask = maskOf(RecordingMaskKind::solid);
    const QImage sharp = drawn(picture, {mask});
    EXPECT_EQ(sharp.pixel(37, 45), qRgb(255, 255, 255));
    // At one pixel a point this is 0.8 pixels, and the result must equal the sharp drawing in
    // every pixel.
    mask.feather = 0.8;
    EXPECT_EQ(drawn(picture, {mask}), sharp) << "under a pixel is no soft edge";
    mask.feather = 8;
    const QImage soft = drawn(picture, {mask});
    // Column 40 is the first one inside the box. The fade is added outside it, so softening the
    // edge never uncovers what the mask hides.
    EXPECT_EQ(soft.pixel(40, 45), qRgb(0, 0, 0)) << "the inside stays covered";
    const int fading = qRed(soft.pixel(37, 45));
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 255);
    // An edge of 8 reaches 1.25 * 8 = 10 pixels, from column 40 out to column 30, so column 25
    // stays white.
    EXPECT_EQ(soft.pixel(25, 45), qRgb(255, 255, 255)) << "beyond 1.25 times the edge";
}

// Narrow soft edges, 2 to 3 pixels: the halo fades out past the sharp shape, a wider edge
// reaching further, rather than stopping as the sharp one does.
TEST(RecordingMasksPainter, aNarrowSoftEdgeStillFades)
{
    const QImage picture = plain(Qt::white);
    RecordingMask mask = maskOf(RecordingMaskKind::solid);
    const QImage sharp = drawn(picture, {mask});
    EXPECT_EQ(sharp.pixel(38, 45), qRgb(255, 255, 255));
    // The feather is given in points, so the four cases come to 2, 3, 2 and 3 pixels.
    const struct {
        double feather, perPoint;
    } cases[] = {{2, 1}, {3, 1}, {1, 2}, {1.5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.feather << " pt at " << c.perPoint << " px a point");
        mask.feather = c.feather;
        const QImage soft = drawn(picture, {mask}, 2, c.perPoint);
        EXPECT_EQ(soft.pixel(40, 45), qRgb(0, 0, 0)) << "the inside stays covered";
        const int fading = qRed(soft.pixel(38, 45));
        EXPECT_LT(fading, 250) << "the edge fades past the sharp shape";
        // The lower bound tells a fade from a box that merely grew, which would be black here.
        EXPECT_GT(fading, 60);
        EXPECT_EQ(soft.pixel(30, 45), qRgb(255, 255, 255));
    }
    mask.feather = 2;
    const int two = qRed(drawn(picture, {mask}).pixel(38, 45));
    mask.feather = 3;
    // A lower red value means more of the black mask over the white picture.
    EXPECT_LT(qRed(drawn(picture, {mask}).pixel(38, 45)), two) << "a wider edge covers more beyond the box";
}

TEST(RecordingMasksPainter, spotlightsShareOneVeilOfTheDarkestDim)
{
    const QImage picture = plain(Qt::white);
    RecordingMask left = maskOf(RecordingMaskKind::spotlight);
    // The holes span columns 10 to 50 and 120 to 160, both on rows 10 to 40.
    left.place = {0.05, 0.1, 0.2, 0.3};
    left.dim = 0.3;
    RecordingMask right = left;
    right.place.x = 0.6;
    right.dim = 0.6;
    RecordingMask solid = maskOf(RecordingMaskKind::solid);
    solid.colour = {0, 0, 1, 1};
    // The spotlight first in the list still lies over the solid block.
    const QImage both = drawn(picture, {left, right, solid});
    EXPECT_EQ(both.pixel(20, 20), qRgb(255, 255, 255)) << "inside a hole";
    EXPECT_EQ(both.pixel(130, 20), qRgb(255, 255, 255));
    // One veil of 0.6 leaves 255 * 0.4 = 102. Two stacked veils would leave 255 * 0.7 * 0.4, about
    // 71, and would also darken each other's holes.
    EXPECT_NEAR(qRed(both.pixel(100, 90)), 102, 1) << "outside, the darker veil: 0.6";
    // Pixel (80, 60) lies in the blue block and outside both holes. Spotlights are therefore laid
    // after the other kinds, whatever their place in the list.
    EXPECT_NEAR(qBlue(both.pixel(80, 60)), 102, 1) << "the solid block under the veil";
    EXPECT_EQ(qAlpha(both.pixel(100, 90)), 255);

    left.dim = 1;
    // The dim is limited to 0.9, so 255 * 0.1 = 25.5 remains and the picture never goes fully
    // black.
    EXPECT_NEAR(qRed(drawn(picture, {left}).pixel(100, 90)), 26, 1) << "a dim of 1 darkens by 0.9";
    left.dim = -1;
    // A negative dim counts as zero, which leaves the picture outside the hole unchanged.
    EXPECT_EQ(drawn(picture, {left}).pixel(100, 90), qRgb(255, 255, 255));
}

TEST(RecordingMasksPainter, masksTooSmallOrOutsideDrawNothingAndLaterOnesCoverEarlierOnes)
{
    const QImage picture = stripes();
    RecordingMask tiny = maskOf(RecordingMaskKind::solid);
    tiny.place.width = 0.004; // under a pixel of 200
    RecordingMask outside = maskOf(RecordingMaskKind::solid);
    // The box starts at column 240, past the right border of the 200-pixel picture.
    outside.place.x = 1.2;
    EXPECT_EQ(drawn(picture, {tiny, outside}), picture);

    RecordingMask red = maskOf(RecordingMaskKind::solid);
    red.colour = {1, 0, 0, 1};
    RecordingMask blue = red;
    blue.colour = {0, 0, 1, 1};
    // Blue covers columns 80 to 160 and red 40 to 120. Column 100 lies in both and takes the later
    // mask's colour, while column 60 lies in red alone.
    blue.place.x = 0.4;
    const QImage overlapping = drawn(picture, {red, blue});
    EXPECT_EQ(overlapping.pixel(100, 45), qRgb(0, 0, 255));
    EXPECT_EQ(overlapping.pixel(60, 45), qRgb(255, 0, 0));
}

TEST(RecordingMasksPainter, aSmallerPictureIsMaskedInProportion)
{
    RecordingMask mask = maskOf(RecordingMaskKind::pixelate);
    mask.blockSize = 10;
    QImage full = plain(Qt::white);
    QImage half = plain(Qt::white, small / 2);
    // The temporary painter ends with its statement, so the image is free again before the masks
    // are painted into it.
    QPainter(&full).fillRect(QRect(0, 0, 200, 50), Qt::black);
    QPainter(&half).fillRect(QRect(0, 0, 100, 25), Qt::black);
    // One painter serves both sizes: blocks of 10 pixels in the full picture become 5 in the half
    // one. Unscaled blocks of 10 from row 10 would straddle the half picture's boundary at row 25
    // and move the edge.
    const RecordingMasksPainter painter({mask}, QSizeF(small), 1);
    painter.draw(full, 2);
    painter.draw(half, 2);
    // The boundary between the dark and light blocks falls at the same place, in proportion.
    auto edge = [](const QImage& picture, int x) {
        for (int y = 1; y < picture.height(); ++y)
            if (picture.pixel(x, y) != picture.pixel(x, y - 1))
                return y;
        // Two pictures without any edge fail the comparison below, because -1 does not equal 2 *
        // -1.
        return -1;
    };
    EXPECT_EQ(edge(full, 80), 2 * edge(half, 40));
}

TEST(RecordingMaskMapping, aCanvasBoxComesBackAsTheRecordingsRectangle)
{
    // The first rectangle is the visible part of the recording, the second its area on the canvas.
    // The scale is 1600 / 800 = 2, so x becomes 160 + (300 - 100) * 2 = 560 and y becomes 90 +
    // (200 - 50) * 2 = 390.
    const RecordingMaskMapping mapping{QRectF(100, 50, 800, 450), QRectF(160, 90, 1600, 900)};
    const QRectF recording(300, 200, 120, 60);
    const QRectF box = mapping.canvas(recording);
    EXPECT_EQ(box, QRectF(560, 390, 240, 120));
    EXPECT_EQ(mapping.recording(box), recording);
    const RecordingMaskMapping flat{QRectF(0, 0, 0, 100), QRectF(0, 0, 10, 100)};
    // The box is as wide as the whole canvas area, so it maps back to the whole replaced width,
    // 1e-6, instead of dividing by zero.
    EXPECT_NEAR(flat.recording(QRectF(10, 0, 10, 10)).width(), 0.000001, 1e-12) << "a view of no width counts as 1e-6";
}

TEST(RecordingMasksPainter, eachKindOverAScreenToLookAt)
{
    QImage screen(960, 540, QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends this painter before screen is copied and masked.
        QPainter painter(&screen);
        QLinearGradient across(0, 0, 960, 540);
        across.setColorAt(0, QColor(30, 60, 160));
        across.setColorAt(1, QColor(230, 190, 80));
        painter.fillRect(screen.rect(), across);
        QFont font;
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (int y = 30; y < 540; y += 34)
            painter.drawText(20, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 — private"));
    }
    const struct {
        RecordingMaskKind kind;
        RecordingMaskShape shape;
        RecordingMaskPlace place;
    } masks[] = {
        {RecordingMaskKind::blur, RecordingMaskShape::rectangle, {0.05, 0.08, 0.4, 0.3}},
        {RecordingMaskKind::pixelate, RecordingMaskShape::ellipse, {0.55, 0.08, 0.4, 0.3}},
        {RecordingMaskKind::solid, RecordingMaskShape::rectangle, {0.05, 0.55, 0.4, 0.3}},
        {RecordingMaskKind::spotlight, RecordingMaskShape::ellipse, {0.55, 0.55, 0.4, 0.3}},
    };
    RecordingMaskList list;
    for (const auto& m : masks) {
        RecordingMask mask;
        mask.start = 0;
        mask.end = 5;
        mask.kind = m.kind;
        mask.shape = m.shape;
        mask.place = m.place;
        mask.radius = 14;
        mask.feather = m.kind == RecordingMaskKind::blur ? 10 : 0;
        mask.colour = {0.1, 0.1, 0.12, 1};
        list.push_back(mask);
    }
    QImage result = screen;
    RecordingMasksPainter(list, QSizeF(960, 540), 1).draw(result, 1);
    // The check is loose on purpose of the picture: it proves that something was drawn, and the
    // saved file shows how it looks.
    EXPECT_NE(result, screen);
    // QImage::save does not create folders, so the folder has to exist first.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    result.save(testing_support::buildPath(u"screenshots/masks-each-kind.png"));
}
