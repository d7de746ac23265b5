/*
 * Checks colour looks from the single colour up to the composed scene. The maths for one colour is
 * tested against formulas and worked values, and then serves as the reference for the grade, which
 * colours whole pictures through a cube. A grade works in place and in two passes: colour() for
 * the kind and the sliders, finish() for vignette and grain, which also takes the time. The last
 * tests go through the scene families, the swatches and a video composition, to see that the grade
 * reaches the right pixels and counts the right frames.
 */
#include "editor/composition/recording_video_composition.h"
#include "editor/composition/recording_scene.h"
#include "editor/composition/recording_scene_families.h"
#include "editor/tracks/looks/recording_look_render.h"
#include "support/test_paths.h"

#include <QDir>
#include <QJsonObject>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace look_render_test {

using Colour = RecordingLookMaths::Colour;
using Kind = RecordingColourLook::Kind;

// The sliders keep their defaults, so only the kind acts.
RecordingColourLook lookOf(Kind kind)
{
    RecordingColourLook look;
    look.kind = kind;
    return look;
}

// The Rec. 709 weights. They add up to 1, so a grey keeps its value; pure red gives 0.2126 × 255 =
// 54 and pure green 182, the numbers the scene test expects.
double luma(const Colour& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// Every colour of 8 × 8 × 8 steps over the cube, one a pixel, opaque.
QImage sampler()
{
    QImage picture(64, 8, QImage::Format_ARGB32_Premultiplied);
    // Blue picks the row, green a block of eight columns and red the column in it: r 7, g 1, b 0
    // lands at x 15, y 0 as (255, 36, 0).
    for (int b = 0; b < 8; ++b)
        for (int g = 0; g < 8; ++g)
            for (int r = 0; r < 8; ++r)
                picture.setPixel(g * 8 + r, b, qRgb(r * 255 / 7, g * 255 / 7, b * 255 / 7));
    return picture;
}

TEST(RecordingLookMaths, KindsKeepTheirEndsAndSlidersDoWhatTheySay)
{
    const Colour white{1, 1, 1}, black{0, 0, 0};
    // Just these four kinds are held to pure white and black here; film is checked by itself
    // below, as it moves black.
    for (const Kind kind : {Kind::warm, Kind::cool, Kind::night, Kind::blackAndWhite}) {
        const Colour w = RecordingLookMaths::look(white, kind);
        const Colour k = RecordingLookMaths::look(black, kind);
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(w[c], 1, 1e-6) << int(kind);
            EXPECT_NEAR(k[c], 0, 1e-6) << int(kind);
        }
    }
    // Film lifts black to about 0.055 before it tones the shadows teal.
    const Colour film = RecordingLookMaths::look(black, Kind::film);
    // y × y weighs the highlight tone and d the shadow tone. At 0.055 the shadows have nearly all
    // the weight (d is about 0.893), so black comes out near (0.033, 0.059, 0.082).
    const double y = 0.055, d = (1 - y) * (1 - y);
    EXPECT_NEAR(film[0], y + 0.03 * y * y - 0.025 * d, 1e-9);
    EXPECT_NEAR(film[1], y + 0.01 * y * y + 0.005 * d, 1e-9);
    EXPECT_NEAR(film[2], y - 0.025 * y * y + 0.03 * d, 1e-9);

    RecordingColourLook grey;
    // Full desaturation leaves the luma in all three channels.
    grey.saturation = -1;
    RecordingColourLook flat;
    // The lowest contrast halves the distance from the middle: 0.9 is 0.4 above 0.5 and becomes
    // 0.7.
    flat.contrast = -1;
    for (const Colour& c : {Colour{0.9, 0.2, 0.4}, Colour{0.1, 0.7, 0.3}}) {
        const Colour g = RecordingLookMaths::adjusted(c, grey);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(g[i], luma(c), 1e-9);
        const Colour f = RecordingLookMaths::adjusted(c, flat);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(f[i] - 0.5, (c[i] - 0.5) / 2, 1e-9);
    }
    // Exposure is 1.5 stops at full strength: a linear grey of 0.1 becomes 0.1 × 2^1.5.
    RecordingColourLook bright;
    bright.exposure = 1;
    // The gain applies to linear light, so both ends are put through the sRGB curve: linear 0.1 is
    // about 0.349 encoded, and 0.283 after the gain is about 0.568.
    const double encoded = 1.055 * std::pow(0.1, 1 / 2.4) - 0.055;
    const double expected = 1.055 * std::pow(0.1 * std::pow(2.0, 1.5), 1 / 2.4) - 0.055;
    EXPECT_NEAR(RecordingLookMaths::adjusted({encoded, encoded, encoded}, bright)[1], expected, 1e-9);
}

