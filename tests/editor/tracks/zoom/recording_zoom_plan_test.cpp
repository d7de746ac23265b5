/*
 * Checks how a list of zooms becomes a timetable of steps, and from it the part of the recording
 * shown at a given time. planZoom and following make the zooms, planOf puts them in a plan over a
 * 1920 × 1080 frame, and the tests read it back through steps(), zoomedIn() and view(). Where the
 * camera follows a pointer, jump supplies the motion. The last test gets its plan from the scene
 * families instead and goes on to check pixels.
 */
#include "editor/tracks/zoom/recording_zoom_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Step = RecordingZoomPlanOf::Step;

const QRectF wholeFrame(0, 0, 1920, 1080);

// Uses a fixed point, so a plan of these zooms needs no pointer motion; x and y keep their
// defaults, the middle of the recording.
RecordingZoom planZoom(double start, double end, bool smooth = true, double amount = 2)
{
    RecordingZoom zoom;
    zoom.start = start;
    zoom.end = end;
    zoom.smooth = smooth;
    zoom.amount = amount;
    zoom.mode = RecordingZoom::Mode::fixedPoint;
    return zoom;
}

// The crop equals the whole recording here, so a fraction of one is the same fraction of the
// other. The crop test builds its plan directly to tell them apart.
RecordingZoomPlanOf planOf(std::vector<RecordingZoom> zooms, std::shared_ptr<const RecordingPointerMotion> motion = {})
{
    return RecordingZoomPlanOf(std::move(zooms), wholeFrame, wholeFrame.size(), std::move(motion));
}

void expectNear(const QRectF& got, const QRectF& want, double within = 1e-9)
{
    EXPECT_NEAR(got.x(), want.x(), within);
    EXPECT_NEAR(got.y(), want.y(), within);
    EXPECT_NEAR(got.width(), want.width(), within);
    EXPECT_NEAR(got.height(), want.height(), within);
}

TEST(ZoomPlan, NoZoomsShowTheWholeFrame)
{
    const RecordingZoomPlanOf plan = planOf({});
    EXPECT_TRUE(plan.steps().empty());
    // NaN compares false with everything, so it has to end in the whole frame just like times
    // before and after all zooms.
    for (const double t : {-1.0, 0.0, 3.0, 1e9, std::nan("")}) {
        EXPECT_EQ(plan.view(t), wholeFrame);
        EXPECT_EQ(plan.zoomedIn(t), 0);
    }
}

TEST(ZoomPlan, OneSmoothZoomEasesInHoldsAndEasesOut)
{
    // A step reads start, end, whether it holds, then the index of the zoom it comes from and of
    // the one it goes to. In an easing step nullopt stands for the whole frame.
    const RecordingZoomPlanOf plan = planOf({planZoom(2, 5)});
    EXPECT_EQ(plan.steps(), (std::vector<Step>{{2.0, 2.5, false, std::nullopt, 0},
                                               {2.5, 4.5, true, 0, std::nullopt},
                                               {4.5, 5.0, false, 0, std::nullopt}}));
    EXPECT_DOUBLE_EQ(plan.zoomedIn(2.25), 0.5);
    EXPECT_DOUBLE_EQ(plan.zoomedIn(3), 1);
    EXPECT_DOUBLE_EQ(plan.zoomedIn(4.75), 0.5);
    EXPECT_EQ(plan.zoomedIn(1.9), 0);
    EXPECT_EQ(plan.view(5.0), wholeFrame);
    expectNear(plan.view(3), QRectF(480, 270, 960, 540));
    // Halfway through the ease the width has changed geometrically: √(1920 × 960).
    EXPECT_NEAR(plan.view(2.25).width(), std::sqrt(1920.0 * 960.0), 1e-6);
    EXPECT_NEAR(plan.view(2.25).width() / plan.view(2.25).height(), 16.0 / 9, 1e-9);
}

TEST(ZoomPlan, RampsAreAtMostAThirdOfTheZoomAndNoneWithoutSmoothing)
{
    // A third of 0.9 s is 0.3 s; a third of 8 s would be 2.67 s, so the 0.5 s cap applies.
    EXPECT_DOUBLE_EQ(RecordingZoomPlanOf::ramp(planZoom(1, 1.9)), 0.3);
    EXPECT_DOUBLE_EQ(RecordingZoomPlanOf::ramp(planZoom(1, 9)), 0.5);
    const RecordingZoomPlanOf sharp = planOf({planZoom(2, 5, false)});
    EXPECT_EQ(sharp.steps(), (std::vector<Step>{{2.0, 5.0, true, 0, std::nullopt}}));
    EXPECT_EQ(sharp.zoomedIn(2), 1) << "jumps in";
    EXPECT_EQ(sharp.view(5), wholeFrame) << "jumps out";
}

