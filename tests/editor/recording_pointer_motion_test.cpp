/*
 * Checks the smoothed path that a recorded pointer takes, and what is derived from the same track:
 * its lean, its activity, its presses and its fading when still. A motion is built from a track
 * and an optional spring. It is simulated at 240 steps a second and stores every second step, so
 * its samples run at 120 a second from the first move until 1.5 s after the last. The closing
 * tests cover the media, which builds motions on demand and shares a small cache of them between
 * its copies and between threads.
 */
#include "editor/editor_packages.h"
#include "editor/recording_media.h"
#include "editor/recording_pointer_motion.h"
#include "recorder/recording_package.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Spring = RecordingPointerStyle::Spring;
using Move = RecordingPointerTrack::Move;
using Click = RecordingPointerTrack::Click;

// For a unit mass, 2·√stiffness is critical damping, so the first two springs arrive without
// overshoot. The third has 1.4 / 2 = 0.7 of it and swings past its goal.
const Spring fluidSpring{350, 2 * std::sqrt(350.0), 1};
const Spring gentleSpring{160, 2 * std::sqrt(160.0), 1};
const Spring floatySpring{70, 1.4 * std::sqrt(70.0), 1};
// 1 − e^(−(1/240) / 0.08)
const double leanAlpha = 1 - std::exp(-(1.0 / 240) / 0.08);

RecordingPointerTrack trackOf(std::vector<Move> moves, std::vector<Click> clicks = {})
{
    RecordingPointerTrack track;
    track.moves = std::move(moves);
    track.clicks = std::move(clicks);
    return track;
}

TEST(RecordingPointerMotionPath, OneMoveHoldsItsPlaceForTheRunOn)
{
    // With a single move the run-on is the whole path: 1.5 × 120 + 1 = 181 samples. Before the
    // start there is no position, and after the last sample that sample holds.
    const RecordingPointerMotion motion(trackOf({{2, 300, 200, 1}}), fluidSpring);
    EXPECT_EQ(motion.start(), 2);
    ASSERT_EQ(motion.xs().size(), 181u);
    ASSERT_EQ(motion.ys().size(), 181u);
    ASSERT_EQ(motion.lean().size(), 181u);
    for (std::size_t k = 0; k < 181; ++k) {
        EXPECT_EQ(motion.xs()[k], 300) << k;
        EXPECT_EQ(motion.ys()[k], 200) << k;
        EXPECT_EQ(motion.lean()[k], 0) << k;
    }
    EXPECT_FALSE(motion.position(1.99));
    EXPECT_EQ(motion.position(2), QPointF(300, 200));
    EXPECT_EQ(motion.position(2.5), QPointF(300, 200));
    EXPECT_EQ(motion.position(500), QPointF(300, 200));
}

TEST(RecordingPointerMotionPath, TracksWithoutUsableMovesGiveNoPath)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // No moves at all, a first time that is NaN, and a last time that is infinite. One such time
    // is enough to leave the whole path empty, with a start of 0.
    const std::vector<RecordingPointerTrack> tracks = {
        trackOf({}, {{1, 0, true, 5, 5}}),
        trackOf({{nan, 1, 1, 0}, {2, 5, 5, 0}}),
        trackOf({{1, 1, 1, 0}, {inf, 5, 5, 0}}),
    };
    for (const RecordingPointerTrack& track : tracks)
        for (const std::optional<Spring>& spring :
             {std::optional<Spring>(fluidSpring), std::optional<Spring>()}) {
            const RecordingPointerMotion motion(track, spring);
            EXPECT_EQ(motion.start(), 0);
            EXPECT_TRUE(motion.xs().empty());
            EXPECT_TRUE(motion.ys().empty());
            EXPECT_TRUE(motion.lean().empty());
            EXPECT_FALSE(motion.sample(motion.xs(), 1));
            // Without a spring, position asks the track instead of the empty samples, so a track
            // with moves may still answer.
            if (spring || track.moves.empty()) {
                EXPECT_FALSE(motion.position(3));
            }
        }
    // Without a spring the track itself still answers.
    EXPECT_EQ(RecordingPointerMotion(tracks[2], std::nullopt).position(3), QPointF(1, 1));
}

