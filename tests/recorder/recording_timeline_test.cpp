/*
 * Checks how a recording's time line maps host times, which run on through pauses, to output
 * times, which leave the pauses out. A small helper plays pauses and resumes into a time line, and
 * the tests compare the resulting parts, the output end, the clipping of spans and the recorded
 * seconds with worked numbers. Each part holds its host start, its host end, which is missing
 * while it is open, and the output time where it begins. Every time line of the parameterised
 * cases also goes through its JSON form and back, and malformed JSON must be refused.
 */
#include "recorder/recording_timeline.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Part = RecordingTimeline::Part;

// A time line built by a list of operations: 'P' pauses and 'R' resumes at the host time.
RecordingTimeline played(double start, std::initializer_list<std::pair<char, double>> steps)
{
    RecordingTimeline timeline;
    // The first part is put in by hand, open and at output 0; the later ones come from `resume`.
    timeline.parts.push_back(Part{start, std::nullopt, 0});
    for (const auto& [step, host] : steps)
        step == 'P' ? timeline.pause(host) : timeline.resume(host);
    return timeline;
}

struct TimelineCase {
    const char* name;
    RecordingTimeline timeline;
    std::vector<Part> parts;
    double outputEnd;
};

class TimelineTest : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(TimelineTest, GivesThePartsAndOutputEnd)
{
    EXPECT_EQ(GetParam().timeline.parts, GetParam().parts);
    EXPECT_DOUBLE_EQ(GetParam().timeline.outputEnd(), GetParam().outputEnd);
    // The stored form gives the same time line back.
    const auto decoded = RecordingTimeline::fromJson(
        QJsonDocument::fromJson(QJsonDocument(GetParam().timeline.toJson()).toJson()).object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, GetParam().timeline);
}

// In the first case the part from 100 to 105 gives 5 seconds, so the next begins at output 5, and
// its 4 seconds up to 112 make the end 9. An open part adds nothing to the output end, which is
// why the resumed case stays at 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineTest,
    ::testing::Values(
        TimelineCase{"pauseAndResume", played(100, {{'P', 105}, {'R', 108}, {'P', 112}}),
                     {Part{100, 105, 0}, Part{108, 112, 5}}, 9},
        TimelineCase{"pauseWhilePausedAndResumeWhileRecordingChangeNothing",
                     played(100, {{'R', 101}, {'P', 105}, {'P', 107}}), {Part{100, 105, 0}}, 5},
        TimelineCase{"resumeBeforeTheLastEndStartsAtThatEnd",
                     played(100, {{'P', 105}, {'R', 103}}), {Part{100, 105, 0}, Part{105, {}, 5}},
                     5},
        TimelineCase{"pauseBeforeTheStartEndsAtTheStart", played(100, {{'P', 99}}),
                     {Part{100, 100, 0}}, 0},
        TimelineCase{"openPartCountsAsZero", played(100, {}), {Part{100, {}, 0}}, 0},
        TimelineCase{"empty", RecordingTimeline{}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineClipTest, ClipsSpansToAPart)
{
    // Part 0 covers 100 to 105 at output 0; part 1 is open from 108 at output 5, so host time 109
    // falls on output 6.
    const RecordingTimeline timeline = played(100, {{'P', 105}, {'R', 108}});
    struct Case {
        double start, end;
        qsizetype part;
        std::optional<std::array<double, 3>> clip;
    };
    const Case cases[] = {
        {109, 109.000000001, 1, std::array<double, 3>{109, 109.000000001, 6}}, // output 6
        {104.5, 105.5, 0, std::array<double, 3>{104.5, 105, 4.5}},  // cut at the pause
        {107.99, 108.5, 1, std::array<double, 3>{108, 108.5, 5}},    // cut at the resume
        {106, 107, 0, std::nullopt},                                 // inside the pause
        {106, 107, 1, std::nullopt},
        {100, 101, 2, std::nullopt},                                 // no such part
        {100, 101, -1, std::nullopt},
        {101, 101, 0, std::nullopt},                                 // empty span
    };
    for (const Case& c : cases) {
        const auto clip = timeline.clip(c.start, c.end, c.part);
        // Ends the test on a mismatch, since the expected values are read from `c.clip` below.
        ASSERT_EQ(bool(clip), bool(c.clip)) << c.start << " part " << c.part;
        if (clip) {
            EXPECT_DOUBLE_EQ(clip->start, (*c.clip)[0]);
            EXPECT_DOUBLE_EQ(clip->end, (*c.clip)[1]);
            EXPECT_NEAR(clip->outputStart, (*c.clip)[2], 1e-9);
        }
    }
}

TEST(TimelineRecordedSecondsTest, CountsAnOpenPartUpToTheAskedTime)
{
    const RecordingTimeline timeline = played(100, {{'P', 105}, {'R', 108}});
    // 5 seconds of the closed part and 110 - 108 = 2 of the open one.
    EXPECT_DOUBLE_EQ(timeline.recordedSeconds(110), 7);
    // Before the open part's start it counts as 0.
    EXPECT_DOUBLE_EQ(timeline.recordedSeconds(107), 5);
}

TEST(TimelineJsonTest, RefusesPartsWithoutTheirNumbers)
{
    // A missing end means an open part, but an end that is present must be a number, so null is
    // refused. A start given as text is not converted either.
    const char* bad[] = {
        R"({})",
        R"({"parts": {}})",
        R"({"parts": [{"start": 1}]})",
        R"({"parts": [{"start": "1", "outputStart": 0}]})",
        R"({"parts": [{"start": 1, "outputStart": 0, "end": null}]})",
        R"({"parts": [3]})",
    };
    for (const char* text : bad)
        EXPECT_FALSE(RecordingTimeline::fromJson(QJsonDocument::fromJson(text).object())) << text;
    // An open part leaves its end out.
    EXPECT_EQ(QJsonDocument(played(1, {}).toJson()).toJson(QJsonDocument::Compact),
              R"({"parts":[{"outputStart":0,"start":1}]})");
}

} // namespace
