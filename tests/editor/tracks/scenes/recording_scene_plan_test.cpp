// The scene plan and the frames the composition draws from it, at the ends of each layout and
// through the transitions between them.
#include "editor/composition/recording_scene.h"
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/tracks/canvas/recording_canvas_render.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace scene_plan_test {

using L = RecordingSceneLayout;
using M = std::optional<L>;

namespace {

QImage solid(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage built from size and format holds uninitialised pixels, so the fill has to come
    // before anything reads it.
    picture.fill(colour);
    return picture;
}

// The objects go to the plan in memory, so the NaN and infinity used below arrive as numbers;
// written out as JSON text they would turn into null.
QJsonObject stored(double start, double end, const char* layout, const char* transition = "smooth")
{
    return {{"start", start}, {"end", end}, {"layout", layout}, {"transition", transition}};
}

} // namespace

TEST(RecordingScenePlan, MomentsAtTheEdgesOfScenesAndRamps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RecordingScenePlan shortScene(QJsonArray{stored(10, 10.4, "sideBySide")});
    const RecordingScenePlan lone(QJsonArray{stored(10, 20, "cameraOnly")});
    // Equal starts: the later one in the list holds.
    const RecordingScenePlan equal(QJsonArray{stored(2, 6, "screenOnly", "cut"), stored(2, 4, "sideBySide", "cut")});
    // Each entry breaks one rule: an endless end, a start that is no number, zero length, and an
    // end before its start. None may survive, so times that fall on or between their bounds still
    // give the ordinary picture.
    const RecordingScenePlan unusable(
        QJsonArray{stored(1, inf, "cameraOnly"), stored(nan, 3, "cameraOnly"), stored(4, 4, "cameraOnly"),
                   stored(6, 5, "cameraOnly")});
    struct Case {
        const RecordingScenePlan* plan;
        double time, speed;
        // Empty stands for the ordinary picture outside scenes. Away from a ramp both sides are
        // equal and progress is 1.
        M from, to;
        double progress;
    };
    // A ramp lasts 0.3 s times the speed, but at most half the scene. At speed 2 that is 0.6 s of
    // the recording, so the way out of the 10 to 20 scene starts at 19.4 and is half done at 19.7.
    // The row at 19.9999 also pins the easing: linear progress would be 0.99967 there, outside the
    // 1e-6 tolerance, so the ramp has to flatten towards its end.
    const Case cases[] = {
        {&shortScene, 10.1, 1, {}, L::sideBySide, 0.5},  // ramps of half the scene, 0.2 s
        {&shortScene, 10.2, 1, L::sideBySide, L::sideBySide, 1},
        {&shortScene, 10.3, 1, L::sideBySide, {}, 0.5},
        {&lone, 10.15, 0, {}, L::cameraOnly, 0.5}, // no speed: 0.3 s
        {&lone, 10.15, -2, {}, L::cameraOnly, 0.5},
        {&lone, 10.6, 2, L::cameraOnly, L::cameraOnly, 1},
        {&lone, 19.4, 2, L::cameraOnly, L::cameraOnly, 1},
        {&lone, 19.7, 2, L::cameraOnly, {}, 0.5},
        {&lone, 19.9999, 1, L::cameraOnly, {}, 1 - 1e-12},
        {&equal, 3, 1, L::sideBySide, L::sideBySide, 1},
        {&equal, 5, 1, {}, {}, 1}, // after the later one's end
        {&unusable, 1.5, 1, {}, {}, 1},
        {&unusable, 4, 1, {}, {}, 1},
        {&unusable, 5.5, 1, {}, {}, 1},
    };
    for (const Case& c : cases) {
        const RecordingScenePlan::Moment m = c.plan->moment(c.time, c.speed);
        EXPECT_EQ(m.from, c.from) << c.time << " at " << c.speed;
        EXPECT_EQ(m.to, c.to) << c.time << " at " << c.speed;
        EXPECT_NEAR(m.progress, c.progress, 1e-6) << c.time << " at " << c.speed;
    }
    EXPECT_TRUE(unusable.empty());
    EXPECT_FALSE(lone.moment(19.85, 1).settled());
    // Equal layouts on both sides count as settled whatever the progress, here 0.2, since there is
    // nothing to blend.
    EXPECT_TRUE((RecordingScenePlan::Moment{L::cameraOnly, L::cameraOnly, 0.2}.settled()));
}

TEST(RecordingScenePlan, FramesShowEachLayoutAndGlideBetweenThem)
{
    // A blue screen on a 200 × 100 canvas, a red camera whose bubble sits top left.
    RecordingScene scene;
    scene.sourceSize = QSizeF(200, 100);
    RecordingCanvas canvas;
    scene.canvas = std::make_shared<const RecordingCanvasRender>(canvas, QSizeF(200, 100), QSize(200, 100), 1, QString());
    scene.camera = std::make_shared<const RecordingCameraPainter>(
        QJsonObject{{"shown", true}, {"position", "topLeft"}, {"size", 0.2}, {"shape", "square"}}, QSize(200, 100), 1,
        nullptr);
    scene.bubble = true;
    // The first two scenes touch at 3 s, so the camera ramps in straight from the screen-only
    // layout. The gaps at 5 to 6 and 8 to 9 return to the ordinary picture.
    scene.layouts = std::make_shared<const RecordingScenePlan>(
        QJsonArray{stored(1, 3, "screenOnly", "cut"), stored(3, 5, "cameraOnly"), stored(6, 8, "sideBySide"),
                   stored(9, 10, "screenAndCamera", "cut")});
    const QImage screen = solid(QSize(200, 100), Qt::blue);
    const QImage camera = solid(QSize(40, 30), Qt::red);
    // Asking the painter for its rectangle keeps the sample point inside the bubble without
    // repeating its margins here.
    const QPoint bubble = scene.camera->rect(0).center().toPoint();
    const QPoint middle(100, 50), right(185, 50);

    // The red share of a pixel of the frame at `time`: 0 the screen, 255 the camera.
    const auto red = [&](double time, QPoint at) { return qRed(scene.composed(screen, time, 1, camera).pixel(at)); };
    struct Case {
        const char* what;
        double time;
        QPoint at;
        int low, high; // the red share lies within
    };
    // With 0.3 s ramps, 3.15 is halfway in: an even mix of red and blue reads about 127, hence 100
    // to 155. At 4.85 the camera is halfway back to the top left, still over the middle but
    // already off the far corner. Scene ends are exclusive, so 5 is ordinary again, while a cut
    // shows its layout in full from its first moment, as at 1 and 9.
    const Case cases[] = {
        {"ordinary bubble", 0.5, bubble, 255, 255},
        {"ordinary screen", 0.5, middle, 0, 0},
        {"screen only: no bubble", 1, bubble, 0, 0},
        {"screen only to its last moment", 2.999, bubble, 0, 0},
        {"camera fades in over the screen", 3.15, middle, 100, 155},
        {"camera only", 3.5, middle, 255, 255},
        {"camera only to the corner", 3.5, QPoint(1, 1), 255, 255},
        {"camera glides back to its bubble", 4.85, middle, 255, 255},
        {"leaving the far corner to the screen", 4.85, QPoint(195, 95), 0, 0},
        {"ordinary again at the end", 5, middle, 0, 0},
        {"side by side: camera on the bubble's side", 7, QPoint(30, 50), 255, 255},
        {"side by side: screen on the other", 7, right, 0, 0},
        {"a cut scene with the bubble", 9, bubble, 255, 255},
        {"a cut scene's screen", 9, middle, 0, 0},
    };
    for (const Case& c : cases) {
        const int share = red(c.time, c.at);
        EXPECT_GE(share, c.low) << c.what;
        EXPECT_LE(share, c.high) << c.what;
    }

    // Without the bubble the ordinary picture is the screen alone.
    scene.bubble = false;
    // The lambda holds the scene by reference, so it draws with the changed flag.
    EXPECT_EQ(red(0.5, bubble), 0);
    // The flag governs the ordinary picture only as far as the bubble goes; a camera-only scene
    // still fills the canvas.
    EXPECT_EQ(red(3.5, middle), 255);
}

TEST(RecordingScenePlan, CameraLooksBlendAndKeepAOneSidedBorder)
{
    RecordingCameraSlot::Look framed;
    framed.radius = 10;
    framed.borderWidth = 4;
    framed.borderColour = Qt::red;
    framed.shadowOpacity = 0.4;
    framed.shadowOffset = 6;
    RecordingCameraSlot::Look plain;
    // This look keeps zero border width and shadow opacity. Its white is set so that mixing the
    // two colours would show up as something other than red.
    plain.borderColour = Qt::white;
    const RecordingCameraSlot::Look half = RecordingCameraSlot::Look::blend(framed, plain, 0.5);
    EXPECT_DOUBLE_EQ(half.radius, 5);
    EXPECT_DOUBLE_EQ(half.borderWidth, 2);
    EXPECT_EQ(half.borderColour, QColor(Qt::red));
    // The offset stays at 6 instead of halving to 3, because only one side has a shadow; the fade
    // is left to the opacity, which goes from 0.4 to 0.2.
    EXPECT_DOUBLE_EQ(half.shadowOffset, 6);
    EXPECT_DOUBLE_EQ(half.shadowOpacity, 0.2);
    // Swapped arguments check that the visible border's colour wins from either side.
    EXPECT_EQ(RecordingCameraSlot::Look::blend(plain, framed, 0.5).borderColour, QColor(Qt::red));
    // A progress that is no number gives the second look, as if the blend were complete: the first
    // would have kept radius 10 and width 4.
    const RecordingCameraSlot::Look unknown =
        RecordingCameraSlot::Look::blend(framed, plain, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(unknown.radius, 0);
    EXPECT_DOUBLE_EQ(unknown.borderWidth, 0);
    EXPECT_DOUBLE_EQ(unknown.shadowOpacity, 0);
}

} // namespace scene_plan_test