TEST(RecordingPointerMotionPath, SamplesRun120ASecondFromTheFirstMove)
{
    // 2 s of moves and 1.5 s of run-on: ⌈3.5 × 120⌉ + 1 samples.
    const RecordingPointerMotion motion(
        trackOf({{0.25, 0, 0, 0}, {0.26, 10, 0, 0}, {2.25, 10, 0, 0}}), floatySpring);
    EXPECT_EQ(motion.start(), 0.25);
    ASSERT_EQ(motion.xs().size(), 421u);
    for (std::size_t k : {0u, 1u, 7u, 200u, 420u})
        EXPECT_NEAR(*motion.sample(motion.xs(), 0.25 + double(k) / 120), motion.xs()[k], 1e-5) << k;
    // Time 3.5 / 120 after the start lies midway between samples 3 and 4, so linear interpolation
    // gives their mean. The samples must differ, as checked below, or the mean would prove
    // nothing.
    const double halfway = 0.25 + 3.5 / 120;
    EXPECT_NEAR(*motion.sample(motion.xs(), halfway), (motion.xs()[3] + motion.xs()[4]) / 2.0,
                1e-5);
    EXPECT_NE(motion.xs()[3], motion.xs()[4]);
    // Before the start and for a time that is not finite there is no value, while a finite time
    // far past the end gives the last sample.
    EXPECT_FALSE(motion.sample(motion.xs(), 0.24));
    EXPECT_FALSE(motion.sample(motion.xs(), std::nan("")));
    EXPECT_FALSE(motion.sample(motion.xs(), std::numeric_limits<double>::infinity()));
    EXPECT_EQ(motion.sample(motion.xs(), 1e12), motion.xs().back());
    EXPECT_EQ(motion.sample(motion.lean(), 1e12), motion.lean().back());
    EXPECT_EQ(motion.position(halfway),
              QPointF(*motion.sample(motion.xs(), halfway), *motion.sample(motion.ys(), halfway)));
}

TEST(RecordingPointerMotionPath, WithoutASpringItIsTheRecordedPathAndStillLeans)
{
    // 100 px to the right over 0.05 s: 2000 px/s for twelve steps.
    const RecordingPointerTrack track = trackOf({{0, 0, 0, 0}, {0.05, 100, 0, 0}, {1, 100, 40, 0}});
    const RecordingPointerMotion motion(track, std::nullopt);
    for (double t : {0.0, 0.02, 0.05, 0.5, 1.0, 2.6, 90.0}) {
        const auto recorded = track.position(t);
        EXPECT_EQ(motion.position(t), QPointF(recorded->x, recorded->y)) << t;
    }
    // Sample k is step 2k: the speed entered the low-pass on steps 1 … 2k.
    for (std::size_t k = 0; k <= 6; ++k)
        EXPECT_NEAR(motion.lean()[k], 2000 * (1 - std::pow(1 - leanAlpha, 2.0 * double(k))), 0.01)
            << k;
    // The lean follows horizontal speed alone: after 0.05 s the pointer moves only downwards, so
    // the lean decays. At sample 6 it had reached 2000 × (1 − e^(−0.05 / 0.08)), about 929 px/s.
    EXPECT_LT(motion.lean()[7], motion.lean()[6]);
    EXPECT_EQ(motion.xs()[6], 100);
}

TEST(RecordingPointerMotionPath, AStepWithinReachIsOneImplicitEulerStepOfTheSpring)
{
    // Held at 0, then 100 px at 0.5 s (the gap is too long to lead into): step 120 is sample 60.
    const RecordingPointerMotion motion(trackOf({{0, 0, 0, 0}, {0.5, 100, 0, 0}}), fluidSpring);
    const double dt = 1.0 / 240;
    const double k = fluidSpring.stiffness;
    const double c = fluidSpring.damping;
    // Implicit Euler uses the new place and speed on the right side: v = dt · (k · (100 − v · dt)
    // − c · v), solved for v, starting from rest at 0. With these numbers v is 145.83 / 1.162,
    // about 125.5 px/s, and the first step moves v · dt, about 0.52 px.
    const double v = (k * dt * 100) / (1 + c * dt + k * dt * dt);
    EXPECT_EQ(motion.xs()[59], 0);
    EXPECT_NEAR(motion.xs()[60], v * dt, 1e-4);
    // The low-pass starts at 0, so after one step it holds the share leanAlpha (about 0.051) of
    // the new speed, some 6.4 px/s.
    EXPECT_NEAR(motion.lean()[60], v * leanAlpha, 1e-2);
    EXPECT_EQ(motion.ys()[60], 0);
    EXPECT_NEAR(motion.xs().back(), 100, 0.01);
}

