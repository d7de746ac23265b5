/*
 * Draws made-up camera pictures into frames and checks the bubble's place, its look and the pixels
 * that come out. Styles go to the painter as JSON from style(), and masks come from functions
 * given to RecordingCameraMasks, whose workedOut() count tells a new mask from a kept one. A
 * bubble is drawn in a fixed order: the place, then the look for that place's width, then draw
 * with both. The last tests share a table of cases and compare whole frames for equality, so
 * keeping pictures between frames, drawing in bands or leaving out hidden shadow may not change a
 * single pixel.
 */
#include "editor/composition/recording_kernels.h"
#include "editor/recording_camera_style.h"
#include "editor/tracks/camera/recording_camera_masks.h"
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/composition/recording_scene.h"
#include "editor/composition/recording_scene_families.h"
#include "editor/tracks/canvas/recording_canvas_render.h"
#include "platform/sim/sim_system_log.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>

namespace {

QImage solid(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// Left half red, right half blue.
QImage halves(QSize size)
{
    QImage picture = solid(size, Qt::blue);
    // The temporary painter ends with this statement, so the picture is finished before it is
    // returned.
    QPainter(&picture).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    return picture;
}

// Black and white cells of 2 pixels: as sharp as a picture gets, so a blur shows at once.
QImage checker(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, ((x / 2 + y / 2) % 2) ? 0xffffffff : 0xff000000);
    return picture;
}

// A mask whose left half is the person.
QImage leftPerson()
{
    // White is the person and 0 the background. The mask is coarser than the 160 × 120 camera
    // pictures it is used with: one mask pixel covers 2.5 of theirs, so the person's edge at 32
    // falls on x = 80 there.
    QImage mask(64, 48, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter(&mask).fillRect(QRect(0, 0, 32, 48), Qt::white);
    return mask;
}

// The mean difference of neighbouring pixels' green inside `area`: high where the cells are
// sharp, low where they are blurred.
double sharpness(const QImage& picture, const QRect& area)
{
    // In the checker every second pair of neighbours differs by 255 and the others by 0. Over an
    // area 50 pixels wide 24 of 49 pairs count, 24 × 255 / 49 ≈ 125, which is why the tests ask
    // for more than 100 where the cells must stay sharp.
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            // The loop stops one column before the right edge because x + 1 is read as well. An
            // area has to be at least two pixels wide and one high, or no pair is counted and the
            // mean has nothing to divide by.
            sum += std::abs(qGreen(picture.pixel(x, y)) - qGreen(picture.pixel(x + 1, y)));
            ++count;
        }
    return sum / count;
}

// Applies the change to a default style and returns it as JSON, the form the painter takes. A test
// names just the settings it is about, and each of them has to come through toJson to have an
// effect.
QJsonObject style(std::function<void(RecordingCameraStyle&)> change)
{
    RecordingCameraStyle s;
    change(s);
    return s.toJson();
}

// A plan that is fully zoomed in at every time, so the bubble's shrunken size can be checked
// without building a zoom: 216 pixels become 151 in the cases below.
struct FullZoom final : RecordingZoomPlan {
    QRectF frame() const override { return {}; }
    QRectF view(double) const override { return {}; }
    double zoomedIn(double) const override { return 1; }
};

// Grading that turns red into green.
struct RedToGreen final : RecordingLookRender {
    bool pointerToo() const override { return false; }
    double vignette() const override { return 0; }
    double grain() const override { return 0; }
    void colour(QImage& picture) const override
    {
        // Five numbers make one output channel: the weights of red, green, blue and alpha, then a
        // constant. The second row takes green from the red input and the first leaves red at 0,
        // so (255, 0, 0) becomes (0, 255, 0) while blue and alpha pass through.
        RecordingKernels::colourMatrix(picture, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    }
    void finish(QImage&, double) const override {}
};

using P = RecordingCameraStyle::Position;

} // namespace

TEST(RecordingCameraPainter, PlacesTheBubbleInItsCornerOrAroundItsCentre)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The side is the size times the frame's shorter side, 0.2 × 1080 = 216, and the margin is 24
    // points, 48 pixels at 2 pixels a point, so bottom right is x = 1920 − 48 − 216 = 1656. While
    // zoomed the right edge stays at 1872 and x becomes 1872 − 151 = 1721. At 0.9 of 1000 the free
    // space is 100, so the margin of 72 is held to 50. A free centre at (0, 0) would put the
    // bubble at −108, and it is moved back to 0.
    struct Case {
        const char* name;
        P position;
        double size, centreX, centreY, ppp;
        QSize frame;
        bool zoomed;
        QRectF expected;
    } cases[] = {
        {"bottom right at 2 px a point", P::bottomRight, 0.2, 0, 0, 2, {1920, 1080}, false, {1656, 816, 216, 216}},
        {"bottom right at 1 px a point", P::bottomRight, 0.2, 0, 0, 1, {1920, 1080}, false, {1680, 840, 216, 216}},
        {"shrunk while zoomed, towards its corner", P::bottomRight, 0.2, 0, 0, 2, {1920, 1080}, true, {1721, 881, 151, 151}},
        {"top left", P::topLeft, 0.2, 0, 0, 2, {1920, 1080}, false, {48, 48, 216, 216}},
        {"a free centre held on the frame", P::free, 0.2, 0, 0, 2, {1920, 1080}, false, {0, 0, 216, 216}},
        {"a free centre shrinks around itself", P::free, 0.2, 0.5, 0.5, 2, {1920, 1080}, true, {884, 464, 151, 151}},
        {"the whole shorter side leaves no margin", P::topRight, 1, 0, 0, 2, {1920, 1080}, false, {840, 0, 1080, 1080}},
        {"no margin past half the free space", P::topLeft, 0.9, 0, 0, 3, {1000, 1000}, false, {50, 50, 900, 900}},
        {"an empty frame", P::bottomRight, 0.2, 0, 0, 2, {0, 1080}, false, {0, 0, 0, 0}},
        {"a margin without a finite scale counts 24", P::topLeft, 0.2, 0, 0, nan, {1920, 1080}, false, {24, 24, 216, 216}},
    };
    for (const Case& c : cases) {
        const RecordingCameraPainter painter(style([&](RecordingCameraStyle& s) {
                                                 s.position = c.position;
                                                 s.size = c.size;
                                                 s.centreX = c.centreX;
                                                 s.centreY = c.centreY;
                                             }),
                                             c.frame, c.ppp,
                                             c.zoomed ? std::make_shared<FullZoom>() : nullptr);
        // Any time would do here: FullZoom gives the same answer at each one, and the other cases
        // have no zoom plan.
        EXPECT_EQ(painter.rect(3), c.expected) << c.name;
    }
}

