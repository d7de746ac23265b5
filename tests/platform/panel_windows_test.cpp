// The band a bottom panel reserves, counted from the root window's bottom edge over its own
// monitor's columns, as window managers read _NET_WM_STRUT_PARTIAL.
#include "platform/panel_windows.h"

#include <gtest/gtest.h>

namespace {

// One table row: the geometry passed in and the strut expected back. In the row with the gap, the
// root is 1080 high and the right monitor ends at 1024, so the 48 reserved grow by the 56 below
// the monitor to 104.
struct StrutCase {
    const char* name;
    QRect root;
    // Holds the panel's own monitor too, so the function has to tell it, and a mirror of it, from
    // a monitor below.
    QList<QRect> monitors;
    int monitorIndex;
    // Height wanted above the monitor's own bottom edge. It is cut to the monitor's height, as
    // 5000 on a 600 high monitor gives 600, and zero or less reserves nothing.
    int reserved;
    // Bottom thickness and the columns it covers; a bottom of -1: nothing reserved.
    int bottom;
    // Both columns are inclusive and in root coordinates: a monitor at 1920 that is 1280 wide ends
    // at 3199. They are not compared when bottom is -1.
    int startX;
    int endX;
};

// Two monitors side by side, the right one shorter (its top level with the left's) or placed
// lower; two stacked; one of them overlapping below only in part.
const StrutCase strutCases[] = {
    {"one monitor", QRect(0, 0, 1280, 1024), {QRect(0, 0, 1280, 1024)}, 0, 48, 48, 0, 1279},
    {"tall left monitor",
     QRect(0, 0, 3200, 1080),
     {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)},
     0,
     48,
     48,
     0,
     1919},
    {"short right monitor adds the gap below it",
     QRect(0, 0, 3200, 1080),
     {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)},
     1,
     48,
     104,
     1920,
     3199},
    {"short right monitor level with the bottom",
     QRect(0, 0, 3200, 1080),
     {QRect(0, 0, 1920, 1080), QRect(1920, 56, 1280, 1024)},
     1,
     58,
     58,
     1920,
     3199},
    {"lower monitor of a stack",
     QRect(0, 0, 1920, 2160),
     {QRect(0, 0, 1920, 1080), QRect(0, 1080, 1920, 1080)},
     1,
     48,
     48,
     0,
     1919},
    {"upper monitor of a stack would swallow the lower one",
     QRect(0, 0, 1920, 2160),
     {QRect(0, 0, 1920, 1080), QRect(0, 1080, 1920, 1080)},
     0,
     48,
     -1,
     0,
     0},
    {"upper monitor over part of a wider lower one",
     QRect(0, 0, 2560, 2520),
     {QRect(1000, 0, 1920, 1080), QRect(0, 1080, 2560, 1440)},
     0,
     48,
     -1,
     0,
     0},
    {"higher monitor beside a lower one keeps its own columns",
     QRect(0, 0, 3840, 1600),
     {QRect(0, 0, 1920, 1080), QRect(1920, 520, 1920, 1080)},
     0,
     48,
     568,
     0,
     1919},
    {"a mirrored monitor does not count as below",
     QRect(0, 0, 1920, 1080),
     {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)},
     0,
     48,
     48,
     0,
     1919},
    {"a band taller than its monitor stops at the monitor",
     QRect(0, 0, 800, 600),
     {QRect(0, 0, 800, 600)},
     0,
     5000,
     600,
     0,
     799},
    {"nothing to reserve", QRect(0, 0, 1280, 1024), {QRect(0, 0, 1280, 1024)}, 0, 0, -1, 0, 0},
    {"negative band", QRect(0, 0, 1280, 1024), {QRect(0, 0, 1280, 1024)}, 0, -48, -1, 0, 0},
    {"monitor without area", QRect(0, 0, 1280, 1024), {QRect(0, 0, 0, 0)}, 0, 48, -1, 0, 0},
    {"monitor out of the root", QRect(0, 0, 1280, 1024), {QRect(1280, 0, 800, 600)}, 0, 48, -1,
     0, 0},
};

class BottomStrutTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(BottomStrutTest, CountsFromTheRootsBottomOverTheMonitorsColumns)
{
    const StrutCase& c = GetParam();
    // A monitor below that shares columns rules the strut out, since a band from the root's bottom
    // would cover it; in the partly overlapping row columns 1000 to 2559 are shared. A lower
    // monitor beside it does not: 1600 - 1080 + 48 gives 568.
    const std::optional<platform::PanelStrut> strut = platform::bottomPanelStrut(
        c.root, c.monitors.at(c.monitorIndex), c.monitors, c.reserved);
    if (c.bottom < 0) {
        EXPECT_EQ(strut, std::nullopt) << c.name;
        return;
    }
    ASSERT_TRUE(strut) << c.name;
    // Fields not set here keep their defaults, so the comparison also fails if another edge is
    // given a value.
    platform::PanelStrut expected;
    expected.bottom = c.bottom;
    expected.bottomStartX = c.startX;
    expected.bottomEndX = c.endX;
    EXPECT_EQ(*strut, expected) << c.name;
    // The property lists left, right, top and bottom, then a start and end pair for each in that
    // order. The bottom width is therefore entry 3 and its columns are entries 10 and 11.
    const std::array<quint32, 12> values = strut->partial();
    EXPECT_EQ(values.at(3), quint32(c.bottom)) << c.name;
    EXPECT_EQ(values.at(10), quint32(c.startX)) << c.name;
    EXPECT_EQ(values.at(11), quint32(c.endX)) << c.name;
}

// GoogleTest numbers these instances by default, which is why each check prints the row's name.
INSTANTIATE_TEST_SUITE_P(Monitors, BottomStrutTest, ::testing::ValuesIn(strutCases));

} // namespace
