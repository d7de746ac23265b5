/*
 * Paints annotations onto small generated pictures and checks single pixels, whole images or
 * stored reference pictures against the expected result. Most tests build an Annotation with
 * renderBox or renderLine, paint it through renderedOver, then compare with EXPECT_COLOUR or with
 * an untouched canvas. Sample points are chosen a few pixels either side of an edge, so changing a
 * size or position in a scene means working out its points again. The pixelation tests also share
 * a cache whose byte budget is static state, which the test that changes it puts back at its end.
 * The later tests go through MarkupModel and Framing, and two of them compare with pictures kept
 * in the source tree.
 */
#include "markup/framing.h"
#include "markup/markup_model.h"
#include "markup/markup_render.h"
#include "support/test_paths.h"

#include <QColorSpace>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// A new QImage has undefined pixels until it is filled, so the fill is what makes two canvases of
// equal size compare equal. Tests rely on that when they expect an annotation to paint nothing.
QImage renderCanvas(int width, int height, QColor colour = Qt::white)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// The box becomes two points, its top left and bottom right corners. For a QRectF the latter is x
// + width, y + height, so {20, 20, 60, 40} gives (20, 20) and (80, 60). Kinds that are not boxes
// pass {} and set their own points afterwards.
Annotation renderBox(AnnotationKind kind, QRectF box, QColor colour = Qt::red, double width = 4)
{
    Annotation a;
    a.kind = kind;
    a.points = {box.topLeft(), box.bottomRight()};
    a.color = colour;
    a.width = width;
    return a;
}

Annotation renderLine(QPointF from, QPointF to, double width,
                      AnnotationStyle::Arrow arrow = AnnotationStyle::Arrow::straight)
{
    // The empty box only fills in the common fields; its two points at the origin are replaced on
    // the next line. The colour is black, which the tests count on when they sample an arrow.
    Annotation a = renderBox(AnnotationKind::arrow, {}, Qt::black, width);
    a.points = {from, to};
    a.style.arrow = arrow;
    return a;
}

// The picture with these annotations painted over it, as the flattening paints them.
QImage renderedOver(QImage picture, const QList<Annotation>& annotations)
{
    // This copy shares its pixels with the picture until the painter starts and detaches the
    // picture. From then on it holds the unpainted pixels, so blurs and magnifiers read the
    // original and not what was painted before them.
    const QImage source = picture;
    QPainter painter(&picture);
    MarkupRender::paint(painter, annotations, source);
    // Ended by hand because locals are destroyed only after the return value has been made: the
    // picture would otherwise be moved away while a painter is still active on it.
    painter.end();
    return picture;
}

// Compares red, green and blue one by one and ignores alpha, so a transparent pixel can pass as an
// opaque one of the same colour.
bool renderNear(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// A predicate of two arguments, as EXPECT_PRED2 needs. The tolerance of 2 takes up rounding in
// blending, such as 178.5 becoming 178 or 179.
bool renderClose(QColor actual, QColor expected)
{
    return renderNear(actual, expected, 2);
}

// A macro and not a function, so that a failure is reported at the line of the test that used it,
// with both colours and the point.
#define EXPECT_COLOUR(picture, x, y, expected)                                                     \
    EXPECT_PRED2(renderClose, (picture).pixelColor((x), (y)), (expected))                          \
        << "at (" << (x) << ", " << (y) << ")"

// How many pixels of row y from `left` to before `right` are left about white.
int renderGaps(const QImage& picture, int y, int left, int right)
{
    // With the tolerance of 40 a channel may fall to 215, so faintly tinted pixels at the end of a
    // dash still count as gap, but half-covered ones do not.
    int gaps = 0;
    for (int x = left; x < right; ++x)
        gaps += renderNear(picture.pixelColor(x, y), Qt::white, 40);
    return gaps;
}

// A picture whose pixels all differ, so blocks and copies show.
QImage renderPattern(int width, int height)
{
    // The pattern depends on nothing but the coordinates: two calls of one size give equal pixels
    // but separate images with cache keys of their own. The cache test needs both properties.
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(
                x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 3) % 256));
    }
    return picture;
}

} // namespace