// Each kind at three colours (a blue, an orange and a pale blue-grey near white, where the
// highlights are partly protected), worked out by hand from the kinds' formulas; the maths
// and the graded picture (through the cube) both give them.
TEST(RecordingLookMaths, EachKindGivesItsColoursAtThreeReferenceInputs)
{
    const QRgb inputs[3] = {qRgb(51, 128, 204), qRgb(230, 77, 26), qRgb(204, 217, 230)};
    const struct {
        Kind kind;
        Colour want[3];
    } cases[] = {
        {Kind::warm, {{0.192681, 0.503429, 0.756592}, {0.960990, 0.294053, 0.071132}, {0.811145, 0.850354, 0.870086}}},
        {Kind::cool, {{0.197412, 0.504548, 0.845630}, {0.832836, 0.308794, 0.125005}, {0.780357, 0.854026, 0.933205}}},
        {Kind::blackAndWhite,
         {{0.433552, 0.433552, 0.433552}, {0.452316, 0.452316, 0.452316}, {0.879544, 0.879544, 0.879544}}},
        {Kind::film, {{0.237972, 0.504398, 0.763774}, {0.831570, 0.321153, 0.163472}, {0.831098, 0.856074, 0.867851}}},
        {Kind::bright, {{0.246354, 0.587017, 0.906581}, {1.000000, 0.368140, 0.132304}, {0.875861, 0.929462, 0.979267}}},
        {Kind::soft, {{0.323215, 0.530451, 0.728062}, {0.810335, 0.385267, 0.242153}, {0.796080, 0.824599, 0.848571}}},
        {Kind::night, {{0.173340, 0.400614, 0.695584}, {0.647285, 0.236805, 0.118105}, {0.781889, 0.835206, 0.899955}}},
        {Kind::fresh, {{0.131287, 0.545574, 0.928596}, {0.997863, 0.279498, 0.038333}, {0.847667, 0.925332, 0.976140}}},
    };
    for (const auto& c : cases) {
        // The area matches the picture of three pixels, one for each input.
        const auto grade = RecordingColourGrade::make(lookOf(c.kind), QRectF(0, 0, 3, 1), 30);
        ASSERT_TRUE(grade && grade->hasCube()) << int(c.kind);
        QImage picture(3, 1, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 3; ++i)
            picture.setPixel(i, 0, inputs[i]);
        grade->colour(picture);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", input " << i);
            const QRgb in = inputs[i];
            const Colour got = RecordingLookMaths::look({qRed(in) / 255.0, qGreen(in) / 255.0, qBlue(in) / 255.0}, c.kind);
            const QRgb graded = picture.pixel(i, 0);
            const int bytes[3] = {qRed(graded), qGreen(graded), qBlue(graded)};
            for (std::size_t k = 0; k < 3; ++k) {
                // The table has six decimals, so the maths must agree to about the last of them.
                // The picture is allowed 2.5 steps of 255 for the cube's interpolation and the
                // rounding to bytes: warm's first red is 0.192681 × 255 = 49.1, so 47 to 51 pass.
                EXPECT_NEAR(got[k], c.want[i][k], 2e-6);
                EXPECT_NEAR(bytes[k], c.want[i][k] * 255, 2.5);
            }
        }
    }
}

