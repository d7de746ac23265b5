// Drag snapping on the simulated desktop: arming in the title band, the zone bands, the preview,
// the release, the size restore keeping the grab point, and the pointer hold between displays.
#include "platform/sim/sim_desktop.h"
#include "windows/snap_test_support.h"
#include "windows/window_snapper.h"

#include <QCoreApplication>

#include <vector>

namespace snap_testing {
namespace {

constexpr qint64 editorPid = 42;
const QRectF freeWindow(200, 200, 800, 600);

class WindowSnapperTest : public SnapTest {
protected:
    WindowSnapperTest() { addProgram(editorPid, QStringLiteral("Editor")); }

    // Presses at `point` and drags the window by its title band: the program moves the window
    // with the pointer, as the window manager would.
    void press(QPointF point)
    {
        last_ = point;
        snapper.mouseDown(point);
    }
    void drag(quint32 window, QPointF to)
    {
        const QPointF by = to - last_;
        windows().changeWindow(window, [by](platform::SimWindow& w) { w.frame.translate(by); });
        last_ = to;
        snapper.mouseDragged(to);
    }
    // A screen 1600 x 1000 without menu bar or taskbar band: the bands are easy to read.
    void tallScreen()
    {
        desktop().displays().setScreens({makeDisplay({0, 0, 1600, 1000}, {0, 0, 1600, 1000}, 1)});
    }