TEST(RecordingCameraPainter, BubbleLooksFollowTheStyle)
{
    // The expected looks hold, in order, corner radius, border width, border colour, shadow
    // radius, shadow offset and shadow opacity, for a bubble side of 200 pixels. A circle's radius
    // is therefore 100, and a corner of 0.3 gives 0.3 × 200 = 60.
    struct Case {
        const char* name;
        std::function<void(RecordingCameraStyle&)> change;
        double ppp;
        RecordingCameraPainter::Look expected;
    } cases[] = {
        {"a circle", [](RecordingCameraStyle& s) { s.shape = RecordingCameraShape::circle; }, 1, {100, 0, Qt::white, 0, 0, 0}},
        {"a rounded square", [](RecordingCameraStyle& s) {
             s.shape = RecordingCameraShape::roundedSquare;
             s.corner = 0.3;
         }, 1, {60, 0, Qt::white, 0, 0, 0}},
        {"a border in pixels", [](RecordingCameraStyle& s) {
             // The width is given in points: 3 at 2 pixels a point make a ring of 6 pixels.
             s.shape = RecordingCameraShape::square;
             s.border = true;
             s.borderWidth = 3;
             s.borderColour = {1, 0, 0, 1};
         }, 2, {0, 6, Qt::red, 0, 0, 0}},
        {"a border under half a pixel", [](RecordingCameraStyle& s) {
             // 1 point at 0.25 pixels a point is a quarter of a pixel. That is too thin to draw,
             // so the width becomes exactly 0 and not 0.25.
             s.shape = RecordingCameraShape::square;
             s.border = true;
             s.borderWidth = 1;
         }, 0.25, {0, 0, Qt::white, 0, 0, 0}},
        {"no ring around a removed background", [](RecordingCameraStyle& s) {
             // The border is switched on here, but a person cut out of the background has no
             // square edge for a ring to follow, so the effect wins over the setting.
             s.shape = RecordingCameraShape::square;
             s.border = true;
             s.effect = RecordingCameraEffect::remove;
         }, 2, {0, 0, Qt::white, 0, 0, 0}},
        {"a ring at most a quarter of the side", [](RecordingCameraStyle& s) {
             // 20 points at 20 pixels a point would be 400 pixels, more than the bubble itself. A
             // quarter of the side holds it to 200 / 4 = 50.
             s.shape = RecordingCameraShape::square;
             s.border = true;
             s.borderWidth = 20;
         }, 20, {0, 50, Qt::white, 0, 0, 0}},
        {"a shadow", [](RecordingCameraStyle& s) {
             s.shape = RecordingCameraShape::square;
             s.shadow = 0.5;
         }, 1, {0, 0, Qt::white, 9, 3, 0.36}},
    };
    for (const Case& c : cases) {
        const RecordingCameraPainter painter(style(c.change), QSize(1920, 1080), c.ppp, nullptr);
        const RecordingCameraPainter::Look look = painter.bubbleLook(200);
        EXPECT_DOUBLE_EQ(look.radius, c.expected.radius) << c.name;
        EXPECT_DOUBLE_EQ(look.borderWidth, c.expected.borderWidth) << c.name;
        EXPECT_EQ(look.borderColour, c.expected.borderColour) << c.name;
        EXPECT_NEAR(look.shadowRadius, c.expected.shadowRadius, 1e-9) << c.name;
        EXPECT_NEAR(look.shadowOffset, c.expected.shadowOffset, 1e-9) << c.name;
        EXPECT_NEAR(look.shadowOpacity, c.expected.shadowOpacity, 1e-9) << c.name;
    }
}

