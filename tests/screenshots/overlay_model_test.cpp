// The capture overlay's choices without its window: what a release hands back, when the wheel
// passes, the edge's scrolling ramp with its carried fractions, the parked pointer, the hovered
// window, the size label and the selection of a region extended by scrolling.
#include "screenshots/overlay_model.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Kind = OverlayModel::Outcome::Kind;

// The view in points that the tests share; the edge, label and clamping numbers below follow from
// its width of 1440 and height of 900.
const QSizeF overlayView(1440, 900);

// Leaves the model in mid-drag, with the button still down, on a screen at the origin and without
// windows. A test can go on with ticks, wheel or release from there.
OverlayModel dragged(QPointF from, QPointF to, CaptureKind mode)
{
    OverlayModel model(overlayView, {0, 0}, {});
    model.press(from);
    model.drag(to, to - from, mode);
    return model;
}

TEST(OverlayModelTest, AReleaseHandsBackWhatTheKindTakes)
{
    struct Case {
        const char* name;
        CaptureKind mode;
        QPointF from;
        QPointF to;
        // The kind, the rectangle and the window's number. A default outcome means that nothing
        // was taken, and an empty rectangle with the scrolling kind stands for the whole screen.
        OverlayModel::Outcome outcome;
    };
    // Both limits are strict and both sides must pass them. A region of 3 by 200 points is dropped
    // and one of 3.5 by 3.5 is kept; a scrolling area 8 points wide falls back to the whole screen
    // and one of 9 is used. Dragging up and left gives a rectangle with positive sides.
    const Case cases[] = {
        {"a click is no region", CaptureKind::region, {100, 100}, {100, 100}, {}},
        {"one point across is no region", CaptureKind::region, {100, 100}, {101, 101}, {}},
        {"three points one way is no region", CaptureKind::region, {100, 100}, {103, 300}, {}},
        {"three points the other way neither", CaptureKind::region, {100, 100}, {300, 103}, {}},
        {"just above three both ways",
         CaptureKind::region,
         {100, 100},
         {103.5, 103.5},
         {Kind::region, QRectF(100, 100, 3.5, 3.5), 0}},
        {"dragged up and left",
         CaptureKind::region,
         {300, 400},
         {100, 150},
         {Kind::region, QRectF(100, 150, 200, 250), 0}},
        {"a click takes the screen",
         CaptureKind::fullScreen,
         {10, 10},
         {10, 10},
         {Kind::fullScreen, {}, 0}},
        {"a drag takes the screen too",
         CaptureKind::fullScreen,
         {10, 10},
         {400, 400},
         {Kind::fullScreen, {}, 0}},
        {"a click scrolls the whole screen",
         CaptureKind::scrolling,
         {10, 10},
         {10, 10},
         {Kind::scrolling, {}, 0}},
        {"eight points is the whole screen",
         CaptureKind::scrolling,
         {10, 10},
         {18, 300},
         {Kind::scrolling, {}, 0}},
        {"above eight is the area",
         CaptureKind::scrolling,
         {10, 10},
         {19, 300},
         {Kind::scrolling, QRectF(10, 10, 9, 290), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayModel model = dragged(c.from, c.to, c.mode);
        EXPECT_EQ(model.release(c.to, c.mode), c.outcome);
        // The release forgets the press, so a later move cannot continue the old drag.
        EXPECT_FALSE(model.start());
    }
}

TEST(OverlayModelTest, AWindowIsTakenWhereItIsFrontmostAndABareClickTakesNothing)
{
    // The overlay's screen is the second one, 1440 points right of the first.
    const QList<Capture::WindowEntry> windows = {
        {7, QRectF(1500, 100, 300, 200)}, // in front
        {8, QRectF(1440, 0, 800, 600)},   // behind it
    };
    // Window frames are in coordinates across all screens while the pointer is in the view's own,
    // so the origin has to be added before they are compared.
    OverlayModel model(overlayView, {1440, 0}, windows);
    struct Case {
        QPointF at;
        OverlayModel::Outcome outcome;
    };
    // (100, 150) becomes (1540, 150), which lies in both windows, and the first in the list wins.
    // (20, 20) becomes (1460, 20), in window 8 alone. (900, 700) becomes (2340, 700), past both,
    // and a click there must not fall back to a region or the screen.
    const Case cases[] = {
        {{100, 150}, {Kind::window, {}, 7}},
        {{20, 20}, {Kind::window, {}, 8}},
        {{900, 700}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x());
        model.press(c.at);
        EXPECT_EQ(model.release(c.at, CaptureKind::window), c.outcome);
    }
}

TEST(OverlayModelTest, HoverRedrawsOnlyWhenTheWindowUnderThePointerChanges)
{
    // The result says whether to redraw: none to none and 7 to 7 give false, while entering and
    // leaving the window give true.
    OverlayModel model(overlayView, {0, 0}, {{7, QRectF(100, 100, 300, 200)}});
    EXPECT_FALSE(model.hover({10, 10}));
    EXPECT_TRUE(model.hover({150, 150}));
    EXPECT_EQ(model.hovered()->windowID, 7u);
    EXPECT_FALSE(model.hover({160, 160}));
    EXPECT_TRUE(model.hover({10, 10}));
    EXPECT_FALSE(model.hovered());
    EXPECT_FALSE(model.hover({20, 20}));
}

TEST(OverlayModelTest, TheWheelPassesOncePerPressOnlyForARegionAboveEightPoints)
{
    struct Case {
        QPointF to;
        CaptureKind mode;
        bool passes;
    };
    // Both sides must exceed 8 points: 8 by 200 is refused and 9 by 9 passes. The scrolling kind
    // is refused at any size tried here, as 200 by 200 shows.
    const Case cases[] = {
        {{108, 300}, CaptureKind::region, false},
        {{300, 108}, CaptureKind::region, false},
        {{109, 109}, CaptureKind::region, true},
        {{300, 300}, CaptureKind::scrolling, false},
    };
    for (const Case& c : cases) {
        // Joins both coordinates into one number, such as 108300, so the failing row can be told
        // from the trace.
        SCOPED_TRACE(c.to.x() * 1000 + c.to.y());
        OverlayModel model = dragged({100, 100}, c.to, c.mode);
        EXPECT_EQ(model.takeWheelThrough(c.mode), c.passes);
        // The first call uses up the pass of this press; a row that was refused stays refused.
        EXPECT_FALSE(model.takeWheelThrough(c.mode));
    }
}

TEST(OverlayModelTest, TheEdgeSpeedRampsFrom350To1500OverTwoAndAHalfSeconds)
{
    struct Case {
        double elapsed;
        double speed;
    };
    // The time counts from the arrival at the edge, so it includes the 0.45 s wait. At 1.7 s the
    // ramp is 1.25 s old, half its length, giving 350 + 1150 / 2 = 925. From 2.95 s on the speed
    // stays at 1500.
    const Case cases[] = {
        {0.45, 350},
        {1.7, 925},
        {2.95, 1500},
        {10, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_NEAR(OverlayModel::edgeSpeed(c.elapsed), c.speed, 1e-9);
    }
}

TEST(OverlayModelTest, FractionsOfAPixelAreCarriedSoTheAverageSpeedIsExact)
{
    struct Case {
        double speed;
        int ticks;
        int pixels;
    };
    const Case cases[] = {
        {350, 60, 350},   // 5.83 a tick
        {1500, 60, 1500}, // 25 a tick
        {1000, 3, 50},    // 16.67 a tick
        {30, 2, 1},       // half a pixel a tick: one in two ticks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        double rest = 0;
        int total = 0;
        for (int i = 0; i < c.ticks; ++i) {
            // Each tick is a sixtieth of a second. The whole pixels are returned and the fraction
            // stays in rest for the next call, so the caller must pass the same variable each
            // time. At 1000 px/s the ticks give 16, 17 and 17. Dropping the fractions at 350 px/s
            // would give 5 * 60 = 300 pixels a second.
            const int pixels = OverlayModel::tickPixels(c.speed, rest);
            EXPECT_GE(rest, 0);
            // A rest of 1 or more would mean a whole pixel was held back.
            EXPECT_LT(rest, 1);
            total += pixels;
        }
        EXPECT_EQ(total, c.pixels);
    }
}

TEST(OverlayModelTest, HoldingAnEdgeScrollsAfterADelayAndLettingGoStopsAndWaitsAgain)
{
    OverlayModel model = dragged({100, 100}, {400, 897}, CaptureKind::region);
    int begun = 0;
    // Asked when the wait is over, just before the first scroll. Its answer decides whether the
    // extension may start, and the count shows how often it was asked.
    const auto begin = [&begun] {
        ++begun;
        return true;
    };
    // 3 points above the bottom of the 900-point view.
    const QPointF bottom(400, 897);
    // Within 6 points of the bottom edge: nothing for 0.45 s.
    EXPECT_EQ(model.tick(0.0, bottom, begin), OverlayModel::Tick{});
    EXPECT_EQ(model.tick(0.44, bottom, begin), OverlayModel::Tick{});
    EXPECT_EQ(begun, 0);
    // Then the pointer is parked and the content scrolls toward its end at 350 px/s.
    const OverlayModel::Tick first = model.tick(0.45, bottom, begin);
    EXPECT_TRUE(first.holdEdge);
    // Negative is toward the content's end. 350 / 60 is 5.83, so 5 pixels go out and 0.83 is
    // carried.
    EXPECT_EQ(first.wheel, -5);
    EXPECT_NEAR(model.wheelRest(), 350.0 / 60 - 5, 1e-9);
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(model.edgeHeld());
    // From here on the real pointer stands still, and the model keeps a pointer of its own that
    // starts where the real one was parked.
    EXPECT_EQ(model.virtualPointer(), bottom);
    // Parked, the band is 40 points: 30 points up still scrolls.
    model.drag({0, 0}, {0, 0}, CaptureKind::region); // the park's echo
    model.drag({0, 0}, {0, -30}, CaptureKind::region);
    // 33 points from the edge: outside the 6 that start a hold, but inside the 40 that keep it.
    // The wider band stops a small movement of the hand from ending the scroll.
    EXPECT_EQ(model.virtualPointer(), QPointF(400, 867));
    // The position passed in is empty because the virtual pointer counts while the edge is held.
    // holdEdge marks the tick that parks the pointer and is not repeated.
    const OverlayModel::Tick later = model.tick(0.5, {}, begin);
    EXPECT_FALSE(later.holdEdge);
    EXPECT_LT(later.wheel, 0);
    // Out of the band: the pointer is given back and nothing scrolls.
    model.drag({0, 0}, {0, -20}, CaptureKind::region);
    // The pointer is now at 847, 53 points from the edge. The carried fraction goes with the hold,
    // so the next one starts from zero.
    const OverlayModel::Tick away = model.tick(0.6, {}, begin);
    EXPECT_TRUE(away.releaseEdge);
    EXPECT_EQ(away.wheel, 0);
    EXPECT_FALSE(model.edgeHeld());
    EXPECT_EQ(model.wheelRest(), 0);
    // At the top edge the wait starts over, and the content scrolls back.
    const QPointF top(400, 3);
    // This tick starts a new wait. Were the time still counted from the first edge, the tick at
    // 2.5 would run at about 1293 px/s and send 21 pixels instead of 6.
    EXPECT_EQ(model.tick(2.0, top, begin), OverlayModel::Tick{});
    const OverlayModel::Tick back = model.tick(2.5, top, begin);
    EXPECT_TRUE(back.holdEdge);
    // 0.05 s into the ramp: 373 px/s.
    EXPECT_EQ(back.wheel, 6);
    // The extension is already under way, so reaching another edge does not ask for it again.
    EXPECT_EQ(begun, 1);
}

TEST(OverlayModelTest, AnExtendedSelectionRunsFromThePressMovedUpByWhatScrolledToThePointer)
{
    OverlayModel model = dragged({100, 300}, {400, 700}, CaptureKind::region);
    // Marks the extension directly, without the ticks at an edge that would otherwise lead to it.
    model.markExtending();
    EXPECT_TRUE(model.extending());
    // The press at 300 moves to 180 after 120 points, so the selection reaches 700 with a height
    // of 520. After 500 points it would be at -200: the drawn selection is cut at 0, but the
    // height still counts from -200 and is 900. With the pointer held at 900 it becomes 1100. A
    // pointer at 50 lies above the moved press, and the two swap ends: 50 to 180.
    const struct {
        const char* name;
        double scrolled;
        QPointF pointer;
        QRectF selection;
        double height;
    } cases[] = {
        {"nothing scrolled yet", 0, {400, 700}, {100, 300, 300, 400}, 400},
        {"the press moved up by 120 points", 120, {400, 700}, {100, 180, 300, 520}, 520},
        {"the press scrolled off the top: the view's edge", 500, {400, 700}, {100, 0, 300, 700},
         900},
        {"the pointer past the bottom stays within the view", 500, {400, 950}, {100, 0, 300, 900},
         1100},
        {"the pointer above the moved press", 120, {400, 50}, {100, 50, 300, 130}, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.drag(c.pointer, c.pointer - model.dragPoint(), CaptureKind::region);
        // The column stays where the extension began, whatever the pointer's x.
        model.extend(c.scrolled, 100, 400);
        ASSERT_TRUE(model.selection());
        EXPECT_EQ(*model.selection(), c.selection);
        // Counts what has scrolled out of view too, so it can exceed both the selection's height
        // and the view's.
        EXPECT_DOUBLE_EQ(model.extendedHeight(c.scrolled), c.height);
    }
    // The rows of the frozen picture at 2 pixels a point: the press and the pointer within the
    // view, halves away from zero.
    model.drag({400, 950}, {0, 250}, CaptureKind::region);
    // The press at y 300 gives row 600, without the scrolled distance; the pointer at 950 is first
    // held at 900 and gives row 1800.
    EXPECT_EQ(model.startRow(2), 600);
    EXPECT_EQ(model.dragRow(2), 1800);
    OverlayModel half = dragged({10, 10.25}, {200, 100.75}, CaptureKind::region);
    // 10.25 * 2 is 20.5 and gives 21; rounding halves to the even number would give 20. The other
    // row is 100.75 * 2 = 201.5, giving 202.
    EXPECT_EQ(half.startRow(2), 21);
    EXPECT_EQ(half.dragRow(2), 202);
}

TEST(OverlayModelTest, NothingScrollsWithoutAnExtensionOrForASmallRegion)
{
    {
        SCOPED_TRACE("no extension");
        OverlayModel model = dragged({100, 100}, {400, 897}, CaptureKind::region);
        // Refuses the extension, so the pointer must not be parked either, however long the edge
        // is held.
        const auto refuse = [] { return false; };
        for (const double now : {0.0, 0.5, 1.0, 3.0})
            EXPECT_EQ(model.tick(now, {400, 897}, refuse), OverlayModel::Tick{});
        EXPECT_FALSE(model.edgeHeld());
    }
    {
        SCOPED_TRACE("eight points");
        // The pointer is 3 points from the bottom and begin would agree, but the region is 8 by 8
        // points and a side has to be above 8.
        OverlayModel model = dragged({400, 889}, {408, 897}, CaptureKind::region);
        const auto begin = [] { return true; };
        for (const double now : {0.0, 0.5, 1.0})
            EXPECT_EQ(model.tick(now, {408, 897}, begin), OverlayModel::Tick{});
    }
}

TEST(OverlayModelTest, AParkedPointerMovesByTheMouseButIgnoresJumpsAndStaysInTheView)
{
    OverlayModel model = dragged({100, 100}, {400, 897}, CaptureKind::region);
    model.tick(0, {400, 897}, [] { return true; });
    // The first tick starts the wait and this one, 0.5 s later, is past the 0.45 s and parks the
    // pointer.
    model.tick(0.5, {400, 897}, [] { return true; });
    ASSERT_TRUE(model.edgeHeld());
    struct Case {
        QPointF delta;
        QPointF virtualPointer;
    };
    // The rows build on each other, so their order matters. The first movement after parking is
    // dropped as the park's own, and the same one moves the pointer when it comes again. A
    // movement of 200 points or more on an axis is dropped, one of 199 is taken: 847 + 199 is then
    // held at 900.
    const Case cases[] = {
        {{-50, -50}, {400, 897}},                         // the park's own echo
        {{-50, -50}, {350, 847}}, {{200, 0}, {350, 847}}, // a jump
        {{0, -250}, {350, 847}},                          // a jump
        {{199, 199}, {549, 900}},                         // kept in the view
        {{-199, 0}, {350, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta.x() * 1000 + c.delta.y());
        // The position is left at the origin on purpose: while parked the movement alone counts.
        model.drag({0, 0}, c.delta, CaptureKind::region);
        EXPECT_EQ(model.virtualPointer(), c.virtualPointer);
        // The drag's end follows the virtual pointer, so the selection keeps up with a pointer
        // that stands still on the screen.
        EXPECT_EQ(model.dragPoint(), c.virtualPointer);
    }
}

TEST(OverlayModelTest, TheSizeLabelSitsUnderTheSelectionWithinTheView)
{
    // Fractions are cut, not rounded: 99.99 shows as 99. An empty hint leaves out the dot as well.
    EXPECT_EQ(OverlayModel::sizeText(QRectF(0, 0, 200.9, 99.99), {}), QStringLiteral("200 × 99"));
    EXPECT_EQ(OverlayModel::sizeText(QRectF(0, 0, 20, 10), QStringLiteral("hint")),
              QStringLiteral("20 × 10 · hint"));
    struct Case {
        QRectF selection;
        QPointF boxAt;
    };
    const QSizeF text(88, 14);
    // The box is the text plus 12 by 6 points and keeps 4 points from the view's edges. At the
    // right that gives 1440 - 100 - 4 = 1336. For a selection ending at 900 it gives 900 - 20 - 4
    // = 876, so the label lies over the selection there.
    const Case cases[] = {
        {{100, 100, 200, 100}, {100, 204}}, // 4 points under
        {{1400, 100, 30, 30}, {1336, 134}}, // kept off the right edge
        {{-20, 100, 30, 30}, {4, 134}},     // and off the left one
        {{100, 800, 200, 100}, {100, 876}}, // the bottom edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.x());
        const QRectF box = OverlayModel::sizeBox(c.selection, text, overlayView);
        EXPECT_EQ(box.topLeft(), c.boxAt);
        EXPECT_EQ(box.size(), QSizeF(100, 20));
    }
}

TEST(OverlayModelTest, ChangingTheKindClearsSelectionAndHover)
{
    OverlayModel model(overlayView, {0, 0}, {{7, QRectF(0, 0, 300, 200)}});
    // Both a hovered window and a dragged selection are set up, so that clear has something of
    // each kind to drop.
    model.hover({10, 10});
    model.press({100, 100});
    model.drag({200, 200}, {100, 100}, CaptureKind::region);
    model.clear();
    EXPECT_FALSE(model.selection());
    EXPECT_FALSE(model.hovered());
}

} // namespace
