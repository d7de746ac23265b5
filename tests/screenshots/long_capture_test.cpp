// The scrolling screenshot's loop on a manual clock over a generated page that a fake wheel
// scrolls 12 pixels a line: its steps, pacing and ends (a still page, 40 steps, Esc, a failed
// grab, the byte limit) and a second run while one runs.
#include "screenshots/long_capture.h"

#include "platform/manual_scheduler.h"
#include "screenshots/scroll_pages.h"


#include <gtest/gtest.h>
#include <random>

namespace {

using platform::seconds;

// A scripted page, wheel and screen stand in for the real ones. The loop grabs a piece of page at
// position, fakeable scrolls move position, and time passes when a test advances the scheduler.
// The callbacks hold this, so the rig has to stay where it was built. The capture is the last
// member, hence destroyed first, while the clock, the scheduler and the escape slot that its watch
// clears still exist.
struct LongRig {
    static constexpr int lineHeight = 12;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    QImage page;
    int position = 0;
    int grabs = 0;
    std::optional<int> failGrab; // the grab of this number fails
    std::vector<int> scrolls;
    std::vector<QImage> delivered;
    QStringList toasts;
    std::optional<QPointF> pointer;
    std::function<void()> onScroll;
    // Esc as the key watch hears it, while one is on.
    std::function<void()> escape;
    int watches = 0;
    std::unique_ptr<LongCapture> capture;

    explicit LongRig(int pageRows)
        : page(noiseRowsPage(128, pageRows, 77))
    {
        LongCapture::Context context;
        context.grabArea = [this](const QRectF& area) -> std::optional<QImage> {
            ++grabs;
            // The count is raised first, so grabs are numbered from 1. An empty failGrab equals no
            // number, and every grab then succeeds.
            if (failGrab == grabs)
                return std::nullopt;
            return page.copy(0, position, page.width(), int(area.height()));
        };
        context.movePointer = [this](QPointF at) { pointer = at; };
        context.scrollDown = [this](QPointF, int lines) {
            scrolls.push_back(lines);
            // Stops at the last position that still fills a view of 200 rows. With 380 rows the
            // positions run 60, 120, 180 and then stay at 180, which is how the page comes to
            // stand still. A page needs at least 200 rows, or the position would turn negative.
            position = std::min(position + lines * lineHeight, page.height() - 200);
            // Called after the page has moved, so a stop requested here falls between a scroll and
            // the grab that belongs to it.
            if (onScroll)
                onScroll();
        };
        context.deliver = [this](const QImage& picture) { delivered.push_back(picture); };
        context.toast = [this](const QString& message) { toasts << message; };
        context.watchEscape = [this](std::function<void()> pressed) -> std::shared_ptr<void> {
            ++watches;
            escape = std::move(pressed);
            // The pointer is null, but the shared_ptr still runs its deleter when the last owner
            // lets go. An empty escape thus tells a test that the watch was dropped.
            return std::shared_ptr<void>(nullptr, [this](void*) { escape = {}; });
        };
        capture = std::make_unique<LongCapture>(std::move(context), scheduler);
    }

