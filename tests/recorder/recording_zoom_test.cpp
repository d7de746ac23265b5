/*
 * Checks how zooms are found from clicks, how a zoom amount is limited and how a zoom is stored as
 * JSON. The finding checks are table driven: a FindCase gives clicks, clip ranges, zooms already
 * there and a recording length, and one test body compares the result of find with the expected
 * spans. The JSON check compares the exact stored text, reads it back, then spoils it in several
 * ways that must be refused.
 */
#include "recorder/recording_zoom.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using ZoomSpan = std::pair<double, double>;

// These settings differ from what find gives a new zoom (amount 3 against 2.5, a fixed point
// against following the pointer), so a zoom that find rewrote would fail the comparison. The id is
// left as construction made it and must differ between zooms, since the find test tells them apart
// by it.
RecordingZoom zoomOverSpan(double start, double end, double amount = 3)
{
    RecordingZoom zoom;
    zoom.start = start;
    zoom.end = end;
    zoom.amount = amount;
    zoom.mode = RecordingZoom::Mode::fixedPoint;
    zoom.x = 0.25;
    zoom.y = 0.75;
    zoom.smooth = false;
    return zoom;
}

std::vector<ZoomSpan> zoomSpansOf(const std::vector<RecordingZoom>& zooms)
{
    std::vector<ZoomSpan> spans;
    for (const RecordingZoom& zoom : zooms)
        spans.emplace_back(zoom.start, zoom.end);
    return spans;
}

struct FindCase {
    const char* name;
    std::vector<double> presses;
    // A press at a clip's end is outside it: with {0, 10}, a press at 10 gives no zoom.
    std::vector<RecordingZoomEdits::ClipRange> clips;
    std::vector<ZoomSpan> existing;
    double recording;
    // The wholeRecording list afterwards, by start.
    std::vector<ZoomSpan> zooms;
    // Counts new zooms only: three spans of which two were already there give 1.
    int added;
};

class ZoomFindTest : public ::testing::TestWithParam<FindCase> {};

constexpr double zoomNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double zoomInfinity = std::numeric_limits<double>::infinity();

TEST_P(ZoomFindTest, ZoomsAroundGroupsOfClicks)
{
    const FindCase& c = GetParam();
    std::vector<RecordingZoom> existing;
    for (const auto& [start, end] : c.existing)
        existing.push_back(zoomOverSpan(start, end));
    const RecordingZoomEdits::Found found = RecordingZoomEdits::find(c.presses, c.clips, existing, c.recording, 2.5);

    EXPECT_EQ(found.added, c.added);
    const std::vector<ZoomSpan> spans = zoomSpansOf(found.zooms);
    // Ends the test on a different count, as the loop below indexes both lists by i.
    ASSERT_EQ(spans.size(), c.zooms.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].first, c.zooms[i].first, 1e-9) << i;
        EXPECT_NEAR(spans[i].second, c.zooms[i].second, 1e-9) << i;
    }
    // Existing zooms are kept as they were; the added ones follow the pointer from the centre.
    for (const RecordingZoom& zoom : found.zooms) {
        // Position can't tell old from new, because added zooms are merged in by start.
        const bool old = std::any_of(existing.begin(), existing.end(),
                                     [&](const RecordingZoom& e) { return e.id == zoom.id; });
        if (old) {
            EXPECT_EQ(zoom, *std::find_if(existing.begin(), existing.end(),
                                          [&](const RecordingZoom& e) { return e.id == zoom.id; }));
            continue;
        }
        EXPECT_EQ(zoom.mode, RecordingZoom::Mode::followPointer);
        EXPECT_EQ(zoom.x, 0.5);
        EXPECT_EQ(zoom.y, 0.5);
        EXPECT_TRUE(zoom.smooth);
        EXPECT_EQ(zoom.amount, 2.5);
        EXPECT_FALSE(zoom.id.isNull());
    }
}

const std::vector<RecordingZoomEdits::ClipRange> wholeRecording{{0, 30}};