TEST(RecordingCameraPainter, DrawsTheShapeMirrorAndBorder)
{
    const QImage camera = halves(QSize(160, 120));
    // The place spans x 20 to 120 and y 10 to 110, so red and blue meet at its middle, x = 70, and
    // the probes at 45 and 95 lie 25 pixels to either side. The corner probe (23, 13) is 47 pixels
    // from the middle both ways, about 66 in a straight line, and so outside a circle of radius
    // 50.
    const QRectF place(20, 10, 100, 100);
    struct Case {
        const char* name;
        std::function<void(RecordingCameraStyle&)> change;
        QPoint probe;
        QColor expected;
    } cases[] = {
        {"a circle leaves its square's corners", [](RecordingCameraStyle&) {}, {23, 13}, Qt::gray},
        {"the left of the picture on the left", [](RecordingCameraStyle&) {}, {45, 60}, Qt::red},
        {"the right of the picture on the right", [](RecordingCameraStyle&) {}, {95, 60}, Qt::blue},
        {"mirrored, the left on the right", [](RecordingCameraStyle& s) { s.mirror = true; }, {95, 60}, Qt::red},
        {"a square fills its corners", [](RecordingCameraStyle& s) { s.shape = RecordingCameraShape::square; },
         {21, 11}, Qt::red},
        {"a border rings the square inside its edge", [](RecordingCameraStyle& s) {
             // The ring lies inside the place and takes x from 20 to 24 on the left side. The
             // probe at 22 is in it, and the next case's probe at 30 is past it.
             s.shape = RecordingCameraShape::square;
             s.border = true;
             s.borderWidth = 4;
             s.borderColour = {0, 1, 0, 1};
         }, {22, 60}, Qt::green},
        {"inside the ring the picture", [](RecordingCameraStyle& s) {
             s.shape = RecordingCameraShape::square;
             s.border = true;
             s.borderWidth = 4;
         }, {30, 60}, Qt::red},
        {"outside the place the frame as it was", [](RecordingCameraStyle&) {}, {10, 60}, Qt::gray},
    };
    for (const Case& c : cases) {
        const RecordingCameraPainter painter(style(c.change), QSize(200, 120), 1, nullptr);
        QImage frame = solid(QSize(200, 120), Qt::gray);
        // The last two arguments are the opacity and the time; the time matters only where a mask
        // is asked for.
        painter.draw(camera, frame, place, painter.bubbleLook(place.width()), 1, 0);
        EXPECT_EQ(frame.pixelColor(c.probe), c.expected) << c.name;
    }
}

TEST(RecordingCameraPainter, BlursOrRemovesTheBackgroundOutsideThePersonMask)
{
    const QImage camera = checker(QSize(160, 120));
    // The place is as large as the camera picture, so nothing is scaled and the 2 pixel cells
    // reach the frame as sharp as they are.
    const QRectF place(0, 0, 160, 120);
    // The mask's edge falls on x = 80. Both areas keep 20 pixels away from it, so the mixing of
    // sharp and blurred pixels along the edge does not enter either measurement.
    const QRect person(10, 20, 50, 80), background(100, 20, 50, 80);
    for (RecordingCameraEffect effect :
         {RecordingCameraEffect::softBlur, RecordingCameraEffect::strongBlur, RecordingCameraEffect::remove}) {
        // Each effect gets masks of its own, so the count checked below starts at 0 and belongs to
        // this effect alone.
        auto masks = std::make_shared<RecordingCameraMasks>(
            RecordingCameraMasks::Quality::exporting, [](const QImage&, double, QString*) { return leftPerson(); });
        const RecordingCameraPainter painter(style([&](RecordingCameraStyle& s) {
                                                 s.shape = RecordingCameraShape::square;
                                                 s.effect = effect;
                                             }),
                                             QSize(160, 120), 1, nullptr, masks);
        QImage frame = solid(QSize(160, 120), QColor(0, 200, 0));
        painter.draw(camera, frame, place, painter.bubbleLook(120), 1, 2);
        const int name = int(effect);
        EXPECT_GT(sharpness(frame, person), 100) << name;
        if (effect == RecordingCameraEffect::remove) {
            // The frame was filled with this green before the draw, so finding it again shows that
            // the camera left these pixels alone.
            EXPECT_EQ(frame.pixelColor(background.center()), QColor(0, 200, 0)) << name;
        } else {
            EXPECT_LT(sharpness(frame, background), 40) << name;
        }
        // The same camera picture again is answered from the masks kept.
        painter.draw(camera, frame, place, painter.bubbleLook(120), 1, 2.02);
        EXPECT_EQ(masks->workedOut(), 1u) << name;
    }

    // Without a mask the whole picture is the background.
    const RecordingCameraPainter unmasked(style([](RecordingCameraStyle& s) {
                                              s.shape = RecordingCameraShape::square;
                                              s.effect = RecordingCameraEffect::softBlur;
                                          }),
                                          QSize(160, 120), 1, nullptr);
    QImage frame = solid(QSize(160, 120), Qt::gray);
    unmasked.draw(camera, frame, place, unmasked.bubbleLook(120), 1, 0);
    // This is the area that had to stay above 100 with a mask.
    EXPECT_LT(sharpness(frame, person), 40);
}

TEST(RecordingCameraPainter, GradesTheCameraLikeTheRecording)
{
    // The grading is the last argument, after the zoom plan and the masks, which are both null
    // here.
    const RecordingCameraPainter painter(style([](RecordingCameraStyle& s) { s.shape = RecordingCameraShape::square; }),
                                         QSize(100, 100), 1, nullptr, nullptr, std::make_shared<RedToGreen>());
    QImage frame = solid(QSize(100, 100), Qt::black);
    painter.draw(solid(QSize(40, 40), Qt::red), frame, QRectF(10, 10, 50, 50), painter.bubbleLook(50), 1, 0);
    EXPECT_EQ(frame.pixelColor(30, 30), QColor(Qt::green));
}

