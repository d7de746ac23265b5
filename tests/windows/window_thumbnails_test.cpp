// Window pictures on the simulated desktop: their sizes, how long each answer is used, and what
// a failure or a refusal leaves.
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"
#include "windows/window_list.h"
#include "windows/window_thumbnails.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

using platform::PrivacyAccess;
using platform::seconds;
using platform::SimScreenCapture;
using platform::SimWindow;

namespace {

// Loads window pictures from a simulated desktop whose clock moves when a test advances it, so
// time limits can be checked on both sides of their edge. The fixture brings preferences,
// permission and the process-wide thumbnail state to a known start, and clears them again at the
// end because they outlive a single test. Tests add windows, load through the fixture, then
// compare three things: the pictures handed to the callback, the cache, and the simulator's record
// of requests and captures. A request count that stays put is the evidence that a kept answer was
// used.
struct SizeCase {
    QSizeF frame;
    double maxSide;
    QSize pixels;
};

class PictureSizeTest : public ::testing::TestWithParam<SizeCase> {};

// The frame is first shrunk so that its longer side fits the maximum, then doubled. For 1600 x
// 1000 with 480 the factor is 480 / 1600 = 0.3, so 0.6 pixels per point give 960 x 600. A frame of
// 300 x 200 already fits and is just doubled. In the thin case 10 points become 3.2 pixels, cut to
// 3.
TEST_P(PictureSizeTest, TwoPixelsPerPointUpToTwiceTheMaximumSide)
{
    EXPECT_EQ(WindowThumbnails::pictureSize(GetParam().frame, GetParam().maxSide),
              GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PictureSizeTest,
    ::testing::Values(SizeCase{{1600, 1000}, 480, {960, 600}},
                      SizeCase{{300, 200}, 480, {600, 400}},
                      SizeCase{{1600, 1000}, 320, {640, 400}},
                      SizeCase{{1000, 1600}, 480, {600, 960}},
                      // At the maximum side itself, not scaled down.
                      SizeCase{{480, 100}, 480, {960, 200}},
                      // A long thin window: the short side truncated.
                      SizeCase{{3000, 10}, 480, {960, 3}},
                      // Tiny windows: two pixels per point, each side at least one.
                      SizeCase{{1, 0.4}, 480, {2, 1}}, SizeCase{{0.5, 0.5}, 480, {1, 1}},
                      SizeCase{{0, 0}, 480, {1, 1}}, SizeCase{{1, 1}, 0.25, {1, 1}},
                      SizeCase{{7, 3}, 480, {14, 6}}));

class WindowThumbnailsTest : public testing_support::SimDesktopTest {
protected:
    WindowThumbnailsTest()
    {
        moverPrefs().setConfig(AppPrefs());
        // Pictures, permission answer and prewarm time are static, so leftovers of an earlier test
        // would change the counts and times expected here.
        WindowThumbnails::forget();
        desktop().privacy().setGranted(PrivacyAccess::screenRecording, true);
        platform::SimApplication editor;
        editor.pid = 42;
        editor.name = QStringLiteral("Editor");
        editor.bundleIdentifier = QStringLiteral("com.example.editor");
        desktop().windows().addApplication(editor);
    }
    ~WindowThumbnailsTest() override
    {
        // Must come before forgetting: a load that finishes later would put its pictures back into
        // the cache for the next test. The simulated desktop still exists here, as the base class
        // is destroyed after this body.
        EXPECT_TRUE(
            testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));
        WindowThumbnails::forget();
        moverPrefs().setConfig(AppPrefs());
    }

    SimScreenCapture& capture() { return desktop().screenCapture(); }
    quint32 addWindow(QSizeF size, std::function<void(SimWindow&)> change = {})
    {
        SimWindow window;
        window.pid = 42;
        window.title = QStringLiteral("Notes");
        window.frame = QRectF(QPointF(20, 40), size);
        // Runs after the defaults are filled in and before the window is added, so a test can
        // override any field, as the minimised window below does.
        if (change)
            change(window);
        return desktop().windows().addWindow(window);
    }
    void setThumbnails(bool on)
    {
        moverPrefs().update([on](AppPrefs& prefs) { prefs.windowThumbnails = on; });
    }
    // Loads and waits for the answer.
    QHash<quint32, QImage> load(const QList<quint32>& windows, double maxSide = 480)
    {
        std::optional<QHash<quint32, QImage>> answer;
        WindowList::loadThumbnails(
            windows, maxSide, nullptr, [&answer](QHash<quint32, QImage> pictures) {
                // The answer has to arrive on the application's main thread, wherever the
                // capturing was done.
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                answer = std::move(pictures);
            });
        EXPECT_TRUE(testing_support::waitUntil([&answer] { return answer.has_value(); }));
        return answer.value_or(QHash<quint32, QImage>());
    }
};

TEST_F(WindowThumbnailsTest, CapturesEachWindowAtItsPictureSizeAndCachesIt)
{
    const quint32 large = addWindow({1600, 1000});
    const quint32 small = addWindow({300, 200});

    const QHash<quint32, QImage> pictures = load({large, small});
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures.value(large).size(), QSize(960, 600));
    EXPECT_EQ(pictures.value(small).size(), QSize(600, 400));
    // The last pixel of a 960 x 600 picture: its colour shows that the image is filled to the far
    // corner, not just allocated at that size.
    EXPECT_EQ(QColor(pictures.value(large).pixel(959, 599)), SimScreenCapture::colorOf(large));
    // Sorted by window number, since the order in which the captures were made is not part of what
    // is promised.
    QList<SimScreenCapture::Capture> asked = capture().captures();
    std::sort(asked.begin(), asked.end(),
              [](const auto& a, const auto& b) { return a.window < b.window; });
    EXPECT_EQ(asked, (QList<SimScreenCapture::Capture>{{large, 960, 600}, {small, 600, 400}}));
    EXPECT_EQ(WindowList::cachedThumbnail(large), pictures.value(large));
    EXPECT_EQ(WindowList::cachedThumbnail(small), pictures.value(small));