TEST(MarkupRender, BoxFillsAndOutlines)
{
    using Fill = AnnotationStyle::Fill;
    // A half-transparent red: a solid fill is opaque all the same.
    const QColor red(255, 0, 0, 128);
    // The box spans x 20 to 80 and y 20 to 60. An outline 10 wide centred on its edge would cover
    // 15 to 25, which is why the points at 17 tell a fill alone from a fill with an outline.
    Annotation solid = renderBox(AnnotationKind::rectangle, {20, 20, 60, 40}, red, 10);
    solid.style.fill = Fill::solid;
    solid.style.dashed = true;
    const QImage solidPicture = renderedOver(renderCanvas(120, 100), {solid});
    EXPECT_COLOUR(solidPicture, 50, 40, QColor(255, 0, 0));
    EXPECT_COLOUR(solidPicture, 17, 40, QColor(Qt::white)); // no outline beyond the fill
    EXPECT_COLOUR(solidPicture, 50, 17, QColor(Qt::white));

    // Copied from the solid box, so the colour and the dashes have to be reset: the
    // half-transparent red would change the blend and a dash gap could fall on the sampled
    // outline.
    Annotation translucent = solid;
    translucent.color = Qt::red;
    translucent.style.fill = Fill::translucent;
    translucent.style.dashed = false;
    const QImage translucentPicture = renderedOver(renderCanvas(120, 100), {translucent});
    // The fill lets 70 % of the white through: 255 × 0.7 = 178.5 in green and blue. The outline
    // checked next stays at full strength.
    EXPECT_COLOUR(translucentPicture, 50, 40, QColor(255, 179, 179));
    EXPECT_COLOUR(translucentPicture, 17, 40, QColor(255, 0, 0));

    // The ellipse touches its box at the middle of each side, so (50, 20) lies on the outline
    // while (21, 21), just inside the box's corner, is far from the curve.
    Annotation ellipse = renderBox(AnnotationKind::ellipse, {20, 20, 60, 40}, Qt::blue, 2);
    const QImage ellipsePicture = renderedOver(renderCanvas(120, 100), {ellipse});
    EXPECT_COLOUR(ellipsePicture, 50, 40, QColor(Qt::white));
    EXPECT_COLOUR(ellipsePicture, 21, 21, QColor(Qt::white)); // the box's corner is not drawn
    EXPECT_COLOUR(ellipsePicture, 50, 20, QColor(Qt::blue));

    // Dashed: the outline has gaps of 2 widths after dashes of 2.5.
    Annotation dashed = renderBox(AnnotationKind::rectangle, {10, 50, 100, 40}, Qt::blue, 2);
    dashed.style.dashed = true;
    // At width 2 a dash is 5 pixels and a gap 4, a period of 9. The 80 pixels scanned along the
    // top edge hold nearly nine periods, so more than 10 white pixels leaves ample room for soft
    // dash ends.
    EXPECT_GT(renderGaps(renderedOver(renderCanvas(120, 100), {dashed}), 50, 20, 100), 10);
}

TEST(MarkupRender, HighlighterMultipliesAndPenStrokes)
{
    Annotation marker = renderBox(AnnotationKind::highlighter, {}, Qt::red, 5);
    marker.points = {{10, 50}, {60, 50}, {110, 50}};
    QImage picture = renderCanvas(120, 100);
    QPainter painter(&picture);
    // The left half is black to tell multiplying from ordinary blending: multiplied black stays
    // black, while red laid over it at the same strength would give a red of about 89.
    painter.fillRect(QRect(0, 0, 60, 100), Qt::black);
    painter.end();
    const QImage marked = renderedOver(picture, {marker});
    EXPECT_COLOUR(marked, 30, 50, QColor(Qt::black));
    // On white the marker keeps 65 % of green and blue: 255 × 0.65 = 165.75, about 166.
    EXPECT_COLOUR(marked, 90, 50, QColor(255, 166, 166));
    EXPECT_COLOUR(marked, 90, 58, QColor(255, 166, 166)); // 4 × the width: 20 across
    // The stroke is centred on y = 50 and 20 across, so it ends at 60: 58 is inside and 62
    // outside.
    EXPECT_COLOUR(marked, 90, 62, QColor(Qt::white));

    Annotation pen = renderBox(AnnotationKind::pen, {}, Qt::blue, 4);
    pen.points = {{10, 20}, {110, 20}};
    const QImage drawn = renderedOver(renderCanvas(120, 100), {pen});
    EXPECT_COLOUR(drawn, 60, 20, QColor(Qt::blue));
    // A stroke of width 4 along y = 20 covers 18 to 22. Unlike the highlighter, the pen uses its
    // width as it is.
    EXPECT_COLOUR(drawn, 60, 24, QColor(Qt::white));
    // A single point has no length to stroke, so the result must equal a blank canvas exactly.
    pen.points = {{10, 20}};
    EXPECT_EQ(renderedOver(renderCanvas(120, 100), {pen}), renderCanvas(120, 100));
}

