/*
 * Checks how untrusted numbers are narrowed to window identifiers and time scales, with
 * out-of-range input dropped or refused, not wrapped.
 */
#include "recorder/recording_numbers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(RecordingNumbersTest, WindowIdentifiers)
{
    struct Case {
        const char* name;
        std::vector<qint64> numbers;
        std::set<quint32> identifiers;
    };
    // The range has to be checked before narrowing: cut to 32 bits, 4294967296 would become 0 and
    // the largest 64-bit number would become 4294967295, a valid identifier.
    const std::vector<Case> cases{
        {"zero, negative, repeated and too large", {0, -1, 42, 42, 4294967296}, {42}},
        {"the bounds", {1, 4294967295}, {1, 4294967295U}},
        {"the extremes of 64 bits",
         {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
         {}},
        {"none", {}, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(RecordingNumbers::windowIDs(testCase.numbers), testCase.identifiers);
    }
}

TEST(RecordingNumbersTest, TimeScales)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The fraction is dropped before the limits count: 2147483647.9 still fits as 2147483647,
    // while 0.5 becomes 0 and is refused.
    const std::pair<double, std::optional<qint32>> cases[] = {
        {48000.0, 48000},
        {44100.7, 44100},
        {1.0, 1},
        {1.9, 1},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {0.5, std::nullopt},
        {0, std::nullopt},
        {-48000, std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {2147483648.0, std::nullopt},
        {3000000000.0, std::nullopt},
    };
    for (const auto& [rate, scale] : cases)
        EXPECT_EQ(RecordingNumbers::timescale(rate), scale) << rate;
}

} // namespace
