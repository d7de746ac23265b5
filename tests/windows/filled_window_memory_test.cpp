/*
 * Tests the memory that lets a second double-click on a title bar put a window back after the
 * system filled it and the taskbar's guard shortened it. The order matters: a first double-click
 * gives no restore but has the frame remembered, a shortening reported soon enough arms it, and
 * the next double-click returns a function that moves the window back. The fixture plays the
 * system and the guard by moving a simulated window and advancing the simulated clock. One memory
 * serves a whole test, so looped cases take a new window each. The search for the window under the
 * click is also tested alone, on hand-made window lists.
 */
#include "platform/clock.h"
#include "platform/sim/sim_windows.h"
#include "platform/window_server.h"
#include "support/test_support.h"
#include "windows/filled_window_memory.h"

#include <QCoreApplication>

using platform::SimWindow;

namespace {

constexpr qint64 filledEditorPid = 61;
// The frame before the double-click, the filled one, and the filled one shortened by the
// taskbar's guard.
const QRectF filledBefore(200, 150, 700, 500);
// The fill used below runs from 25 to 900, 875 high; this one ends at 852, which leaves 48 points
// free at the bottom.
const QRectF filledShortened(0, 25, 1440, 827);

class FilledWindowMemoryTest : public testing_support::SimDesktopTest {
protected:
    FilledWindowMemoryTest()
    {
        platform::SimApplication editor;
        editor.pid = filledEditorPid;
        editor.name = QStringLiteral("Editor");
        desktop().windows().addApplication(editor);
        window_ = addWindow(filledBefore);
    }

    // `change` edits the description before the window exists, for example to give it another
    // layer; an empty function is skipped, since calling one would throw. `window_` is left as it
    // was, so a caller that wants the new window under test assigns the result.
    quint32 addWindow(QRectF frame, qint64 pid = filledEditorPid,
                      const std::function<void(SimWindow&)>& change = {})
    {
        SimWindow window;
        window.pid = pid;
        window.frame = frame;
        if (change)
            change(window);
        return desktop().windows().addWindow(window);
    }
    void moveWindow(QRectF frame)
    {
        desktop().windows().changeWindow(window_, [&](SimWindow& w) { w.frame = frame; });
    }
    // `window_` must name an existing window, as the lookup is dereferenced unchecked.
    QRectF frame() { return desktop().windows().window(window_)->frame; }
    platform::TimePoint now() { return platform().clock().now(); }

    // A double-click `below` points under the window's top edge; runs the restore it gives.
    bool doubleClick(double below = 10)
    {
        const QRectF at = frame();
        // An empty function means the click is left to the system. With the shortened frame and
        // the default 10, the click falls at (720, 35).
        FilledWindowMemory::Restore restore =
            memory_.restoreOnDoubleClick(QPointF(at.center().x(), at.top() + below));
        if (restore)
            restore();
        return bool(restore);
    }
    // The system fills the window, the guard shortens it `after` later.
    void fillAndShorten(platform::Duration after = platform::seconds(1))
    {
        // Runs after a double-click, so `after` is the time between that click and the report. The
        // window already has its shortened frame when the memory hears of it, and that is the
        // frame a later click is compared with.
        moveWindow(QRectF(0, 25, 1440, 875));
        advance(after);
        moveWindow(filledShortened);
        memory_.didShorten(window_, filledShortened, now());
    }