TEST(MarkupRender, SpotlightsDimEverythingOutsideTheirAreasOnce)
{
    // Dimming leaves 45 % of each channel, so white becomes about 115. A second layer of dimming
    // would leave about 20 %, or 52, and fail the checks below.
    const QColor dimmed = QColor::fromRgbF(0.45f, 0.45f, 0.45f);
    const Annotation first = renderBox(AnnotationKind::spotlight, {10, 10, 60, 60});
    const Annotation second = renderBox(AnnotationKind::spotlight, {40, 40, 60, 60});
    // This spotlight covers the whole canvas, so if hidden ones counted, the first spotlight's
    // checks would change at once.
    Annotation hidden = renderBox(AnnotationKind::spotlight, {0, 0, 120, 120});
    hidden.hidden = true;

    const QImage one = renderedOver(renderCanvas(120, 120), {first, hidden});
    EXPECT_COLOUR(one, 40, 40, QColor(Qt::white));
    EXPECT_COLOUR(one, 100, 100, dimmed);
    EXPECT_COLOUR(one, 10, 10, dimmed); // the lit area's corners are round

    // Inside both lit areas the picture is dimmed again; an annotation after the dimming is not.
    Annotation filled = renderBox(AnnotationKind::rectangle, {100, 5, 10, 10}, Qt::blue, 2);
    filled.style.fill = AnnotationStyle::Fill::solid;
    // The lit areas run from 10 to 70 and from 40 to 100 both ways. So (20, 20) and (90, 90) each
    // lie in one, (55, 55) in both and (5, 115) in neither.
    const QImage two = renderedOver(renderCanvas(120, 120), {first, second, filled});
    EXPECT_COLOUR(two, 20, 20, QColor(Qt::white));
    EXPECT_COLOUR(two, 90, 90, QColor(Qt::white));
    EXPECT_COLOUR(two, 55, 55, dimmed);
    EXPECT_COLOUR(two, 5, 115, dimmed);
    EXPECT_COLOUR(two, 105, 10, QColor(Qt::blue));

    // With no visible spotlight there must be no dimming at all, rather than a dimming of
    // everything outside no areas.
    EXPECT_EQ(renderedOver(renderCanvas(120, 120), {hidden}), renderCanvas(120, 120));
}

TEST(MarkupRender, PixelBlocksAreUniformAveragesFromTheBottomLeftCorner)
{
    // Neither 10 nor 7 is a multiple of 3, so blocks are cut at one edge each way and show from
    // which corner they are counted.
    const QImage picture = renderPattern(10, 7);
    const std::optional<QImage> blocks = MarkupRender::pixelate(picture, 3);
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), picture.size());
    // Rows of blocks upward from the bottom edge: 4–6, 1–3 and the cut row 0; columns 0–2, 3–5,
    // 6–8 and the cut column 9.
    const QList<std::pair<int, int>> rows{{0, 1}, {1, 4}, {4, 7}};
    const QList<std::pair<int, int>> columns{{0, 3}, {3, 6}, {6, 9}, {9, 10}};
    for (const auto& [top, bottom] : rows) {
        for (const auto& [left, right] : columns) {
            int red = 0;
            int count = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    red += picture.pixelColor(x, y).red();
                    ++count;
                    // Compares the whole pixel with the block's first one, so every channel must
                    // be uniform, though only the red average is worked out below.
                    EXPECT_EQ(blocks->pixel(x, y), blocks->pixel(left, top));
                }
            }
            // Half a step is the most that rounding an average to a whole channel value can take
            // away or add.
            EXPECT_NEAR(blocks->pixelColor(left, top).red(), double(red) / count, 0.5)
                << left << ", " << top;
        }
    }
    // Guards against a uniform result passing the loop above. Rows 0 and 1 would share a block if
    // blocks were counted from the top, so a difference here also fixes the bottom edge as the
    // start.
    EXPECT_NE(blocks->pixel(0, 0), blocks->pixel(0, 1));
    EXPECT_NE(blocks->pixel(2, 3), blocks->pixel(3, 3));

    // Block sizes round half away from zero, at least 2.
    struct Row {
        double width;
        int block;
    };
    // A side of 12 divides by both 2 and 3, so the bottom right block is whole for each size
    // tried.
    const QImage wide = renderPattern(12, 12);
    for (const Row row : {Row{0.4, 2}, Row{2.4, 2}, Row{2.5, 3}, Row{-7, 2}}) {
        const std::optional<QImage> result = MarkupRender::pixelate(wide, row.width);
        ASSERT_TRUE(result);
        // Both points are far corners of the bottom right block. For size 3 they are (9, 11) and
        // (11, 9), and the next check steps to (8, 11), which must belong to the neighbour.
        // Together they pin the size from below and above.
        EXPECT_EQ(result->pixel(12 - row.block, 11), result->pixel(11, 12 - row.block))
            << row.width;
        EXPECT_NE(result->pixel(11 - row.block, 11), result->pixel(11, 11)) << row.width;
    }
    EXPECT_FALSE(MarkupRender::pixelate(QImage(), 4));
    EXPECT_FALSE(MarkupRender::pixelate(wide, qQNaN()));
}