TEST(RecordingCameraMasks, KeepsTheNewestMasksByPicture)
{
    auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::exporting,
                                                        [](const QImage&, double, QString*) { return leftPerson(); });
    // One picture more than the masks keep, each a QImage of its own, so that asking for all of
    // them must push the first one out.
    std::vector<QImage> pictures;
    for (int i = 0; i <= RecordingCameraMasks::keptMasks; ++i)
        pictures.push_back(solid(QSize(8, 8), QColor(i, 0, 0)));
    // A copy of a picture is the same picture; equal pixels in another picture are not.
    const QImage copy = pictures[0];
    EXPECT_FALSE(masks->mask(pictures[0], 0).isNull());
    // Copies of a QImage share their pixel data until one of them is written to, so this can be
    // recognised as the same picture without comparing pixels.
    EXPECT_FALSE(masks->mask(copy, 0).isNull());
    EXPECT_EQ(masks->workedOut(), 1u);
    masks->mask(solid(QSize(8, 8), QColor(0, 0, 0)), 0);
    EXPECT_EQ(masks->workedOut(), 2u);
    // The newest are kept: the oldest goes.
    for (int i = 1; i <= RecordingCameraMasks::keptMasks; ++i)
        masks->mask(pictures[std::size_t(i)], i);
    const quint64 before = masks->workedOut();
    // The time differs from the one this mask was made for, and it is still found: the picture
    // decides, not the time.
    masks->mask(pictures.back(), 9);
    EXPECT_EQ(masks->workedOut(), before);
    // The loop above filled all the places with newer pictures, so this one has to be worked out
    // again and the count rises by one.
    masks->mask(pictures[0], 0);
    EXPECT_EQ(masks->workedOut(), before + 1);
}

// The frame begins by telling the painter of its camera picture: the mask is worked out at once,
// while the rest of the frame is drawn, and the draw waits for that same work. A painter without
// an effect asks for none.
TEST(RecordingCameraMasks, AFrameBeginsItsCameraMaskBeforeItDrawsTheCamera)
{
    // These four are shared with the segmentation, which runs on another thread and holds them by
    // reference. They are declared before the masks and the painters because locals are destroyed
    // in reverse order.
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    bool released = false;
    auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::exporting,
                                                        [&](const QImage&, double, QString*) {
                                                            std::unique_lock guard(lock);
                                                            ++started;
                                                            changed.notify_all();
                                                            // Waiting gives the lock back, so the test can take
                                                            // it, see that the work has started and set
                                                            // `released`.
                                                            changed.wait(guard, [&] { return released; });
                                                            return leftPerson();
                                                        });
    const QImage camera = checker(QSize(160, 120));
    const RecordingCameraPainter plain(style([](RecordingCameraStyle& s) { s.shape = RecordingCameraShape::square; }),
                                       QSize(160, 120), 1, nullptr, masks);
    plain.begin(camera, 1);
    const RecordingCameraPainter blurred(style([](RecordingCameraStyle& s) {
                                             s.shape = RecordingCameraShape::square;
                                             s.effect = RecordingCameraEffect::softBlur;
                                         }),
                                         QSize(160, 120), 1, nullptr, masks);
    // This has to return while the segmentation is still held, since `released` is set further
    // down on this same thread. A begin that waited for its mask would hang here.
    blurred.begin(camera, 1);
    {
        std::unique_lock guard(lock);
        // The predicate is checked before the first wait, so it does not matter if the
        // segmentation started and sent its notice before this line was reached. The time limit
        // turns work that does not start into a failure and not a hang.
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return started == 1; }));
        released = true;
        changed.notify_all();
    }
    QImage frame = solid(QSize(160, 120), QColor(0, 200, 0));
    blurred.draw(camera, frame, QRectF(0, 0, 160, 120), blurred.bubbleLook(120), 1, 1);
    EXPECT_GT(sharpness(frame, QRect(10, 20, 50, 80)), 100);
    EXPECT_LT(sharpness(frame, QRect(100, 20, 50, 80)), 40);
    EXPECT_EQ(masks->workedOut(), 1u);
    // A draw that began work of its own, without joining the one begun earlier, would have raised
    // this to 2.
    EXPECT_EQ(started, 1);
}

