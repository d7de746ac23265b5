/*
 * Checks how a count of seconds becomes clock text: fractions are cut off, hours appear from 3600
 * on, negative, NaN and infinite input reads 0:00, and 1e12 stops at 99999:59:59.
 */
#include "recorder/recording_clock.h"

#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace {

TEST(RecordingClockTest, Text)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},
        {59.999, "0:59"},
        {75, "1:15"},
        {3600, "1:00:00"},
        {3725, "1:02:05"},
        {-4, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {1e12, "99999:59:59"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(RecordingClock::text(seconds), text) << seconds;
}

} // namespace