TEST(ZoomPlan, CloseSmoothZoomsBlendStraightIntoEachOther)
{
    // Over a gap of 0.8 s a single ease joins the two, from the first zoom's ease-out at 4.5 to
    // the end of the second's ease-in at 5.8 + 0.5 = 6.3. With the 1 s gap below, both keep their
    // own three steps.
    const RecordingZoomPlanOf close = planOf({planZoom(2, 5), planZoom(5.8, 8)});
    EXPECT_EQ(close.steps(), (std::vector<Step>{{2.0, 2.5, false, std::nullopt, 0},
                                                {2.5, 4.5, true, 0, std::nullopt},
                                                {4.5, 6.3, false, 0, 1},
                                                {6.3, 7.5, true, 1, std::nullopt},
                                                {7.5, 8.0, false, 1, std::nullopt}}));
    EXPECT_EQ(close.zoomedIn(5.4), 1) << "never back to the whole frame between them";

    const RecordingZoomPlanOf apart = planOf({planZoom(2, 5), planZoom(6, 8)});
    EXPECT_EQ(apart.steps().size(), 6u);
    EXPECT_EQ(apart.zoomedIn(5.5), 0);

    // The gap is only 0.5 s, but a sharp zoom has no ease to blend with, so the first eases out
    // fully and 5 to 5.5 shows the whole frame.
    const RecordingZoomPlanOf toSharp = planOf({planZoom(2, 5), planZoom(5.5, 8, false)});
    EXPECT_EQ(toSharp.steps(), (std::vector<Step>{{2.0, 2.5, false, std::nullopt, 0},
                                                  {2.5, 4.5, true, 0, std::nullopt},
                                                  {4.5, 5.0, false, 0, std::nullopt},
                                                  {5.5, 8.0, true, 1, std::nullopt}}));
}

TEST(ZoomPlan, AFixedPointIsHeldInsideTheFrame)
{
    RecordingZoom corner = planZoom(1, 3, false);
    corner.x = 1;
    corner.y = 0;
    // Centred on (1920, 0) the view would hang over the corner; it is pushed back inside without
    // changing size.
    expectNear(planOf({corner}).view(2), QRectF(960, 0, 960, 540));

    // Inside a crop the point is still a fraction of the whole recording.
    RecordingZoom centre = planZoom(1, 3, false, 4);
    // The point is (960, 540), so the 200 × 100 view would begin at (860, 490). The crop ends at
    // (900, 500), which holds it at (700, 400).
    const RecordingZoomPlanOf cropped({centre}, QRectF(100, 100, 800, 400), wholeFrame.size(), {});
    expectNear(cropped.view(2), QRectF(700, 400, 200, 100));
    EXPECT_EQ(cropped.view(0.5), QRectF(100, 100, 800, 400));
}

TEST(ZoomPlan, AFollowingZoomWithoutMotionShowsItsPoint)
{
    RecordingZoom follow = planZoom(1, 3, false);
    follow.mode = RecordingZoom::Mode::followPointer;
    expectNear(planOf({follow}).view(2), QRectF(480, 270, 960, 540));
}

TEST(ZoomPlan, BlendingEqualWidthsIsLinear)
{
    const QRectF a(0, 0, 100, 50);
    const QRectF b(40, 20, 100, 50);
    expectNear(RecordingZoomPlanOf::blend(a, b, 0.25), QRectF(10, 5, 100, 50));
}

// A pointer that rests at `rest` and from `at` stays at `then`.
std::shared_ptr<const RecordingPointerMotion> jump(QPointF rest, double at, QPointF then)
{
    RecordingPointerTrack track;
    track.moves.push_back({0, rest.x(), rest.y(), 1});
    track.moves.push_back({at, then.x(), then.y(), 1});
    return std::make_shared<const RecordingPointerMotion>(track, std::nullopt);
}

RecordingZoom following(double start, double end)
{
    RecordingZoom zoom = planZoom(start, end, false);
    zoom.mode = RecordingZoom::Mode::followPointer;
    return zoom;
}

TEST(ZoomPlan, TheCameraGlidesAfterAPointerThatLeavesTheDeadZone)
{
    // At amount 2 the view is 960 × 540 and the dead zone reaches 288 px either side.
    const QPointF centre(960, 540);
    // 288 is 60 % of half the 960 px width. The pointer lands 100 px beyond that, so the camera
    // has to travel 100 px to have it back on the zone's edge. The jump at 1.004 comes before the
    // first 1/120 s sample, which therefore already shows movement.
    const RecordingZoomPlanOf plan = planOf({following(1, 4)}, jump(centre, 1.004, QPointF(960 + 288 + 100, 540)));
    const auto centreAt = [&](double t) { return plan.view(t).center(); };
    EXPECT_EQ(centreAt(1), centre);
    const double first = centreAt(1 + 1 / 120.0).x() - 960;
    EXPECT_NEAR(first, 22.8651 / 120, 1e-4);
    EXPECT_NEAR(centreAt(1.5).x() - 960, 75.1, 0.1);
    EXPECT_NEAR(centreAt(2).x() - 960, 97.1, 0.1);
    double furthest = 0;
    for (double t = 1; t < 4; t += 1 / 120.0)
        furthest = std::max(furthest, centreAt(t).x() - 960);
    EXPECT_LE(furthest, 100);
    EXPECT_NEAR(centreAt(2.5).y(), 540, 1e-9) << "inside the dead zone vertically";
}