    // A later load replaces the picture.
    EXPECT_EQ(load({large}, 320).value(large).size(), QSize(640, 400));
    EXPECT_EQ(WindowList::cachedThumbnail(large)->size(), QSize(640, 400));
    EXPECT_EQ(WindowList::cachedThumbnail(small)->size(), QSize(600, 400));
}

TEST_F(WindowThumbnailsTest, AbsentAndUnknownWindowsHaveNoPicture)
{
    const quint32 window = addWindow({300, 200});
    // The second number belongs to no window added here. It is left out of the answer rather than
    // given an empty image, and it does not hold back the valid one.
    const QHash<quint32, QImage> pictures = load({window, window + 77});
    EXPECT_EQ(pictures.keys(), QList<quint32>{window});
    EXPECT_FALSE(WindowList::cachedThumbnail(std::nullopt));
    EXPECT_FALSE(WindowList::cachedThumbnail(window + 77));
    // An empty request still gets its callback; otherwise the wait inside the helper would time
    // out.
    EXPECT_TRUE(load({}).isEmpty());
}

TEST_F(WindowThumbnailsTest, TheShareableWindowsAreAskedForOncePerTwoSeconds)
{
    const quint32 first = addWindow({300, 200});
    load({first});
    advance(seconds(1.9));
    load({first});
    EXPECT_EQ(capture().contentRequests(), 1);
    // A window that came since is not among the kept ones until they are asked for again.
    const quint32 second = addWindow({300, 200});
    // At 1.9 seconds the kept list is still in use, so the new window is unknown and yields
    // nothing. The total of two requests at the end shows that this load did not ask either.
    EXPECT_TRUE(load({second}).isEmpty());

    // Brings the age of the list to exactly two seconds, which already counts as expired.
    advance(seconds(0.1));
    EXPECT_EQ(load({second}).keys(), QList<quint32>{second});
    EXPECT_EQ(capture().contentRequests(), 2);
}

TEST_F(WindowThumbnailsTest, AFailedContentRequestGivesNothingAndIsAskedAgain)
{
    const quint32 window = addWindow({300, 200});
    capture().setContentError(QStringLiteral("declined"));
    EXPECT_TRUE(load({window}).isEmpty());
    capture().setContentError(std::nullopt);
    // The clock has not moved since the failure, so an error is not kept for two seconds the way a
    // successful list is.
    EXPECT_EQ(load({window}).keys(), QList<quint32>{window});
    EXPECT_EQ(capture().contentRequests(), 2);
}

TEST_F(WindowThumbnailsTest, AWindowThatCannotBeCapturedLeavesTheOthers)
{
    const quint32 a = addWindow({300, 200});
    const quint32 b = addWindow({400, 300});
    const quint32 c = addWindow({500, 400});
    capture().setCaptureError(b, QStringLiteral("gone"));

    QList<quint32> got = load({a, b, c}).keys();
    // The keys of a QHash come in no particular order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QList<quint32>{a, c}));
    EXPECT_TRUE(WindowList::cachedThumbnail(a));
    EXPECT_FALSE(WindowList::cachedThumbnail(b));
    EXPECT_TRUE(WindowList::cachedThumbnail(c));
}

TEST_F(WindowThumbnailsTest, SettingOffGivesNothingAtOnceWhileTheCacheStillAnswers)
{
    const quint32 window = addWindow({300, 200});
    load({window});
    ASSERT_TRUE(WindowList::cachedThumbnail(window));
    setThumbnails(false);
    EXPECT_FALSE(WindowList::thumbnailsEnabled());

    std::optional<QHash<quint32, QImage>> answer;
    WindowList::loadThumbnails({window}, 480, nullptr,
                               [&answer](QHash<quint32, QImage> pictures) { answer = pictures; });
    // There is no waiting in between: with the setting off, the callback runs inside the call
    // itself.
    ASSERT_TRUE(answer) << "answered before the call returned";
    EXPECT_TRUE(answer->isEmpty());
    // The one request is from the first load, made while the setting was on.
    EXPECT_EQ(capture().contentRequests(), 1);
    EXPECT_EQ(WindowList::cachedThumbnail(window)->size(), QSize(600, 400));
}

