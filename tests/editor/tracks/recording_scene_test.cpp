/*
 * Checks, on small made-up pictures, how a recorded screen, its pointer and a camera become one
 * frame. The tests climb from single pixel operations, through the plan that says which layout
 * holds at a moment and the rectangles a layout yields, to whole composed pictures. The helpers at
 * the top make plain pictures, read back stored channels and stand in for a zoom, a pointer and a
 * look, with results simple enough to work out by hand. Tests share no state, but several change
 * one scene step by step, so the order of lines inside them matters.
 */
#include "editor/composition/recording_kernels.h"
#include "editor/composition/recording_scene.h"
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/tracks/canvas/recording_canvas_render.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The format is premultiplied, so a half-clear colour is stored already scaled: QColor(255, 0, 0,
// 128) becomes alpha 128 and red 128, not red 255.
QImage solid(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// Holds channels as they are stored, so expected colours in the tests are premultiplied: no colour
// of a half-clear pixel should exceed its alpha.
struct Channels {
    int a, r, g, b;
    bool operator==(const Channels&) const = default;
};

// Reads the stored 32 bits directly, because QImage::pixel would undo the premultiplication and
// lose the exact values. The picture must have 32 bits per pixel and (x, y) must lie inside it,
// since nothing here checks that.
Channels at(const QImage& picture, int x, int y)
{
    const QRgb p = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
    return {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as Channels.
void PrintTo(const Channels& c, std::ostream* out)
{
    *out << "(a " << c.a << ", r " << c.r << ", g " << c.g << ", b " << c.b << ")";
}

// A canvas of `size` for a recording of `recording` (the same size when negative).
std::shared_ptr<const RecordingCanvasRender> canvasOf(QSize size, QJsonObject stored = {},
                                                      QSizeF recording = QSizeF(-1, -1))
{
    RecordingCanvas canvas;
    canvas = RecordingCanvas::fromJson(stored);
    // Only a negative width asks for the canvas size. A recording of 0 × 0 is passed on as it is,
    // which the empty crop case further down relies on.
    return std::make_shared<const RecordingCanvasRender>(
        canvas, recording.width() < 0 ? QSizeF(size) : recording, size, 1, QString());
}

// A view that glides right by `speed` pixels per second over a 100 × 100 recording.
class GlidingZoom final : public RecordingZoomPlan {
public:
    explicit GlidingZoom(double speed, QRectF rest = QRectF(0, 0, 100, 100))
        : m_speed(speed), m_rest(rest)
    {
    }
    QRectF frame() const override { return QRectF(0, 0, 100, 100); }
    // The offset grows from time 0, not from the previous frame: at speed 600 and time 0.05 the
    // view lies 30 pixels to the right of where it rests.
    QRectF view(double time) const override { return m_rest.translated(m_speed * time, 0); }
    double zoomedIn(double) const override { return 0; }

private:
    double m_speed;
    QRectF m_rest;
};

// Paints the pointer as one pure green pixel at (1, 1).
class DotPointer final : public RecordingPointerPainter {
public:
    // Ignores both numbers and writes the stored pixel without blending, so a test can tell by the
    // exact value whether anything changed the pointer afterwards. Needs a 32-bit picture of at
    // least 2 × 2.
    void draw(QImage& picture, double, double) const override
    {
        reinterpret_cast<QRgb*>(picture.scanLine(1))[1] = qRgba(0, 255, 0, 255);
    }
};

// Grading does nothing; its finish halves every colour (a vignette over everything).
class DarkeningLook final : public RecordingLookRender {
public:
    explicit DarkeningLook(bool pointerToo) : m_pointerToo(pointerToo) {}
    bool pointerToo() const override { return m_pointerToo; }
    // Finish doesn't read this value; it halves the colours whatever the strength given here.
    double vignette() const override { return 0.3; }
    double grain() const override { return 0; }
    void colour(QImage&) const override {}
    void finish(QImage& picture, double) const override
    {
        RecordingKernels::scaleColours(picture, 0.5f);
    }

private:
    bool m_pointerToo;
};

// The centre counts for the position "free". With a named corner the default x of 0.15 stays in
// the object but the corner wins, as the side by side test shows with "bottomRight".
QJsonObject cameraStyle(const char* position, double x = 0.15, double y = 0.8)
{
    return QJsonObject{{"shown", true}, {"position", position}, {"size", 0.2},
                       {"centreX", x},  {"centreY", y},         {"shape", "circle"}};
}

} // namespace

TEST(RecordingKernels, ChangeEachPixelAsTheirOperationSays)
{
    struct Case {
        const char* name;
        QColor input;
        std::function<void(QImage&)> run;
        Channels expected;
    };
    // Starts from the table that changes nothing and turns round red alone, so red 200 becomes 255
    // - 200 = 55 while green and blue must come through untouched.
    RecordingKernels::Tables inverted = RecordingKernels::Tables::identity();
    for (int i = 0; i < 256; ++i)
        inverted.red[std::size_t(i)] = std::uint8_t(255 - i);
    // Expected values follow from rounding to the nearest step and stopping at 255: half of 255 is
    // 127.5 and gives 128, and 200 + 100 gives 255 rather than wrapping round to 44.
    const Case cases[] = {
        {"identity matrix", QColor(200, 100, 50, 255),
         [](QImage& p) { RecordingKernels::colourMatrix(p, RecordingKernels::identityMatrix); },
         {255, 200, 100, 50}},
        {"alpha row at 0.2", QColor(200, 100, 50, 255),
         [](QImage& p) {
             RecordingKernels::ColourMatrix m = RecordingKernels::identityMatrix;
             // Five numbers make a row, so index 18 is the alpha factor in the alpha row. Alpha
             // becomes 255 × 0.2 = 51, and the stored colours must shrink with it: 200, 100, 50
             // turn into 40, 20, 10.
             m[18] = 0.2f;
             RecordingKernels::colourMatrix(p, m);
         },
         {51, 40, 20, 10}},
        {"matrix on half-clear colour keeps its unpremultiplied colour", QColor(255, 0, 0, 128),
         [](QImage& p) { RecordingKernels::colourMatrix(p, RecordingKernels::identityMatrix); },
         {128, 128, 0, 0}},
        {"fade halves colours, keeps alpha", QColor(200, 100, 50, 255),
         [](QImage& p) { RecordingKernels::scaleColours(p, 0.5f); }, {255, 100, 50, 25}},
        {"opacity halves every channel", QColor(200, 100, 50, 255),
         [](QImage& p) { RecordingKernels::scaleAlpha(p, 0.5f); }, {128, 100, 50, 25}},
        {"addition saturates", QColor(200, 100, 50, 255),
         [](QImage& p) { RecordingKernels::addInto(p, solid(p.size(), QColor(100, 100, 100))); },
         {255, 255, 200, 150}},
        {"look-up table on red only", QColor(200, 100, 50, 255),
         [&](QImage& p) { RecordingKernels::lookUp(p, inverted); }, {255, 55, 100, 50}},
        {"blur leaves an even picture even", QColor(10, 20, 30, 255),
         [](QImage& p) { RecordingKernels::blur(p, 3); }, {255, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        // The operations change the picture in place, so each case needs a new one; sharing it
        // would feed one case's result into the next.
        QImage picture = solid(QSize(8, 8), c.input);
        c.run(picture);
        EXPECT_EQ(at(picture, 4, 4), c.expected) << c.name;
    }
}

TEST(RecordingKernels, DissolveMixesAndCountsMissingPixelsAsClear)
{
    // The two sizes differ on purpose: the result has to cover the larger picture, or reading (3,
    // 3) below would fall outside it.
    const QImage red = solid(QSize(4, 4), Qt::red);
    const QImage blue = solid(QSize(2, 2), Qt::blue);
    const QImage half = RecordingKernels::dissolve(red, blue, 0.5);
    // Red and blue each round up from 127.5 to 128, yet alpha must stay at 255 where both pictures
    // are opaque.
    EXPECT_EQ(at(half, 0, 0), (Channels{255, 128, 0, 128}));
    EXPECT_EQ(at(half, 3, 3), (Channels{128, 128, 0, 0})); // beyond the smaller picture
    // The ends have to give one picture alone, with no trace of the other: 0 is the first argument
    // and 1 the second.
    EXPECT_EQ(at(RecordingKernels::dissolve(red, blue, 0), 0, 0), (Channels{255, 255, 0, 0}));
    EXPECT_EQ(at(RecordingKernels::dissolve(red, blue, 1), 0, 0), (Channels{255, 0, 0, 255}));
}

TEST(RecordingKernels, BlurSpreadsASpotAndPixelateAveragesBlocksOnlyInsideTheArea)
{
    QImage spot = solid(QSize(21, 21), Qt::transparent);
    reinterpret_cast<QRgb*>(spot.scanLine(10))[10] = qRgba(255, 255, 255, 255);
    RecordingKernels::blur(spot, 2);
    // Only inequalities are checked, so the exact fall-off is left open: the centre loses alpha, a
    // pixel two away, at the edge of the radius, gains some, and the corner ten away gets none.
    EXPECT_LT(at(spot, 10, 10).a, 255);
    EXPECT_GT(at(spot, 12, 10).a, 0);
    EXPECT_EQ(at(spot, 0, 0).a, 0);

    QImage stripes = solid(QSize(8, 4), Qt::black);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; x += 2)
            reinterpret_cast<QRgb*>(stripes.scanLine(y))[x] = qRgba(255, 255, 255, 255);
    // Each 2 × 2 block holds two white and two black pixels, so its average is 127.5, stored as
    // 128. The area covers columns 0 to 3, which makes columns 4 and 5 the first that must keep
    // their stripes.
    RecordingKernels::pixelate(stripes, 2, QRect(0, 0, 4, 4));
    EXPECT_EQ(at(stripes, 1, 1), (Channels{255, 128, 128, 128}));
    EXPECT_EQ(at(stripes, 4, 0), (Channels{255, 255, 255, 255})); // outside the area
    EXPECT_EQ(at(stripes, 5, 0), (Channels{255, 0, 0, 0}));
}

TEST(RecordingScenePlan, MomentsRampInAndOutAtTheScenesEnds)
{
    // With nothing before or after it, this scene ramps in from no layout and back out to none. A
    // ramp lasts 0.3 s at normal speed, so 10.15 and 19.85 are the midpoints.
    const RecordingScenePlan lone(QJsonArray{
        QJsonObject{{"start", 10}, {"end", 20}, {"layout", "cameraOnly"}, {"transition", "smooth"}}});
    // The first two scenes meet at 8, so the first must not ramp out: at 7.9 it is still fully
    // there, and at 8.15 the plan goes straight from one layout to the other. The last two entries
    // have no length or no numeric end; time 30 shows that the empty one yields no layout.
    const RecordingScenePlan touching(QJsonArray{
        QJsonObject{{"start", 5}, {"end", 8}, {"layout", "screenOnly"}},
        QJsonObject{{"start", 8}, {"end", 12}, {"layout", "cameraOnly"}},
        QJsonObject{{"start", 30}, {"end", 30}, {"layout", "cameraOnly"}},
        QJsonObject{{"start", 40}, {"end", "x"}}});
    // The same meeting point as above, but with a cut: at 8 exactly the new layout is already
    // complete, with progress 1 and no trace of the earlier one.
    const RecordingScenePlan cutAfter(QJsonArray{
        QJsonObject{{"start", 5}, {"end", 8}, {"layout", "screenOnly"}},
        QJsonObject{{"start", 8}, {"end", 12}, {"layout", "cameraOnly"}, {"transition", "cut"}}});
    using L = RecordingSceneLayout;
    using M = std::optional<L>;
    struct Case {
        const RecordingScenePlan* plan;
        double time, speed;
        // An empty value means that no scene holds on that side. Equal sides with progress 1 mean
        // a settled layout, and both empty with progress 1 mean a time outside the scenes; the end
        // itself, such as 20, counts as outside.
        M from, to;
        double progress;
    };
    // A speed that is not a number must act like speed 1, so 10.15 again lies halfway through the
    // ramp.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {&lone, 9, 1, {}, {}, 1},
        {&lone, 10, 1, {}, L::cameraOnly, 0},
        {&lone, 10.15, 1, {}, L::cameraOnly, 0.5},
        {&lone, 10.5, 1, L::cameraOnly, L::cameraOnly, 1},
        {&lone, 19.5, 1, L::cameraOnly, L::cameraOnly, 1},
        {&lone, 19.85, 1, L::cameraOnly, {}, 0.5},
        {&lone, 20, 1, {}, {}, 1},
        {&lone, 10.3, 2, {}, L::cameraOnly, 0.5}, // ramps of 0.6 s at speed 2
        {&lone, 10.15, nan, {}, L::cameraOnly, 0.5},
        {&touching, 7.9, 1, L::screenOnly, L::screenOnly, 1},
        {&touching, 8.15, 1, L::screenOnly, L::cameraOnly, 0.5},
        {&touching, 30, 1, {}, {}, 1},
        {&cutAfter, 8, 1, L::cameraOnly, L::cameraOnly, 1},
    };
    for (const Case& c : cases) {
        const RecordingScenePlan::Moment m = c.plan->moment(c.time, c.speed);
        EXPECT_EQ(m.from, c.from) << c.time;
        EXPECT_EQ(m.to, c.to) << c.time;
        // Times such as 10.15 have no exact binary form, so the progress is compared with a small
        // tolerance.
        EXPECT_NEAR(m.progress, c.progress, 1e-9) << c.time;
    }
}

TEST(RecordingSceneFrame, InnerRectangleTakesAtMostFourTenthsOfTheShorterSide)
{
    struct Case {
        double padding;
        QRectF expected;
    };
    // The padding is a share of the shorter side, 1080, taken off all four sides: 0.05 gives 54
    // and leaves 1812 × 972. A padding of 0.6 is held at 0.4, which gives 432 and leaves 1056 ×
    // 216, so the rectangle can't turn inside out. Negative and undefined values count as none.
    const Case cases[] = {{0.05, QRectF(54, 54, 1812, 972)},
                          {0.6, QRectF(432, 432, 1056, 216)},
                          {0, QRectF(0, 0, 1920, 1080)},
                          {-1, QRectF(0, 0, 1920, 1080)},
                          {std::numeric_limits<double>::quiet_NaN(), QRectF(0, 0, 1920, 1080)}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordingSceneFrame::inner(QSizeF(1920, 1080), c.padding), c.expected) << c.padding;
}

TEST(RecordingSceneArrangement, LayoutsPlaceScreenAndCamera)
{
    RecordingScene scene;
    scene.sourceSize = QSizeF(1600, 900);
    scene.canvas = canvasOf(QSize(1920, 1080), QJsonObject{{"padding", 0.05}}, QSizeF(1600, 900));
    // These two differ in where their bubble sits, and that is what later decides the camera's
    // side when it stands beside the screen.
    const RecordingCameraPainter left(cameraStyle("free", 0.15, 0.8), QSize(1920, 1080), 1, nullptr);
    const RecordingCameraPainter right(cameraStyle("bottomRight"), QSize(1920, 1080), 1, nullptr);

    const RecordingSceneArrangement only =
        scene.arrangement(RecordingSceneLayout::cameraOnly, left, 0);
    // The screen is null rather than merely clear, and the camera takes the whole padded area:
    // 0.05 × 1080 = 54 off each side.
    EXPECT_TRUE(only.screen.isNull());
    EXPECT_EQ(only.camera, QRectF(54, 54, 1812, 972));

    const RecordingSceneArrangement leftSide =
        scene.arrangement(RecordingSceneLayout::sideBySide, left, 0);
    const RecordingSceneArrangement rightSide =
        scene.arrangement(RecordingSceneLayout::sideBySide, right, 0);
    EXPECT_LT(leftSide.camera.center().x(), leftSide.screen.center().x());
    EXPECT_GT(rightSide.camera.center().x(), rightSide.screen.center().x());
    // The screen keeps the shape of its source, 1600 × 900, however much width the camera takes
    // from it.
    EXPECT_NEAR(leftSide.screen.width() / leftSide.screen.height(), 16.0 / 9.0, 1e-9);
    EXPECT_FALSE(leftSide.camera.intersects(leftSide.screen));

    RecordingScene tall;
    tall.sourceSize = QSizeF(1600, 900);
    // On a canvas taller than it is wide the two are stacked, so the height of the bubble's centre
    // decides: 0.2 puts the camera above the screen, 0.9 below it.
    tall.canvas = canvasOf(QSize(1080, 1920), {}, QSizeF(1600, 900));
    const RecordingCameraPainter top(cameraStyle("free", 0.5, 0.2), QSize(1080, 1920), 1, nullptr);
    const RecordingCameraPainter bottom(cameraStyle("free", 0.5, 0.9), QSize(1080, 1920), 1, nullptr);
    EXPECT_LT(tall.arrangement(RecordingSceneLayout::sideBySide, top, 0).camera.top(),
              tall.arrangement(RecordingSceneLayout::sideBySide, top, 0).screen.top());
    EXPECT_GT(tall.arrangement(RecordingSceneLayout::sideBySide, bottom, 0).camera.top(),
              tall.arrangement(RecordingSceneLayout::sideBySide, bottom, 0).screen.top());

    // The decorative frame's room belongs to the recording's shape beside the camera.
    RecordingScene framed;
    framed.sourceSize = QSizeF(1600, 900);
    framed.canvas = canvasOf(QSize(1920, 1080), QJsonObject{{"frame", QJsonObject{{"kind", "browser"}}}},
                             QSizeF(1600, 900));
    const RecordingSceneArrangement browser =
        framed.arrangement(RecordingSceneLayout::sideBySide, left, 0);
    // The frame adds 72 to the source's height of 900, so the ratio falls from about 1.778 to 1600
    // / 972, about 1.646.
    EXPECT_NEAR(browser.screen.width() / browser.screen.height(), 1600.0 / (900 + 72), 1e-9);

    // An empty crop falls back to 16:9.
    RecordingScene empty;
    empty.sourceSize = QSizeF(0, 0);
    empty.canvas = canvasOf(QSize(1920, 1080), {}, QSizeF(0, 0));
    const RecordingSceneArrangement fallback =
        empty.arrangement(RecordingSceneLayout::sideBySide, left, 0);
    EXPECT_NEAR(fallback.screen.width() / fallback.screen.height(), 16.0 / 9.0, 1e-9);

    // Leaving the bubble for screen only fades it out in place with its own look.
    const RecordingSceneArrangement bubble =
        scene.arrangement(RecordingSceneLayout::screenAndCamera, left, 0);
    // Screen only has no camera rectangle to move towards, so the blend keeps the bubble's
    // rectangle and look and lowers only the opacity, from 1 to 0.5 halfway.
    const RecordingSceneArrangement mid = RecordingSceneArrangement::blend(
        bubble, scene.arrangement(RecordingSceneLayout::screenOnly, left, 0), 0.5);
    EXPECT_EQ(mid.camera, bubble.camera);
    EXPECT_EQ(mid.look, bubble.look);
    EXPECT_DOUBLE_EQ(mid.cameraOpacity, 0.5);
    // Progress that is not a number counts as finished, so the camera and the screen's opacity are
    // those of the second arrangement.
    const RecordingSceneArrangement unknown = RecordingSceneArrangement::blend(
        bubble, only, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(unknown.camera, only.camera);
    EXPECT_EQ(unknown.screen, bubble.screen); // a null screen takes the other side's
    EXPECT_DOUBLE_EQ(unknown.screenOpacity, 0);
}

TEST(RecordingScene, ZoomPlacesTheViewAndBlursOnlyARealMove)
{
    RecordingScene scene;
    scene.sourceSize = QSizeF(100, 100);
    scene.frameDuration = 1.0 / 30;
    QImage picture = solid(QSize(100, 100), Qt::black);
    // The temporary painter is destroyed at the end of the statement, which ends the painting
    // before the picture is read. The white right half gives later checks an edge to follow.
    QPainter(&picture).fillRect(QRect(50, 0, 50, 100), Qt::white);

    // A view the size of the frame comes back as the same picture.
    scene.canvas = canvasOf(QSize(100, 100), QJsonObject{{"motionBlur", 1}});
    // Equal buffer addresses prove that the picture was handed back without being drawn again.
    // They are compared through constBits because bits would detach the shared data and change the
    // address.
    EXPECT_EQ(scene.zoomed(picture, GlidingZoom(0), 1, 1).constBits(), picture.constBits());

    // The right half seen through the whole frame.
    const QImage half = scene.zoomed(picture, GlidingZoom(0, QRectF(50, 0, 50, 50)), 1, 1);
    // The 50 × 50 view is enlarged twice, so output (10, 10) shows source (55, 5), which is white;
    // without the zoom this pixel would be black.
    EXPECT_EQ(at(half, 10, 10), (Channels{255, 255, 255, 255}));

    // A move of under a pixel over the blur span stays sharp.
    const QImage slow = scene.zoomed(picture, GlidingZoom(20), 1, 1);
    EXPECT_EQ(at(slow, 49, 50).r, 255);

    // A fast move: one sharp placement without motion blur, else five placements summed at a
    // fifth of their alpha each, so the edge of the recording comes out in steps.
    auto steps = [](const QImage& row) {
        int partial = 0;
        for (int x = 0; x < 100; ++x) {
            const int a = at(row, x, 50).a;
            partial += a > 0 && a < 255 ? 1 : 0;
        }
        return partial;
    };
    scene.canvas = canvasOf(QSize(100, 100), QJsonObject{{"motionBlur", 0}});
    // The view has moved 30 pixels by 0.05 s, so the recording's right edge falls on column 70,
    // with clear pixels beyond it.
    const QImage sharp = scene.zoomed(picture, GlidingZoom(600), 0.05, 1);
    EXPECT_EQ(steps(sharp), 0);
    EXPECT_EQ(at(sharp, 45, 50), (Channels{255, 255, 255, 255}));
    scene.canvas = canvasOf(QSize(100, 100), QJsonObject{{"motionBlur", 1}});
    const QImage blurred = scene.zoomed(picture, GlidingZoom(600), 0.05, 1);
    EXPECT_GT(steps(blurred), 10);
    // A fifth of 255 is exactly 51, so five placements add up to full alpha again where they all
    // cover a pixel.
    EXPECT_EQ(at(blurred, 45, 50), (Channels{255, 255, 255, 255}));
    // Column 72 is clear in the sharp picture. Four of the placements still reach it because they
    // show earlier views, whose right edge lies further right.
    EXPECT_NEAR(at(blurred, 72, 50).a, 0.8 * 255, 2); // four of the five samples reach here
}

TEST(RecordingScene, PointerStaysOutOfTheVignetteUnlessTheLookSaysSo)
{
    RecordingScene scene;
    scene.sourceSize = QSizeF(4, 4);
    scene.canvas = canvasOf(QSize(4, 4));
    scene.painter = std::make_shared<DotPointer>();
    const QImage grey = solid(QSize(4, 4), QColor(200, 200, 200));

    struct Case {
        const char* name;
        std::shared_ptr<const RecordingLookRender> look;
        bool layerPointer;
        Channels pointer;
        Channels elsewhere;
    };
    // The pointer's value reveals the order of drawing. Drawn after the finish it keeps green 255;
    // drawn before, it is halved to 128, while the grey of 200 falls to 100 either way.
    const Case cases[] = {
        {"no look", nullptr, true, {255, 0, 255, 0}, {255, 200, 200, 200}},
        {"vignette spares the pointer", std::make_shared<DarkeningLook>(false), true,
         {255, 0, 255, 0}, {255, 100, 100, 100}},
        {"pointer too", std::make_shared<DarkeningLook>(true), true, {255, 0, 128, 0},
         {255, 100, 100, 100}},
        {"clip hides its pointer", nullptr, false, {255, 200, 200, 200}, {255, 200, 200, 200}},
    };
    for (const Case& c : cases) {
        // The scene is reused, so the look is set in each round; a null one removes the look of
        // the round before.
        scene.look = c.look;
        const QImage shown = scene.shown(grey, 0, c.layerPointer, 1);
        EXPECT_EQ(shown.size(), QSize(4, 4)) << c.name;
        EXPECT_EQ(at(shown, 1, 1), c.pointer) << c.name;
        EXPECT_EQ(at(shown, 3, 3), c.elsewhere) << c.name;
    }
}

TEST(RecordingScene, CameraFollowsTheBubbleSwitchAndNeedsAPicture)
{
    RecordingScene scene;
    scene.sourceSize = QSizeF(200, 100);
    scene.canvas = canvasOf(QSize(200, 100));
    scene.camera = std::make_shared<const RecordingCameraPainter>(cameraStyle("topLeft"),
                                                                  QSize(200, 100), 1, nullptr);
    const QImage screen = solid(QSize(200, 100), Qt::blue);
    const QImage camera = solid(QSize(40, 30), Qt::red);
    // The rectangle is asked from the painter instead of being written down here, so the checks
    // hold whatever margin a corner uses. Its centre is covered by any of the shapes used.
    const QRectF bubble = scene.camera->rect(0);
    const QPoint inside = bubble.center().toPoint();

    scene.bubble = true;
    EXPECT_EQ(at(scene.composed(screen, 0, 1, camera), inside.x(), inside.y()),
              (Channels{255, 255, 0, 0}));
    // Without a camera picture the switch alone must draw nothing: the screen's blue shows
    // through, with no empty bubble in its place.
    EXPECT_EQ(at(scene.composed(screen, 0, 1, QImage()), inside.x(), inside.y()),
              (Channels{255, 0, 0, 255}));
    scene.bubble = false;
    EXPECT_EQ(at(scene.composed(screen, 0, 1, camera), inside.x(), inside.y()),
              (Channels{255, 0, 0, 255}));

    // A mirrored camera shows its left half on the right.
    QImage halves(40, 40, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(QRect(20, 0, 20, 40), Qt::blue);
    QJsonObject mirrored = cameraStyle("topLeft");
    mirrored.insert("mirror", true);
    mirrored.insert("shape", "square");
    for (const bool mirror : {false, true}) {
        const RecordingCameraPainter painter(mirror ? mirrored : cameraStyle("topLeft"),
                                             QSize(200, 100), 1, nullptr);
        QImage onto = solid(QSize(200, 100), Qt::black);
        painter.draw(halves, onto, bubble, painter.bubbleLook(bubble.width()), 1, 0);
        // Sampling four pixels in from each side, at mid-height, avoids soft edges and lands
        // inside both the circle of the plain style and the square of the mirrored one.
        const int leftX = int(bubble.left()) + 4, rightX = int(bubble.right()) - 4;
        const int midY = int(bubble.center().y());
        EXPECT_EQ(at(onto, leftX, midY).r, mirror ? 0 : 255) << mirror;
        EXPECT_EQ(at(onto, rightX, midY).b, mirror ? 0 : 255) << mirror;
    }

    // A camera-only scene hides the screen and fills the canvas with the camera.
    scene.layouts = std::make_shared<const RecordingScenePlan>(
        QJsonArray{QJsonObject{{"start", 0}, {"end", 10}, {"layout", "cameraOnly"}, {"transition", "cut"}}});
    // The bubble switch is still off from the check above, so this also shows that a camera-only
    // scene brings the camera in regardless of it. The corner at (2, 2) is tested because the
    // circle of the bubble must not be applied here.
    const QImage only = scene.composed(screen, 5, 1, camera);
    EXPECT_EQ(only.size(), QSize(200, 100));
    EXPECT_EQ(at(only, 100, 50), (Channels{255, 255, 0, 0}));
    EXPECT_EQ(at(only, 2, 2), (Channels{255, 255, 0, 0}));
}

TEST(RecordingCanvasRender, PaddingPutsTheRecordingInsideItsBackground)
{
    // 160 × 80 with a tenth of the shorter side round it: 180 × 100.
    const auto canvas = canvasOf(QSize(180, 100),
                                 QJsonObject{{"background", "colour"},
                                             {"colour", QJsonArray{0, 1, 0, 1}},
                                             {"padding", 0.1},
                                             {"radius", 4},
                                             {"shadow", 0.5}},
                                 QSizeF(160, 80));
    const QImage composed = canvas->compose(solid(QSize(160, 80), Qt::blue));
    EXPECT_EQ(at(composed, 90, 50), (Channels{255, 0, 0, 255}));
    EXPECT_EQ(at(composed, 2, 2), (Channels{255, 0, 255, 0}));
    // The padding is 0.1 × 100 = 10 on each side, which leaves exactly 160 × 80, so the recording
    // is placed without scaling and its pixels stay exact.
    EXPECT_EQ(canvas->window(), QRectF(10, 10, 160, 80));

    // An opaque screen is drawn over only what lies around its window: every pixel of the
    // window is the screen's, up to its edges, and the rounded corners show the background.
    QImage opaque(160, 80, QImage::Format_RGB32);
    opaque.fill(Qt::blue);
    const QImage fast = canvas->compose(opaque);
    // As whole numbers, right and bottom name the last pixel inside, 169 and 89. With QRectF they
    // would be 170 and 90, already in the background.
    const QRect window = canvas->window().toRect();
    for (const QPoint p : {QPoint(window.left(), 50), QPoint(window.right(), 50),
                           QPoint(90, window.top()), QPoint(90, window.bottom())})
        EXPECT_EQ(at(fast, p.x(), p.y()), (Channels{255, 0, 0, 255})) << p.x() << "," << p.y();
    EXPECT_GT(at(fast, window.left(), window.top()).g, 200); // the background, under the shadow
    EXPECT_LT(at(fast, window.left(), window.top()).b, 50);
    // The same blue with and without an alpha channel has to give identical pixels well inside the
    // window, whichever way it was drawn.
    EXPECT_EQ(fast.copy(QRect(20, 20, 140, 60)), composed.copy(QRect(20, 20, 140, 60)));

    // No background is named here, so the padded border stays fully clear instead of taking some
    // default colour.
    const auto clear = canvasOf(QSize(200, 100), QJsonObject{{"padding", 0.1}});
    EXPECT_EQ(at(clear->compose(solid(QSize(200, 100), Qt::blue)), 2, 2).a, 0);

    // A background file that names something outside the package is never read.
    RecordingCanvas escaping;
    escaping = RecordingCanvas::fromJson(QJsonObject{{"background", "image"}, {"imageFile", "../../etc/picture.png"}});
    const RecordingCanvasRender outside(escaping, QSizeF(20, 10), QSize(20, 10), 1, "/tmp/package");
    // A plain opaque colour appears in place of the image, so the canvas still has a backdrop.
    EXPECT_EQ(at(outside.backdrop(QImage()), 1, 1), (Channels{255, 242, 242, 247}));
}