TEST(MarkupRender, APixelationBelongsToItsPictureAndTheCacheKeepsToItsBytes)
{
    QImage picture = renderPattern(40, 40);
    const QImage first = *MarkupRender::pixelate(picture, 8);
    // Equal cache keys mean the very same stored image came back. A second pixelation of the same
    // picture would have equal pixels but a key of its own.
    EXPECT_EQ(MarkupRender::pixelate(picture, 8)->cacheKey(), first.cacheKey());
    EXPECT_NE(MarkupRender::pixelate(picture, 4)->cacheKey(), first.cacheKey());

    // Changing the picture, or making another in its place, gets a pixelation of its own.
    picture.fill(Qt::green);
    EXPECT_EQ(MarkupRender::pixelate(picture, 8)->pixelColor(20, 20), QColor(Qt::green));
    picture = renderCanvas(40, 40, Qt::blue);
    EXPECT_EQ(MarkupRender::pixelate(picture, 8)->pixelColor(20, 20), QColor(Qt::blue));

    // 40 × 40 pixels of 4 bytes make 6400, so the budget of three is 19200.
    const qint64 one = renderPattern(40, 40).sizeInBytes();
    MarkupRender::setPixelCacheBudget(3 * one);
    // Each turn makes a new picture, so the six calls are six entries although their pixels are
    // equal. Older entries must go to make room, which also makes the count independent of what
    // earlier tests left behind.
    for (int i = 0; i < 6; ++i)
        MarkupRender::pixelate(renderPattern(40, 40), 5);
    EXPECT_LE(MarkupRender::pixelCacheBytes(), 3 * one);
    EXPECT_EQ(MarkupRender::pixelCacheCount(), 3);
    // Small pictures well within the bytes: at most twelve are kept.
    MarkupRender::setPixelCacheBudget(MarkupRender::defaultPixelCacheBudget);
    for (int i = 0; i < 14; ++i)
        MarkupRender::pixelate(renderPattern(40, 40), 5);
    EXPECT_EQ(MarkupRender::pixelCacheCount(), 12);
    // A pixelation above the whole budget is still kept, alone.
    MarkupRender::setPixelCacheBudget(1);
    const QImage kept = renderPattern(40, 40);
    const QImage pixels = *MarkupRender::pixelate(kept, 5);
    EXPECT_EQ(MarkupRender::pixelCacheCount(), 1);
    // Getting the same key again proves the oversized entry was really stored and not just
    // counted.
    EXPECT_EQ(MarkupRender::pixelate(kept, 5)->cacheKey(), pixels.cacheKey());
    // The budget outlives this test, so it has to be restored for those that run after it in the
    // same process.
    MarkupRender::setPixelCacheBudget(MarkupRender::defaultPixelCacheBudget);
}

TEST(MarkupRender, BlurShowsThePixelatedPictureThroughItsTurnedArea)
{
    const QImage source = renderPattern(120, 120);
    // The blur's width is its block size, so pixelating the whole picture at 10 gives just the
    // blocks the blur must show, on the same grid.
    const QImage blocks = *MarkupRender::pixelate(source, 10);
    Annotation blur = renderBox(AnnotationKind::blur, {30, 50, 60, 20}, Qt::red, 10);
    const QImage flat = renderedOver(source, {blur});
    EXPECT_EQ(flat.pixel(60, 60), blocks.pixel(60, 60));
    EXPECT_EQ(flat.pixel(60, 40), source.pixel(60, 40));

    // Turned a quarter turn about (60, 60) the area stands upright; the blocks do not turn.
    blur.rotation = std::numbers::pi / 2;
    // Unturned, the area spans x 30 to 90 and y 50 to 70; turned, it spans x 50 to 70 and y 30 to
    // 90. So (60, 40) moves into it and (40, 60) out of it.
    const QImage turned = renderedOver(source, {blur});
    EXPECT_EQ(turned.pixel(60, 40), blocks.pixel(60, 40));
    EXPECT_EQ(turned.pixel(40, 60), source.pixel(40, 60));

    // A redacting blur is a black box, with or without a picture to read; without one a blur
    // paints nothing.
    Annotation redact = renderBox(AnnotationKind::blur, {30, 50, 60, 20}, Qt::red, 10);
    redact.style.redact = true;
    QImage blank = renderCanvas(120, 120);
    QPainter painter(&blank);
    // Drawn one at a time with a null source, since renderedOver would always hand over a picture.
    // The redaction must be black even though its colour is red.
    MarkupRender::draw(painter, redact, QImage());
    MarkupRender::draw(painter, renderBox(AnnotationKind::blur, {0, 0, 20, 20}), QImage());
    painter.end();
    EXPECT_COLOUR(blank, 60, 60, QColor(Qt::black));
    EXPECT_COLOUR(blank, 10, 10, QColor(Qt::white));
}

TEST(MarkupRender, MagnifierDoublesThePictureInsideItsRim)
{
    // Squares of 20 pixels in colours of their own.
    QImage source(200, 200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x)
            source.setPixelColor(x, y, QColor(x / 20 * 25, y / 20 * 25, 128));
    }
    Annotation lens = renderBox(AnnotationKind::magnifier, {}, Qt::red, 2);
    // The first point is the centre and the second lies on the rim, which gives a radius of 40.
    lens.points = {{100, 100}, {140, 100}};
    const QImage magnified = renderedOver(source, {lens});
    // Inside, the picture at half the distance from the centre; the rim in the colour; outside,
    // the picture.
    EXPECT_COLOUR(magnified, 125, 90, source.pixelColor(112, 95));
    EXPECT_COLOUR(magnified, 75, 118, source.pixelColor(87, 109));
    EXPECT_COLOUR(magnified, 100, 139, QColor(255, 0, 0));
    EXPECT_EQ(magnified.pixel(150, 150), source.pixel(150, 150));

    // The limit is exclusive: a radius of exactly 2 paints nothing and anything above it paints.
    for (const auto& [rim, paints] : {std::pair{2.0, false}, std::pair{2.01, true}}) {
        lens.points = {{100, 100}, {100 + rim, 100}};
        EXPECT_EQ(renderedOver(source, {lens}) != source, paints) << rim;
    }
}

