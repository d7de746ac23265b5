/*
 * Checks the geometry of the tray's flyouts as plain calculations, mostly from tables of inputs
 * and expected results, with no window or desktop behind them. The bar's height comes first
 * because the main flyout's position and the outside-click rule are both measured from it.
 * Companion panels are then stacked above an anchor frame with a gap of 10. Frames in the results
 * count y from the top, while the displays passed to the screen choice count it from the bottom.
 */
#include "settings/bar_prefs.h"
#include "support/test_support.h"
#include "tray/flyout_layout.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Sets the three preferences that the bar's height is tested with and leaves the others at their
// defaults.
BarPrefs barOf(double height, double iconSize, bool floating)
{
    BarPrefs bar;
    bar.height = height;
    bar.iconSize = iconSize;
    bar.floating = floating;
    return bar;
}

TEST(FlyoutLayout, TheBarHeightIsTheLargerMeasurePlusTenWhenFloating)
{
    struct Case {
        double height;
        double iconSize;
        bool floating;
        double expected;
    };
    // The two measures are the set height and the icon size plus 20. With 40 and 28 the icons win,
    // 28 + 20 = 48; with 56 and 28 the set height wins. Floating adds 10 to the winner, so 48 and
    // 36 give 56 + 10 = 66.
    const Case cases[] = {{40, 28, false, 48},
                          {40, 28, true, 58},
                          {56, 28, false, 56},
                          {48, 36, false, 56},
                          {48, 36, true, 66}};
    for (const Case& c : cases)
        EXPECT_EQ(FlyoutLayout::barHeight(barOf(c.height, c.iconSize, c.floating)), c.expected)
            << c.height << " " << c.iconSize << " " << c.floating;
}

TEST(FlyoutLayout, QuickSettingsGrowForTheSlidersThatCanBeRead)
{
    struct Case {
        bool brightness;
        bool keyboard;
        double height;
    };
    // A keyboard light alone adds nothing: its slider sits under the brightness one.
    const Case cases[] = {
        {false, false, 330}, {true, false, 376}, {true, true, 414}, {false, true, 330}};
    // From a base of 330, brightness adds 46 and a keyboard light beside it 38 more: 330 + 46 + 38
    // = 414. The width stays 360.
    for (const Case& c : cases)
        EXPECT_EQ(FlyoutLayout::quickSettingsSize(c.brightness, c.keyboard), QSizeF(360, c.height))
            << c.brightness << c.keyboard;
}

TEST(FlyoutLayout, TheMainFlyoutStandsTwelvePointsInAndAboveTheBar)
{
    // A 1440 × 900 screen: in the screen space the calendar's frame is (1088, 60, 340, 440),
    // 70 up when the bar floats; the window system counts y from the top.
    const QRectF screen(0, 0, 1440, 900);
    const QSizeF calendar = FlyoutLayout::calendarSize(false);
    // The bar is 48 high, so the flyout's bottom edge is 48 + 12 = 60 above the screen's. Its
    // right edge is 12 in: 1440 - 12 - 340 = 1088.
    EXPECT_EQ(FlyoutLayout::mainFrame(screen, calendar, barOf(40, 28, false)),
              QRectF(1088, 900 - 60 - 440, 340, 440));
    EXPECT_EQ(FlyoutLayout::mainFrame(screen, calendar, barOf(40, 28, true)),
              QRectF(1088, 900 - 70 - 440, 340, 440));
    // A screen away from the origin shows that the frame is measured from that screen's own edges:
    // its bottom is at -200 + 1080 = 880. The other calendar size is 64 high instead of 440 and
    // keeps the width of 340.
    EXPECT_EQ(FlyoutLayout::mainFrame(QRectF(1440, -200, 1920, 1080),
                                      FlyoutLayout::calendarSize(true), barOf(40, 28, false)),
              QRectF(1440 + 1920 - 352, 880 - 60 - 64, 340, 64));
}

TEST(FlyoutLayout, TheScreenIsTheOneAskedForElseUnderThePointerElseTheMain)
{
    // Display frames have y growing upwards from the primary's bottom edge, and the pointer and
    // the results have it growing downwards from the primary's top. The right screen spans 100 to
    // 1180 going up, which is 900 - 1180 = -280 to 800 going down.
    platform::Display primary;
    primary.frame = QRectF(0, 0, 1440, 900);
    primary.visibleFrame = QRectF(0, 48, 1440, 827);
    platform::Display right;
    right.frame = QRectF(1440, 100, 1920, 1080); // its top at y = -280 from the primary's top
    right.visibleFrame = right.frame;
    const QList<platform::Display> screens{primary, right};
    struct Case {
        const char* what;
        std::optional<int> index;
        QPointF pointer;
        double expectedX;
    };
    // The pointer at (2000, 0) lies on the right screen only once that frame is turned over, since
    // 0 is outside 100 to 1180. The main screen handed in is the right one, so the last case
    // cannot pass by falling back to the first in the list.
    const Case cases[] = {
        {"the screen asked for", 1, QPointF(10, 10), 1440},
        {"an index out of range: under the pointer", 7, QPointF(2000, 0), 1440},
        {"a negative index: under the pointer", -1, QPointF(10, 10), 0},
        {"no index: under the pointer", std::nullopt, QPointF(2000, 500), 1440},
        {"the pointer nowhere: the main screen", std::nullopt, QPointF(-50, -50), 1440},
    };
    for (const Case& c : cases) {
        const std::optional<platform::Display> chosen =
            FlyoutLayout::screenFor(screens, c.index, c.pointer, right);
        ASSERT_TRUE(chosen) << c.what;
        EXPECT_EQ(chosen->frame.x(), c.expectedX) << c.what;
    }
    // A valid index needs neither a pointer on the screen nor a main screen.
    const std::optional<platform::Display> second =
        FlyoutLayout::screenFor(screens, 1, QPointF(), std::nullopt);
    EXPECT_EQ(second->frame, QRectF(1440, 900 - 1180, 1920, 1080));
    // The visible frame is turned over by the primary's height too: its top is at 48 + 827 = 875
    // going up, so 900 - 875 = 25 going down.
    EXPECT_EQ(FlyoutLayout::screenFor(screens, 0, QPointF(), std::nullopt)->visibleFrame,
              QRectF(0, 25, 1440, 827));
    EXPECT_EQ(FlyoutLayout::screenFor({}, 0, QPointF(), std::nullopt), std::nullopt);
}