TEST(ZoomPlan, TheCameraRestsInsideTheDeadZoneAndAimsAtTheSettledPointerFirst)
{
    // Smooth: it settles 0.5 s in, aiming meanwhile at where the pointer is then.
    RecordingZoom zoom = following(2, 6);
    zoom.smooth = true;
    // At 2.1 the pointer still rests at (500, 500), yet the ease already aims at (700, 600), where
    // the pointer will be when the ramp ends at 2.5.
    const RecordingZoomPlanOf plan = planOf({zoom}, jump(QPointF(500, 500), 2.2, QPointF(700, 600)));
    const QPointF settled(700, 600);
    EXPECT_EQ(plan.view(2.5).center(), settled);
    const QRectF aimed(settled - QPointF(480, 270), QSizeF(960, 540));
    for (const double t : {2.1, 2.4})
        expectNear(plan.view(t), RecordingZoomPlanOf::blend(wholeFrame, aimed, RecordingZoomPlanOf::eased((t - 2) / 0.5)));
    // The pointer stays well within the middle 60 %: the camera does not move.
    EXPECT_EQ(plan.view(4).center(), settled);
}

TEST(ZoomPlan, TheCameraStopsAtTheFramesEdgeWithoutBouncing)
{
    // The view's centre can go no further right than 1920 - 480 = 1440, so neither 1700 nor 1920
    // can be centred and the camera has nowhere to go.
    const RecordingZoomPlanOf plan = planOf({following(1, 5)}, jump(QPointF(1700, 540), 1.004, QPointF(1920, 540)));
    EXPECT_EQ(plan.view(1).center().x(), 1440) << "clamped into the frame from the start";
    for (double t = 1; t < 5; t += 0.25)
        EXPECT_LE(plan.view(t).right(), 1920);
    EXPECT_EQ(plan.view(4.9).right(), 1920);
}

} // namespace

#include "editor/composition/recording_scene.h"
#include "editor/composition/recording_scene_families.h"
#include "editor/tracks/zoom/recording_zoom_track.h"

namespace {

// Through the families, as the preview and the export build their scenes.
TEST(ZoomFamily, TheSceneShowsTheZoomedPartOfTheRecordingUnlessHidden)
{
    RecordingCanvas canvas;
    RecordingEffects effects;
    RecordingZoom corner = planZoom(1, 3, false);
    corner.x = 0;
    corner.y = 0;
    effects.zoom = RecordingZoomTrack{{corner}, true, false}.toTrack();
    const auto sceneOf = [&](const RecordingEffects& with) {
        const RecordingSceneBuild build{canvas, with, QSizeF(200, 100), 1, QString(), QSize(200, 100), true, false};
        RecordingScene scene;
        scene.sourceSize = QSizeF(200, 100);
        for (const auto& family : RecordingSceneFamilies::all())
            family->install(scene, build);
        return scene;
    };
    const RecordingScene scene = sceneOf(effects);
    ASSERT_TRUE(scene.zoom);
    EXPECT_EQ(scene.zoom->view(2), QRectF(0, 0, 100, 50));
    EXPECT_EQ(scene.zoom->view(0.5), QRectF(0, 0, 200, 100));

    // The recording's top-left quarter red, the rest blue: mid-zoom the whole picture is red.
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    // At amount 2 output pixel (150, 80) comes from (75, 40), inside the red 100 × 50 quarter. At
    // 0.5 s there is no zoom yet and it is the picture's own pixel, which is blue.
    const QImage zoomed = scene.zoomed(picture, *scene.zoom, 2, 1);
    EXPECT_EQ(zoomed.pixel(150, 80), qRgb(255, 0, 0));
    EXPECT_EQ(scene.zoomed(picture, *scene.zoom, 0.5, 1).pixel(150, 80), qRgb(0, 0, 255));

    // Hidden and absent zooms both leave the scene without a plan, rather than with one that shows
    // the whole frame.
    RecordingEffects hidden = effects;
    hidden.zoom.hidden = true;
    EXPECT_FALSE(sceneOf(hidden).zoom);
    EXPECT_FALSE(sceneOf(RecordingEffects()).zoom);
}

} // namespace