struct SettlingCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores,
    // so no spaces or hyphens. The other case structs below follow the same rule.
    const char* name;
    Spring spring;
    double overshoot; // beyond 100 px
    double tolerance;
};

class RecordingPointerMotionSettling : public ::testing::TestWithParam<SettlingCase> {};

TEST_P(RecordingPointerMotionSettling, AShortMoveAfterARestSettlesOnItsEnd)
{
    // The long rest is held at 0, and the last gap of 0.05 s is short enough to be travelled
    // evenly. The path therefore starts to climb right after 2 s, which is sample 240.
    const RecordingPointerMotion motion(trackOf({{0, 0, 0, 0}, {2, 0, 0, 0}, {2.05, 100, 0, 0}}),
                                        GetParam().spring);
    const float highest = *std::max_element(motion.xs().begin(), motion.xs().end());
    EXPECT_NEAR(highest - 100, GetParam().overshoot, GetParam().tolerance);
    EXPECT_NEAR(motion.xs().back(), 100, 0.05);
    // It climbs without stopping until it reaches the top.
    const auto top =
        std::size_t(std::max_element(motion.xs().begin(), motion.xs().end()) - motion.xs().begin());
    for (std::size_t k = 241; k <= top; ++k)
        ASSERT_GE(motion.xs()[k], motion.xs()[k - 1]) << k;
    // Sample 250 is at 2.083 s, after the recorded move has ended: the lean comes from the
    // spring's own speed, which is still carrying the pointer to 100.
    EXPECT_GT(motion.lean()[250], 0);
}