TEST(FlyoutLayout, ScreenshotRowsAndHeights)
{
    struct Case {
        qsizetype pictures;
        bool collapsed;
        int rows;
        double height;
    };
    // Three pictures fill a row and a third row is never added, so 4 and 7 both give two. The
    // second row adds 78 to the height, 126 + 78 = 204. Collapsed, the height is 48 whatever the
    // rows.
    const Case cases[] = {{1, false, 1, 126}, {3, false, 1, 126}, {4, false, 2, 204},
                          {7, false, 2, 204}, {7, true, 2, 48},   {2, true, 1, 48}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlyoutLayout::capturesRows(c.pictures), c.rows) << c.pictures;
        EXPECT_EQ(FlyoutLayout::capturesHeight(c.rows, c.collapsed), c.height) << c.pictures;
    }
    // The panel keeps the anchor's x and width and ends 10 above it: 400 - 10 - 126 = 264.
    EXPECT_EQ(FlyoutLayout::stackedAbove(QRectF(1088, 400, 340, 440), 126),
              QRectF(1088, 264, 340, 126));
}

TEST(FlyoutLayout, TheNotificationsNeedMoreThanEightyPointsOfRoom)
{
    const QRectF visible(0, 25, 1440, 827);
    // Makes a height callback that ignores the room it is offered, so a case can ask for more than
    // there is.
    const auto wants = [](double height) { return [height](double) { return height; }; };
    struct Case {
        const char* what;
        double anchorTop;
        double wanted;
        std::optional<QRectF> expected;
    };
    // Comparisons with NaN are false, so a plain limit check could let it through into the frame.
    // The expected result is a frame of zero height.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The room runs from 10 below the visible top, 25 + 10 = 35, to 10 above the anchor. An anchor
    // at 400 leaves 390 - 35 = 355, and a wanted 200 starts at 390 - 200 = 190. The limit is
    // strict: 81 gives a frame, 80 gives none.
    const Case cases[] = {
        {"room to spare", 400, 200, QRectF(1088, 190, 340, 200)},
        {"as high as the room", 400, 1000, QRectF(1088, 35, 340, 355)},
        {"81 points of room", 25 + 10 + 81 + 10, 300, QRectF(1088, 35, 340, 81)},
        {"80 points of room", 25 + 10 + 80 + 10, 300, std::nullopt},
        {"no room at all", 20, 300, std::nullopt},
        {"a height that is not a number", 400, nan, QRectF(1088, 390, 340, 0)},
    };
    for (const Case& c : cases) {
        const QRectF anchor(1088, c.anchorTop, 340, 440);
        EXPECT_EQ(FlyoutLayout::notificationsFrame(anchor, visible, wants(c.wanted)), c.expected)
            << c.what;
    }
    // The room offered is the room left.
    double offered = 0;
    FlyoutLayout::notificationsFrame(QRectF(1088, 400, 340, 440), visible, [&](double room) {
        offered = room;
        return 90.0;
    });
    EXPECT_EQ(offered, 400 - 10 - 35);
}

TEST(FlyoutLayout, OutsideClicksCloseOnlyAboveTheBarAndOffThePanels)
{
    const BarPrefs bar = barOf(40, 28, false);   // 48 high
    const QRectF screen(1440, -180, 1920, 1080); // bottom at 900
    const QList<QRectF> panels{QRectF(3008, 392, 340, 440), QRectF(3008, 256, 340, 126)};
    struct Case {
        const char* what;
        QPointF pointer;
        bool holdOpen;
        std::optional<QRectF> screen;
        bool closes;
    };
    // On this screen the bar begins at 900 - 48 = 852. That row still belongs to the bar and 851.5
    // does not. Without a screen the primary's bottom of 800 is used, so the bar begins at 752: a
    // click at 700 closes and one at 760 does not.
    const Case cases[] = {
        {"on the desktop above the bar", QPointF(2000, 500), false, screen, true},
        {"held open", QPointF(2000, 500), true, screen, false},
        {"in the main flyout", QPointF(3100, 500), false, screen, false},
        {"in a companion", QPointF(3100, 300), false, screen, false},
        {"on the bar's top row", QPointF(2000, 900 - 48), false, screen, false},
        {"just above the bar", QPointF(2000, 900 - 48.5), false, screen, true},
        {"on the bar", QPointF(3300, 890), false, screen, false},
        {"no screen: measured from the primary's bottom", QPointF(2000, 700), false, std::nullopt,
         true},
        {"no screen: on the primary's bar", QPointF(2000, 760), false, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            FlyoutLayout::outsideClickCloses(c.pointer, panels, c.screen, 800, bar, c.holdOpen),
            c.closes)
            << c.what;
    // With no panel open there is nothing to close, even for a click well above the bar.
    EXPECT_FALSE(FlyoutLayout::outsideClickCloses(QPointF(0, 0), {}, screen, 800, bar, false));
}

} // namespace
