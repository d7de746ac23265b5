#include "platform/manual_scheduler.h"
#include "support/test_support.h"
#include "tray/notification_swipe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace std::chrono_literals;
using Phase = SwipeScroll::Phase;
using Motion = NotificationSwipe::Motion;

namespace {

// A touchpad event whose fingers move by (right, down) points, natural scrolling off: the
// system reports the content's movement, the opposite of the fingers'.
SwipeScroll fingers(double right, double down, Phase phase = Phase::changed)
{
    SwipeScroll scroll;
    scroll.precise = QPointF(-right, -down);
    scroll.phase = phase;
    return scroll;
}

// A mouse wheel: no precise deltas.
SwipeScroll wheel()
{
    return SwipeScroll{};
}

SwipeScroll momentum(double right)
{
    SwipeScroll scroll = fingers(right, 0, Phase::none);
    scroll.momentum = true;
    return scroll;
}

class SwipeFixture : public ::testing::Test {
protected:
    SwipeFixture() : scheduler(clock), swipe(scheduler)
    {
        QObject::connect(&swipe, &NotificationSwipe::offsetChanged, &swipe,
                         [this](double, Motion motion) { motions.push_back(motion); });
    }

    // The pointer rests on the row "a", whose dismiss action counts.
    void armOnRow(const QString& id = "a")
    {
        swipe.hover(id, true, [this, id] { dismissed.append(id); });
    }

    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    NotificationSwipe swipe;
    QStringList dismissed;
    std::vector<Motion> motions;
};

// One scripted gesture: the events in order (with the time before each), what the swipe did
// with each, and where it stands 0.2 s after the last one.
struct Step {
    SwipeScroll event;
    bool consumed;
    platform::Duration before = 0ms;
};

struct Script {
    const char* what;
    std::vector<Step> steps;
    double offsetAfterLast;
    bool dismissedAfterwards;
};

TEST_F(SwipeFixture, ScriptedGesturesMoveReleaseOrPassThrough)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Script> scripts = {
        {"a mouse wheel never swipes", {{wheel(), false}, {wheel(), false}}, 0, false},
        {"a gesture that begins with tiny deltas is judged on its first larger event",
         {{fingers(0.5, 0.4, Phase::began), false}, {fingers(3, 1), true}, {fingers(20, 0), true}},
         23,
         false},
        {"a mostly vertical gesture scrolls the list even when it turns sideways",
         {{fingers(1, 6, Phase::began), false},
          {fingers(40, 0), false},
          {fingers(60, 0), false},
          {fingers(0, 0, Phase::ended), false}},
         0,
         false},
        {"equal deltas count as vertical",
         {{fingers(5, 5, Phase::began), false}, {fingers(80, 0, Phase::ended), false}},
         0,
         false},
        {"a leftward swipe stays at 0 and is still taken",
         {{fingers(-20, 0, Phase::began), true}, {fingers(-30, 0), true}},
         0,
         false},
        {"released at exactly 70 springs back",
         {{fingers(40, 0, Phase::began), true},
          {fingers(30, 0), true},
          {fingers(0, 0, Phase::ended), true}},
         0,
         false},
        {"released at 70.5 flies out",
         {{fingers(40, 0, Phase::began), true},
          {fingers(30.5, 0), true},
          {fingers(0, 0, Phase::ended), true}},
         380,
         true},
        {"a cancelled gesture is a release",
         {{fingers(90, 0, Phase::began), true}, {fingers(0, 0, Phase::cancelled), true}},
         380,
         true},
        {"a delta that is not a number puts the row back at 0",
         {{fingers(50, 0, Phase::began), true},
          {fingers(-nan, 0), true},
          {fingers(30, 0, Phase::ended), true}},
         0,
         false},
        {"momentum during a horizontal gesture is taken",
         {{fingers(30, 0, Phase::began), true}, {momentum(200), true}},
         30,
         false},
        {"momentum after a finished swipe passes through",
         {{fingers(30, 0, Phase::began), true},
          {fingers(0, 0, Phase::ended), true},
          {momentum(200), false}},
         0,
         false},
        {"without phases, 120 ms without deltas is the release",
         {{fingers(40, 0, Phase::none), true}, {fingers(31, 0, Phase::none), true, 119ms}},
         71,
         true},
        {"without phases, a pause of 120 ms starts a new gesture",
         {{fingers(40, 0, Phase::none), true},
          {fingers(0, 30, Phase::none), false, 120ms},
          {fingers(60, 0, Phase::none), false, 50ms}},
         0,
         false},
        {"without phases, a vertical run and a pause let the next run swipe",
         {{fingers(0, 30, Phase::none), false}, {fingers(80, 0, Phase::none), true, 130ms}},
         80,
         true},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        swipe.stop();
        dismissed.clear();
        armOnRow();
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const Step& step = script.steps[i];
            scheduler.advance(step.before);
            EXPECT_EQ(swipe.handle(step.event), step.consumed) << "event " << i;
            EXPECT_TRUE(std::isfinite(swipe.offset()));
            EXPECT_GE(swipe.offset(), 0);
        }
        EXPECT_DOUBLE_EQ(swipe.offset(), script.offsetAfterLast);
        scheduler.advance(200ms + NotificationSwipe::releaseAfter);
        EXPECT_EQ(dismissed, script.dismissedAfterwards ? QStringList{"a"} : QStringList{});
        if (script.dismissedAfterwards) {
            EXPECT_EQ(swipe.target(), std::nullopt);
            EXPECT_EQ(swipe.offset(), 0);
        }
    }
}