// A damping ratio of 0.7 overshoots a sudden step by e^(−π · 0.7 / √0.51), about 4.6 %. The short
// ramp and the damping that implicit Euler adds take a little off, hence 4 px with a tolerance of
// 0.5.
INSTANTIATE_TEST_SUITE_P(Springs, RecordingPointerMotionSettling,
                         ::testing::Values(SettlingCase{"fluid", fluidSpring, 0, 1e-3},
                                           SettlingCase{"gentle", gentleSpring, 0, 1e-3},
                                           SettlingCase{"floaty", floatySpring, 4, 0.5}),
                         [](const ::testing::TestParamInfo<SettlingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RecordingPointerMotionPath, AJumpBeyondReachIsTakenAtOnce)
{
    // 500 px in one step is beyond reach, while the 100 px of the earlier test was followed by the
    // spring. The place is set and the speed cleared, so the jump leaves no swing and no lean.
    const RecordingPointerMotion motion(trackOf({{0, 0, 0, 0}, {1, 500, 0, 0}}), fluidSpring);
    // Step 240 (sample 120) is the first at or after the jump.
    EXPECT_EQ(motion.xs()[119], 0);
    EXPECT_EQ(motion.xs()[120], 500);
    EXPECT_EQ(motion.xs()[121], 500); // no speed left over
    EXPECT_NEAR(motion.lean()[120], 0, 1e-6);
    EXPECT_NEAR(motion.lean()[121], 0, 1e-6);
}

TEST(RecordingPointerMotionPath, ADamagedTrackWithAFarMoveMakesABoundedPath)
{
    const RecordingPointerMotion motion(trackOf({{0, 5, 5, 0}, {1e12, 9, 9, 0}}), fluidSpring);
    // The path ends after 24 hours at the latest, 10,368,001 samples here, so a damaged time can't
    // ask for unbounded memory. The far move is never reached, and the pointer keeps its first
    // place.
    EXPECT_EQ(motion.xs().size(), std::size_t(24 * 3600 * 120) + 1);
    EXPECT_EQ(motion.position(1e13), QPointF(5, 5));
}

struct ActivityCase {
    const char* name;
    std::vector<Move> moves;
    std::vector<Click> clicks;
    // Times in ascending order, moves and presses merged. Equal times are kept twice: a move and a
    // press at 3 s give 3, 3. The first move counts, and a later one counts when it is more than
    // half a pixel from the last counted place on either axis, so slow creeping adds up until it
    // passes that mark.
    std::vector<double> activity;
};

class RecordingPointerMotionActivity : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(RecordingPointerMotionActivity, CountsMovesOfMoreThanHalfAPixelAndPresses)
{
    const RecordingPointerMotion motion(trackOf(GetParam().moves, GetParam().clicks), std::nullopt);
    EXPECT_EQ(motion.activity(), GetParam().activity);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingPointerMotionActivity,
    ::testing::Values(
        // The second creep is 0.8 px from the first move and becomes the reference.
        ActivityCase{
            "creep",
            {{0, 0, 0, 0}, {1, 0.4, 0, 0}, {2, 0.8, 0, 0}, {3, 1.2, 0, 0}, {4, 1.25, 0, 0}},
            {},
            {0, 2}},
        ActivityCase{
            "oneAxisDecides", {{0, 0, 0, 0}, {1, 0.4, 0.6, 0}, {2, 0.8, 0.6, 0}}, {}, {0, 1}},
        ActivityCase{"aSingleLargerMove", {{0, 0, 0, 0}, {1, 0.6, 0, 0}}, {}, {0, 1}},
        ActivityCase{
            "pressesNotReleases",
            {{0, 0, 0, 0}, {3, 50, 0, 0}},
            {{2.5, 0, true, 0, 0}, {2.7, 0, false, 0, 0}, {1, 1, true, 0, 0}, {3, 0, true, 0, 0}},
            {0, 1, 2.5, 3, 3}},
        ActivityCase{"pressesWithoutMoves", {}, {{4, 0, true, 0, 0}, {2, 0, true, 0, 0}}, {2, 4}}),
    [](const ::testing::TestParamInfo<ActivityCase>& info) {
        return std::string(info.param.name);
    });

TEST(RecordingPointerMotionPresses, AreTheDownClicksInTimeAndFoundWithBothEndsIncluded)
{
    // The clicks are given out of order and with a release among them. The presses are sorted by
    // time without reordering equal ones, which the two at 2 s check.
    const RecordingPointerMotion motion(trackOf({{0, 0, 0, 0}}, {{3, 1, true, 30, 0},
                                                                 {1, 0, true, 10, 0},
                                                                 {2, 0, false, 0, 0},
                                                                 {2, 0, true, 20, 0},
                                                                 {2, 1, true, 21, 0},
                                                                 {4, 0, true, 40, 0}}),
                                        fluidSpring);
    ASSERT_EQ(motion.presses().size(), 5u);
    EXPECT_EQ(motion.pressTimes(), (std::vector<double>{1, 2, 2, 3, 4}));
    // Equal times keep the track's order.
    EXPECT_EQ(motion.presses()[1].x, 20);
    EXPECT_EQ(motion.presses()[2].x, 21);
    const auto inRange = motion.presses(2, 3);
    ASSERT_EQ(inRange.size(), 3u);
    EXPECT_EQ(inRange.front().x, 20);
    EXPECT_EQ(inRange.back().x, 30);
    EXPECT_TRUE(motion.presses(4.5, 9).empty());
    // A range whose end lies before its start is empty and not an error.
    EXPECT_TRUE(motion.presses(3, 2).empty());
    EXPECT_TRUE(motion.presses(1.5, 1.9).empty());
    EXPECT_EQ(motion.presses(0, 1).size(), 1u);
}

// A case for a delay of 3 s. Visibility runs from 1, fully shown, to 0, gone.
struct StillnessCase {
    const char* name;
    std::vector<double> activity;
    double t;
    double visibility;
};

class RecordingPointerStillnessTest : public ::testing::TestWithParam<StillnessCase> {};

TEST_P(RecordingPointerStillnessTest, FadesOutWhenStillAndBackWhenActive)
{
    // The fade out starts 3 s after the last activity and takes 0.3 s, so 3.15 s is halfway. The
    // way back takes 0.15 s from the wake and starts at the visibility left then. After a gap of
    // 3.1 s that is 1 − 0.1 / 0.3 = 2/3, and 0.075 s later half of the missing third has returned.
    // Starting at 0 instead would make the pointer blink.
    const RecordingPointerStillness stillness(GetParam().activity, 3);
    EXPECT_NEAR(stillness.visibility(GetParam().t), GetParam().visibility, 1e-9);
}

const std::vector<double> stillTenSeconds = {0, 10};
const std::vector<double> stillSlightlyLonger = {0, 3.1};

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingPointerStillnessTest,
    ::testing::Values(StillnessCase{"beforeAnyActivity", stillTenSeconds, -1, 1},
                      StillnessCase{"noActivity", {}, 5, 1},
                      StillnessCase{"untilTheDelay", stillTenSeconds, 3, 1},
                      StillnessCase{"halfwayOut", stillTenSeconds, 3.15, 0.5},
                      StillnessCase{"out", stillTenSeconds, 3.3, 0},
                      StillnessCase{"stillOut", stillTenSeconds, 9.99, 0},
                      StillnessCase{"atTheWake", stillTenSeconds, 10, 0},
                      StillnessCase{"halfwayIn", stillTenSeconds, 10.075, 0.5},
                      StillnessCase{"backIn", stillTenSeconds, 10.15, 1},
                      StillnessCase{"partlyFaded", stillSlightlyLonger, 3.1, 2.0 / 3},
                      StillnessCase{"partlyFadedComingBack", stillSlightlyLonger, 3.175,
                                    2.0 / 3 + 0.5 / 3},
                      StillnessCase{"afterTheLastActivity", stillSlightlyLonger, 6.25, 0.5}),
    [](const ::testing::TestParamInfo<StillnessCase>& info) {
        return std::string(info.param.name);
    });

