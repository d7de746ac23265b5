/*
 * Draws pointers, click effects and sparse pictures into small images and checks single pixels or
 * the box of what was painted against numbers worked out by hand. The helpers first build a track,
 * a style and a painter, so most tests reach drawing without any file. Further down, runs of
 * pixels are compared with whole pictures laid over the same ground. The last tests go through a
 * package on disk, once up to a finished frame of preview and export, once to check how stored
 * positions are read. Some pictures are also saved for a person to look at.
 */
#include "editor/editor_packages.h"
#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_kernels.h"
#include "editor/composition/recording_composition_media.h"
#include "editor/composition/recording_playback.h"
#include "editor/recording_media.h"
#include "editor/tracks/pointer/recording_pointer_render.h"
#include "editor/tracks/pointer/recording_pointer_shapes.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

namespace pointer_render_test {

using Style = RecordingPointerStyle;
using Shape = Style::Shape;
using Effect = Style::ClickEffect;
using Move = RecordingPointerTrack::Move;
using Click = RecordingPointerTrack::Click;

// Creates the folder when needed, as saving an image does not. Whether the save worked is not
// checked, so it cannot fail a test.
void saveShot(const QImage& picture, const QString& name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

// A new QImage holds undefined pixels, so the fill is needed. Transparent ground lets the tests
// find what was drawn by its alpha alone.
QImage blank(int width = 120, int height = 100, QColor colour = Qt::transparent)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// An opaque picture of one colour.
QImage solid(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// The alpha of the pixel that contains the point. The point must lie inside the picture.
int alphaAt(const QImage& picture, double x, double y)
{
    return qAlpha(picture.pixel(int(std::floor(x)), int(std::floor(y))));
}

RecordingPointerTrack track(std::vector<Move> moves, std::vector<Click> clicks = {},
                            std::vector<RecordingPointerTrack::Cursor> cursors = {})
{
    RecordingPointerTrack made;
    made.moves = std::move(moves);
    made.clicks = std::move(clicks);
    made.cursors = std::move(cursors);
    return made;
}

// The record holds the hot spot before the size, while the parameters here give the size first.
// Mind the order when changing either.
RecordingPointerTrack::Cursor cursorRecord(qint64 id, double width, double height, double hotX, double hotY)
{
    return {id, QStringLiteral("cursors/%1.png").arg(id), hotX, hotY, width, height};
}

// A style without smoothing, so the pointer is drawn exactly where the log puts it and a test can
// name pixels. Tests of the gliding pointer set their own smoothing.
Style precise(Shape shape = Shape::asRecorded)
{
    Style style;
    style.shape = shape;
    style.smoothing = Style::Smoothing::precise;
    return style;
}

// Style and motion both come from the cleaned style, so the spring that moves the pointer belongs
// to the style that draws it. With one pixel a point, sizes in points can be read as pixels.
RecordingPointerRender render(const Style& style, const RecordingPointerTrack& pointer,
                              const std::map<qint64, QImage>& cursors = {}, double pixelsPerPoint = 1)
{
    return RecordingPointerRender(style.cleaned(),
                                  std::make_shared<const RecordingPointerMotion>(pointer, style.cleaned().spring()),
                                  cursors, pixelsPerPoint);
}

// The rectangle of pixels that are not transparent; null when every one is.
QRect covered(const QImage& picture)
{
    // Starts null, and joining a null rectangle with a pixel gives that pixel, so the first hit
    // needs no special case.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The size scales the picture around the hot spot, not around its corner. At size 1 the corner is
// (50 - 8, 40 - 4) = (42, 36); at size 2 the hot spot lies twice as far in, so it is (50 - 16, 40
// - 8) = (34, 32).
TEST(RecordingPointerRender, TheCursorPictureSitsWithItsHotSpotOnThePointerAtTheStylesSize)
{
    // A 64 × 64 recorded cursor with its hot spot at (8, 4), drawn where the log says.
    const RecordingPointerTrack pointer =
        track({{0, 50.0, 40.0, 1}}, {}, {cursorRecord(1, 64, 64, 8, 4)});
    const std::map<qint64, QImage> cursors{{1, solid(64, 64, Qt::red)}};
    struct Case {
        double size;
        QRect expected;
    };
    for (const Case& c : {Case{1, QRect(42, 36, 64, 64)}, Case{2, QRect(34, 32, 128, 128)}}) {
        SCOPED_TRACE(c.size);
        Style style = precise();
        style.size = c.size;
        QImage picture = blank(240, 200);
        render(style, pointer, cursors).draw(picture, 0.5, 0);
        EXPECT_EQ(covered(picture), c.expected);
        EXPECT_EQ(picture.pixel(50, 40), qRgb(255, 0, 0));
    }
}

TEST(RecordingPointerRender, TheRecordedShapeTakesTheCursorOfTheMomentOrAStandIn)
{
    const std::map<qint64, QImage> cursors{{1, solid(4, 4, Qt::red)}, {2, solid(4, 4, Qt::blue)}};
    const std::vector<RecordingPointerTrack::Cursor> records{cursorRecord(1, 4, 4, 0, 0), cursorRecord(2, 4, 4, 0, 0)};
    struct Case {
        const char* name;
        qint64 cursor;
        std::map<qint64, QImage> pictures;
        QPoint probe;
        QRgb expected;
    };
    // Cursor 9 has neither record nor picture, so id 1, the smaller of the two, stands in. The
    // arrow is probed 6 pixels below its tip, where it is wide enough to be black inside its white
    // rim.
    const Case cases[] = {
        {"the cursor of the move", 2, cursors, {31, 32}, qRgb(0, 0, 255)},
        {"a cursor without picture: the smallest id", 9, cursors, {31, 32}, qRgb(255, 0, 0)},
        // No picture at all: the drawn black arrow, its tip on the pointer.
        {"no pictures: the drawn arrow", 1, {}, {31, 36}, qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = blank();
        render(precise(), track({{0, 30, 30, c.cursor}}, {}, records), c.pictures).draw(picture, 1, 0);
        const QRgb found = picture.pixel(c.probe);
        EXPECT_EQ(qAlpha(found), 255);
        // Some room for colours mixed by smoothing at the edges.
        EXPECT_NEAR(qRed(found), qRed(c.expected), 24);
        EXPECT_NEAR(qGreen(found), qGreen(c.expected), 24);
        EXPECT_NEAR(qBlue(found), qBlue(c.expected), 24);
        EXPECT_EQ(qAlpha(picture.pixel(27, 27)), 0); // nothing up and left of the hot spot
    }
    // A drawn shape ignores the recorded pictures.
    QImage dot = blank();
    render(precise(Shape::dot), track({{0, 30, 30, 1}}, {}, records), cursors).draw(dot, 1, 0);
    // The dot covers 18 to 41, and QRect rounds the middle of an even width down, from 29.5 to 29.
    EXPECT_EQ(covered(dot).center(), QPoint(29, 29)); // the 24-point dot centred on the pointer
    EXPECT_EQ(qRed(dot.pixel(30, 30)), 0);
}

// The pointer's opacity and the click effects are decided apart: the press at 5 s shows its ring
// at once, while the pointer has only begun to come back.
TEST(RecordingPointerRender, NothingButTheEffectsBeforeTheFirstMoveOrWhileHiddenWhenStill)
{
    Style style = precise(Shape::dot);
    style.clickEffect = Effect::ring;
    style.hideWhenStill = true;
    style.stillDelay = 1;
    // Still from 0 s; a press at 5 s without a move.
    const RecordingPointerTrack pointer = track({{1, 60, 50, 0}}, {{5, 0, true, 20, 20}});
    const RecordingPointerRender painter = render(style, pointer);
    struct Case {
        const char* name;
        double time;
        bool pointer;
        bool ring;
    };
    const Case cases[] = {
        {"before the first move", 0.5, false, false},
        {"moving", 1.5, true, false},
        {"faded out", 4, false, false},
        // The press wakes the pointer, which comes back over 0.15 s from nothing.
        {"at the press: the ring and no pointer yet", 5, false, true},
        {"after the press", 5.2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = blank();
        painter.draw(picture, c.time, 0);
        EXPECT_EQ(alphaAt(picture, 60, 50) > 0, c.pointer);
        // The corner looked at belongs to the ring alone: it starts with radius 6 around (20, 20),
        // while the dot of 24 around (60, 50) begins at x 48.
        EXPECT_EQ(covered(picture.copy(0, 0, 45, 45)).isNull(), !c.ring);
    }
    // The last move was at 1 s and the delay is 1 s, so the fade starts at 2 s and is as good as
    // over 0.3 s later.
    EXPECT_LE(painter.opacity(2.3), 0.004);
}

TEST(RecordingPointerRender, ClickEffectsGrowAndFadeAsTheirProgressRuns)
{
    // Ring at scale 2 (pixels per point 2): radius (6 + 20 × (1 − (1 − p)³)) × 2.
    Style ring = precise(Shape::dot);
    ring.clickEffect = Effect::ring;
    ring.clickColour = {1, 0, 0, 1};
    // The only move comes at 9 s, so no pointer is drawn at the times tested and whatever is
    // painted is the effect.
    const RecordingPointerTrack pointer = track({{9, 5, 5, 0}}, {{1, 0, true, 100, 100}});
    struct Case {
        double time;
        std::optional<double> radius; // none: nothing drawn
    };
    // The ring lasts 0.5 s. At 1.25 s the progress is 0.5: 1 - 0.5³ = 0.875, so the radius is (6 +
    // 17.5) × 2 = 47. At 1.5 s the progress is 1 and nothing is drawn any more, just as before the
    // press.
    const Case cases[] = {{1, 12}, {1.25, 47}, {1.5, std::nullopt}, {0.9, std::nullopt}};
    const RecordingPointerRender painter = render(ring, pointer, {}, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        QImage picture = blank(200, 200);
        painter.draw(picture, c.time, 0);
        if (!c.radius) {
            EXPECT_TRUE(covered(picture).isNull());
            continue;
        }
        // Paint on the radius, none 5 pixels to either side and none in the middle: a thin line,
        // not a disc.
        EXPECT_GT(alphaAt(picture, 100 + *c.radius, 100), 0);
        EXPECT_EQ(alphaAt(picture, 100 + *c.radius - 5, 100), 0);
        EXPECT_EQ(alphaAt(picture, 100 + *c.radius + 5, 100), 0);
        EXPECT_EQ(alphaAt(picture, 100, 100), 0);
    }
    // At progress 0.5: line width 4.8, alpha 0.95 × 0.5^1.5 ≈ 0.336.
    QImage half = blank(200, 200);
    painter.draw(half, 1.25, 0);
    EXPECT_NEAR(alphaAt(half, 147, 100), 0.336 * 255, 4);
    saveShot(half, "pointer-ring");

    // The ripple at 0.5 and scale 1: a disc of 22.5 at alpha 0.225 over one of 17.67 at 0.192.
    Style ripple = ring;
    ripple.clickEffect = Effect::ripple;
    // The ripple takes longer than the ring, 0.7 s, so half its progress is 0.35 s after the
    // press.
    const RecordingPointerRender waves = render(ripple, pointer, {}, 1);
    QImage picture = blank(200, 200);
    waves.draw(picture, 1 + 0.35, 0);
    // 20 pixels out lies only in the larger disc. In the centre both overlap, and the second adds
    // its alpha to what the first lets through: 0.225 + 0.192 × 0.775 ≈ 0.374. 24 pixels out is
    // past both.
    EXPECT_NEAR(alphaAt(picture, 120, 100), 0.225 * 255, 3);
    EXPECT_NEAR(alphaAt(picture, 100, 100), (0.225 + 0.192 * (1 - 0.225)) * 255, 3);
    EXPECT_EQ(alphaAt(picture, 124, 100), 0);
    saveShot(picture, "pointer-ripple");
    // At the press itself the ripple has not begun.
    QImage start = blank(200, 200);
    waves.draw(start, 1, 0);
    EXPECT_TRUE(covered(start).isNull());
}

// The effect belongs to the logged position of the press, not to the smoothed pointer, which is
// still on its way at that moment.
TEST(RecordingPointerRender, AFloatyRingStaysWhereThePressWas)
{
    Style style;
    style.shape = Shape::dot;
    style.smoothing = Style::Smoothing::floaty;
    style.clickEffect = Effect::ring;
    // A jump of 80 pixels, pressed where it lands: the drawn pointer still glides.
    const RecordingPointerTrack pointer = track({{0, 20, 50, 0}, {1, 20, 50, 0}, {1.02, 100, 50, 0}},
                                                {{1.05, 0, true, 100, 50}});
    QImage picture = blank(200, 100);
    render(style, pointer).draw(picture, 1.1, 0);
    // The ring's left and right edges are equally far from the press.
    const QRect ringBox = covered(picture.copy(60, 0, 140, 100)).translated(60, 0);
    EXPECT_NEAR(ringBox.center().x(), 100, 1.5);
}

// The shutter time decides how far the copies spread. 20 pixels over six copies put them 4 apart,
// and as the cursor is 4 wide they lie side by side without overlapping: 24 pixels in all, each
// with a sixth of the full alpha.
TEST(RecordingPointerRender, MotionBlurSpreadsSixFainterCopiesOnlyWhenItMoves)
{
    Style style = precise();
    style.motionBlur = true;
    const std::map<qint64, QImage> cursors{{1, solid(4, 4, Qt::red)}};
    const RecordingPointerTrack pointer =
        track({{0, 10, 10, 1}, {0.05, 60, 10, 1}, {0.1, 110, 10, 1}}, {}, {cursorRecord(1, 4, 4, 0, 0)});
    const RecordingPointerRender painter = render(style, pointer, cursors);
    struct Case {
        const char* name;
        double shutter;
        int width;
        int alpha;
    };
    // 1000 pixels a second over 0.02 s: copies from x 80 to 100.
    const Case cases[] = {{"no shutter", 0, 4, 255}, {"moving", 0.02, 24, 255 / 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = blank(200, 40);
        painter.draw(picture, 0.1, c.shutter);
        EXPECT_EQ(covered(picture).width(), c.width);
        EXPECT_NEAR(alphaAt(picture, 111, 11), c.alpha, 2);
    }
    // Standing still: sharp even with a shutter.
    QImage still = blank(200, 40);
    // The last move was at 0.1 s, so at 2 s the copies would all fall on one place.
    painter.draw(still, 2, 0.02);
    EXPECT_EQ(covered(still).width(), 4);
}

// The angle is in radians: -30° × tanh(1) ≈ -22.85°, which is -0.3988. Moving right gives a
// negative angle.
TEST(RecordingPointerRender, TheTiltLeansAgainstTheWayAndSparesTheDot)
{
    Style style;
    style.smoothing = Style::Smoothing::fluid;
    style.tilt = 0.3;
    std::vector<Move> moves;
    for (int i = 0; i <= 60; ++i)
        moves.push_back({i / 60.0, 10 + 15.0 * i, 50, 0}); // 900 points a second to the right
    const RecordingPointerTrack pointer = track(moves);
    const RecordingPointerRender leaning = render(style, pointer);
    // The smoothed speed has settled near 900: θ ≈ −0.3 × 100° × tanh(1).
    EXPECT_NEAR(leaning.angle(0.9), -0.3988, 0.01);
    EXPECT_NEAR(leaning.angle(5), 0, 1e-6); // at rest again
    style.shape = Shape::dot;
    // Exactly 0, not nearly: neither the dot nor a style without tilt leans at all.
    EXPECT_EQ(render(style, pointer).angle(0.9), 0);
    style.shape = Shape::macArrow;
    style.tilt = 0;
    EXPECT_EQ(render(style, pointer).angle(0.9), 0);
}

// The second argument is pixels a point. Width, height and hot spot stay in points, and the image
// is rounded up to whole pixels: 17.6 × 8 = 140.8 gives 141, 24.9 × 8 = 199.2 gives 200.
TEST(RecordingPointerShapes, DrawnShapesHaveTheirSizesAndHotSpots)
{
    const auto arrow = RecordingPointerShapes::drawn(Shape::macArrow, 8);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->image.size(), QSize(141, 200));
    EXPECT_NEAR(arrow->width, 17.6, 1e-9);
    EXPECT_NEAR(arrow->height, 24.9, 1e-9);
    EXPECT_EQ(QPointF(arrow->hotX, arrow->hotY), QPointF(3, 3));
    // Black inside with a white rim.
    EXPECT_EQ(arrow->image.pixel(8 * 4, 8 * 10), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(arrow->image.pixel(8 * 3 - 6, 8 * 10)), 255);
    EXPECT_GT(qRed(arrow->image.pixel(8 * 3 - 6, 8 * 10)), 200);

    const auto pc = RecordingPointerShapes::drawn(Shape::pcArrow, 4);
    ASSERT_TRUE(pc);
    EXPECT_EQ(QSizeF(pc->width, pc->height), QSizeF(18, 25.6));
    EXPECT_EQ(pc->image.pixel(4 * 4, 4 * 10), qRgb(255, 255, 255));
    const auto dot = RecordingPointerShapes::drawn(Shape::dot, 4);
    ASSERT_TRUE(dot);
    EXPECT_EQ(QSizeF(dot->width, dot->height), QSizeF(24, 24));
    EXPECT_EQ(QPointF(dot->hotX, dot->hotY), QPointF(12, 12));

    // The scale is held between 1 and 48, so a tiny one still gives 24 pixels and a huge one
    // cannot ask for an endless image. A scale that is no number gives no picture, nor does the
    // recorded shape, which has none of its own to draw.
    EXPECT_EQ(RecordingPointerShapes::drawn(Shape::dot, 0.2)->image.size(), QSize(24, 24));
    EXPECT_EQ(RecordingPointerShapes::drawn(Shape::dot, 100)->image.size(), QSize(24 * 48, 24 * 48));
    EXPECT_FALSE(RecordingPointerShapes::drawn(Shape::asRecorded, 4));
    EXPECT_FALSE(RecordingPointerShapes::drawn(Shape::dot, std::nan("")));

    QImage sheet = blank(3 * 80, 110, Qt::white);
    QPainter painter(&sheet);
    int x = 4;
    for (const Shape shape : {Shape::macArrow, Shape::pcArrow, Shape::dot}) {
        const auto made = RecordingPointerShapes::drawn(shape, 4);
        painter.drawImage(x, 4, made->image);
        x += 80;
    }
    // Painting has to end before the sheet is saved.
    painter.end();
    saveShot(sheet, "pointer-shapes");
}

// The side is 64 points times the scale plus 2 pixels: 66 at scale 1, with the centre at 33. Scale
// 63 needs 4034 pixels and is drawn, 64 needs 4098 and is refused. A progress below 0 or from 1
// on, no effect and a scale of 0 give no picture either.
TEST(RecordingClickEffect, EffectPicturesAreSquaresAroundTheirCentre)
{
    const RecordingColour red{1, 0, 0, 1};
    const auto ring = RecordingClickEffect::image(Effect::ring, 0, red, 1);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->size(), QSize(66, 66));
    EXPECT_NEAR(qAlpha(ring->pixel(33 + 6, 33)), 0.95 * 255, 30);
    EXPECT_FALSE(RecordingClickEffect::image(Effect::none, 0.5, red, 1));
    EXPECT_FALSE(RecordingClickEffect::image(Effect::ring, 1, red, 1));
    EXPECT_FALSE(RecordingClickEffect::image(Effect::ring, -0.1, red, 1));
    EXPECT_FALSE(RecordingClickEffect::image(Effect::ring, 0.5, red, 0));
    EXPECT_FALSE(RecordingClickEffect::image(Effect::ring, 0.5, red, 64)); // 4098 pixels
    EXPECT_TRUE(RecordingClickEffect::image(Effect::ring, 0.5, red, 63));

    // Laid run by run, an effect gives the pixels of its whole picture laid over, at any edge.
    QImage under = blank(120, 90);
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x)
            under.setPixel(x, y, qRgba(x * 2, y * 2, 90, 255));
    for (const Effect effect : {Effect::ring, Effect::ripple})
        for (const double progress : {0.0, 0.3, 0.5, 0.9})
            for (const QPointF centre : {QPointF(60, 45), QPointF(3, 88)}) {
                SCOPED_TRACE(testing::Message() << Style::raw(effect).toStdString() << " " << progress);
                const auto frame = RecordingClickEffect::frame(effect, progress, {0.45, 0.3, 0.98, 0.8}, 1.5);
                ASSERT_TRUE(frame);
                QImage laid = under;
                frame->lay(laid, centre);
                QImage drawn = under;
                // Repeats the rounding by which the frame is placed, or the two pictures could lie
                // a pixel apart. The painter is a temporary and ends with the statement, so the
                // picture can be read right after.
                QPainter(&drawn).drawImage(QPointF(std::round(centre.x() - frame->picture.width() / 2.0),
                                                   std::round(centre.y() - frame->picture.height() / 2.0)),
                                           frame->picture);
                int differing = 0;
                for (int y = 0; y < laid.height(); ++y)
                    for (int x = 0; x < laid.width(); ++x) {
                        const QRgb a = laid.pixel(x, y), b = drawn.pixel(x, y);
                        // One step a channel is allowed, as Qt's blending and the frame's own may
                        // round differently. Differences are counted, so a failure reports one
                        // number and not thousands of lines.
                        differing += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                                     std::abs(qBlue(a) - qBlue(b)) > 1;
                    }
                EXPECT_EQ(differing, 0);
            }
}

// Laid run by run, a picture gives exactly the pixels of the whole picture laid over: rings,
// ripples and a cursor with gaps of every width near the one passed over, clipped at each edge,
// opaque and faded, in wide lanes and plain.
TEST(RecordingSparsePicture, RunsLayTheSamePixelsAsTheWholePicture)
{
    std::vector<QImage> pictures;
    for (const Effect effect : {Effect::ring, Effect::ripple})
        for (const double scale : {1.0, 2.0})
            for (const double progress : {0.05, 0.3, 0.8})
                pictures.push_back(*RecordingClickEffect::image(effect, progress, {0.45, 0.3, 0.98, 0.8}, scale));
    QImage cursor = blank(70, 48);
    {
        QPainter painter(&cursor);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawPolygon(QPolygonF({{4, 4}, {4, 40}, {14, 30}, {22, 46}, {28, 43}, {21, 28}, {34, 28}}));
    }
    for (int gap = 28; gap <= 36; ++gap) { // a pixel, a gap, a pixel ending each row
        // Exactly `gap` clear pixels lie between the two: for 28 they are at x 40 and x 69. Each
        // width from 28 to 36 gets its own row.
        cursor.setPixel(69 - gap - 1, gap, qRgba(10, 20, 30, 40));
        cursor.setPixel(69, gap, qRgba(0, 0, 0, 255));
    }
    // The faintest pixel there is, alone at the start of the last row: it must not be taken for a
    // gap.
    cursor.setPixel(0, 47, qRgba(0, 0, 0, 1));
    pictures.push_back(cursor);

    QImage under = blank(150, 110);
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x)
            under.setPixel(x, y, qRgba(x, y * 2, (x * y) % 256, 255));
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const RecordingSparsePicture sparse = RecordingSparsePicture::of(pictures[k]);
        // One corner keeps the smaller pictures inside, the second cuts them at the left and top,
        // the third at the right and bottom.
        for (const QPoint corner : {QPoint(5, 3), QPoint(-17, -9), QPoint(140 - pictures[k].width() / 2, 100)})
            for (const double opacity : {1.0, 0.6}) {
                SCOPED_TRACE(testing::Message() << "picture " << k << " at " << corner.x() << ","
                                                << corner.y() << " opacity " << opacity);
                QImage laid = under;
                sparse.layAt(laid, corner, opacity);
                QImage whole = under;
                RecordingKernels::overInto(whole, pictures[k], corner, opacity);
                // Equal to the bit, unlike the comparison with QPainter above: both ways use the
                // project's own kernels, so leaving out the clear pixels must not change anything.
                EXPECT_TRUE(laid == whole);
                QImage plain = under; // the plain lanes too
                // Takes the runs found by the sparse picture and lays them directly, so the lanes
                // can be chosen.
                RecordingKernels::overSpans(plain, sparse.picture, sparse.runs, corner, opacity,
                                            RecordingKernels::Lanes::plain);
                EXPECT_TRUE(plain == whole);
            }
    }
}

// A package whose screen movie is 160 × 96 with a pointer track apart from the picture: the
// pointer rests at (40, 30) under a red 6 × 6 cursor whose hot spot is its corner.
class PointerComposition : public testing::Test {
protected:
    // The order counts: the pointer track goes into a package that exists, and the project is read
    // after it is written, so loading sees both.
    PointerComposition()
    {
        package_ = editor_testing::makePackage(folder_.path(), QStringLiteral("Pointer"), 2);
        editor_testing::writePointerTrack(package_, track({{0, 40, 30, 1}}, {}, {cursorRecord(1, 6, 6, 0, 0)}),
                                          {{1, solid(6, 6, Qt::red)}}, 1);
        const RecordingProject project = editor_testing::readProject(package_);
        QString error;
        media_ = RecordingMedia::load(project, package_, &error);
        // A constructor cannot use the fatal assertions of GoogleTest, so a failed load is only
        // noted here and the test checks media_ again before using it.
        EXPECT_TRUE(media_) << error.toStdString();
    }

    // The frame at output time `t` of `clips`, drawn at the recording's size.
    QImage frame(const RecordingClips& clips, const RecordingEffects& effects, double t, bool preview)
    {
        QString error;
        const std::optional<RecordingPlayback::Made> made = RecordingPlayback::compose(*media_, clips, effects, &error);
        EXPECT_TRUE(made) << error.toStdString();
        RecordingVideoComposition::Options options;
        options.preview = preview;
        options.size = QSize(160, 96);
        const auto composition = RecordingPlayback::videoComposition(*media_, *made, RecordingCanvas{}, effects, options);
        RecordingCompositor compositor(std::make_shared<RecordingCompositionFrames>(*media_, *made));
        const RecordingCompositor::Frame drawn = compositor.render(composition, t);
        EXPECT_EQ(drawn.status, RecordingCompositor::Frame::Status::done);
        return drawn.picture;
    }

    // Declared first and so destroyed last: the folder is removed after the media that was loaded
    // from it is gone.
    QTemporaryDir folder_;
    QString package_;
    std::optional<RecordingMedia> media_;
};

TEST_F(PointerComposition, PreviewAndExportDrawThePointerWhereTheLogSaysUnlessTheClipHidesIt)
{
    ASSERT_TRUE(media_ && media_->pointer);
    RecordingClip shown;
    shown.start = 0;
    shown.end = 1;
    RecordingClip hidden = shown;
    // The clip is a copy, so it needs an id of its own.
    hidden.id = QUuid::createUuid();
    hidden.start = 1;
    hidden.end = 2;
    hidden.hidePointer = true;
    const RecordingClips clips{shown, hidden};
    RecordingEffects effects;
    effects.pointer = precise().toJson();
    RecordingEffects off = effects;
    off.showPointer = false;
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "export");
        const QImage with = frame(clips, effects, 0.5, preview);
        // The cursor covers 40 to 45 by 30 to 35, so (42, 32) is inside and (38, 28) is up and
        // left of the hot spot. The same inner pixel is then probed with the pointer switched off
        // for all clips and at 1.5 s, within the clip that hides it.
        EXPECT_EQ(with.pixel(42, 32), qRgb(255, 0, 0));
        EXPECT_NE(with.pixel(38, 28), qRgb(255, 0, 0));
        EXPECT_NE(frame(clips, off, 0.5, preview).pixel(42, 32), qRgb(255, 0, 0));
        EXPECT_NE(frame(clips, effects, 1.5, preview).pixel(42, 32), qRgb(255, 0, 0));
    }
}