// The grade of a picture through the cube beside the maths worked out for every pixel.
TEST(RecordingColourGrade, GradesLikeTheMathsAtThreeStrengths)
{
    for (const Kind kind : {Kind::warm, Kind::film, Kind::night}) {
        for (const double strength : {0.25, 0.6, 1.0}) {
            RecordingColourLook look = lookOf(kind);
            // The sliders move together but by different amounts and signs: at 0.6 the contrast
            // and temperature are 0.6, the saturation -0.3 and the exposure -0.2.
            look.contrast = strength;
            look.saturation = -strength / 2;
            look.temperature = strength;
            look.exposure = -strength / 3;
            const auto grade = RecordingColourGrade::make(look, QRectF(0, 0, 64, 8), 30);
            ASSERT_TRUE(grade && grade->hasCube());
            QImage picture = sampler();
            grade->colour(picture);
            int worst = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    // The input is taken from a fresh sampler, as colour() has overwritten the
                    // picture.
                    const QRgb in = sampler().pixel(x, y), out = picture.pixel(x, y);
                    const Colour c{qRed(in) / 255.0, qGreen(in) / 255.0, qBlue(in) / 255.0};
                    // The order matters: the kind is applied first and the sliders work on its
                    // result.
                    const Colour want = RecordingLookMaths::adjusted(RecordingLookMaths::look(c, kind), look);
                    const int got[3] = {qRed(out), qGreen(out), qBlue(out)};
                    for (std::size_t i = 0; i < 3; ++i)
                        worst = std::max(worst, std::abs(got[i] - int(std::lround(want[i] * 255))));
                }
            // Checked once for a whole picture, so a bad grade gives one failure with its largest
            // error and not one for each pixel.
            EXPECT_LE(worst, 3) << int(kind) << " at " << strength;
        }
    }
}

TEST(RecordingColourGrade, TranslucentPixelsAreGradedUnpremultiplied)
{
    RecordingColourLook look;
    look.saturation = -1;
    const auto grade = RecordingColourGrade::make(look, QRectF(0, 0, 2, 1), 30);
    ASSERT_TRUE(grade);
    QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgba(128, 0, 0, 128)); // premultiplied: red at half opacity
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
    grade->colour(picture);
    const QRgb half = picture.pixel(0, 0);
    EXPECT_EQ(qAlpha(half), 128);
    // The stored red of 128 at alpha 128 is full red, 255. Its luma is 54.2, which goes back to
    // about 27 when multiplied by the alpha again.
    EXPECT_NEAR(qRed(half), std::lround(0.2126 * 255 * 128 / 255.0), 2);
    EXPECT_EQ(qRed(half), qGreen(half));
    // A clear pixel has no alpha to divide by and has to stay all zero.
    EXPECT_EQ(picture.pixel(1, 0), 0u);
}

TEST(RecordingColourGrade, MadeOnlyWhenThereIsSomethingToDo)
{
    const QRectF crop(0, 0, 100, 50);
    EXPECT_FALSE(RecordingColourGrade::make(RecordingColourLook(), crop, 30));
    // Cleaned first: a vignette below 0 is none.
    RecordingColourLook under;
    under.vignette = -0.5;
    EXPECT_FALSE(RecordingColourGrade::make(under, crop, 30));
    // A crop half a pixel wide gives no grade, even for a kind that would change the colours.
    EXPECT_FALSE(RecordingColourGrade::make(lookOf(Kind::warm), QRectF(0, 0, 0.5, 50), 30));

    RecordingColourLook vignette;
    vignette.vignette = 0.5;
    // A rate that can't count frames (zero, negative, infinite or not a number) falls back to 30
    // and the grade is still made. A vignette alone needs no cube, as it changes no colour by
    // itself.
    for (const double rate : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        const auto grade = RecordingColourGrade::make(vignette, crop, rate);
        ASSERT_TRUE(grade);
        EXPECT_EQ(grade->rate(), 30);
        EXPECT_FALSE(grade->hasCube());
    }
    EXPECT_EQ(RecordingColourGrade::make(vignette, crop, 25)->rate(), 25);
}

TEST(RecordingColourGrade, VignetteDarkensTheRingOfTheCropOnly)
{
    RecordingColourLook look;
    look.vignette = 0.5; // down to 0.65
    // The crop's centre is (110, 60) and its half-axes are 100 and 50; distances are measured in
    // these, so the ring is an ellipse.
    const auto grade = RecordingColourGrade::make(look, QRectF(10, 10, 200, 100), 30);
    ASSERT_TRUE(grade);
    QImage picture(240, 130, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(200, 200, 200));
    QImage untouched = picture;
    // The colour pass leaves a look with only a vignette alone; the darkening belongs to finish().
    grade->colour(untouched);
    EXPECT_EQ(untouched, picture);
    grade->finish(picture, 0);
    EXPECT_EQ(qRed(picture.pixel(110, 60)), 200);      // the centre
    // This pixel lies outside the crop and still takes the full darkening: 200 × 0.65 = 130.
    EXPECT_EQ(qRed(picture.pixel(239, 129)), 130);     // beyond 1.45 of the half-axes
    // The crop's corner is √2 half-axes out. The darkening runs from 0.55 over a width of 0.9, so
    // it is at 0.96 of its 0.35 here and 200 becomes about 133.
    EXPECT_NEAR(qRed(picture.pixel(10, 10)), 200 * (1 - 0.35 * (std::sqrt(2.0) - 0.55) / 0.9), 2);
}