TEST(RecordingPointerStillness, WakesEndGapsLongerThanTheDelay)
{
    // The gaps are 2, 3.1, 0.1 and 14.8 s; the second and the fourth exceed the delay, and their
    // ends are the wakes. Entry i of wakeFrom is the visibility at wake i: partly faded for the
    // first, gone for the second.
    const RecordingPointerStillness stillness({0, 2, 5.1, 5.2, 20}, 3);
    EXPECT_EQ(stillness.wakes, (std::vector<double>{5.1, 20}));
    ASSERT_EQ(stillness.wakeFrom.size(), 2u);
    EXPECT_NEAR(stillness.wakeFrom[0], 2.0 / 3, 1e-9);
    EXPECT_EQ(stillness.wakeFrom[1], 0);
    EXPECT_TRUE(RecordingPointerStillness({4}, 3).wakes.empty());
}

// The media's motion cache.

RecordingMedia mediaWithPointer()
{
    RecordingMedia media;
    media.length = 10;
    media.pointer = trackOf({{0, 0, 0, 0}, {1, 50, 0, 0}});
    return media;
}

// A different n gives a different stiffness, and so a spring that the cache must treat as another
// key.
Spring springNumber(double n)
{
    return Spring{100 + n, 20, 1};
}

TEST(RecordingMediaMotion, NoneWithoutAPointerTrack)
{
    RecordingMedia media = mediaWithPointer();
    media.pointer.reset();
    EXPECT_FALSE(media.motion(fluidSpring));
    EXPECT_FALSE(media.motion(std::nullopt));
}