    PanelLog panels;
    OfferLog offers;
    WindowSnapper snapper;
    QPointF last_;
};

TEST_F(WindowSnapperTest, OnlyAPressInTheTitleBandArms)
{
    const quint32 window = open(editorPid, freeWindow);
    const struct {
        double below;
        bool arms;
    } cases[] = {{0, true}, {43, true}, {43.9, true}, {44, false}, {300, false}};
    for (const auto& c : cases) {
        snapper.mouseDown(QPointF(500, freeWindow.top() + c.below));
        EXPECT_EQ(snapper.armed(), c.arms) << c.below << " points below the top";
    }
    // Nothing under the press, or a window of this program itself.
    snapper.mouseDown(QPointF(1300, 850));
    EXPECT_FALSE(snapper.armed());
    addProgram(QCoreApplication::applicationPid(), QStringLiteral("Tavelin"));
    open(QCoreApplication::applicationPid(), QRectF(600, 100, 300, 300));
    snapper.mouseDown(QPointF(700, 110));
    EXPECT_FALSE(snapper.armed());
    Q_UNUSED(window);
}

TEST_F(WindowSnapperTest, ADragCountsAfterMoreThanSixPointsAndAMovedWindow)
{
    const quint32 window = open(editorPid, freeWindow);
    press(QPointF(500, 210));
    // Six points exactly, window moved: not yet.
    drag(window, QPointF(506, 210));
    EXPECT_FALSE(snapper.moving());
    // Further, but the window stayed where it was (a resize, a click in a field).
    windows().changeWindow(window, [](platform::SimWindow& w) { w.frame = freeWindow; });
    last_ = QPointF(520, 210);
    snapper.mouseDragged(QPointF(520, 210));
    EXPECT_FALSE(snapper.moving());
    drag(window, QPointF(530, 215));
    EXPECT_TRUE(snapper.moving());
}

TEST_F(WindowSnapperTest, TheBandsChooseTheZones)
{
    tallScreen();
    struct Case {
        QPointF pointer;
        bool corners;
        bool topFills;
        std::optional<LayoutZone> zone;
    };
    const Case cases[] = {
        {{3, 89}, true, true, LayoutZone::topLeft},
        {{3, 90}, true, true, LayoutZone::leftHalf},
        {{6, 500}, true, true, LayoutZone::leftHalf},
        {{7, 500}, true, true, std::nullopt},
        {{3, 933}, true, true, LayoutZone::leftHalf},
        {{3, 934}, true, true, LayoutZone::bottomLeft},
        {{1594, 89}, true, true, LayoutZone::topRight},
        {{1594, 500}, true, true, LayoutZone::rightHalf},
        {{1593, 500}, true, true, std::nullopt},
        {{1599, 934}, true, true, LayoutZone::bottomRight},
        {{3, 10}, false, true, LayoutZone::leftHalf},
        {{3, 990}, false, true, LayoutZone::leftHalf},
        {{1597, 10}, false, true, LayoutZone::rightHalf},
        {{800, 36}, true, true, LayoutZone::maximize},
        {{800, 37}, true, true, std::nullopt},
        {{800, 0}, true, false, std::nullopt},
        {{800, 500}, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pointer.x() << ", " << c.pointer.y() << (c.corners ? " corners" : "")
                     << (c.topFills ? " top fills" : ""));
        prefs([&c](AppPrefs& p) {
            p.snapping.snapToCorners = c.corners;
            p.snapping.dragToTopFills = c.topFills;
        });
        const quint32 window = open(editorPid, freeWindow);
        press(QPointF(500, 210));
        drag(window, QPointF(600, 300));
        ASSERT_TRUE(snapper.moving());
        drag(window, c.pointer);
        if (c.zone) {
            ASSERT_TRUE(snapper.pending());
            EXPECT_EQ(snapper.pending()->first, *c.zone);
        } else {
            EXPECT_FALSE(snapper.pending());
        }
        snapper.mouseUp(c.pointer);
        windows().removeWindow(window);
    }
}

TEST_F(WindowSnapperTest, ThePreviewShowsTheZoneInsetAndFollowsOnlyChanges)
{
    const quint32 window = open(editorPid, freeWindow);
    press(QPointF(500, 210));
    drag(window, QPointF(600, 300));
    EXPECT_TRUE(panels.take().isEmpty());
    drag(window, QPointF(2, 400));
    const QRectF left = WindowMover::rect(LayoutZone::leftHalf, primary());
    EXPECT_EQ(panels.take(), QStringList{"preview " + describe(left.adjusted(6, 6, -6, -6))});
    // The same zone again: nothing to do.
    drag(window, QPointF(3, 420));
    EXPECT_TRUE(panels.take().isEmpty());
    drag(window, QPointF(2, 30));
    EXPECT_EQ(panels.take(),
              QStringList{"preview " + describe(WindowMover::rect(LayoutZone::topLeft, primary())
                                                    .adjusted(6, 6, -6, -6))});
    // Back to the middle: the preview goes and the release leaves the window where it is.
    drag(window, QPointF(700, 400));
    EXPECT_EQ(panels.take(), QStringList{"preview hidden"});
    EXPECT_FALSE(snapper.pending());
    const QRectF dropped = frameOf(window);
    snapper.mouseUp(QPointF(700, 400));
    EXPECT_EQ(frameOf(window), dropped);
    EXPECT_TRUE(mover.restoreFrames().isEmpty());
}

// A pointer that moves without a drag event (a warp, a synthetic move on X11) still leads the
// armed drag: the snapper looks at it every 0.03 s, shows the zone it reaches and stops at the
// release.
TEST_F(WindowSnapperTest, AnArmedDragFollowsThePointerBetweenDragEvents)
{
    const quint32 window = open(editorPid, freeWindow);
    desktop().pointer().warp(QPointF(500, 210));
    press(QPointF(500, 210));
    advance(WindowSnapper::followInterval);
    EXPECT_FALSE(snapper.moving()) << "a pointer that rests makes no drag";
    windows().changeWindow(window, [](platform::SimWindow& w) { w.frame.translate(-498, 190); });
    desktop().pointer().warp(QPointF(2, 400));
    advance(WindowSnapper::followInterval);
    EXPECT_TRUE(snapper.moving());
    const QRectF left = WindowMover::rect(LayoutZone::leftHalf, primary());
    EXPECT_EQ(panels.take(), QStringList{"preview " + describe(left.adjusted(6, 6, -6, -6))});
    ASSERT_TRUE(snapper.pending());
    EXPECT_EQ(snapper.pending()->first, LayoutZone::leftHalf);

    snapper.mouseUp(QPointF(2, 400));
    panels.take();
    desktop().pointer().warp(QPointF(700, 400));
    advance(WindowSnapper::followInterval * 3);
    EXPECT_TRUE(panels.take().isEmpty()) << "nothing follows after the release";
}

TEST_F(WindowSnapperTest, APointerOffEveryScreenKeepsTheZone)
{
    const quint32 window = open(editorPid, freeWindow);
    press(QPointF(500, 210));
    drag(window, QPointF(600, 300));
    drag(window, QPointF(2, 400));
    drag(window, QPointF(-50, 400));
    ASSERT_TRUE(snapper.pending());
    EXPECT_EQ(snapper.pending()->first, LayoutZone::leftHalf);
}

TEST_F(WindowSnapperTest, TheReleaseAppliesTheZoneAndOffersTheRest)
{
    const struct {
        QPointF pointer;
        LayoutZone zone;
        bool fill;
        QStringList offers;
    } cases[] = {
        {{2, 400}, LayoutZone::leftHalf, true, {"rightHalf on 1 without %1"}},
        {{1439, 400}, LayoutZone::rightHalf, true, {"leftHalf on 1 without %1"}},
        {{2, 400}, LayoutZone::leftHalf, false, {}},
        {{2, 30}, LayoutZone::topLeft, true, {}},
        {{700, 10}, LayoutZone::maximize, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LayoutZones::rawValue(c.zone).toStdString());
        prefs([&c](AppPrefs& p) { p.snapping.fillSuggestions = c.fill; });
        offers.offers.clear();
        mover.restoreFrames().clear();
        const quint32 window = open(editorPid, freeWindow);
        press(QPointF(500, 210));
        drag(window, QPointF(600, 300));
        drag(window, c.pointer);
        snapper.mouseUp(c.pointer);
        EXPECT_EQ(frameOf(window), WindowMover::rect(c.zone, primary()));
        // The frame it had when the drag began.
        EXPECT_EQ(mover.restoreFrames().value(keyOf(editorPid, window)), freeWindow);
        EXPECT_FALSE(snapper.armed());
        EXPECT_TRUE(offers.offers.isEmpty()) << "the offer comes in a task of its own";
        runDue();
        QStringList expected;
        for (const QString& offer : c.offers)
            expected << offer.arg(window);
        EXPECT_EQ(offers.offers, expected);
        windows().removeWindow(window);
    }
}

// A quick drag: the drags the snapper hears are thinned out, and the button comes up at an edge
// none of them reached. The place of the release chooses the zone. The window manager, ending
// its own move after the snap, puts the window where the pointer left it: the snap is made
// again a moment later.
TEST_F(WindowSnapperTest, TheReleaseAtAnEdgeNoDragReachedSnapsAndHoldsAgainstTheManagersLastMove)
{
    const quint32 window = open(editorPid, freeWindow);
    press(QPointF(500, 210));
    drag(window, QPointF(600, 300));
    // The manager moves the window on to the edge; no drag is heard there.
    const QPointF edge(2, 400);
    windows().changeWindow(window, [&](platform::SimWindow& w) { w.frame.translate(edge - last_); });
    snapper.mouseUp(edge);
    const QRectF left = WindowMover::rect(LayoutZone::leftHalf, primary());
    EXPECT_EQ(frameOf(window), left);

    const QRectF dropped(-298, 390, 800, 600);
    advance(WindowSnapper::settleDelay);
    windows().changeWindow(window, [&](platform::SimWindow& w) { w.frame = dropped; });
    advance(WindowSnapper::settleDelay);
    EXPECT_EQ(frameOf(window), left) << "a manager late to end its move";
    // For a second at most, and never over the next press.
    advance(WindowSnapper::settleDelay * WindowSnapper::settleLooks);
    windows().changeWindow(window, [&](platform::SimWindow& w) { w.frame = dropped; });
    advance(WindowSnapper::settleDelay);
    EXPECT_EQ(frameOf(window), dropped);
    const quint32 other = open(editorPid, freeWindow);
    press(QPointF(500, 210));
    drag(other, QPointF(600, 300));
    snapper.mouseUp(edge);
    snapper.mouseDown(QPointF(900, 900));
    windows().changeWindow(other, [&](platform::SimWindow& w) { w.frame = dropped; });
    advance(WindowSnapper::settleDelay);
    EXPECT_EQ(frameOf(other), dropped);
}

// Where the window manager maximises windows and its work area is the usable frame, a drag to
// the top asks it to maximise the window; the looks after the release hold the state, not the
// zone's frame (the manager's maximised frame may reach past it), and ask again when the manager
// ending its own move dropped it. A maximised window dragged away takes back its size.
TEST_F(WindowSnapperTest, ADragToTheTopMaximisesThroughTheManagerAndADragAwayEndsIt)
{
    desktop().displays().setVisibleFramesHoldPanels(true);
    const QRectF maximised(-4, 21, 1448, 883);
    windows().setMaximisedFrame(maximised);
    const quint32 window = open(editorPid, freeWindow);
    const auto zoomed = [&] { return windows().window(window)->zoomed; };
    press(QPointF(500, 210));
    drag(window, QPointF(600, 300));
    drag(window, QPointF(700, 10));
    snapper.mouseUp(QPointF(700, 10));
    EXPECT_TRUE(zoomed());
    EXPECT_EQ(frameOf(window), maximised);
    EXPECT_EQ(mover.restoreFrames().value(keyOf(editorPid, window)), freeWindow);
    advance(WindowSnapper::settleDelay * 2);
    EXPECT_TRUE(zoomed()) << "the looks left the maximised frame alone";
    EXPECT_EQ(frameOf(window), maximised);
    windows().changeWindow(window, [](platform::SimWindow& w) {
        w.zoomed = false;
        w.frame = QRectF(400, 0, 800, 600);
    });
    advance(WindowSnapper::settleDelay);
    EXPECT_TRUE(zoomed()) << "asked again";
    EXPECT_EQ(frameOf(window), maximised);
    advance(WindowSnapper::settleDelay * WindowSnapper::settleLooks);

    // Grabbed a quarter of the way along; the manager ends the state as the drag moves it.
    const QPointF grab(maximised.left() + maximised.width() / 4, maximised.top() + 10);
    press(grab);
    windows().changeWindow(window, [](platform::SimWindow& w) { w.zoomed = false; });
    const QPointF cursor(500, 300);
    drag(window, cursor);
    EXPECT_EQ(frameOf(window), QRectF(cursor.x() - 800 * 0.25, cursor.y() - 12, 800, 600));
    EXPECT_FALSE(mover.restoreFrames().contains(keyOf(editorPid, window)));
    snapper.mouseUp(cursor);
    EXPECT_FALSE(zoomed());
}

TEST_F(WindowSnapperTest, ASnappedWindowDraggedAwayTakesBackItsSizeUnderTheGrabPoint)
{
    const QRectF left = WindowMover::rect(LayoutZone::leftHalf, primary());
    const quint32 window = open(editorPid, left);
    const QRectF before(300, 200, 640, 480);
    mover.restoreFrames().insert(keyOf(editorPid, window), before);
    // Grabbed a quarter of the way along the title bar.
    const QPointF grab(left.left() + left.width() / 4, left.top() + 10);
    press(grab);
    const QPointF cursor(500, 300);
    drag(window, cursor);
    EXPECT_EQ(frameOf(window), QRectF(cursor.x() - 640 * 0.25, cursor.y() - 12, 640, 480));
    EXPECT_FALSE(mover.restoreFrames().contains(keyOf(editorPid, window)));
    // Once per drag.
    drag(window, QPointF(520, 310));
    EXPECT_EQ(frameOf(window).size(), QSizeF(640, 480));
    // Dropped on the other half: the half it was in at the press is what it goes back to.
    drag(window, QPointF(1439, 400));
    snapper.mouseUp(QPointF(1439, 400));
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, primary()));
    EXPECT_EQ(mover.restoreFrames().value(keyOf(editorPid, window)), left);
}