TEST(RecordingColourGrade, GrainIsTheSameForAFrameAndMovesWithIt)
{
    RecordingColourLook look;
    look.grain = 1;
    const auto grade = RecordingColourGrade::make(look, QRectF(0, 0, 64, 64), 30);
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->frameAt(1.0), 30);
    // 31 / 30.0 has no exact binary form, yet it has to count as frame 31 and not slip back to 30.
    EXPECT_EQ(grade->frameAt(31 / 30.0), 31);
    QImage grey(64, 64, QImage::Format_ARGB32_Premultiplied);
    grey.fill(qRgb(128, 128, 128));
    // Each call starts from a clean copy, because finish() works in place and a second pass would
    // add to the first.
    const auto grained = [&](double time) {
        QImage picture = grey;
        grade->finish(picture, time);
        return picture;
    };
    EXPECT_EQ(grained(1.0), grained(1.0));
    EXPECT_NE(grained(1.0), grained(31 / 30.0));
    int most = 0;
    const QImage one = grained(1.0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = one.pixel(x, y);
            // The same grain goes into all three channels, so grey stays grey.
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            most = std::max(most, std::abs(qRed(p) - 128));
        }
    // The lower bound shows that there is grain at all; without it an unchanged picture would pass
    // the limit below.
    EXPECT_GT(most, 5);
    EXPECT_LE(most, 31); // 0.12 of full scale at most
}

TEST(RecordingLookMaths, CubesAreKeptByTheirColourSettings)
{
    RecordingColourLook first = lookOf(Kind::soft);
    first.tint = 0.123;
    const auto cube = RecordingLookMaths::cube(first);
    // 32 steps for each of three channels, with four floats an entry: 131072 in all. The fourth
    // float of an entry is its alpha, 1.
    ASSERT_EQ(cube->size(), std::size_t(32 * 32 * 32 * 4));
    EXPECT_EQ((*cube)[3], 1.0f);
    // Vignette, grain and the pointer setting play no part in the cube, so they must not cause a
    // new one; the comparison is of pointers.
    RecordingColourLook finished = first;
    finished.vignette = 0.4;
    finished.grain = 0.2;
    finished.pointerToo = true;
    EXPECT_EQ(RecordingLookMaths::cube(finished), cube);

    // Eight other tints, 0.51 to 0.58, are enough to push the first cube out of the cache. Asking
    // for it again gives a new object with equal content.
    for (int i = 1; i <= 8; ++i) {
        RecordingColourLook other = first;
        other.tint = 0.5 + i / 100.0;
        (void)RecordingLookMaths::cube(other);
    }
    const auto again = RecordingLookMaths::cube(first);
    EXPECT_NE(again, cube);
    EXPECT_EQ(*again, *cube);
}