// A camera panel of a scene layout borrows the canvas's corners, border and shadow, all in
// output pixels as the canvas draws them, through the scene's own families.
TEST(RecordingCameraPainter, APanelLooksLikeTheCanvasItSitsOn)
{
    RecordingCanvas canvas;
    canvas.background = RecordingCanvas::Background::colour;
    canvas.padding = 0.1;
    canvas.radius = 12;
    canvas.border = true;
    canvas.borderWidth = 3;
    canvas.borderColour = {1, 0, 0, 1};
    canvas.borderOpacity = 0.5;
    canvas.shadow = 0.5;
    RecordingEffects effects;
    effects.camera = style([](RecordingCameraStyle& s) { s.shape = RecordingCameraShape::square; });
    const RecordingSceneBuild build{canvas, effects, QSizeF(1000, 500), 2, QString(), QSize(1500, 750), true, true};
    RecordingScene scene;
    scene.sourceSize = QSizeF(1000, 500);
    // Each family puts its own part into the scene, and the checks below need both the canvas and
    // the camera, so the panel's look is read from the same objects a scene draws with.
    for (const auto& family : RecordingSceneFamilies::all())
        family->install(scene, build);
    ASSERT_TRUE(scene.canvas && scene.camera);
    // The scale and the shadow's numbers are asked of the concrete render. The cast gives null for
    // another type of canvas, which the assertion stops at before the pointer is used.
    const auto* render = dynamic_cast<const RecordingCanvasRender*>(scene.canvas.get());
    ASSERT_TRUE(render);
    ASSERT_NE(render->scale(), 1) << "the canvas is drawn larger than its layout";

    const RecordingCameraSlot::Look look = scene.camera->panelLook(*scene.canvas, QSizeF(400, 300));
    // 12 points at 2 pixels a point are 24 pixels, and the canvas's own scale comes on top. Were
    // that scale 1, leaving it out would go unnoticed, hence the assertion before.
    EXPECT_DOUBLE_EQ(look.radius, 12 * 2 * render->scale());
    EXPECT_DOUBLE_EQ(look.borderWidth, 3 * 2 * render->scale());
    // The canvas keeps its border's opacity apart from the colour; the panel's look carries it as
    // the colour's alpha.
    EXPECT_EQ(look.borderColour, QColor::fromRgbF(1, 0, 0, 0.5));
    // 300 is the shorter side of the 400 × 300 panel: the shadow is sized by the panel it lies
    // under, not by the canvas.
    const auto shadow = render->shadowNumbers(300);
    ASSERT_TRUE(shadow);
    EXPECT_DOUBLE_EQ(look.shadowRadius, shadow->blur);
    EXPECT_DOUBLE_EQ(look.shadowOffset, shadow->drop);
    EXPECT_DOUBLE_EQ(look.shadowOpacity, shadow->opacity);
    EXPECT_GT(look.shadowOpacity, 0);
    // Held to half the panel's shorter side, the border to a quarter.
    const RecordingCameraSlot::Look small = scene.camera->panelLook(*scene.canvas, QSizeF(40, 20));
    // The shorter side is 20, so the radius is held to 20 / 2 = 10 and the border to 20 / 4 = 5.
    // The canvas asks for 24 and 6 pixels even before its scale.
    EXPECT_DOUBLE_EQ(small.radius, 10);
    EXPECT_DOUBLE_EQ(small.borderWidth, 5);

    // The ring is drawn on the panel.
    QImage frame = solid(QSize(1500, 750), Qt::black);
    scene.camera->draw(solid(QSize(64, 48), Qt::blue), frame, QRectF(100, 100, 400, 300), look, 1, 0);
    // The panel's top edge is at y = 100, so this pixel is two rows into the ring. Red at half
    // opacity over blue gives about 127, and the bound of 100 leaves room for rounding. The other
    // probe, (300, 250), is the panel's middle.
    const QColor ring = frame.pixelColor(250, 102);
    EXPECT_GT(ring.red(), 100);
    EXPECT_EQ(frame.pixelColor(300, 250), QColor(Qt::blue));

    // No border: none on the panel either; nor around a person without a background.
    canvas.border = false;
    canvas.shadow = 0;
    // panelLook goes by the canvas it is handed, not by the one installed in the scene, so the
    // same camera can be asked about a second canvas.
    const RecordingCanvasRender plain(canvas, QSizeF(1000, 500), QSize(1500, 750), 2, QString());
    const RecordingCameraSlot::Look bare = scene.camera->panelLook(plain, QSizeF(400, 300));
    EXPECT_EQ(bare.borderWidth, 0);
    EXPECT_EQ(bare.shadowOpacity, 0);
    canvas.border = true;
    const RecordingCanvasRender bordered(canvas, QSizeF(1000, 500), QSize(1500, 750), 2, QString());
    const RecordingCameraPainter removed(style([](RecordingCameraStyle& s) { s.effect = RecordingCameraEffect::remove; }),
                                         QSize(1500, 750), 2 * render->scale(), nullptr);
    // The canvas has its border back, so the width of 0 can come only from the style's remove
    // effect.
    EXPECT_EQ(removed.panelLook(bordered, QSizeF(400, 300)).borderWidth, 0);
}

TEST(RecordingCameraPainter, LeavesAPlaceUnderTwoPixelsAsItWas)
{
    const RecordingCameraPainter painter(style([](RecordingCameraStyle& s) { s.shape = RecordingCameraShape::square; }),
                                         QSize(20, 20), 1, nullptr);
    // One side under 2 pixels is enough to leave the place undrawn: 1.5 × 10 and 10 × 1.9 stay
    // gray, while 2 × 2, right at the limit, is painted. Pixel (4, 4) is the first one of each
    // place.
    for (const QSizeF size : {QSizeF(1.5, 10), QSizeF(10, 1.9), QSizeF(2, 2)}) {
        QImage frame = solid(QSize(20, 20), Qt::gray);
        painter.draw(solid(QSize(8, 8), Qt::red), frame, QRectF(QPointF(4, 4), size), painter.bubbleLook(2), 1, 0);
        EXPECT_EQ(frame.pixelColor(4, 4) == QColor(Qt::gray), size.width() < 2 || size.height() < 2)
            << size.width() << " x " << size.height();
    }
}

// The two newest masks are kept: a third picture pushes the oldest out.
TEST(RecordingCameraMasks, KeepsTheTwoNewest)
{
    auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::exporting,
                                                        [](const QImage&, double, QString*) { return leftPerson(); });
    const QImage a = solid(QSize(8, 8), Qt::red), b = solid(QSize(8, 8), Qt::green), c = solid(QSize(8, 8), Qt::blue);
    masks->mask(a, 0);
    masks->mask(b, 0.1);
    masks->mask(c, 0.2);
    EXPECT_EQ(masks->workedOut(), 3u);
    masks->mask(b, 0.1);
    masks->mask(c, 0.2);
    EXPECT_EQ(masks->workedOut(), 3u);
    // This picture went when the third one came, so it is the fourth to be worked out. The two
    // requests before it were answered from the masks kept and pushed nothing out.
    masks->mask(a, 0);
    EXPECT_EQ(masks->workedOut(), 4u);
}

// Runs on the simulated desktop, whose system log can be read back entry by entry.
class CameraMasksLog : public testing_support::SimDesktopTest {};