TEST(MarkupRender, ArrowHeadsFollowTheLengthAndWidth)
{
    // A 200-long arrow: head 16 long for width 2, 40 for width 10; 10 pixels from the tip the
    // head is 4.8 wide on each side, 30 pixels from it only the longer head reaches.
    const QImage thin = renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 2)});
    const QImage thick =
        renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 10)});
    EXPECT_COLOUR(thin, 200, 53, QColor(Qt::black));
    EXPECT_COLOUR(thin, 200, 56, QColor(Qt::white));
    // At 30 from the tip the thin arrow's head of 16 has ended, while the thick one is still about
    // 14 to each side. A distance of 9 is also beyond the thick shaft's 5, so only the head can
    // make it black.
    EXPECT_COLOUR(thin, 180, 59, QColor(Qt::white));
    EXPECT_COLOUR(thick, 180, 59, QColor(Qt::black));
    // A 10-long arrow's head is 6 long, so the shaft shows behind it.
    const QImage shortArrow =
        renderedOver(renderCanvas(100, 100), {renderLine({40, 50}, {50, 50}, 2)});
    EXPECT_COLOUR(shortArrow, 41, 50, QColor(Qt::black));
    EXPECT_COLOUR(shortArrow, 43, 53, QColor(Qt::white));

    using Arrow = AnnotationStyle::Arrow;
    // Equal end points give an arrow no direction, so each style must leave the canvas untouched.
    for (Arrow arrow : {Arrow::straight, Arrow::curved, Arrow::double_, Arrow::bold, Arrow::line})
        EXPECT_EQ(renderedOver(renderCanvas(60, 60), {renderLine({30, 30}, {30, 30}, 4, arrow)}),
                  renderCanvas(60, 60));

    // Double: a head at each end; line: none; curved: the curve bows toward the top.
    const QImage both =
        renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 2, Arrow::double_)});
    EXPECT_COLOUR(both, 20, 53, QColor(Qt::black));
    const QImage plain =
        renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 2, Arrow::line)});
    EXPECT_COLOUR(plain, 200, 54, QColor(Qt::white));
    // Without a head nothing shortens the line, so it runs right up to its end point.
    EXPECT_COLOUR(plain, 209, 50, QColor(Qt::black));
    const QImage curved =
        renderedOver(renderCanvas(240, 100), {renderLine({10, 80}, {210, 80}, 2, Arrow::curved)});
    // The curve's middle sits about 26 above the chord (its end is cut short for the head).
    EXPECT_COLOUR(curved, 108, 53, QColor(Qt::black));
    EXPECT_COLOUR(curved, 108, 80, QColor(Qt::white));

    // Bold arrows are at least 3 wide; a 10-wide one has a head 50 long, 26 wide at its base.
    EXPECT_EQ(
        renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 1, Arrow::bold)}),
        renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 3, Arrow::bold)}));
    const QImage bold =
        renderedOver(renderCanvas(240, 100), {renderLine({10, 50}, {210, 50}, 10, Arrow::bold)});
    // The 26 counts to each side: at 35 from the tip the head reaches 26 × 35 / 50 = 18.2, so 15
    // is inside. The next point is 52 from the tip, behind the base, where only the much narrower
    // shaft is left.
    EXPECT_COLOUR(bold, 175, 50 + 15, QColor(Qt::black));
    EXPECT_COLOUR(bold, 158, 50 + 24, QColor(Qt::white));
    EXPECT_COLOUR(bold, 20, 50 + 3, QColor(Qt::black));
    EXPECT_COLOUR(bold, 20, 50 + 5, QColor(Qt::white));
}

