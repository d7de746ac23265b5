// Auto-hide's decisions: hidden frames, the reveal and stay zones, and the bars going down and
// coming up over ticks of the manual clock.
#include "taskbar/bar_auto_hide.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A 1440 x 900 screen at the origin; Qt's coordinates have y down, so its bottom edge is y 900.
const QRectF screen(0, 0, 1440, 900);
const QRectF fullBar(0, 852, 1440, 48);

TEST(BarAutoHide, HiddenFramesLeaveTheTopTwoPointsOnTheScreen)
{
    const struct {
        QRectF shown;
        std::optional<QRectF> screen;
        QRectF hidden;
    } cases[] = {
        {fullBar, screen, QRectF(0, 898, 1440, 48)},
        // A floating bar 2 points above the bottom edge: only its transparent margin shows.
        {QRectF(8, 834, 601, 64), screen, QRectF(8, 898, 601, 64)},
        // A second screen to the right, taller.
        {QRectF(1440, 1032, 1920, 48), QRectF(1440, 0, 1920, 1080), QRectF(1440, 1078, 1920, 48)},
        // Without a screen the bar stays where it is.
        {fullBar, std::nullopt, fullBar},
    };
    for (const auto& test : cases)
        EXPECT_EQ(BarAutoHide::hiddenFrame(test.shown, test.screen), test.hidden) << test.shown.y();
}

TEST(BarAutoHide, RevealAndStayZones)
{
    const struct {
        QPointF pointer;
        bool reveals;
        bool stays;
    } cases[] = {
        {{700, 898.0}, true, true},   // 2.0 points above the bottom edge
        {{700, 897.5}, false, true},  // 2.5 points above
        {{700, 907}, true, false},    // below the screen, past the stay zone
        {{0, 899}, true, true},       // the screen's left edge is in
        {{1440, 899}, false, true},   // x equal to the right edge is out (the stay zone is wider)
        {{1444, 870}, false, false},  // 4 points right of the bar: out
        {{-4, 870}, false, true},     // 4 points left of it: in
        {{700, 847}, false, true},    // 5 points above the bar
        {{700, 845}, false, false},   // 7 points above it
        {{700, 400}, false, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(BarAutoHide::inRevealZone(test.pointer, screen), test.reveals)
            << test.pointer.x() << "," << test.pointer.y();
        EXPECT_EQ(BarAutoHide::inStayZone(test.pointer, fullBar), test.stays)
            << test.pointer.x() << "," << test.pointer.y();
    }
}

class BarAutoHideTicks : public ::testing::Test {
protected:
    QList<BarAutoHide::Change> tickAt(platform::Duration at, QPointF pointer, bool keep = false)
    {
        return autoHide.tick(panels, pointer, keep, platform::TimePoint(at));
    }

    BarAutoHide autoHide;
    QList<BarAutoHide::Panel> panels{{fullBar, screen}};
    const QPointF onBar{700, 870};
    const QPointF away{700, 300};
    const QPointF atEdge{700, 899};
};

TEST_F(BarAutoHideTicks, AShownBarGoesDownAtTheFirstTickMoreThanTheDelayAfterThePointerLeft)
{
    EXPECT_TRUE(tickAt(1s, onBar).isEmpty());
    // The pointer left after the tick at 1 s: 0.6 s is not yet more than the delay.
    for (auto at = 1050ms; at <= 1600ms; at += 50ms)
        EXPECT_TRUE(tickAt(at, away).isEmpty()) << at.count();
    EXPECT_EQ(tickAt(1650ms, away), QList<BarAutoHide::Change>({{0, true}}));
    EXPECT_TRUE(autoHide.isHidden(0));
    // Hidden, it stays down away from the edge, also on the spot where the bar was.
    EXPECT_TRUE(tickAt(1700ms, onBar).isEmpty());
    EXPECT_TRUE(tickAt(5s, away).isEmpty());
}

TEST_F(BarAutoHideTicks, TheEdgeRevealsAndTheBarStaysUpForTheDelay)
{
    ASSERT_TRUE(autoHide.hide(0));
    EXPECT_FALSE(autoHide.hide(0));
    EXPECT_TRUE(tickAt(1s, QPointF(700, 897.5)).isEmpty());
    EXPECT_EQ(tickAt(1050ms, atEdge), QList<BarAutoHide::Change>({{0, false}}));
    // The pointer moves away at once: the bar stays until more than 0.6 s passed.
    EXPECT_TRUE(tickAt(1100ms, away).isEmpty());
    EXPECT_TRUE(tickAt(1650ms, away).isEmpty());
    EXPECT_EQ(tickAt(1700ms, away), QList<BarAutoHide::Change>({{0, true}}));
}

TEST_F(BarAutoHideTicks, KeepingUpStopsHidingButNotRevealing)
{
    panels.append({QRectF(1440, 1032, 1920, 48), QRectF(1440, 0, 1920, 1080)});
    ASSERT_TRUE(autoHide.hide(1));
    // A menu is open: the first bar stays however long the pointer is away from it...
    for (auto at = 0ms; at <= 3000ms; at += 50ms)
        EXPECT_TRUE(tickAt(at, away, true).isEmpty()) << at.count();
    // ...and the second comes up at its own screen's edge.
    EXPECT_EQ(tickAt(3050ms, QPointF(2000, 1079), true),
              QList<BarAutoHide::Change>({{1, false}}));
    // Once the menu closed, both go down after the delay.
    EXPECT_TRUE(tickAt(3600ms, away).isEmpty());
    EXPECT_EQ(tickAt(3700ms, away),
              QList<BarAutoHide::Change>({{0, true}, {1, true}}));
}

TEST_F(BarAutoHideTicks, ABarWhoseScreenIsGoneIsLeftAlone)
{
    panels = {{fullBar, std::nullopt}};
    EXPECT_TRUE(tickAt(10s, away).isEmpty());
    EXPECT_FALSE(autoHide.isHidden(0));
    ASSERT_TRUE(autoHide.hide(0));
    EXPECT_TRUE(tickAt(11s, atEdge).isEmpty());
    EXPECT_TRUE(autoHide.isHidden(0));
}

TEST_F(BarAutoHideTicks, AResetShowsEveryBarAndKeepsWhenThePointerWasLastInside)
{
    EXPECT_TRUE(tickAt(1s, onBar).isEmpty());
    ASSERT_TRUE(autoHide.hide(0));
    autoHide.reset();
    EXPECT_FALSE(autoHide.isHidden(0));
    EXPECT_FALSE(autoHide.show(0, platform::TimePoint(1100ms)));
    EXPECT_TRUE(tickAt(1500ms, away).isEmpty());
    EXPECT_EQ(tickAt(1650ms, away), QList<BarAutoHide::Change>({{0, true}}));
}

} // namespace