TEST_F(CameraMasksLog, AFailedSegmentationIsLoggedAndNoPersonIsNot)
{
    auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::exporting,
                                                        [](const QImage& picture, double, QString* failure) {
                                                            // The red picture reports a failure through the
                                                            // string. The black one returns no mask and leaves
                                                            // the string empty, which is the answer for a
                                                            // picture with nobody in it.
                                                            if (qRed(picture.pixel(0, 0)) > 0)
                                                                *failure = QStringLiteral("the model is missing");
                                                            return std::optional<QImage>();
                                                        });
    EXPECT_TRUE(masks->mask(solid(QSize(8, 8), Qt::black), 0).isNull());
    EXPECT_TRUE(masks->mask(solid(QSize(8, 8), Qt::red), 0.1).isNull());
    QStringList errors;
    for (const auto& entry : desktop().systemLog().entries())
        if (entry.type == platform::SystemLog::Type::error)
            errors << entry.message;
    // The whole list is compared, so the black picture must have added no error and the red one
    // exactly one, with the reported reason in brackets.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Editor: no person mask (the model is missing)")});
}

TEST(RecordingCameraMasks, PreviewDrawsWithANearMaskWhileTheNextIsWorkedOut)
{
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    // Atomic because the segmentation is called from other threads than the test's.
    std::atomic<int> calls = 0;
    auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::preview,
                                                        [&](const QImage& picture, double, QString*) {
                                                            // The first call goes straight through, since the
                                                            // first request waits for its result. Later calls
                                                            // are held until `release`, which keeps the second
                                                            // picture's own mask unfinished while the test looks
                                                            // at what it gets meanwhile.
                                                            if (++calls > 1) {
                                                                std::unique_lock guard(lock);
                                                                changed.wait(guard, [&] { return release; });
                                                            }
                                                            QImage mask(4, 4, QImage::Format_Grayscale8);
                                                            // The mask is filled with its picture's red value,
                                                            // so a gray of 10, 20 or 30 tells which picture it
                                                            // was made from.
                                                            mask.fill(qRed(picture.pixel(0, 0)));
                                                            return std::optional<QImage>(mask);
                                                        });
    const QImage first = solid(QSize(8, 8), QColor(10, 0, 0));
    const QImage second = solid(QSize(8, 8), QColor(20, 0, 0));
    const QImage far = solid(QSize(8, 8), QColor(30, 0, 0));
    // The first picture has nothing near it kept: it waits for its own.
    EXPECT_EQ(qGray(masks->mask(first, 1).pixel(0, 0)), 10);
    // The next one, while its own is in work, gets the first's.
    EXPECT_EQ(qGray(masks->mask(second, 1.1).pixel(0, 0)), 10);
    {
        // This has to come after the second request, or that picture's own mask might be ready in
        // time, and before the third, whose segmentation is held by the same flag and would keep
        // the test waiting without end.
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    // After a jump nothing near is kept: it waits, and gets its own.
    EXPECT_EQ(qGray(masks->mask(far, 30).pixel(0, 0)), 30);
}

// A frame with each background effect, to look at: a person (an ellipse the mask knows) before
// sharp stripes.
TEST(RecordingCameraPainter, PicturesOfEachEffect)
{
    QImage camera(640, 360, QImage::Format_RGB32);
    QImage mask(640, 360, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        // The scope ends both painters before the pictures are copied into the mask function or
        // drawn from.
        QPainter painter(&camera);
        for (int x = 0; x < 640; x += 8)
            painter.fillRect(x, 0, 4, 360, QColor::fromHsv((x * 3) % 360, 200, 230));
        painter.fillRect(0, 0, 640, 4, Qt::black);
        painter.setBrush(QColor(230, 180, 150));
        painter.setPen(QPen(Qt::black, 3));
        painter.drawEllipse(QRectF(250, 60, 140, 180));
        painter.drawRect(QRectF(210, 240, 220, 120));
        QPainter person(&mask);
        person.setBrush(Qt::white);
        person.setPen(Qt::NoPen);
        person.drawEllipse(QRectF(250, 60, 140, 180));
        person.drawRect(QRectF(210, 240, 220, 120));
    }
    // Room for four frames of 480 × 270, two beside each other in two rows.
    QImage sheet(960, 540, QImage::Format_ARGB32_Premultiplied);
    const RecordingCameraEffect effects[] = {RecordingCameraEffect::none, RecordingCameraEffect::softBlur,
                                             RecordingCameraEffect::strongBlur, RecordingCameraEffect::remove};
    for (int i = 0; i < 4; ++i) {
        auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::exporting,
                                                            [mask](const QImage&, double, QString*) { return mask; });
        const RecordingCameraPainter painter(style([&](RecordingCameraStyle& s) {
                                                 s.shape = RecordingCameraShape::roundedSquare;
                                                 s.position = P::bottomRight;
                                                 // 0.8 × 270 = 216 pixels, which leaves 54 free. The
                                                 // margin of 24 is less than half of that and stays
                                                 // whole, so the bubble's corner is at (480 − 24 −
                                                 // 216, 270 − 24 − 216) = (240, 30).
                                                 s.size = 0.8;
                                                 s.shadow = 0.6;
                                                 s.border = true;
                                                 s.effect = effects[i];
                                             }),
                                             QSize(480, 270), 1, nullptr, masks);
        QImage frame = checker(QSize(480, 270)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The fill is not quite opaque: 35 parts in 255 of the checker shine through, so one can
        // see in the picture where the background was removed.
        QPainter(&frame).fillRect(frame.rect(), QColor(40, 60, 120, 220));
        const QRectF rect = painter.rect(0);
        painter.draw(camera, frame, rect, painter.bubbleLook(rect.width()), 1, 0);
        // Column i % 2 and row i / 2: the third effect, i = 2, goes to (0, 270), at the lower
        // left.
        QPainter(&sheet).drawImage(QPoint((i % 2) * 480, (i / 2) * 270), frame);
        // Without an effect the mask would not be used, so the painter must not ask for one;
        // segmentation is work done for each new picture.
        EXPECT_EQ(masks->workedOut(), effects[i] == RecordingCameraEffect::none ? 0u : 1u);
    }
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    EXPECT_TRUE(sheet.save(testing_support::buildPath(u"screenshots/camera-effects.png")));
}