// A group's zoom runs from 0.6 s before its first press to 1 s after its last, cut to the
// recording: presses from 5 to 9.9 give 4.4 to 10.9, and one at 0.2 gives 0 to 1.2. A zoom that
// would overlap an existing one is left out, so a press at 5 adds nothing beside 5.5 to 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomFindTest,
    ::testing::Values(
        FindCase{"noPresses", {}, wholeRecording, {}, 30, {}, 0},
        FindCase{"noClips", {5}, {}, {}, 30, {}, 0},
        FindCase{"onePress", {5}, wholeRecording, {}, 30, {{4.4, 6}}, 1},
        // Grouped by the gap to the group's last click, so a chain of short gaps is one zoom.
        FindCase{"chainedPresses", {5, 6.5, 8, 9.9}, wholeRecording, {}, 30, {{4.4, 10.9}}, 1},
        FindCase{"twoSecondsApartStartAGroup", {5, 7}, wholeRecording, {}, 30, {{4.4, 6}, {6.4, 8}}, 2},
        FindCase{"unsortedPresses", {20, 5}, wholeRecording, {}, 30, {{4.4, 6}, {19.4, 21}}, 2},
        FindCase{"clampedAtTheEnds", {0.2, 29.5}, wholeRecording, {}, 30, {{0, 1.2}, {28.9, 30}}, 2},
        FindCase{"clampedToAShortRecording", {0.5}, {{0, 0.6}}, {}, 0.6, {{0, 0.6}}, 1},
        FindCase{"shorterThanAThirdOfASecond", {0.1}, {{0, 1}}, {}, 0.25, {}, 0},
        FindCase{"notFiniteOrOutsideClipsLeftOut",
                 {zoomNaN, zoomInfinity, 3, 12, 15},
                 {{0, 10}, {14, 20}}, {}, 30, {{2.4, 4}, {14.4, 16}}, 2},
        FindCase{"clipEndIsOutside", {10}, {{0, 10}}, {}, 30, {}, 0},
        FindCase{"existingKeptAndNotOverlapped", {5, 20}, wholeRecording, {{5.5, 8}, {0, 1}}, 30,
                 {{0, 1}, {5.5, 8}, {19.4, 21}}, 1},
        FindCase{"touchingIsNoOverlap", {5}, wholeRecording, {{6, 7}}, 30, {{4.4, 6}, {6, 7}}, 1},
        FindCase{"recordingNotANumber", {5}, wholeRecording, {}, zoomNaN, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Finite settings are clamped to 1.1 to 4, so 9 gives 4 and -3 gives 1.1. Settings that are not
// finite give 2, infinity included, rather than the nearest limit.
TEST(ZoomAmount, TheSettingWithinItsRange)
{
    const std::vector<std::pair<double, double>> cases{
        {1.0, 1.1}, {9, 4}, {2.5, 2.5}, {1.1, 1.1}, {4, 4}, {-3, 1.1},
        {zoomNaN, 2}, {zoomInfinity, 2}, {-zoomInfinity, 2}};
    for (const auto& [setting, amount] : cases)
        EXPECT_EQ(RecordingZoomEdits::amount(setting), amount) << setting;
}

TEST(ZoomJson, StoredFormRoundTripsAndIsStrict)
{
    RecordingZoom zoom = zoomOverSpan(1.5, 3.25);
    const QJsonObject stored = zoom.toJson();
    // QJsonObject keeps its keys sorted, so the text is the same whatever order toJson inserts
    // them in.
    EXPECT_EQ(QJsonDocument(stored).toJson(QJsonDocument::Compact),
              QByteArray("{\"amount\":3,\"end\":3.25,\"id\":\"") + zoom.id.toString(QUuid::WithoutBraces).toUpper().toLatin1() +
                  "\",\"mode\":\"fixedPoint\",\"smooth\":false,\"start\":1.5,\"x\":0.25,\"y\":0.75}");
    EXPECT_EQ(RecordingZoom::fromJson(stored), zoom);

    for (const char* key : {"id", "start", "end", "amount", "mode", "x", "y", "smooth"}) {
        QJsonObject missing = stored;
        missing.remove(QLatin1String(key));
        EXPECT_FALSE(RecordingZoom::fromJson(missing)) << key;
    }
    QJsonObject unknown = stored;
    unknown.insert("mode", "wobble");
    EXPECT_FALSE(RecordingZoom::fromJson(unknown));
    QJsonObject wrong = stored;
    // A number held as a string is refused, not converted.
    wrong.insert("start", "1.5");
    EXPECT_FALSE(RecordingZoom::fromJson(wrong));
}

} // namespace
