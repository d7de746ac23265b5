// The overlay's extending capture over a generated page that the test scrolls under a fake live
// grab: the column it reads, what it publishes as the page moves, and the rows its finish hands
// back either way round; what cannot be made; the loop's pacing.
#include "screenshots/extending_capture.h"

#include "screenshots/scroll_pages.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// A screen of 150 x 100 points at 2 pixels a point, at (1000, 50) in the global space, over a
// page whose top row shows at the screen's top.
struct ExtendRig {
    const QRectF screen{1000, 50, 150, 100};
    QImage page = noiseRowsPage(300, 2000, 5);
    std::atomic<int> position = 0;
    std::atomic<bool> garbled = false;
    std::mutex mutex;
    QList<QRectF> asked;

    QImage frozen() const { return page.copy(0, 0, 300, 200); }
    ExtendingCapture::Context context()
    {
        return {[this](const QRectF& area) -> std::optional<QImage> {
            {
                const std::lock_guard lock(mutex);
                asked.append(area);
            }
            if (garbled)
                return noiseRowsPage(100, 200, 99);
            return page.copy(50, position, 100, 200);
        }};
    }
};

TEST(ExtendingCaptureTest, ItFollowsThePageAndHandsBackTheRowsBetweenStartAndPointer)
{
    ExtendRig rig;
    std::shared_ptr<ExtendingCapture> capture =
        ExtendingCapture::make(rig.frozen(), rig.screen, 25, 75, rig.context());
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->column(), QRectF(1025, 50, 50, 100));
    int changes = 0;
    capture->onChange = [&changes] { ++changes; };
    capture->start();
    rig.position = 60;
    ASSERT_TRUE(testing_support::waitUntil([&] { return capture->offset() == 60; }));
    rig.position = 130;
    ASSERT_TRUE(testing_support::waitUntil([&] { return capture->offset() == 130; }));
    EXPECT_FALSE(capture->lost());
    EXPECT_GE(changes, 2);
    {
        const std::lock_guard lock(rig.mutex);
        for (const QRectF& area : rig.asked)
            EXPECT_EQ(area, QRectF(1025, 50, 50, 100));
    }

    // The press at the frozen row 40, the pointer at the live row 150: page rows 40 to 280.
    std::optional<std::optional<QImage>> answer;
    capture->finish(40, 150, [&answer](std::optional<QImage> picture) { answer = picture; });
    std::weak_ptr<ExtendingCapture> gone = capture;
    capture.reset();
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->size(), QSize(100, 240));
    EXPECT_TRUE(sameBytes(**answer, rig.page.copy(50, 40, 100, 240)));
    // It lived until it answered, and no longer.
    EXPECT_TRUE(testing_support::waitUntil([&] { return gone.expired(); }));
}

TEST(ExtendingCaptureTest, APointerAboveTheStartGivesTheRowsFromThePointerDown)
{
    ExtendRig rig;
    rig.position = 80;
    std::shared_ptr<ExtendingCapture> capture =
        ExtendingCapture::make(rig.frozen(), rig.screen, 25, 75, rig.context());
    ASSERT_TRUE(capture);
    std::optional<std::optional<QImage>> answer;
    // The last grab finds the page 80 rows on: the live row 10 is the stitched row 90.
    capture->finish(180, 10, [&answer](std::optional<QImage> picture) { answer = picture; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->size(), QSize(100, 90));
    EXPECT_TRUE(sameBytes(**answer, rig.page.copy(50, 90, 100, 90)));

    // An empty range hands back nothing.
    std::shared_ptr<ExtendingCapture> again =
        ExtendingCapture::make(rig.frozen(), rig.screen, 25, 75, rig.context());
    ASSERT_TRUE(again);
    answer.reset();
    again->finish(170, 90, [&answer](std::optional<QImage> picture) { answer = picture; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
}

TEST(ExtendingCaptureTest, APictureThatDoesNotFollowIsReportedLost)
{
    ExtendRig rig;
    std::shared_ptr<ExtendingCapture> capture =
        ExtendingCapture::make(rig.frozen(), rig.screen, 25, 75, rig.context());
    ASSERT_TRUE(capture);
    rig.garbled = true;
    capture->start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return capture->lost(); }));
    EXPECT_EQ(capture->offset(), 0);
}

TEST(ExtendingCaptureTest, AColumnOfNoPixelsOrOffThePictureMakesNone)
{
    ExtendRig rig;
    const struct {
        const char* name;
        double left;
        double right;
    } cases[] = {
        {"no width", 40, 40},
        {"rounds to one pixel row", 40.1, 40.2},
        {"reversed", 60, 40},
        {"past the picture's right", 100, 160},
        {"before its left", -10, 20},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ExtendingCapture::make(rig.frozen(), rig.screen, c.left, c.right,
                                            rig.context()))
            << c.name;
    EXPECT_FALSE(ExtendingCapture::make(QImage(), rig.screen, 25, 75, rig.context()));
    // One pixel is enough.
    EXPECT_TRUE(ExtendingCapture::make(rig.frozen(), rig.screen, 40, 40.5, rig.context()));
}

TEST(ExtendingCaptureTest, TheLoopGrabsAtMostOnceEvery70Milliseconds)
{
    const std::pair<std::chrono::milliseconds, std::chrono::milliseconds> cases[] = {
        {0ms, 70ms}, {30ms, 40ms}, {70ms, 0ms}, {250ms, 0ms}};
    for (const auto& [took, waits] : cases)
        EXPECT_EQ(ExtendingCapture::pause(took), waits) << took.count();
}

} // namespace
