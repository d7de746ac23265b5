/*
 * Checks when the camera bubble is shown, where it may lie and where its edge can be grabbed, then
 * how RecordingCameraRecording turns the bubble's frame on screen into a place in the recorded
 * picture. That place goes two ways: to the overlay, which draws the camera, and into the style,
 * which stores it as shares of the picture. Screen frames count upwards from the bottom and
 * recorded pixels downwards from the top, so each conversion flips the vertical axis. Most tests
 * run tables; the one that follows the bubble keeps one camera through all its cases, so their
 * order matters.
 */
#include "recorder/recording_camera_bubble_rules.h"
#include "recorder/recording_camera_recording.h"
#include "settings/bar_prefs.h"

#include <gtest/gtest.h>

namespace {

using Decision = RecordingCameraBubbleRules::Decision;
using State = RecordingCameraBubbleRules::State;

// Each state is a copy of an earlier one with a field or two changed, so a case differs from its
// neighbour just by what it tests. The switch turned off or access denied hides the bubble at
// once, while a camera that is lost or not in use lets it linger with hideSoon.
TEST(RecordingCameraBubbleRulesTest, TheBubbleFollowsTheRecorder)
{
    State idle;
    idle.cameraOn = true;
    State setUp = idle;
    setUp.setUpShowing = true;
    State denied = setUp;
    denied.accessDenied = true;
    State switchOff = setUp;
    switchOff.cameraOn = false;
    State overlay = idle;
    overlay.cameraOverlay = true;
    State starting = idle;
    starting.recorderBusy = starting.starting = true;
    State recording = idle;
    recording.recorderBusy = recording.cameraActive = true;
    // The recorder is busy without an active camera, as in the starting state, but there the
    // starting flag keeps the bubble shown.
    State lost = recording;
    lost.cameraActive = false;
    State offWhileRecording = recording;
    offWhileRecording.cameraOn = false;
    // Built from a fresh State, not from idle: recording the camera alone shows the bubble without
    // the test turning the camera switch on.
    State only;
    only.recorderBusy = only.cameraActive = only.cameraOnly = true;
    State onlyLost = only;
    onlyLost.cameraActive = false;
    struct Case {
        const char* name;
        State state;
        bool closed;
        Decision decision;
    };
    const std::vector<Case> cases{
        {"idle with nothing of the recorder shown", idle, false, Decision::hideSoon},
        {"idle beside the set-up", setUp, false, Decision::show},
        {"access denied", denied, false, Decision::hide},
        {"the camera switch off", switchOff, false, Decision::hide},
        {"the camera's own overlay", overlay, false, Decision::hideSoon},
        {"starting", starting, false, Decision::show},
        {"recording with the camera", recording, false, Decision::show},
        {"recording, the camera lost", lost, false, Decision::hideSoon},
        {"recording, the camera switch turned off", offWhileRecording, false, Decision::hide},
        {"the camera alone", only, false, Decision::show},
        {"the camera alone, closed", only, true, Decision::hide},
        {"the camera alone, lost", onlyLost, false, Decision::hideSoon},
    };
    // The name goes into the message, as a failing row could not be told from the others
    // otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCameraBubbleRules::decide(c.state, c.closed), c.decision) << c.name;
}

TEST(RecordingCameraBubbleRulesTest, TheAreaLeavesTheTaskbarsRoomAndTheEdgeFollowsTheShape)
{
    const QRectF frame(0, 0, 1440, 900);
    const QRectF visible(0, 0, 1440, 875);
    BarPrefs bar;
    bar.enabled = false;
    EXPECT_EQ(RecordingCameraBubbleRules::area(frame, visible, bar), visible);
    bar.enabled = true;
    bar.height = 48;
    bar.iconSize = 40;
    bar.floating = true;
    // Here 70 is kept free at the top, which leaves 875 - 70 = 805. The bar's height of 48 alone
    // does not give that number.
    EXPECT_EQ(RecordingCameraBubbleRules::area(frame, visible, bar), QRectF(0, 70, 1440, 805));
    bar.floating = false;
    // The bar's 70 counts from the top of the display, not of the visible part: that already
    // starts at 100, so nothing more is taken. On the display 50 high used next, 50 - 70 would be
    // negative, and the height stops at 1.
    bar.height = 70;
    EXPECT_EQ(RecordingCameraBubbleRules::area(frame, visible.adjusted(0, 100, 0, 0), bar),
              QRectF(0, 100, 1440, 775));
    // A display lower than the taskbar keeps a sliver.
    EXPECT_EQ(RecordingCameraBubbleRules::area(QRectF(0, 0, 100, 50), QRectF(0, 0, 100, 50), bar)
                  .height(),
              1);

    struct Case {
        QPointF point;
        RecordingCameraShape shape;
        bool edge;
    };
    // All points are for a bubble 200 wide. The edge reaches 12 inwards: on the circle, y = 12 is
    // 88 from the centre and counts, y = 13 is 87 and does not. Outwards, 1 past the rim still
    // counts and 2 does not. The straight sides also reach 12 inwards, so x = 188 is edge and 187
    // is not.
    const std::vector<Case> cases{
        {{100, 100}, RecordingCameraShape::circle, false},
        {{100, 12}, RecordingCameraShape::circle, true},
        {{100, 11}, RecordingCameraShape::circle, true},
        {{100, 13}, RecordingCameraShape::circle, false},
        {{100, 201}, RecordingCameraShape::circle, true},
        {{100, 202}, RecordingCameraShape::circle, false},
        // The corner of a circle's square is outside its ring.
        {{3, 3}, RecordingCameraShape::circle, false},
        {{3, 3}, RecordingCameraShape::square, true},
        {{12, 100}, RecordingCameraShape::roundedSquare, true},
        {{188, 100}, RecordingCameraShape::square, true},
        {{187, 100}, RecordingCameraShape::square, false},
        {{100, 100}, RecordingCameraShape::square, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCameraBubbleRules::onEdge(c.point, 200, c.shape), c.edge)
            << c.point.x() << "," << c.point.y() << " " << int(c.shape);
}

// Holds 3840 by 2160 pixels. Over a region of 1920 by 1080 on screen that is a scale of 2, which
// the expected places below rely on.
RecordingTarget fullHD()
{
    RecordingTarget target;
    target.kind = RecordingKind::screen;
    target.pixelWidth = 3840;
    target.pixelHeight = 2160;
    return target;
}

// The camera part of a quick recording, through the bubble's moves and the camera's loss.
TEST(RecordingCameraRecordingTest, TheCameraFollowsTheBubbleUntilItIsGone)
{
    RecordingCameraLook look;
    const auto overlay = RecordingCameraRecording::overlay(QSize(3840, 2160), 30, look, {});
    const std::optional<RecordingCameraOverlay::Placement> unplaced = overlay->placement();
    ASSERT_TRUE(unplaced);
    // The place used while no bubble position is known: the side is 0.2 of the height, 432, and
    // the centre lies at 0.15 of the width and 0.8 of the height, (576, 1728). Half a side less
    // gives 360 and 1512.
    EXPECT_EQ(unplaced->rect, QRect(360, 1512, 432, 432));
    // The camera and the test share this overlay, so the test can read from it what the camera
    // passed on.
    RecordingCameraRecording camera(RecordingCameraRecording::Kind::bubble, fullHD(), look, overlay);

    RecordingCameraLook square = look;
    square.shape = RecordingCameraShape::square;
    square.mirrorRecording = true;
    square.effect = RecordingCameraEffect::softBlur;
    enum class Step { bubble, hidden, target, lost };
    struct Case {
        const char* name;
        Step step;
        QRectF frame;
        RecordingCameraLook look;
        // The bubble's place in recorded pixels as the camera reports it; none while the region is
        // unknown or too small.
        std::optional<QRectF> rect;
        // The overlay's place afterwards; none: no camera drawn.
        std::optional<QRect> drawn;
        RecordingCameraShape shape;
    };
    // Each row starts from what the rows before it left. The bubble at (100, 700), 200 wide, has
    // its top 1080 - 900 = 180 below the region's top; doubled, that is (200, 360) with side 400.
    // Moved to x = -100 it would start at -200 and is pulled in to 48; its bottom, 1712 + 400 =
    // 2112, is also 48 from the picture's end.
    const std::vector<Case> cases{
        {"the bubble before the recorded region is known", Step::bubble, QRectF(100, 700, 200, 200),
         look, std::nullopt, QRect(360, 1512, 432, 432), RecordingCameraShape::circle},
        {"the region known: the bubble's place, doubled", Step::target, QRectF(0, 0, 1920, 1080),
         look, QRectF(200, 360, 400, 400), QRect(200, 360, 400, 400), RecordingCameraShape::circle},
        {"moved half off: pulled in", Step::bubble, QRectF(-100, 24, 200, 200), look,
         QRectF(48, 1712, 400, 400), QRect(48, 1712, 400, 400), RecordingCameraShape::circle},
        {"the look changed", Step::bubble, QRectF(-100, 24, 200, 200), square,
         QRectF(48, 1712, 400, 400), QRect(48, 1712, 400, 400), RecordingCameraShape::square},
        {"hidden: it stays", Step::hidden, {}, square, QRectF(48, 1712, 400, 400),
         QRect(48, 1712, 400, 400), RecordingCameraShape::square},
        {"a region nothing fits in", Step::target, QRectF(0, 0, 3, 3), square, std::nullopt,
         std::nullopt, RecordingCameraShape::square},
        {"the region back", Step::target, QRectF(0, 0, 1920, 1080), square,
         QRectF(48, 1712, 400, 400), QRect(48, 1712, 400, 400), RecordingCameraShape::square},
        {"lost: the pictures pass without camera", Step::lost, {}, square,
         QRectF(48, 1712, 400, 400), std::nullopt, RecordingCameraShape::square},
        {"moves after the loss reach only the style", Step::bubble, QRectF(100, 700, 200, 200),
         look, QRectF(200, 360, 400, 400), std::nullopt, RecordingCameraShape::square},
    };
    for (const Case& c : cases) {
        switch (c.step) {
        case Step::bubble:
            camera.setBubble(c.frame, c.look);
            break;
        case Step::hidden:
            // No frame means the bubble is hidden, not moved: the camera keeps the last place it
            // was given.
            camera.setBubble(std::nullopt, c.look);
            break;
        case Step::target:
            camera.setTargetFrame(c.frame);
            break;
        case Step::lost:
            camera.markGone();
            break;
        }
        EXPECT_EQ(camera.rect(), c.rect) << c.name;
        const std::optional<RecordingCameraOverlay::Placement> placed = overlay->placement();
        EXPECT_EQ(placed ? std::optional<QRect>(placed->rect) : std::nullopt, c.drawn) << c.name;
        // With nothing placed there is no shape to compare, so the shape given in those rows has
        // no effect.
        if (placed) {
            EXPECT_EQ(placed->shape, c.shape) << c.name;
            // Works because the square look is the one with mirrorRecording set, while the circle
            // look leaves it at its default.
            EXPECT_EQ(placed->mirror, c.shape == RecordingCameraShape::square) << c.name;
        }
    }
    EXPECT_TRUE(camera.gone());
}

TEST(RecordingCameraRecordingTest, TheStyleSaysWhereTheBubbleWas)
{
    RecordingTarget target = fullHD();
    target.pixelWidth = 1920;
    target.pixelHeight = 1080;
    RecordingCameraLook look;
    look.mirrorRecording = true;
    // No overlay is passed: the place and the style are worked out without one.
    RecordingCameraRecording camera(RecordingCameraRecording::Kind::bubble, target, look);
    EXPECT_DOUBLE_EQ(camera.style().value("size").toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(camera.style().value("centreX").toDouble(), 0.15);
    EXPECT_DOUBLE_EQ(camera.style().value("centreY").toDouble(), 0.8);
    camera.setTargetFrame(QRectF(0, 0, 1920, 1080));
    // Pixels and screen points are the same size here. The bubble's top is 1080 - 980 = 100 below
    // the region's top, so its centre is (200, 200). The size is a share of the height, the centre
    // a share of width and height.
    camera.setBubble(QRectF(100, 780, 200, 200), look);
    const QJsonObject style = camera.style();
    EXPECT_DOUBLE_EQ(style.value("size").toDouble(), 200.0 / 1080);
    EXPECT_DOUBLE_EQ(style.value("centreX").toDouble(), 200.0 / 1920);
    EXPECT_DOUBLE_EQ(style.value("centreY").toDouble(), 200.0 / 1080);
    EXPECT_TRUE(style.value("mirror").toBool());
    EXPECT_EQ(style.value("shape").toString(), "circle");
    // The border colour in the colour's own coding: white, opaque.
    EXPECT_EQ(style.value("borderColour").toObject(),
              (QJsonObject{{"red", 1}, {"green", 1}, {"blue", 1}, {"alpha", 1}}));

    // The camera alone fills the picture: full size and centred, although no bubble or region was
    // ever set.
    const QJsonObject alone =
        RecordingCameraRecording(RecordingCameraRecording::Kind::only, target, look).style();
    EXPECT_DOUBLE_EQ(alone.value("size").toDouble(), 1);
    EXPECT_DOUBLE_EQ(alone.value("centreX").toDouble(), 0.5);
}

TEST(RecordingCameraRecordingTest, TheRecordedRegionOnScreen)
{
    platform::Display display;
    display.frame = QRectF(1440, -180, 1920, 1080);
    RecordingTarget target = fullHD();
    EXPECT_EQ(RecordingCameraRecording::targetFrame(target, display), display.frame);
    target.area = QRectF(100, 50, 400, 300);
    // The area counts from the display's top left corner, the screen from below. The display's top
    // is at -180 + 1080 = 900, so the area starts at 900 - 50 - 300 = 550, and at 1440 + 100 =
    // 1540 across.
    EXPECT_EQ(RecordingCameraRecording::targetFrame(target, display), QRectF(1540, 550, 400, 300));
    EXPECT_EQ(RecordingCameraRecording::targetFrame(target, std::nullopt), std::nullopt);
    // Without an area the target differs from the first check by its kind and window. A window's
    // place does not follow from the display, so there is no answer even though one is given.
    target.area.reset();
    target.kind = RecordingKind::window;
    target.windowID = 7;
    EXPECT_EQ(RecordingCameraRecording::targetFrame(target, display), std::nullopt);
}

} // namespace