    FilledWindowMemory memory_;
    quint32 window_ = 0;
};

TEST_F(FilledWindowMemoryTest, TheNextDoubleClickPutsAShortenedWindowBack)
{
    EXPECT_FALSE(doubleClick());
    fillAndShorten();
    EXPECT_TRUE(doubleClick());
    EXPECT_EQ(frame(), filledBefore);
    // Once: the memory is spent.
    moveWindow(filledShortened);
    // The window was moved back to its shortened frame first, so a wrong position cannot be the
    // reason for this refusal.
    EXPECT_FALSE(doubleClick());
}

TEST_F(FilledWindowMemoryTest, OnlyTheTitleBandCounts)
{
    // The band is 52 points high with its lower edge left out: 51.9 counts, 52 does not.
    const struct {
        double below;
        bool restores;
    } cases[] = {{0, true}, {51, true}, {51.9, true}, {52, false}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        // A window of its own for each case, in front of the others.
        window_ = addWindow(filledBefore);
        // The first click gives no restore whether or not it was remembered, so the difference
        // shows only at the second one, made 10 points down and thus inside the band.
        ASSERT_FALSE(doubleClick(c.below));
        fillAndShorten();
        EXPECT_EQ(doubleClick(10), c.restores);
        // The window is put back only when the first double-click was remembered.
        EXPECT_EQ(frame(), c.restores ? filledBefore : filledShortened);
    }
}

TEST_F(FilledWindowMemoryTest, AShorteningCountsWithinThreeSecondsOfTheDoubleClick)
{
    // The limit itself is too late: 2.999 seconds counts, 3.0 does not.
    const struct {
        double after;
        bool restores;
    } cases[] = {{0, true}, {2.9, true}, {2.999, true}, {3.0, false}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        window_ = addWindow(filledBefore);
        ASSERT_FALSE(doubleClick());
        fillAndShorten(platform::seconds(c.after));
        // A late shortening spent the double-click's entry all the same: a second report, in
        // time now, finds none.
        memory_.didShorten(window_, filledShortened, now());
        // In the timely cases this also shows that the repeated report does not disarm the
        // restore.
        EXPECT_EQ(doubleClick(), c.restores);
    }
}

TEST_F(FilledWindowMemoryTest, TheWindowMustStillBeWithinFourPointsOfItsShortenedFrame)
{
    // Position and size are each allowed 4 points, separately. The third case moves the top from
    // 25 to 29 and the height from 827 to 831; its bottom edge is 8 off, yet it still restores.
    const struct {
        const char* name;
        QRectF now;
        bool restores;
    } cases[] = {
        {"as shortened", filledShortened, true},
        {"moved 4 right", filledShortened.translated(4, 0), true},
        {"moved 4 down and 4 taller", filledShortened.adjusted(0, 4, 0, 8), true},
        {"moved 5 right", filledShortened.translated(5, 0), false},
        {"5 narrower", filledShortened.adjusted(0, 0, -5, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window_ = addWindow(filledBefore);
        ASSERT_FALSE(doubleClick());
        fillAndShorten();
        moveWindow(c.now);
        EXPECT_EQ(doubleClick(), c.restores);
        if (!c.restores) {
            // Left to the system, the click's frame is remembered as a new double-click.
            fillAndShorten();
            EXPECT_TRUE(doubleClick());
            // The window returns to where the refused click found it, not to filledBefore: that
            // click replaced the older memory.
            EXPECT_EQ(frame(), c.now);
        }
    }
}

TEST_F(FilledWindowMemoryTest, TwoDoubleClicksWithoutAShorteningNeverRestore)
{
    EXPECT_FALSE(doubleClick());
    EXPECT_FALSE(doubleClick());
    // The guard shortened it much later than the first double-click, in time for the second.
    advance(platform::seconds(10));
    // Each unanswered click renews the time. The shortening comes 11 seconds after the first
    // clicks, which would be too late, but 1 second after this one.
    EXPECT_FALSE(doubleClick());
    fillAndShorten();
    EXPECT_TRUE(doubleClick());
    EXPECT_EQ(frame(), filledBefore);
}

TEST_F(FilledWindowMemoryTest, TheWindowUnderThePointIsAnOrdinaryOneOfAnotherProgram)
{
    using WindowAt = FilledWindowMemory::WindowAt;
    // Builds an entry that passes every check: layer 0, opaque, owned by another program. The
    // cases then spoil one property at a time.
    const auto entry = [](qint64 number, qint64 pid, QRectF bounds) {
        return QVariantMap{
            {QStringLiteral("kCGWindowNumber"), number},
            {QStringLiteral("kCGWindowOwnerPID"), pid},
            {QStringLiteral("kCGWindowOwnerName"), QStringLiteral("App")},
            {QStringLiteral("kCGWindowLayer"), qint64(0)},
            {QStringLiteral("kCGWindowAlpha"), 1.0},
            {QStringLiteral("kCGWindowBounds"), platform::WindowServer::boundsDictionary(bounds)},
        };
    };
    // Takes the map by value, so `plain` stays intact for the other cases.
    const auto with = [](QVariantMap map, const char* key, QVariant value) {
        map.insert(QString::fromLatin1(key), value);
        return map;
    };
    const QRectF bounds(100, 100, 400, 300);
    const QVariantMap plain = entry(7, 70, bounds);
    const QVariantMap behind = entry(8, 80, bounds);
    const QPointF point(150, 120);
    const qint64 own = QCoreApplication::applicationPid();
    // The lists run front to back. Transparent windows, the window server's and those elsewhere
    // are passed over and the search goes on; a raised layer, this program's own window or a
    // number that is not numeric ends it with nothing, even though `behind` would fit. In the last
    // case the front window spans 50 to 150, and the point at x 150 is already outside.
    const struct {
        const char* name;
        QList<QVariantMap> windows;
        std::optional<WindowAt> found;
    } cases[] = {
        {"an ordinary window", {plain, behind}, WindowAt{7, 70, bounds}},
        {"a transparent one is looked through",
         {with(plain, "kCGWindowAlpha", 0.0), behind},
         WindowAt{8, 80, bounds}},
        {"the window server's own is looked through",
         {with(plain, "kCGWindowOwnerName", QStringLiteral("Window Server")), behind},
         WindowAt{8, 80, bounds}},
        {"a window elsewhere is passed",
         {entry(9, 90, QRectF(600, 100, 50, 50)), plain},
         WindowAt{7, 70, bounds}},
        {"a menu or panel on top",
         {with(plain, "kCGWindowLayer", qint64(3)), behind},
         std::nullopt},
        {"this program's own window",
         {with(plain, "kCGWindowOwnerPID", own), behind},
         std::nullopt},
        {"a window without a number",
         {with(plain, "kCGWindowNumber", QStringLiteral("7")), behind},
         std::nullopt},
        {"nothing under the point", {entry(9, 90, QRectF(600, 100, 50, 50))}, std::nullopt},
        {"the right edge is outside",
         {entry(9, 90, QRectF(50, 100, 100, 50)), plain},
         WindowAt{7, 70, bounds}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilledWindowMemory::frontWindow(point, c.windows), c.found);
    }
}

TEST_F(FilledWindowMemoryTest, AFloatingWindowAboveLeavesTheClickToTheSystem)
{
    ASSERT_FALSE(doubleClick());
    fillAndShorten();
    // Covers the top 100 points, so the click at (720, 35) lands on this window. The restore is
    // armed by then, and the layer above 0 is what holds it back.
    addWindow(QRectF(0, 0, 1440, 100), filledEditorPid, [](SimWindow& w) { w.layer = 3; });
    EXPECT_FALSE(doubleClick());
    EXPECT_EQ(frame(), filledShortened);
}

} // namespace
