/*
 * Checks the clock text made from a number of seconds: tenths are cut, not rounded (599.99 gives
 * 9:59.9), negative, infinite and NaN input reads as zero, and finite values beyond 99:59:59 stay
 * there, that last second showing .0.
 */
#include "editor/recording_editor_time.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(RecordingEditorTimeTest, TenthsCutUnderAnHourAndHoursFromOneOn)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00.0"},
        {0.09, "0:00.0"},
        {0.1, "0:00.1"},
        {75.36, "1:15.3"},
        {599.99, "9:59.9"},
        {3599.95, "59:59.9"},
        {3600, "1:00:00.0"},
        {3725.99, "1:02:05.9"},
        {-2, "0:00.0"},
        {359998.97, "99:59:58.9"},
        {359999, "99:59:59.0"},
        {1e12, "99:59:59.0"},
        {std::numeric_limits<double>::infinity(), "0:00.0"},
        {-std::numeric_limits<double>::infinity(), "0:00.0"},
        {std::nan(""), "0:00.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingEditorTime::text(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}
