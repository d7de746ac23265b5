// The glide: how a request decays over the ticks (its sum, its fractions, reversals, stop and
// style changes), and the glide's own thread posting marked continuous scrolls that the
// program's tap lets pass, so they never come back as requests.
#include "input/event_tap.h"
#include "input/smooth_scroller.h"
#include "platform/input_event.h"
#include "platform/sim/sim_event_stream.h"
#include "settings/app_prefs.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;
using Glide = SmoothScroller::Glide;

namespace {

// Ticks until the glide is idle (at most `limit`), summing what each emitted.
struct GlideRun {
    QList<Glide::Step> steps;
    int dy = 0;
    int dx = 0;
};

GlideRun runOut(Glide& glide, int limit = 1000)
{
    GlideRun run;
    for (int i = 0; i < limit && !glide.idle(); ++i) {
        const Glide::Step step = glide.tick();
        run.steps.append(step);
        run.dy += step.dy;
        run.dx += step.dx;
    }
    return run;
}

TEST(GlideTest, RequestsDecayToTheirWholePixels)
{
    const struct {
        const char* name;
        double dy;
        double dx;
        ScrollStyle style;
        int sumDy;
        int sumDx;
    } cases[] = {
        {"under a pixel emits nothing", 0.6, 0, ScrollStyle::fluid, 0, 0},
        {"negative pixels add up", -30, 0, ScrollStyle::fluid, -30, 0},
        {"a notch of three lines", 36, 0, ScrollStyle::smooth, 36, 0},
        {"sideways only", 0, -120, ScrollStyle::glide, 0, -120},
        {"a fraction falls short by less than a pixel", 10.7, -0.4, ScrollStyle::fluid, 10, 0},
    };
    for (const auto& c : cases) {
        Glide glide;
        glide.add(c.dy, c.dx, c.style);
        const GlideRun run = runOut(glide);
        EXPECT_TRUE(glide.idle()) << c.name;
        EXPECT_EQ(run.dy, c.sumDy) << c.name;
        EXPECT_EQ(run.dx, c.sumDx) << c.name;
        for (const Glide::Step& step : run.steps) {
            // Each tick goes the request's way, or nowhere.
            EXPECT_GE(step.dy * (c.sumDy < 0 ? -1 : 1), 0) << c.name;
            if (c.dx == 0) {
                EXPECT_EQ(step.dx, 0) << c.name;
            }
        }
    }
}

TEST(GlideTest, DecaysByItsStylesTimeConstant)
{
    const struct {
        ScrollStyle style;
        double tau;
        int firstTick; // of 120 pixels
    } cases[] = {
        // 1 - e^(-1/120/tau) of 120 pixels, cut to whole pixels.
        {ScrollStyle::smooth, 0.05, 18},
        {ScrollStyle::fluid, 0.1, 9},
        {ScrollStyle::glide, 0.2, 4},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Glide::timeConstant(c.style), c.tau);
        Glide glide;
        glide.add(120, 0, c.style);
        EXPECT_EQ(glide.tick().dy, c.firstTick) << c.tau;
    }
    // A notch of 120 pixels at 0.1 s glides for about half a second.
    Glide glide;
    glide.add(120, 0, ScrollStyle::fluid);
    const GlideRun run = runOut(glide);
    EXPECT_NEAR(run.steps.size(), 59, 2);
    EXPECT_EQ(run.dy, 120);
}

TEST(GlideTest, AReversalDropsTheRestOfTheOldMovement)
{
    Glide glide;
    // Two notches down, a few ticks of them, then one notch up.
    glide.add(-36, 0, ScrollStyle::fluid);
    glide.add(-36, 0, ScrollStyle::fluid);
    int down = 0;
    for (int i = 0; i < 3; ++i)
        down += glide.tick().dy;
    EXPECT_LT(down, 0);
    glide.add(36, 0, ScrollStyle::fluid);
    const GlideRun up = runOut(glide);
    // Nothing more goes down; up goes one notch (the downward carry, under a pixel, may eat
    // into its first pixel).
    for (const Glide::Step& step : up.steps)
        EXPECT_GE(step.dy, 0);
    EXPECT_GE(up.dy, 35);
    EXPECT_LE(up.dy, 36);

    // The same way tops up what is left instead.
    Glide same;
    same.add(-36, 0, ScrollStyle::fluid);
    const int first = same.tick().dy;
    same.add(-36, 0, ScrollStyle::fluid);
    EXPECT_EQ(first + runOut(same).dy, -72);

    // A reversal on one axis leaves the other alone.
    Glide axes;
    axes.add(-50, 50, ScrollStyle::fluid);
    axes.add(0, -10, ScrollStyle::fluid);
    const GlideRun both = runOut(axes);
    EXPECT_EQ(both.dy, -50);
    EXPECT_EQ(both.dx, -10);
}

TEST(GlideTest, StopEndsTheGlideAndAStyleChangeAppliesToWhatIsLeft)
{
    Glide glide;
    glide.add(200, 0, ScrollStyle::glide);
    glide.tick();
    glide.stop();
    EXPECT_TRUE(glide.idle());
    EXPECT_EQ(glide.tick(), Glide::Step{});

    // A slow glide turned quick: the whole rest decays by the new constant from the next tick.
    Glide changed;
    changed.add(100, 0, ScrollStyle::glide);
    changed.tick();
    changed.add(20, 0, ScrollStyle::smooth);
    EXPECT_DOUBLE_EQ(changed.tau(), 0.05);
    // About 95.9 + 20 left, and 15.35 % of it goes in the next tick.
    EXPECT_EQ(changed.tick().dy, 17);
}