TEST_F(WindowSnapperTest, AWindowInNoZoneKeepsItsSizeWhenDragged)
{
    const quint32 window = open(editorPid, freeWindow);
    // Remembered, but the window was moved out of its zone since.
    mover.restoreFrames().insert(keyOf(editorPid, window), QRectF(0, 0, 300, 300));
    press(QPointF(500, 210));
    drag(window, QPointF(600, 300));
    EXPECT_EQ(frameOf(window).size(), freeWindow.size());
    EXPECT_TRUE(mover.restoreFrames().contains(keyOf(editorPid, window)));
}

TEST(ScreenEdgeHoldTest, OnlySideBySideDisplaysSharingMoreThanFortyPointsHaveAnEdge)
{
    const QRectF left(0, 0, 1440, 900);
    const struct {
        const char* name;
        QRectF right;
        QList<ScreenEdgeHold::Edge> edges;
    } cases[] = {
        {"30 points shared", {1440, 870, 1920, 1080}, {}},
        {"40 points shared", {1440, 860, 1920, 1080}, {}},
        {"41 points shared", {1440, 859, 1920, 1080}, {{1440, 859, 900}}},
        {"level", {1440, 0, 1920, 1080}, {{1440, 0, 900}}},
        {"within a point", {1440.5, 0, 1920, 1080}, {{1440.5, 0, 900}}},
        {"a point apart", {1441, 0, 1920, 1080}, {}},
        {"stacked below", {0, 900, 1440, 900}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenEdgeHold::edgesBetween({left, c.right}), c.edges) << c.name;
}

class ScreenEdgeHoldDragTest : public testing_support::SimDesktopTest {
protected:
    // The primary 1440 x 900 display and a 1920 x 1080 one to its right, tops level.
    ScreenEdgeHoldDragTest()
    {
        desktop().displays().setScreens(
            {makeDisplay({0, 0, 1440, 900}, {0, 0, 1440, 875}, 1),
             makeDisplay({1440, -180, 1920, 1080}, {1440, -180, 1920, 1080}, 2)});
    }
    // The event goes on at the held point, else where it was.
    double at(double x)
    {
        const std::optional<QPointF> held = hold.drag(QPointF(x, y));
        return held ? held->x() : x;
    }

    static constexpr double y = 400;
    ScreenEdgeHold hold;
};

TEST_F(ScreenEdgeHoldDragTest, TheEdgesAreTakenFromTheDisplaysAtTheStart)
{
    hold.begin(QPointF(700, y));
    EXPECT_TRUE(hold.active());
    EXPECT_EQ(hold.edges(), (QList<ScreenEdgeHold::Edge>{{1440, 0, 900}}));
    hold.reset();
    EXPECT_FALSE(hold.active());
    EXPECT_EQ(at(1500), 1500);
}

struct HoldStep {
    double x;
    double goesOnAt;
    double pushed;
};

// Runs the steps from a drag begun at `from`, each event at the height of the shared span.
void runSteps(ScreenEdgeHold& hold, double from, const std::vector<HoldStep>& steps, double y)
{
    hold.begin(QPointF(from, y));
    for (size_t i = 0; i < steps.size(); ++i) {
        const HoldStep& step = steps[i];
        const std::optional<QPointF> held = hold.drag(QPointF(step.x, y));
        EXPECT_EQ(held ? held->x() : step.x, step.goesOnAt) << "step " << i << " at " << step.x;
        EXPECT_EQ(hold.pushed(), step.pushed) << "step " << i << " at " << step.x;
    }
}

TEST_F(ScreenEdgeHoldDragTest, PushingRightIsHeldUntilMoreThan140PointsThenReArmsBeyond60)
{
    runSteps(hold, 1400,
             {
                 {1438, 1438, 0},   // two points short of the edge: passes
                 {1450, 1439, 11},  // across: held one point left of the edge
                 {1568, 1439, 140}, // 140 in all: still held
                 {1440, 1440, 0},   // 141: passes
                 {1500, 1500, 0},   // within 60 of the edge: free
                 {1430, 1430, 0},   // back across, still within 60: free
                 {1379, 1379, 0},   // 61 away: armed again
                 {1445, 1439, 6},   // held again
             },
             y);
}

TEST_F(ScreenEdgeHoldDragTest, PushingLeftIsHeldAtTheEdge)
{
    runSteps(hold, 1500, {{1430, 1440, 10}, {1436, 1440, 14}, {1441, 1441, 14}}, y);
}

TEST_F(ScreenEdgeHoldDragTest, MovingAwayMoreThanTwoPointsStartsTheCountAgain)
{
    runSteps(hold, 1400, {{1450, 1439, 11}, {1438, 1438, 11}, {1441, 1439, 13}, {1437, 1437, 0}},
             y);
}

TEST_F(ScreenEdgeHoldDragTest, OutsideTheSharedSpanNothingIsHeld)
{
    // 950 lies on the right-hand display only.
    runSteps(hold, 1400, {{1450, 1450, 0}}, 950);
}

} // namespace
} // namespace snap_testing