    void runToTheEnd()
    {
        capture->run(QRectF(10, 20, 128, 200));
        // The guard ends a loop that never finishes instead of hanging the test. It allows 50 s of
        // manual time; the longest case, 41 grabs, takes 200 + 40 * 350 ms = 14.2 s, or 284
        // rounds.
        for (int guard = 0; guard < 1000 && capture->isRunning(); ++guard)
            scheduler.advance(std::chrono::milliseconds(50));
    }
};

TEST(LongCaptureTest, ALineStepIsAFortiethOfTheHeightAndAtLeastThree)
{
    // The division drops its remainder: 159 / 40 is 3.975 and gives 3, 160 gives 4. At 100 the
    // quotient of 2.5 is raised to the minimum of 3.
    const std::pair<double, int> cases[] = {
        {100, 3}, {400, 10}, {39, 3}, {159, 3}, {160, 4}, {1000, 25}};
    for (const auto& [height, lines] : cases)
        EXPECT_EQ(LongCapture::linesPerStep(height), lines) << height;
}

TEST(LongCaptureTest, AStepTakesAWheelClickPerClicksWorthOfLinesAndAtLeastOne)
{
    // With 3 lines a click, 25 lines take 8 clicks, and 2 lines still take one so that the page
    // moves. A setting of 0 lines a click counts as 1, which keeps it out of the division.
    const struct {
        int lines;
        int perClick;
        int clicks;
    } cases[] = {{3, 1, 3}, {10, 1, 10}, {3, 3, 1}, {10, 3, 3}, {2, 3, 1}, {25, 3, 8}, {5, 0, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(LongCapture::clicksFor(c.lines, c.perClick), c.clicks)
            << c.lines << " lines, " << c.perClick << " a click";
}

TEST(LongCaptureTest, EscHeardWhileItRunsEndsItAfterTheStepInProgress)
{
    LongRig rig(20000);
    rig.capture->run(QRectF(10, 20, 128, 200));
    ASSERT_EQ(rig.watches, 1);
    ASSERT_TRUE(rig.escape);
    // The first grab comes after 200 ms and the second 350 ms later. Each is followed by a scroll,
    // so a third frame is already due when Esc arrives.
    rig.scheduler.advance(std::chrono::milliseconds(200 + 350));
    EXPECT_EQ(rig.grabs, 2);
    rig.escape();
    for (int guard = 0; guard < 100 && rig.capture->isRunning(); ++guard)
        rig.scheduler.advance(std::chrono::milliseconds(50));
    EXPECT_FALSE(rig.capture->isRunning());
    // The step under way when Esc came was taken; no other.
    EXPECT_EQ(rig.grabs, 3);
    ASSERT_EQ(rig.delivered.size(), 1u);
    // Three frames with two moves of 5 lines * 12 px between them: 320 rows.
    EXPECT_EQ(rig.delivered[0].height(), 200 + 2 * 60);
    // The watch is off again, and the next capture has one anew.
    EXPECT_FALSE(rig.escape);
    rig.capture->run(QRectF(10, 20, 128, 200));
    EXPECT_EQ(rig.watches, 2);
}

TEST(LongCaptureTest, ItWaitsForThePointerAndForEachScroll)
{
    LongRig rig(5000);
    rig.capture->run(QRectF(10, 20, 128, 200));
    // The centre of the area: 10 + 128 / 2 and 20 + 200 / 2.
    EXPECT_EQ(rig.pointer, QPointF(74, 120));
    EXPECT_EQ(rig.toasts, QStringList{"Scrolling screenshot… Press Esc to stop"});
    // One millisecond short of each wait and then the last one, so a wait that is shorter or
    // longer fails.
    rig.scheduler.advance(std::chrono::milliseconds(199));
    EXPECT_EQ(rig.grabs, 0);
    rig.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.grabs, 1);
    // 200 / 40 = 5 lines, sent right after the first grab without a wait of its own.
    EXPECT_EQ(rig.scrolls, std::vector<int>{5});
    rig.scheduler.advance(std::chrono::milliseconds(349));
    EXPECT_EQ(rig.grabs, 1);
    rig.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.grabs, 2);
    EXPECT_EQ(rig.scrolls.size(), 2u);

    rig.capture->run(QRectF(0, 0, 128, 400)); // ignored while one runs
    // Had the second run been taken, the pointer would have gone to that area's centre, (64, 200),
    // and a second toast would have appeared.
    EXPECT_EQ(rig.pointer, QPointF(74, 120));
    EXPECT_EQ(rig.toasts.size(), 1);
}

TEST(LongCaptureTest, ItEndsAtThePageEndTheStepLimitEscOrAFailedGrab)
{
    struct Case {
        const char* name;
        int pageRows;
        std::optional<int> failGrab;
        std::optional<int> stopAtScroll;
        // Counts every attempt, the failed one and the still ones included, so it can exceed the
        // number of frames joined.
        int grabs;
        int deliveredRows; // 0: nothing delivered
    };
    // 5 lines of 12 px a step: 60 rows.
    const Case cases[] = {
        {"a still page after three moves ends at the second still step", 200 + 180, {}, {}, 6,
         380},
        {"a long page ends after 40 steps", 20000, {}, {}, 41, 200 + 40 * 60},
        {"Esc during a wait still adds that frame", 20000, {}, 3, 4, 200 + 3 * 60},
        {"a failed grab delivers what came before", 20000, 4, {}, 4, 200 + 2 * 60},
        {"no first frame delivers nothing", 20000, 1, {}, 1, 0},
    };
    // On the still page grabs 1 to 4 see positions 0, 60, 120 and 180, and grabs 5 and 6 see no
    // move, so the picture has 200 + 180 rows. The long page has 20,000 rows because 40 steps need
    // 2,600, and its end must not be what stops the run. A stop at scroll 3 still lets grab 4 in,
    // while a failure of grab 4 leaves three frames and two moves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongRig rig(c.pageRows);
        rig.failGrab = c.failGrab;
        if (c.stopAtScroll)
            rig.onScroll = [&rig, &c] {
                // Compares for equality, so the stop is requested once, at that scroll.
                if (int(rig.scrolls.size()) == *c.stopAtScroll)
                    rig.capture->requestStop();
            };
        rig.runToTheEnd();
        EXPECT_FALSE(rig.capture->isRunning());
        EXPECT_EQ(rig.grabs, c.grabs);
        // The start's toast is the only one, however the capture ends.
        EXPECT_EQ(rig.toasts, QStringList{"Scrolling screenshot… Press Esc to stop"});
        if (c.deliveredRows == 0) {
            EXPECT_TRUE(rig.delivered.empty());
            continue;
        }
        ASSERT_EQ(rig.delivered.size(), 1u);
        EXPECT_EQ(rig.delivered[0].height(), c.deliveredRows);
        EXPECT_EQ(rig.delivered[0].width(), 128);
    }
}

} // namespace
