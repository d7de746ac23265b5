// The lanes of a row whose items overlap in time.
#include "editor/recording_lanes.h"

#include <gtest/gtest.h>

namespace lanes_test {

struct Item {
    const char* name;
    std::vector<std::pair<double, double>> spans;
};

// The lane of each named item, in the order given.
std::vector<int> lanesOf(const std::vector<Item>& items)
{
    // One id per item, carried by all its spans, so an item with several spans still has to get a
    // single lane.
    std::vector<QUuid> ids;
    for (std::size_t i = 0; i < items.size(); ++i)
        ids.push_back(QUuid::createUuid());
    std::vector<RecordingLanes::Span> spans;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const auto& [start, end] : items[i].spans)
            spans.push_back({ids[i], start, end});
    const QHash<QUuid, int> lanes = RecordingLanes::lanes(spans);
    EXPECT_EQ(std::size_t(lanes.size()), items.size());
    std::vector<int> result;
    // An item that got no lane shows as -1, which matches no expected lane.
    for (const QUuid& id : ids)
        result.push_back(lanes.value(id, -1));
    return result;
}

TEST(RecordingLanesTest, OverlappingItemsTakeTheLowestFreeLane)
{
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<int> lanes;
    };
    // In "a gap is filled", C (5 to 6) meets A but not B (2 to 4), so it reuses lane 1. In "every
    // span counts", B (3 to 9) is clear of A's first span but meets its second (8 to 10), so it
    // moves down. An overlap of half a nanosecond is still taken as touching.
    const Case cases[] = {
        {"touching shares", {{"A", {{0, 2}}}, {"B", {{1, 3}}}, {"C", {{2, 4}}}}, {0, 1, 0}},
        {"a gap is filled", {{"A", {{0, 10}}}, {"B", {{2, 4}}}, {"C", {{5, 6}}}}, {0, 1, 1}},
        {"every span counts", {{"A", {{0, 2}, {8, 10}}}, {"B", {{3, 9}}}}, {0, 1}},
        {"equal starts: first met lower", {{"A", {{1, 3}}}, {"B", {{1, 2}}}}, {0, 1}},
        {"later but earlier placed first", {{"A", {{2, 4}}}, {"B", {{0, 3}}}}, {1, 0}},
        {"half a nanosecond shares", {{"A", {{0, 2 + 0.5e-9}}}, {"B", {{2, 3}}}}, {0, 0}},
        {"two nanoseconds do not", {{"A", {{0, 2 + 2e-9}}}, {"B", {{2, 3}}}}, {0, 1}},
        {"three over one another", {{"A", {{0, 5}}}, {"B", {{1, 5}}}, {"C", {{2, 5}}}}, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lanesOf(c.items), c.lanes) << c.what;
    EXPECT_TRUE(RecordingLanes::lanes({}).isEmpty());
}

} // namespace lanes_test