TEST_F(SwipeFixture, NaturalScrollingOrNotTheRowFollowsTheFingers)
{
    for (const bool natural : {false, true}) {
        swipe.stop();
        armOnRow();
        SwipeScroll scroll;
        // The fingers move 25 points to the right.
        scroll.precise = QPointF(natural ? 25 : -25, 0);
        scroll.inverted = natural;
        scroll.phase = Phase::began;
        EXPECT_TRUE(swipe.handle(scroll));
        EXPECT_EQ(swipe.offset(), 25) << "natural scrolling " << natural;
    }
}

TEST_F(SwipeFixture, WithThePointerOutsideEveryRowEventsPassThrough)
{
    EXPECT_FALSE(swipe.handle(fingers(90, 0, Phase::began)));
    armOnRow();
    swipe.hover("a", false, nullptr);
    EXPECT_FALSE(swipe.handle(fingers(90, 0, Phase::began)));
    EXPECT_FALSE(swipe.handle(fingers(0, 0, Phase::ended)));
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_TRUE(dismissed.isEmpty());
}

TEST_F(SwipeFixture, TheFlyOutReachesItsEndBeforeTheRowIsRemoved)
{
    armOnRow();
    swipe.handle(fingers(75, 0, Phase::began));
    motions.clear();
    swipe.handle(fingers(0, 0, Phase::ended));
    EXPECT_EQ(motions, std::vector<Motion>{Motion::flyOut});
    EXPECT_EQ(swipe.offset(), 380);
    EXPECT_EQ(swipe.offsetFor("a"), 380);
    EXPECT_DOUBLE_EQ(NotificationSwipe::opacityFor(swipe.offsetFor("a")), 0.1);
    EXPECT_EQ(swipe.offsetFor("b"), 0);
    scheduler.advance(179ms);
    EXPECT_TRUE(dismissed.isEmpty());
    scheduler.advance(1ms);
    EXPECT_EQ(dismissed, QStringList{"a"});
    EXPECT_EQ(swipe.target(), std::nullopt);
}

TEST_F(SwipeFixture, ASpringBackKeepsTheRowArmed)
{
    armOnRow();
    swipe.handle(fingers(40, 0, Phase::began));
    motions.clear();
    swipe.handle(fingers(0, 0, Phase::ended));
    EXPECT_EQ(motions, std::vector<Motion>{Motion::springBack});
    EXPECT_EQ(swipe.target(), QString("a"));
    // The next gesture moves the same row again.
    EXPECT_TRUE(swipe.handle(fingers(10, 0, Phase::began)));
    EXPECT_EQ(swipe.offsetFor("a"), 10);
}

TEST_F(SwipeFixture, HoverReportsDuringASwipeAreDroppedNotReplayed)
{
    armOnRow("a");
    swipe.handle(fingers(30, 0, Phase::began));
    // The pointer slides onto row "b" with the fingers.
    swipe.hover("a", false, nullptr);
    swipe.hover("b", true, [this] { dismissed.append("b"); });
    EXPECT_EQ(swipe.target(), QString("a"));
    swipe.handle(fingers(50, 0));
    swipe.handle(fingers(0, 0, Phase::ended));
    scheduler.advance(NotificationSwipe::flyOutFor);
    EXPECT_EQ(dismissed, QStringList{"a"});
    EXPECT_EQ(swipe.target(), std::nullopt);
}

TEST_F(SwipeFixture, ALateExitOfAnotherRowKeepsTheTarget)
{
    armOnRow("b");
    swipe.hover("a", false, nullptr);
    EXPECT_EQ(swipe.target(), QString("b"));
    swipe.hover("b", false, nullptr);
    EXPECT_EQ(swipe.target(), std::nullopt);
}

TEST_F(SwipeFixture, StoppingInTheMiddleOfASwipeLeavesTheNotification)
{
    swipe.start();
    EXPECT_TRUE(swipe.isWatching());
    armOnRow();
    swipe.handle(fingers(90, 0, Phase::began));
    swipe.stop();
    EXPECT_FALSE(swipe.isWatching());
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_EQ(swipe.target(), std::nullopt);
    // The rest of the gesture finds nothing to move.
    EXPECT_FALSE(swipe.handle(fingers(0, 0, Phase::ended)));
    scheduler.advance(1s);
    EXPECT_TRUE(dismissed.isEmpty());
}

TEST_F(SwipeFixture, PhaselessReleaseIsAbandonedByStop)
{
    armOnRow();
    swipe.handle(fingers(90, 0, Phase::none));
    swipe.stop();
    scheduler.advance(1s);
    EXPECT_TRUE(dismissed.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(SwipeOpacity, FallsByNineTenthsOverTheFlyOut)
{
    struct Case {
        double offset;
        double opacity;
    };
    const Case cases[] = {{0, 1}, {-5, 1}, {190, 0.55}, {380, 0.1}, {1000, 0.1}};
    for (const Case& c : cases)
        EXPECT_NEAR(NotificationSwipe::opacityFor(c.offset), c.opacity, 1e-9) << c.offset;
}

} // namespace