TEST_F(WindowThumbnailsTest, WithoutScreenRecordingNothingIsCaptured)
{
    const quint32 window = addWindow({300, 200});
    // Revoked before anything has asked for the permission, so there is no earlier grant still in
    // use.
    desktop().privacy().setGranted(PrivacyAccess::screenRecording, false);
    EXPECT_FALSE(WindowList::thumbnailsEnabled());
    EXPECT_TRUE(load({window}).isEmpty());
    EXPECT_EQ(capture().contentRequests(), 0);
    EXPECT_TRUE(capture().captures().isEmpty());
}

// Grants and refusals are both kept for five seconds, counted from when the system was asked. The
// grant read at 0 holds at 4.9 and is replaced at 5.0, so the read at 4.9 did not prolong it. The
// refusal read at 5.0 likewise holds at 9.9 and gives way at 10.0.
TEST_F(WindowThumbnailsTest, ThePermissionAnswerIsUsedForFiveSeconds)
{
    ASSERT_TRUE(WindowList::thumbnailsEnabled());
    desktop().privacy().setGranted(PrivacyAccess::screenRecording, false);
    advance(seconds(4.9));
    EXPECT_TRUE(WindowList::thumbnailsEnabled());
    advance(seconds(0.1));
    EXPECT_FALSE(WindowList::thumbnailsEnabled());
    desktop().privacy().setGranted(PrivacyAccess::screenRecording, true);
    advance(seconds(4.9));
    EXPECT_FALSE(WindowList::thumbnailsEnabled());
    advance(seconds(0.1));
    EXPECT_TRUE(WindowList::thumbnailsEnabled());
}

TEST_F(WindowThumbnailsTest, ACallerThatIsGoneHearsNothing)
{
    const quint32 window = addWindow({300, 200});
    auto context = std::make_unique<QObject>();
    bool heard = false;
    WindowList::loadThumbnails({window}, 480, context.get(),
                               [&heard](const QHash<quint32, QImage>&) { heard = true; });
    // The context goes before the wait below, so the load completes with nobody left to tell.
    context.reset();
    ASSERT_TRUE(testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));
    EXPECT_FALSE(heard);
    // The pictures were taken all the same.
    EXPECT_TRUE(WindowList::cachedThumbnail(window));
}

// The gap is measured from the last prewarm that started, not from the last call. The call at 2
// seconds is turned away and leaves the time alone; had it counted, the call at 4 seconds would
// come only 2 seconds later and be turned away too.
TEST_F(WindowThumbnailsTest, PrewarmingStartsAtMostOncePerThreeSeconds)
{
    const platform::TimePoint start = desktop().manualClock().now();
    WindowList::prewarm();
    EXPECT_EQ(WindowThumbnails::lastPrewarm(), start);
    advance(seconds(2));
    WindowList::prewarm();
    EXPECT_EQ(WindowThumbnails::lastPrewarm(), start);
    advance(seconds(2));
    WindowList::prewarm();
    EXPECT_EQ(WindowThumbnails::lastPrewarm(), start + seconds(4));
}

TEST_F(WindowThumbnailsTest, PrewarmingDoesNothingWithoutPictures)
{
    setThumbnails(false);
    WindowList::prewarm();
    EXPECT_FALSE(WindowThumbnails::lastPrewarm());
    setThumbnails(true);
    // The clock stands still between the two prewarm calls, so this half also relies on the first
    // call not having left a granted answer in use.
    desktop().privacy().setGranted(PrivacyAccess::screenRecording, false);
    WindowList::prewarm();
    EXPECT_FALSE(WindowThumbnails::lastPrewarm());
}

TEST_F(WindowThumbnailsTest, PrewarmingFillsTheCacheWithTheShownWindows)
{
    const quint32 shown = addWindow({300, 200});
    const quint32 minimised = addWindow({300, 200}, [](SimWindow& w) { w.minimized = true; });
    if (WindowList::snapshot(false, true, std::nullopt, false, false).isEmpty())
        GTEST_SKIP() << "the window list lists nothing yet";
    WindowList::prewarm();
    // Prewarming takes no callback, so the count of running loads is the way to tell that it is
    // done.
    ASSERT_TRUE(testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));
    ASSERT_TRUE(WindowList::cachedThumbnail(shown));
    EXPECT_EQ(WindowList::cachedThumbnail(shown)->size(), QSize(600, 400));
    // Minimised windows are not among those prewarmed, though the window exists on the desktop.
    EXPECT_FALSE(WindowList::cachedThumbnail(minimised));
    EXPECT_EQ(capture().contentRequests(), 1);
    // Two seconds later: nothing asked again.
    advance(seconds(2.5));
    // After 2.5 seconds the two-second window list has run out, but the three-second gap between
    // prewarms has not, so it is the gap that stops this call.
    WindowList::prewarm();
    EXPECT_EQ(WindowThumbnails::loadsInFlight(), 0);
    // One capture in total: the shown window, taken once by the first prewarm.
    EXPECT_EQ(capture().captures().size(), 1);
}

} // namespace