TEST(RecordingCameraPainter, LooksBlendWithoutPassingThroughUnusedRingsAndShadows)
{
    using Look = RecordingCameraPainter::Look;
    const Look plain{10, 0, Qt::white, 0, 0, 0};
    const Look ringed{30, 6, Qt::red, 9, 3, 0.36};
    // Halfway the radius is (10 + 30) / 2 = 20 and the ring 6 / 2 = 3 pixels wide. The plain
    // look's white belongs to a ring of width 0, so it is left out and the colour stays red, not
    // pink.
    const Look half = Look::blend(plain, ringed, 0.5);
    EXPECT_DOUBLE_EQ(half.radius, 20);
    EXPECT_DOUBLE_EQ(half.borderWidth, 3);
    EXPECT_EQ(half.borderColour, QColor(Qt::red));
    // The shadow fades in at its own size.
    EXPECT_DOUBLE_EQ(half.shadowRadius, 9);
    // With the plain look's zeros mixed in, the offset would be 1.5. Only the opacity is halved,
    // 0.36 / 2 = 0.18, so the shadow fades without growing or moving.
    EXPECT_DOUBLE_EQ(half.shadowOffset, 3);
    EXPECT_DOUBLE_EQ(half.shadowOpacity, 0.18);
    // The same holds on the way out: the look that has the ring and the shadow gives their colour
    // and size, whichever side of the blend it is on.
    const Look back = Look::blend(ringed, plain, 0.5);
    EXPECT_EQ(back.borderColour, QColor(Qt::red));
    EXPECT_DOUBLE_EQ(back.shadowRadius, 9);
    // Two rings blend their colours.
    const Look blue{0, 2, Qt::blue, 0, 0, 0};
    // At 1 the second look's colour has replaced the first one's completely, which it may do
    // because both looks have a ring.
    EXPECT_EQ(Look::blend(ringed, blue, 1).borderColour, QColor(Qt::blue));
}