// A pointer file written before positions were video pixels holds points: read at the project's
// two pixels a point, a move at (40, 30) points is drawn at (80, 60).
TEST(RecordingMediaPointer, AnOlderPointerFileInPointsIsReadInVideoPixels)
{
    QTemporaryDir folder;
    const QString package = editor_testing::makePackage(folder.path(), QStringLiteral("Older"), 1);
    const RecordingPointerTrack pointer = track({{0, 40, 30, 0}}, {{0.5, 0, true, 40, 30}});
    editor_testing::writePointerTrack(package, pointer, {}, 2);
    const QByteArray current = pointer.encode();
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "points" : "pixels");
        QByteArray bytes = current;
        // Without this entry the file counts as an older one in points, and moves and clicks are
        // both doubled on reading.
        if (older)
            bytes.replace(",\"positions\":\"pixels\"", "");
        // Replacing text that is not found changes nothing and reports nothing. This makes sure
        // the entry was there and is gone, or the older case would quietly test the current
        // format.
        ASSERT_EQ(bytes.contains("positions"), !older);
        QFile file(QDir(package).filePath("pointer.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed so that the bytes are on disk before the package is loaded.
        file.close();
        QString error;
        const std::optional<RecordingMedia> media =
            RecordingMedia::load(editor_testing::readProject(package), package, &error);
        ASSERT_TRUE(media && media->pointer) << error.toStdString();
        const QPointF expected = older ? QPointF(80, 60) : QPointF(40, 30);
        EXPECT_EQ(QPointF(media->pointer->moves.at(0).x, media->pointer->moves.at(0).y), expected);
        EXPECT_EQ(QPointF(media->pointer->clicks.at(0).x, media->pointer->clicks.at(0).y), expected);
    }
}

} // namespace pointer_render_test