// The program's tap on the simulated stream, with its own glide installed in front.
class GlideOnTheStreamTest : public testing_support::SimDesktopTest {
protected:
    static constexpr qint64 glideFront = 501;

    // Counts the requests that reach the glide.
    class CountingScroller final : public SmoothScroller {
    public:
        void add(double dy, double dx, ScrollStyle style) override
        {
            ++adds;
            SmoothScroller::add(dy, dx, style);
        }
        std::atomic<int> adds{0};
    };

    GlideOnTheStreamTest()
    {
        moverPrefs().setConfig(AppPrefs());
        desktop().eventStream().setFrontProcess(glideFront);
        // The classic direction everywhere.
        platform().defaults().setPersistentDomain(
            {{QStringLiteral("com.apple.swipescrolldirection"), false}},
            QStringLiteral("NSGlobalDomain"));
        SmoothScroller::install(&scroller_);
    }
    ~GlideOnTheStreamTest() override
    {
        tap_.stop();
        scroller_.halt();
        SmoothScroller::install(nullptr);
        moverPrefs().setConfig(AppPrefs());
    }

    // The scrolls that reached the application in front, summed; the posted ones only.
    std::pair<int, int> postedSum()
    {
        int dy = 0;
        int dx = 0;
        for (const SimEventStream::Delivery& delivery : desktop().eventStream().deliveries()) {
            if (!delivery.posted || delivery.event.type() != InputEventType::scrollWheel)
                continue;
            dy += int(delivery.event.integerField(EventField::scrollWheelEventPointDeltaAxis1));
            dx += int(delivery.event.integerField(EventField::scrollWheelEventPointDeltaAxis2));
        }
        return {dy, dx};
    }

    CountingScroller scroller_;
    EventTap tap_;
};

TEST_F(GlideOnTheStreamTest, GlideScrollsAreMarkedAndPassTheTap)
{
    moverPrefs().update([](AppPrefs& p) {
        p.pointer.mouse.style = ScrollStyle::smooth;
        p.pointer.mouse.distance = ScrollDistance::pixels;
        p.pointer.mouse.pixelsPerNotch = 30;
    });
    tap_.start();
    InputEvent wheel = InputEvent::scrollWheel(nullptr, ScrollEventUnit::line, 2, -1, 1);
    wheel.setTimestamp(1);
    desktop().eventStream().inject(wheel);

    ASSERT_TRUE(testing_support::waitUntil([&] { return postedSum() == std::pair(-30, 30); }))
        << postedSum().first << " " << postedSum().second;
    scroller_.halt();
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());

    const QList<SimEventStream::Delivery> deliveries = desktop().eventStream().deliveries();
    int posted = 0;
    for (const SimEventStream::Delivery& delivery : deliveries) {
        // The wheel's own notch was swallowed.
        ASSERT_TRUE(delivery.posted);
        ++posted;
        const InputEvent& event = delivery.event;
        EXPECT_EQ(event.type(), InputEventType::scrollWheel);
        EXPECT_EQ(event.integerField(EventField::eventSourceUserData), EventTap::ownEventMarker);
        EXPECT_EQ(event.integerField(EventField::scrollWheelEventIsContinuous), 1);
        EXPECT_EQ(event.integerField(EventField::eventSourceStateID),
                  std::int64_t(EventSourceState::hidSystem));
        EXPECT_EQ(delivery.enteredAt, EventTapLocation::session);
        EXPECT_EQ(delivery.process, glideFront);
    }
    EXPECT_GT(posted, 3);
    // The tap handed the glide the one notch, none of the glide's own scrolls.
    EXPECT_EQ(scroller_.adds.load(), 1);
}

TEST_F(GlideOnTheStreamTest, NonsenseRequestsAreIgnored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> requests[] = {
        {nan, 0}, {0, nan}, {inf, 0}, {-inf, 10}, {1e12, 0}, {0, -1e7},
    };
    for (const auto& [dy, dx] : requests)
        scroller_.add(dy, dx, ScrollStyle::smooth);
    // A sensible one after them glides as if alone.
    scroller_.add(20, 0, ScrollStyle::smooth);
    ASSERT_TRUE(testing_support::waitUntil([&] { return postedSum() == std::pair(20, 0); }));
    scroller_.halt();
    EXPECT_EQ(postedSum(), std::pair(20, 0));
}

TEST_F(GlideOnTheStreamTest, ARequestOfNothingSetsTheStyleOfWhatIsLeft)
{
    // 1000 pixels take about 166 ticks at the slow constant and about 42 at the quick one.
    scroller_.add(1000, 0, ScrollStyle::glide);
    scroller_.add(0, 0, ScrollStyle::smooth);
    ASSERT_TRUE(testing_support::waitUntil([&] { return postedSum().first == 1000; }));
    scroller_.halt();
    EXPECT_LT(desktop().eventStream().deliveries().size(), 100);
    EXPECT_EQ(postedSum(), std::pair(1000, 0));
}

TEST_F(GlideOnTheStreamTest, StopLeavesNothingMoreToPost)
{
    scroller_.add(5000, 0, ScrollStyle::glide);
    ASSERT_TRUE(testing_support::waitUntil([&] { return postedSum().first > 0; }));
    scroller_.stop();
    scroller_.halt();
    const std::pair<int, int> atStop = postedSum();
    EXPECT_LT(atStop.first, 5000);
    // Halted, the glide's thread is idle: whatever else comes is a new request's.
    scroller_.add(3, 0, ScrollStyle::smooth);
    ASSERT_TRUE(testing_support::waitUntil([&] { return postedSum().first == atStop.first + 3; }));
}

} // namespace