namespace {

// A striped camera picture with a lighter oval where the person is, and its mask.
struct CameraCase {
    const char* name;
    RecordingCameraEffect effect;
    RecordingCameraShape shape;
    bool border;
    double shadow;
    bool mirror;
    // Handed to draw and not part of the style. It is 1 except in the fading case, where it is
    // 0.6.
    double opacity;
    QPointF shift; // moves the bubble off whole pixels
    bool alpha;    // the camera picture has an alpha channel
};

// The rows are filled by position, in the order of the fields above. The three tests at the end go
// through this table, so a new row is tried for repeated drawing, for bands and, unless its
// background is removed or its camera has alpha, for the hidden shadow.
const CameraCase cameraCases[] = {
    {"blur circle", RecordingCameraEffect::softBlur, RecordingCameraShape::circle, true, 0.5, false, 1, {}, false},
    {"strong rounded", RecordingCameraEffect::strongBlur, RecordingCameraShape::roundedSquare, true, 0.8, true, 1, {}, false},
    {"plain square", RecordingCameraEffect::none, RecordingCameraShape::square, false, 0.3, false, 1, {}, false},
    {"plain circle no shadow", RecordingCameraEffect::none, RecordingCameraShape::circle, true, 0, false, 1, {}, false},
    {"removed", RecordingCameraEffect::remove, RecordingCameraShape::circle, true, 0.6, false, 1, {}, false},
    {"fading", RecordingCameraEffect::softBlur, RecordingCameraShape::circle, true, 0.5, false, 0.6, {}, false},
    {"off whole pixels", RecordingCameraEffect::softBlur, RecordingCameraShape::roundedSquare, true, 0.5, false, 1, {0.5, 0.25}, false},
    {"see-through camera", RecordingCameraEffect::softBlur, RecordingCameraShape::circle, true, 0.5, false, 1, {}, true},
};

QImage stripedCamera(bool alpha)
{
    // The format alone makes the difference for an opaque picture: RGB32 reports no alpha channel,
    // the other one does.
    QImage camera(640, 360, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    camera.fill(QColor(150, 80, 40));
    QPainter painter(&camera);
    for (int x = 0; x < 640; x += 10)
        painter.fillRect(QRect(x, 0, 5, 360), QColor::fromHsv((x * 7) % 360, 180, 220));
    painter.setBrush(QColor(230, 190, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(250, 50, 140, 200));
    if (alpha) {
        // Source mode replaces the pixels together with their alpha. The default mode would blend
        // the colour over the opaque stripes and leave them opaque.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, 120, 360), QColor(20, 40, 200, 90));
    }
    return camera;
}

QImage personOval()
{
    // A quarter of the camera's 640 × 360, and the oval with it: 250, 50, 140 and 200 become 62.5,
    // 12.5, 35 and 50. The mask therefore has to be scaled up to fit the picture.
    QImage mask(160, 90, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    // The smoothed edge gives the mask values between 0 and 255, so that partial weights are tried
    // and not just all or nothing.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(62.5, 12.5, 35, 50));
    return mask;
}

RecordingCameraPainter casePainter(const CameraCase& c, const std::shared_ptr<RecordingCameraMasks>& masks,
                                   QSize frame = QSize(480, 270))
{
    return RecordingCameraPainter(style([&](RecordingCameraStyle& s) {
                                      s.position = P::bottomRight;
                                      // On the 480 × 270 frame this is a bubble of 108 pixels, and
                                      // on the 1920 × 1080 frame of the bands test one of 432.
                                      s.size = 0.4;
                                      s.effect = c.effect;
                                      s.shape = c.shape;
                                      s.border = c.border;
                                      s.shadow = c.shadow;
                                      s.mirror = c.mirror;
                                  }),
                                  frame, 1, nullptr, masks);
}

QImage caseFrame(const RecordingCameraPainter& painter, const CameraCase& c, const QImage& camera,
                 QSize size = QSize(480, 270))
{
    // Every call starts from a new checkered frame, so nothing drawn earlier can show in the
    // result, and any difference under a soft edge or a shadow stands out against the cells.
    QImage frame = checker(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bubble's own place is in whole pixels, at (348, 138) on the small frame. The shift of
    // (0.5, 0.25) moves it to (347.5, 137.75), so its edges cover pixels in part.
    const QRectF rect = painter.rect(0).translated(-c.shift);
    painter.draw(camera, frame, rect, painter.bubbleLook(rect.width()), c.opacity, 0);
    return frame;
}

std::shared_ptr<RecordingCameraMasks> ovalMasks()
{
    // The mask function below keeps a copy of this picture, since it is called long after this
    // function has returned.
    const QImage mask = personOval();
    return std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::exporting,
                                                  [mask](const QImage&, double, QString*) { return mask; });
}

} // namespace

// What a painter keeps from one frame to the next (the shape, border and shadow pictures, the
// mask's weights over the place, the pictures a frame is made in) never shows: a painter drawing
// a case again, after other places and masks, draws what a new painter draws the first time.
TEST(RecordingCameraPainter, DrawsTheSameFrameAgainAndAfterOtherFrames)
{
    for (const CameraCase& c : cameraCases) {
        SCOPED_TRACE(c.name);
        const QImage camera = stripedCamera(c.alpha);
        const auto masks = ovalMasks();
        const RecordingCameraPainter painter = casePainter(c, masks);
        const QImage first = caseFrame(painter, c, camera);
        // The second draw of the same picture by the same painter can use all that the first one
        // left behind, and must still match it to the pixel.
        EXPECT_EQ(caseFrame(painter, c, camera), first);
        // Another place, and another picture with another mask, in between.
        QImage other(480, 270, QImage::Format_ARGB32_Premultiplied);
        other.fill(Qt::black);
        // A side of 60 in place of 108, and a mirrored picture, which is a new QImage and so needs
        // a mask of its own. Whatever the painter keeps for the case's size and picture no longer
        // fits here.
        painter.draw(camera.mirrored(), other, QRectF(10, 10, 60, 60), painter.bubbleLook(60), 1, 0.1);
        EXPECT_EQ(caseFrame(painter, c, camera), first);
        // A new painter with new masks has nothing kept at all, which rules out that the frames
        // above agree because they share the same stale picture.
        EXPECT_EQ(caseFrame(casePainter(c, ovalMasks()), c, camera), first);
    }
}

// A bubble large enough to be drawn in bands of rows on several threads draws the frame one
// thread draws: the same bubble drawn from within a band, where nothing is shared out again.
TEST(RecordingCameraPainter, ABubbleDrawnInBandsIsTheOneDrawnWhole)
{
    // At 0.4 of 1080 the bubble is 432 pixels high, four times that of the other tests' frames.
    const QSize size(1920, 1080);
    for (const CameraCase& c : cameraCases) {
        SCOPED_TRACE(c.name);
        const QImage camera = stripedCamera(c.alpha);
        // Both frames come from a painter and masks of their own, so the second is drawn in full
        // and not put together from pictures kept by the first.
        const QImage banded = caseFrame(casePainter(c, ovalMasks(), size), c, camera, size);
        QImage whole;
        RecordingKernels::inBands(1, 1, [&](int, int) { whole = caseFrame(casePainter(c, ovalMasks(), size), c, camera, size); });
        EXPECT_EQ(banded, whole);
    }
}

// The shadow under an opaque camera is laid only where the camera leaves it to be seen: the frame
// is the one the same camera, given an alpha channel but opaque, draws with the whole shadow.
TEST(RecordingCameraPainter, AnOpaqueCameraHidesItsShadowAsAnOpaquePictureWithAlphaDoes)
{
    for (const CameraCase& c : cameraCases) {
        // A camera with alpha lets the shadow show through by itself, and a removed background
        // uncovers it, so neither has an opaque picture to hide it. That leaves six of the eight
        // cases.
        if (c.alpha || c.effect == RecordingCameraEffect::remove)
            continue;
        SCOPED_TRACE(c.name);
        const QImage opaque = stripedCamera(false);
        const QImage withAlpha = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The comparison means something only if the two pictures take different ways through the
        // painter. Without an alpha channel here both sides would be drawn alike and the test
        // would pass for no reason.
        ASSERT_TRUE(withAlpha.hasAlphaChannel());
        EXPECT_EQ(caseFrame(casePainter(c, ovalMasks()), c, opaque),
                  caseFrame(casePainter(c, ovalMasks()), c, withAlpha));
    }
}