TEST(MarkupRender, CountersEmojiAndPictures)
{
    // Width 5: radius 14; the square badge reaches into the corners the round one leaves.
    Annotation counter = renderBox(AnnotationKind::counter, {}, Qt::blue, 5);
    counter.points = {{50, 50}};
    counter.number = 7;
    const QImage round = renderedOver(renderCanvas(100, 100), {counter});
    EXPECT_COLOUR(round, 50 + 12, 50, QColor(Qt::blue));
    EXPECT_COLOUR(round, 50 + 16, 50, QColor(Qt::white));
    // This point is 12 × √2, about 17, from the centre: outside the circle of radius 14 but inside
    // a square of the same half width.
    EXPECT_COLOUR(round, 50 - 12, 50 - 12, QColor(Qt::white));
    counter.style.square = true;
    const QImage square = renderedOver(renderCanvas(100, 100), {counter});
    EXPECT_COLOUR(square, 50 - 12, 50 - 12, QColor(Qt::blue));
    // The number is drawn in white over the badge.
    int light = 0;
    // Counts light pixels instead of checking one point, because the digit's shape depends on the
    // font. Blue has a lightness near 127, so the badge itself never counts.
    for (int y = 42; y < 58; ++y) {
        for (int x = 42; x < 58; ++x)
            light += square.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_GT(light, 5);

    Annotation emoji = renderBox(AnnotationKind::emoji, {}, Qt::red, 4);
    emoji.points = {{10, 10}};
    emoji.emoji = QStringLiteral("X");
    // Only that something was painted is checked, since the glyph differs between machines.
    EXPECT_NE(renderedOver(renderCanvas(100, 100), {emoji}), renderCanvas(100, 100));

    // The 4 × 2 picture is stretched over the whole box, x 20 to 60 and y 30 to 50. The points lie
    // just inside two opposite corners and just beyond one.
    Annotation image = renderBox(AnnotationKind::image, {20, 30, 40, 20});
    image.image = renderCanvas(4, 2, Qt::green);
    const QImage pasted = renderedOver(renderCanvas(100, 100), {image});
    EXPECT_COLOUR(pasted, 22, 32, QColor(Qt::green));
    EXPECT_COLOUR(pasted, 58, 48, QColor(Qt::green));
    EXPECT_COLOUR(pasted, 62, 52, QColor(Qt::white));

    // Hidden annotations, and ones whose numbers are not numbers, paint nothing.
    Annotation hidden = counter;
    hidden.hidden = true;
    Annotation broken = counter;
    broken.rotation = qQNaN();
    EXPECT_EQ(renderedOver(renderCanvas(100, 100), {hidden, broken}), renderCanvas(100, 100));
}

TEST(MarkupRender, ShapesFillWhenClosedAndArrowLinesGetSolidHeads)
{
    using Fill = AnnotationStyle::Fill;
    // The box spans 20 to 100, so an outline of width 6 would cover 17 to 23. The points at 18 and
    // 19 fall in that band, white for the solid fill and blue for the translucent one.
    Annotation star = renderBox(AnnotationKind::shape, {20, 20, 80, 80}, Qt::blue, 6);
    star.shape = SnapShape::roundedBox;
    star.style.fill = Fill::solid;
    const QImage solid = renderedOver(renderCanvas(120, 120), {star});
    EXPECT_COLOUR(solid, 60, 60, QColor(Qt::blue));
    EXPECT_COLOUR(solid, 60, 18, QColor(Qt::white)); // no outline beyond the fill
    star.style.fill = Fill::translucent;
    const QImage translucent = renderedOver(renderCanvas(120, 120), {star});
    EXPECT_COLOUR(translucent, 60, 60, QColor(179, 179, 255));
    EXPECT_COLOUR(translucent, 60, 19, QColor(Qt::blue));

    // An open shape ignores the fill.
    Annotation bracket = renderBox(AnnotationKind::shape, {20, 20, 80, 80}, Qt::blue, 6);
    bracket.shape = SnapShape::leftBracket;
    bracket.style.fill = Fill::solid;
    EXPECT_COLOUR(renderedOver(renderCanvas(120, 120), {bracket}), 60, 60, QColor(Qt::white));

    // A dashed arrow line: the course has gaps, the head none.
    Annotation arrow = renderBox(AnnotationKind::shape, {}, Qt::black, 2);
    arrow.shape = SnapShape::arrow;
    arrow.points = {{10, 50}, {210, 50}};
    arrow.style.dashed = true;
    const QImage dashed = renderedOver(renderCanvas(240, 100), {arrow});
    EXPECT_GT(renderGaps(dashed, 50, 20, 180), 20);
    // Ten pixels in a row must be black, more than a dash of 5 could cover, so a dashed head would
    // show.
    for (int x = 197; x < 207; ++x)
        EXPECT_COLOUR(dashed, x, 50, QColor(Qt::black));

    Annotation both = arrow;
    both.shape = SnapShape::doubleArrow;
    both.style.dashed = false;
    EXPECT_COLOUR(renderedOver(renderCanvas(240, 100), {both}), 20, 53, QColor(Qt::black));
    both.points = {{50, 50}, {50, 50}};
    EXPECT_EQ(renderedOver(renderCanvas(240, 100), {both}), renderCanvas(240, 100));

    // The marker arrow is the bold arrow between the same points.
    Annotation marker = arrow;
    marker.shape = SnapShape::markerArrow;
    marker.width = 8;
    EXPECT_EQ(renderedOver(renderCanvas(240, 100), {marker}),
              renderedOver(renderCanvas(240, 100),
                           {renderLine({10, 50}, {210, 50}, 8, AnnotationStyle::Arrow::bold)}))
        << "dashes do not change a bold arrow";
}

TEST(MarkupRender, FlatteningPaintsEveryKindAndFourTurnsGiveItBack)
{
    MarkupModel model(renderPattern(160, 100));
    Annotation box = renderBox(AnnotationKind::rectangle, {10, 10, 50, 30}, Qt::blue, 3);
    box.style.fill = AnnotationStyle::Fill::solid;
    model.add(box);
    model.add(renderBox(AnnotationKind::spotlight, {80, 20, 60, 60}));
    const std::optional<QImage> flat = model.flattened();
    ASSERT_TRUE(flat);
    // The box lies outside the lit area and was added before the spotlight, yet it must keep its
    // full blue: the dimming applies to the picture and not to the annotations.
    EXPECT_COLOUR(*flat, 30, 20, QColor(Qt::blue));
    const QColor under = model.base().pixelColor(150, 90);
    // (150, 90) is outside the lit area, which ends at x = 140. Adding 0.5 before the cut to int
    // rounds to the nearest value.
    EXPECT_COLOUR(*flat, 150, 90,
                  QColor(int(under.red() * 0.45 + 0.5), int(under.green() * 0.45 + 0.5),
                         int(under.blue() * 0.45 + 0.5)));
    // Turning paints the annotations into the base and empties the list, so after a full circle
    // the base alone must equal the flattened picture. The formats are brought together first
    // because QImage also compares those.
    for (int i = 0; i < 4; ++i)
        model.rotate();
    EXPECT_TRUE(model.annotations().isEmpty());
    EXPECT_EQ(model.base().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              flat->convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// With nothing visible the flattened picture is still a fresh drawing of the picture, untagged
// and premultiplied like any other; a picture of no size gives nothing.
TEST(MarkupRender, FlatteningWithNothingVisibleDrawsThePictureAfresh)
{
    const QImage plain = renderPattern(40, 30).convertToFormat(QImage::Format_RGB32);
    QImage tagged = plain.copy();
    tagged.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    tagged.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
    MarkupModel model(tagged);
    Annotation hidden = renderBox(AnnotationKind::rectangle, {5, 5, 20, 10}, Qt::blue, 3);
    hidden.hidden = true;
    // One model serves both rounds: first with an empty list, then with a hidden annotation added,
    // and the outcome must be the same.
    for (const bool withHidden : {false, true}) {
        if (withHidden)
            model.add(hidden);
        const std::optional<QImage> flat = model.flattened();
        ASSERT_TRUE(flat) << withHidden;
        EXPECT_EQ(flat->format(), QImage::Format_ARGB32_Premultiplied) << withHidden;
        EXPECT_FALSE(flat->colorSpace().isValid()) << withHidden;
        EXPECT_TRUE(flat->text().isEmpty()) << withHidden;
        // The expected pixels come from the untagged picture, so dropping the colour space must
        // not convert any colour on the way.
        EXPECT_EQ(*flat, plain.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << withHidden;
    }

    // Braces are needed here: with round ones the line would declare a function instead of a
    // model.
    MarkupModel empty{QImage()};
    EXPECT_FALSE(empty.flattened());
}

// Every kind side by side, written out to look at.
TEST(MarkupRender, EveryKindToLookAt)
{
    QImage picture = renderPattern(720, 360);
    using Kind = AnnotationKind;
    QList<Annotation> all;
    // The spotlight dims the picture outside x 560 to 700 and y 200 to 340, and the other
    // annotations stand outside that area.
    all.append(renderBox(Kind::spotlight, {560, 200, 140, 140}));
    Annotation translucent = renderBox(Kind::rectangle, {20, 20, 120, 80}, Qt::red, 4);
    translucent.style.fill = AnnotationStyle::Fill::translucent;
    all.append(translucent);
    Annotation ellipse = renderBox(Kind::ellipse, {160, 20, 120, 80}, Qt::blue, 4);
    ellipse.style.dashed = true;
    all.append(ellipse);
    Annotation pen = renderBox(Kind::pen, {}, Qt::darkGreen, 4);
    pen.points = {{300, 90}, {330, 30}, {360, 80}, {400, 20}};
    all.append(pen);
    Annotation marker = renderBox(Kind::highlighter, {}, Qt::yellow, 5);
    marker.points = {{420, 60}, {560, 60}};
    all.append(marker);
    using Arrow = AnnotationStyle::Arrow;
    const Arrow arrows[] = {Arrow::straight, Arrow::curved, Arrow::double_, Arrow::bold,
                            Arrow::line};
    for (int i = 0; i < 5; ++i) {
        Annotation arrow = renderLine({20.0 + 110 * i, 180}, {110.0 + 110 * i, 130}, 4, arrows[i]);
        arrow.color = Qt::red;
        all.append(arrow);
    }
    Annotation counter = renderBox(Kind::counter, {}, Qt::red, 6);
    counter.points = {{40, 240}};
    counter.number = 12;
    all.append(counter);
    Annotation emoji = renderBox(Kind::emoji, {}, Qt::red, 4);
    emoji.points = {{80, 210}};
    // The character lies beyond 16 bits and takes two QChars in a QString, so it is built from
    // UCS-4.
    emoji.emoji = QString::fromUcs4(U"\U0001F44D");
    all.append(emoji);
    Annotation blur = renderBox(Kind::blur, {140, 210, 100, 60}, Qt::red, 12);
    blur.rotation = 0.3;
    all.append(blur);
    Annotation redact = renderBox(Kind::blur, {260, 210, 80, 40}, Qt::red, 12);
    redact.style.redact = true;
    all.append(redact);
    Annotation lens = renderBox(Kind::magnifier, {}, Qt::red, 3);
    lens.points = {{420, 260}, {470, 260}};
    all.append(lens);
    Annotation shape = renderBox(Kind::shape, {600, 20, 100, 80}, Qt::magenta, 4);
    shape.shape = SnapShape::rightArrow;
    shape.style.fill = AnnotationStyle::Fill::solid;
    all.append(shape);
    const QImage flat = renderedOver(picture, all);
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Makes the folder itself with any parents, as saving does not create folders. Only the saving
    // is checked here; the look is left to the eye.
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(flat.save(folder.filePath(QStringLiteral("markup_every_kind.png"))));
}

namespace {

// Compares a picture with its reference in tests/markup/reference, allowing for anti-aliasing
// that differs between painting engines: at most 1 % of the pixels may differ by more than 24
// in a channel, and the mean difference must stay under 1.5. With TAVELIN_UPDATE_REFERENCES
// set, the reference is written instead.
void compareWithReference(const QImage& picture, const QString& name)
{
    const QString path = testing_support::sourcePath(u"tests/markup/reference/") + name;
    // Both pictures are brought to ARGB32, so each pixel can be read as a QRgb with its alpha not
    // multiplied in.
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    if (qEnvironmentVariableIsSet("TAVELIN_UPDATE_REFERENCES")) {
        // Returns without comparing, so a run in this mode passes whatever was painted. Look at
        // the new picture before keeping it.
        ASSERT_TRUE(actual.save(path));
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A missing or unreadable file gives a null image. This and the size check must come before
    // the loops, which read both pictures by the first one's size.
    ASSERT_FALSE(expected.isNull()) << path.toStdString();
    ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
    qint64 far = 0;
    double total = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // A pixel's difference is that of its worst channel, alpha included. The mean below is
            // taken over these values, not over all the channels.
            const int d = std::max(
                {std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                 std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            total += d;
            if (d > 24)
                ++far;
        }
    }
    const qint64 count = qint64(actual.width()) * actual.height();
    // Whole-number division: the 280 × 170 scene has 47600 pixels, so up to 476 may be far off.
    EXPECT_LE(far, count / 100) << name.toStdString();
    EXPECT_LT(total / count, 1.5) << name.toStdString();
}

} // namespace

// Scenes with no text in them (fonts differ between machines), against pictures looked at and
// kept.
TEST(MarkupRender, ScenesMatchTheirReferencePictures)
{
    using Kind = AnnotationKind;
    // All of this is held in one reference picture, so any annotation added, moved or reordered
    // here calls for writing that picture again.
    QList<Annotation> scene;
    Annotation solid = renderBox(Kind::rectangle, {10, 10, 80, 50}, Qt::blue, 4);
    solid.style.fill = AnnotationStyle::Fill::solid;
    scene.append(solid);
    Annotation translucent = renderBox(Kind::ellipse, {100, 10, 90, 60}, Qt::red, 4);
    translucent.style.fill = AnnotationStyle::Fill::translucent;
    translucent.style.dashed = true;
    scene.append(translucent);
    Annotation marker = renderBox(Kind::highlighter, {}, Qt::yellow, 6);
    marker.points = {{10, 90}, {190, 100}};
    scene.append(marker);
    for (int i = 0; i < 3; ++i) {
        const AnnotationStyle::Arrow styles[] = {AnnotationStyle::Arrow::straight,
                                                 AnnotationStyle::Arrow::curved,
                                                 AnnotationStyle::Arrow::bold};
        Annotation arrow = renderLine({20.0 + 60 * i, 150}, {70.0 + 60 * i, 115}, 3, styles[i]);
        arrow.color = Qt::darkGreen;
        scene.append(arrow);
    }
    scene.append(renderBox(Kind::blur, {200, 20, 60, 60}, Qt::red, 10));
    Annotation shape = renderBox(Kind::shape, {200, 100, 70, 60}, Qt::magenta, 3);
    shape.shape = SnapShape::rightArrow;
    scene.append(shape);
    // Reaches 5 pixels beyond the shape's box on each side, so the shape stands in the lit area
    // and the rest of the picture is dimmed.
    scene.append(renderBox(Kind::spotlight, {195, 95, 80, 70}));
    compareWithReference(renderedOver(renderPattern(280, 170), scene),
                         QStringLiteral("markup_scene.png"));
}

TEST(MarkupRender, AFramedPictureMatchesItsReferencePicture)
{
    // Gradient, padding, round corners, shadow and border share one reference, so a failure tells
    // that the frame changed but not which part of it.
    Framing framing;
    framing.background.kind = Framing::Background::Kind::gradient;
    framing.background.gradient = 1;
    framing.padding = 0.12;
    framing.cornerRadius = 10;
    framing.shadow = 0.5;
    framing.border = 2;
    framing.format = Framing::Format::classic;
    const std::optional<QImage> framed = framing.compose(renderPattern(240, 150), 1);
    ASSERT_TRUE(framed);
    compareWithReference(*framed, QStringLiteral("markup_framed.png"));
}