// Through the families: the recording and the camera are graded, the canvas around is not.
TEST(RecordingColourGrade, TheSceneGradesTheRecordingAndTheCamera)
{
    RecordingCanvas canvas;
    canvas.background = RecordingCanvas::Background::colour;
    canvas.colour = {0, 0, 1, 1};
    canvas.padding = 0.1;
    canvas.colourLook.saturation = -1;
    RecordingEffects effects;
    effects.camera = QJsonObject{{"shown", true}, {"position", "topLeft"}, {"size", 0.3}, {"shape", "square"}};
    const RecordingSceneBuild build{canvas, effects, QSizeF(100, 100), 1, QString(), QSize(125, 125), true, true};
    RecordingScene scene;
    // The source size is set before the families are installed, and each family then adds its own
    // part to the scene.
    scene.sourceSize = QSizeF(100, 100);
    for (const auto& family : RecordingSceneFamilies::all())
        family->install(scene, build);
    ASSERT_TRUE(scene.look && scene.canvas && scene.camera);
    scene.bubble = true;

    QImage red(100, 100, QImage::Format_ARGB32_Premultiplied);
    red.fill(qRgb(255, 0, 0));
    QImage green(40, 40, QImage::Format_ARGB32_Premultiplied);
    green.fill(qRgb(0, 255, 0));
    const QImage composed = scene.composed(scene.shown(red, 0, false, 1), 0, 1, green);
    // (90, 90) is well inside the recording and clear of the camera at the top left; (2, 120) is
    // in the padding.
    const QRgb middle = composed.pixel(90, 90), edge = composed.pixel(2, 120);
    EXPECT_EQ(qRed(middle), qGreen(middle));
    EXPECT_NEAR(qRed(middle), 54, 2); // the luma of red
    // The canvas keeps its pure blue; graded, it would be a grey of about 18.
    EXPECT_EQ(edge, qRgb(0, 0, 255));
    // The place is asked of the scene, so the check follows the camera's layout.
    const QRgb camera = composed.pixel(scene.camera->rect(0).center().toPoint());
    EXPECT_EQ(qRed(camera), qGreen(camera));
    EXPECT_NEAR(qGreen(camera), 182, 2); // the luma of green
}

TEST(RecordingLookSwatches, ShowTheSceneGradedByEachKind)
{
    const QImage plain = RecordingLookSwatches::swatch(Kind::none);
    ASSERT_EQ(plain.size(), QSize(144, 80));
    EXPECT_EQ(plain.pixel(4, 40), qRgb(255, 255, 255));                          // the page
    EXPECT_EQ(plain.pixel(100, 75), QColor::fromRgbF(0.2f, 0.42f, 0.8f).rgb());   // the water
    EXPECT_EQ(plain.pixel(12, 66), QColor::fromRgbF(0.45f, 0.3f, 0.98f).rgb());   // a button
    const QImage grey = RecordingLookSwatches::swatch(Kind::blackAndWhite);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 144; ++x) {
            const QRgb p = grey.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
        }
    const QImage warm = RecordingLookSwatches::swatch(Kind::warm);
    EXPECT_NE(warm, plain);
    const QColor water = warm.pixelColor(100, 75);
    const Colour want = RecordingLookMaths::look({0.2, 0.42, 0.8}, Kind::warm);
    EXPECT_NEAR(water.red(), want[0] * 255, 1);
    EXPECT_NEAR(water.blue(), want[2] * 255, 1);
    // Equal cache keys mean the same image data: the swatch was kept and not drawn a second time.
    EXPECT_EQ(RecordingLookSwatches::swatch(Kind::warm).cacheKey(), warm.cacheKey());

    // Every kind side by side, to look at.
    QImage strip(9 * 148, 80, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int i = 0; i < 9; ++i)
        painter.drawImage(i * 148, 0, RecordingLookSwatches::swatch(Kind(i)));
    // The painter has to let go of the image before it is saved. The result of saving is not
    // checked, as the strip is there only to be seen.
    painter.end();
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    strip.save(testing_support::buildPath(u"screenshots/look-swatches.png"));
}

// The grain moves with the recording's frames, whatever rate the output is drawn at.
TEST(LookRenderInComposition, GrainCountsTheRecordingsFramesAtAnyOutputRate)
{
    RecordingCanvas canvas;
    canvas.colourLook.grain = 0.5;
    RecordingVideoComposition::Recording recording;
    recording.size = QSizeF(160, 96);
    recording.pixelsPerPoint = 1;
    // The recording's 60 and the output's 15 differ on purpose: at one second the grain must be at
    // frame 60, where counting output frames would give 15.
    recording.fps = 60;
    RecordingVideoComposition::Options options;
    options.fps = 15;
    const auto composition = RecordingVideoComposition::make(RecordingCut{}, {1, 2}, std::nullopt, canvas,
                                                             RecordingEffects{}, recording, 2, options);
    ASSERT_TRUE(composition);
    // The scene holds its look by a more general type; the cast gives null for another kind of
    // look, which the next line catches.
    const auto* grade = dynamic_cast<const RecordingColourGrade*>(composition->scene()->look.get());
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->frameAt(1.0), 60);
    EXPECT_DOUBLE_EQ(composition->scene()->frameDuration, 1.0 / 15);
}

} // namespace look_render_test