TEST(RecordingMediaMotion, KeepsTheThreeMadeLast)
{
    const RecordingMedia media = mediaWithPointer();
    // The pointers held here keep the motions alive after the cache lets go of them. A new motion
    // can't take an old address, so comparing pointers tells a cached motion from one made anew.
    const auto first = media.motion(springNumber(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->spring(), springNumber(1));
    EXPECT_EQ(first->track(), *media.pointer);
    const auto second = media.motion(springNumber(2));
    const auto third = media.motion(springNumber(3));
    const auto fourth = media.motion(springNumber(4));
    // The fourth pushed out the first, leaving 2, 3 and 4. Asking for the first again makes it
    // anew and leaves 3, 4 and 1.
    EXPECT_EQ(media.motion(springNumber(2)), second);
    EXPECT_EQ(media.motion(springNumber(3)), third);
    EXPECT_EQ(media.motion(springNumber(4)), fourth);
    const auto again = media.motion(springNumber(1));
    EXPECT_NE(again, first);
    EXPECT_EQ(again->spring(), springNumber(1));
    // That pushed out the oldest, the second.
    EXPECT_NE(media.motion(springNumber(2)), second);
}

TEST(RecordingMediaMotion, AFoundMotionKeepsItsPlace)
{
    const RecordingMedia media = mediaWithPointer();
    const auto first = media.motion(springNumber(1));
    media.motion(springNumber(2));
    media.motion(springNumber(3));
    // A hit does not make an entry younger: the first was just used and is still the one that goes
    // when the fourth comes. If the order went by last use, the second would go instead.
    EXPECT_EQ(media.motion(springNumber(1)), first);
    media.motion(springNumber(4));
    EXPECT_NE(media.motion(springNumber(1)), first);
}

TEST(RecordingMediaMotion, MatchesSpringsFieldByFieldExactly)
{
    const RecordingMedia media = mediaWithPointer();
    const auto fluid = media.motion(fluidSpring);
    EXPECT_EQ(media.motion(Spring{350, 2 * std::sqrt(350.0), 1}), fluid);
    // The next representable number after 1 is already another spring; there is no tolerance in
    // the match.
    EXPECT_NE(media.motion(Spring{350, 2 * std::sqrt(350.0), std::nextafter(1.0, 2.0)}), fluid);
    const Spring notANumber{std::nan(""), 10, 1};
    // NaN is not equal to itself, so such a spring is not found again and each call makes a new
    // motion.
    EXPECT_NE(media.motion(notANumber), media.motion(notANumber));
    // Having no spring is a key of its own, and its motion is cached like the others.
    const auto precise = media.motion(std::nullopt);
    ASSERT_TRUE(precise);
    EXPECT_FALSE(precise->spring());
    EXPECT_EQ(media.motion(std::nullopt), precise);
    // Copies of one loaded media share the cache.
    const RecordingMedia copy = media;
    EXPECT_EQ(copy.motion(std::nullopt), precise);
}

TEST(RecordingMediaMotion, ThreadsAskingAtOnceEachGetTheirSpringsMotion)
{
    const RecordingMedia media = mediaWithPointer();
    std::vector<std::thread> threads;
    // Sized before the threads start, so that each writes to its own slot without a lock and no
    // slot moves. The joins must come before the slots are read.
    std::vector<std::shared_ptr<const RecordingPointerMotion>> made(8);
    for (std::size_t i = 0; i < made.size(); ++i)
        threads.emplace_back(
            [&media, &made, i] { made[i] = media.motion(springNumber(double(i % 4))); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_TRUE(made[i]);
        EXPECT_EQ(made[i]->spring(), springNumber(double(i % 4)));
    }
}

class RecordingMediaMotionLoad : public ::testing::TestWithParam<bool> {};

TEST_P(RecordingMediaMotionLoad, OnlyAPointerRecordedApartHasAMotion)
{
    // When true, the project says that the pointer is already in the picture. The media then
    // carries no pointer track, although the file is there and can be read, and so has no motion.
    const bool pointerInVideo = GetParam();
    QTemporaryDir folder;
    const QString package =
        editor_testing::makePackage(folder.path(), QStringLiteral("Pointer"), 1);
    QFile file(QDir(package).filePath("pointer.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(trackOf({{0, 10, 10, 0}, {0.5, 60, 20, 0}}).encode());
    // Closing writes out what is buffered, so the load below reads the whole track.
    file.close();
    RecordingProject project = editor_testing::readProject(package);
    project.pointerFile = QStringLiteral("pointer.json");
    project.pointerInVideo = pointerInVideo;
    QString error;
    const std::optional<RecordingMedia> media = RecordingMedia::load(project, package, &error);
    ASSERT_TRUE(media) << error.toStdString();
    EXPECT_EQ(media->pointer.has_value(), !pointerInVideo);
    for (const std::optional<Spring>& spring :
         {std::optional<Spring>(fluidSpring), std::optional<Spring>()}) {
        const auto motion = media->motion(spring);
        EXPECT_EQ(bool(motion), !pointerInVideo);
        if (motion) {
            // 5 s lies past the last move at 0.5 s and its run-on of 1.5 s. By then the spring has
            // settled, so both variants answer with the last recorded place.
            EXPECT_EQ(motion->position(5), QPointF(60, 20));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PointerInVideo, RecordingMediaMotionLoad, ::testing::Bool());

} // namespace
