// Snap zones, their geometry and the keyboard moves of the focused window, on the simulated
// desktop (one 1440 x 900 display with a 25-point menu bar at first).
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/coords.h"
#include "windows/fill_suggest.h"
#include "windows/mover_test_support.h"
#include "windows/window_mover.h"

using platform::Display;
using platform::SimWindow;

namespace {

// Drives WindowMover against a simulated desktop and checks where windows end up, in points, in
// coordinates that grow downwards from the primary display's top. Each test opens a window, sends
// it moves, and reads back the frame, the minimised or maximised state and the remembered frames.
// Two things outlive a single move and steer the next one: the shared preferences, which the
// fixture resets around every test, and the mover's map of frames to restore. Delayed corrections
// run on simulated time, so those tests advance the clock themselves.
constexpr qint64 moverPid = 42;

// Both rectangles are given with y growing upwards from the bottom of the primary display, the
// opposite of the frames the tests expect. A visible frame of (0, 60, 1440, 815) on a 900-point
// display thus leaves 60 points free at the bottom and 25 at the top.
Display display(QRectF frame, QRectF visible, quint32 number)
{
    Display made;
    made.frame = frame;
    made.visibleFrame = visible;
    // The number has to be set, because the recording suggester below dereferences it without a
    // check.
    made.number = number;
    return made;
}

// A second display to the right of the primary one, 1920 x 1080, without a menu bar.
Display rightDisplay()
{
    // The bottoms of the two displays line up, so in downward coordinates this one's top lies at
    // 900 - 1080 = -180, above the primary's.
    return display({1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}, 2);
}

// Stands in for the suggestion window: it installs itself as the current FillSuggest while it
// lives and turns each offer into a line of text that a test can compare.
class RecordingFillSuggest final : public FillSuggest {
public:
    RecordingFillSuggest() { install(this); }
    ~RecordingFillSuggest() override { install(nullptr); }
    void offer(LayoutZone region, const Display& screen, std::optional<quint32> excluding) override
    {
        // The arg calls bind to the literal alone, before the zone's name is put in front. An
        // offer that excludes no window is recorded with 0, so a line reads, for example,
        // "leftHalf on 1 without 7".
        offers.append(
            LayoutZones::rawValue(region) +
            QStringLiteral(" on %1 without %2").arg(*screen.number).arg(excluding.value_or(0)));
    }
    QStringList offers;
};

// Sets up one running program without windows; each test opens its own. The application is
// registered twice under the same process id, once with the simulated windows and once with the
// workspace's running programs, so that the two agree on whose windows these are.
class WindowMoverTest : public testing_support::SimDesktopTest {
protected:
    WindowMoverTest()
    {
        // The preferences are shared beyond this fixture, so they go back to the defaults both
        // here and in the destructor; otherwise a gap or a disabled taskbar set by one test would
        // shift the frames of the next.
        moverPrefs().setConfig(AppPrefs());
        platform::SimApplication application;
        application.pid = moverPid;
        application.name = QStringLiteral("Editor");
        windows().addApplication(application);
        platform::RunningApplication running;
        running.processId = moverPid;
        running.name = QStringLiteral("Editor");
        desktop().workspace().addRunning(running);
    }
    ~WindowMoverTest() override { moverPrefs().setConfig(AppPrefs()); }

    platform::SimWindows& windows() { return desktop().windows(); }
    // Asks the platform afresh on every call, so after setScreens the next use already sees the
    // new main display. There must be one, as the result is dereferenced.
    Display primary() { return *platform().displays().mainScreen(); }
    // Changes the current preferences in place: settings the callback does not touch keep their
    // values, including those from earlier calls in the same test.
    template <class Change> void prefs(Change&& change) { moverPrefs().update(change); }

    // A window in front, focused.
    quint32 open(QRectF frame)
    {
        SimWindow window;
        window.pid = moverPid;
        window.frame = frame;
        return windows().addWindow(window);
    }
    // The window must still exist; call this before removeWindow, not after.
    QRectF frameOf(quint32 number) { return windows().window(number)->frame; }
    platform::AXElement element(quint32 number)
    {
        return {moverPid, platform::SimWindows::windowHandle(number), 0};
    }
    // Has to match the key the mover builds for its remembered frames, process id and window
    // number joined by a hyphen, such as "42-7". Tests both insert and look up entries with it.
    QString keyOf(quint32 number) { return QStringLiteral("%1-%2").arg(moverPid).arg(number); }

    // Declared before the mover, so it is installed before the mover is built and is removed only
    // after the mover is destroyed.
    RecordingFillSuggest fill_;
    WindowMover mover_;
};

// Chosen to lie in no zone of the primary display, so a window here counts as free and a return to
// this frame cannot be mistaken for a snap.
const QRectF freeFrame(100, 125, 800, 600);

TEST(LayoutZoneTest, RawValuesAreTheCaseNamesAndOnlyThose)
{
    // A round trip through every case: a zone whose name is missing from either direction, or
    // shared with another zone, fails here.
    for (const LayoutZone zone : LayoutZones::allCases)
        EXPECT_EQ(LayoutZones::fromRawValue(LayoutZones::rawValue(zone)), zone);
    EXPECT_EQ(LayoutZones::rawValue(LayoutZone::rightTwoThirds), "rightTwoThirds");
    // Matching is exact: a different capital, a trailing space, a mere prefix or an unknown word
    // gives no zone rather than the nearest one.
    for (const char* other : {"", "LeftHalf", "leftHalf ", "left", "maximise"})
        EXPECT_FALSE(LayoutZones::fromRawValue(QLatin1String(other))) << other;
    EXPECT_EQ(LayoutZones::complement(LayoutZone::leftThird), LayoutZone::rightTwoThirds);
    EXPECT_EQ(LayoutZones::complement(LayoutZone::leftTwoThirds), LayoutZone::rightThird);
    EXPECT_EQ(LayoutZones::complement(LayoutZone::rightHalf), LayoutZone::leftHalf);
    // Only a zone that leaves a single side zone free has a complement. The centre third leaves
    // two separate strips and a quarter leaves an L shape, so both give nothing.
    EXPECT_FALSE(LayoutZones::complement(LayoutZone::centerThird));
    EXPECT_FALSE(LayoutZones::complement(LayoutZone::topLeft));
}

// The usable frame is the display's visible frame, flipped to downward coordinates, less the band
// the taskbar needs at the bottom. By default that is 900 - 25 - 48 = 827 points high, starting at
// 25. The band goes only where a taskbar stands and keeps its room: auto-hide, a disabled taskbar
// or a display without one gives the full height.
TEST_F(WindowMoverTest, UsableFrameLeavesOutTheTaskbarsBand)
{
    struct Case {
        const char* name;
        std::function<void(AppPrefs&)> change;
        bool second;
        QRectF expected;
    } cases[] = {
        {"defaults", {}, false, {0, 25, 1440, 827}},
        {"auto-hide reserves nothing",
         [](AppPrefs& p) { p.taskbar.autoHide = true; },
         false,
         {0, 25, 1440, 875}},
        {"taskbar off", [](AppPrefs& p) { p.taskbar.enabled = false; }, false, {0, 25, 1440, 875}},
        {"floating: 10 more",
         [](AppPrefs& p) { p.taskbar.floating = true; },
         false,
         {0, 25, 1440, 817}},
        {"icons larger than the bar",
         [](AppPrefs& p) { p.taskbar.iconSize = 40; },
         false,
         {0, 25, 1440, 815}},
        {"second display, all displays", {}, true, {1440, -180, 1920, 1032}},
        {"second display, menu-bar display only",
         [](AppPrefs& p) { p.taskbar.allDisplays = false; },
         true,
         {1440, -180, 1920, 1080}},
    };
    // The main display stays first in the list, so index 0 below is the primary one and index 1
    // the one beside it.
    desktop().displays().setScreens({primary(), rightDisplay()});
    for (const Case& c : cases) {
        // Each row starts from the defaults, so a row's change is tested alone and does not add to
        // the one before. A row with an empty function tests the defaults themselves.
        moverPrefs().setConfig(AppPrefs());
        if (c.change)
            prefs(c.change);
        const Display screen = platform().displays().screens().at(c.second ? 1 : 0);
        EXPECT_EQ(WindowMover::usableFrame(screen), c.expected) << c.name;
    }
}

TEST_F(WindowMoverTest, APanelThatAlreadyReservesTheBottomIsNotCutTwice)
{
    // Another panel keeps 60 points at the bottom: the taskbar's 48 lie inside it.
    desktop().displays().setScreens({display({0, 0, 1440, 900}, {0, 60, 1440, 815}, 1)});
    // The visible frame already ends 60 points above the bottom, more than the 48 needed, so its
    // 815 points stay uncut.
    EXPECT_EQ(WindowMover::usableFrame(primary()), QRectF(0, 25, 1440, 815));
    // One of 30 points: the cut is the rest, 18.
    desktop().displays().setScreens({display({0, 0, 1440, 900}, {0, 30, 1440, 845}, 1)});
    // The band is measured from the display's edge, not from the visible frame: 48 - 30 = 18 more
    // points are taken, and 845 - 18 = 827 is the same height as without the panel.
    EXPECT_EQ(WindowMover::usableFrame(primary()), QRectF(0, 25, 1440, 827));
}

TEST_F(WindowMoverTest, ZoneRectanglesWithAndWithoutGap)
{
    // Half of the usable 1440 by 827, from its top at 25.
    EXPECT_EQ(WindowMover::rect(LayoutZone::leftHalf, primary()), QRectF(0, 25, 720, 827));
    EXPECT_EQ(WindowMover::rect(LayoutZone::bottomRight, primary()),
              QRectF(720, 438, 720, 414)); // from 438.5 to 852, made whole outwards
    prefs([](AppPrefs& p) { p.snapping.gap = 10; });
    // Half the gap comes off every side of a zone. The left half then ends at 715 and the right
    // half starts at 725, which gives the full 10 points between neighbours but only 5 at the
    // edges of the usable frame.
    EXPECT_EQ(WindowMover::rect(LayoutZone::leftHalf, primary()), QRectF(5, 30, 710, 817));
    EXPECT_EQ(WindowMover::rect(LayoutZone::rightHalf, primary()), QRectF(725, 30, 710, 817));
    EXPECT_EQ(WindowMover::rect(LayoutZone::maximize, primary()), QRectF(5, 30, 1430, 817));
}

// 1366 does not divide by three: the cuts fall at 455.33 and 910.67. Rounding outwards makes the
// left third end at 456 and the centre third begin at 455, so neighbours overlap by a point
// instead of leaving a slit between them.
TEST_F(WindowMoverTest, ThirdsOfAWholeWidthEndOnWholePoints)
{
    desktop().displays().setScreens({display({0, 0, 1366, 768}, {0, 0, 1366, 768}, 1)});
    // Without the taskbar's band the zones keep the display's full 768 points, so only the widths
    // are under test.
    prefs([](AppPrefs& p) { p.taskbar.enabled = false; });
    const struct {
        LayoutZone zone;
        double x, width;
    } cases[] = {
        {LayoutZone::leftThird, 0, 456},        {LayoutZone::centerThird, 455, 456},
        {LayoutZone::rightThird, 910, 456},     {LayoutZone::leftTwoThirds, 0, 911},
        {LayoutZone::rightTwoThirds, 455, 911},
    };
    for (const auto& c : cases) {
        const QRectF r = WindowMover::rect(c.zone, primary());
        EXPECT_EQ(r, QRectF(c.x, 0, c.width, 768)) << LayoutZones::rawValue(c.zone).toStdString();
    }
}

// A window counts as being in a zone when its position is at most 15 points off and its size less
// than 24 points off, since programs may not take a requested frame exactly. The rows sit on both
// sides of each limit: 15 and 16 for position, 23 and 24 for size.
TEST_F(WindowMoverTest, ZoneTestTolerances)
{
    // This is (0, 25, 720, 827). The row for the top half shares its corner and width but is 413
    // points shorter, so it must be told apart by height and come out as the quarter.
    const QRectF left = WindowMover::rect(LayoutZone::leftHalf, primary());
    const struct {
        const char* name;
        QRectF frame;
        std::optional<LayoutZone> zone;
    } cases[] = {
        {"exact", left, LayoutZone::leftHalf},
        {"15 right", left.translated(15, 0), LayoutZone::leftHalf},
        {"16 right", left.translated(16, 0), std::nullopt},
        {"15 up", left.translated(0, -15), LayoutZone::leftHalf},
        {"16 down", left.translated(0, 16), std::nullopt},
        {"23 wider", left.adjusted(0, 0, 23, 0), LayoutZone::leftHalf},
        {"24 wider", left.adjusted(0, 0, 24, 0), std::nullopt},
        {"23 shorter", left.adjusted(0, 0, 0, -23), LayoutZone::leftHalf},
        {"24 shorter", left.adjusted(0, 0, 0, -24), std::nullopt},
        {"top half of the left", QRectF(0, 25, 720, 414), LayoutZone::topLeft},
        {"free", freeFrame, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowMover::currentRegion(c.frame, primary()), c.zone) << c.name;
    // The test reads the gap afresh: with a gap the same frame is 5 points off, still in.
    prefs([](AppPrefs& p) { p.snapping.gap = 10; });
    // The zone is now (5, 30, 710, 817), so the old frame is off by 5 in position and 10 in size,
    // both within the limits. A window snapped before the gap was changed is still recognised.
    EXPECT_EQ(WindowMover::currentRegion(left, primary()), LayoutZone::leftHalf);
}

// A quarter moves only to the neighbour that shares an edge with it. A letter pointing off the
// display, a letter that is no direction, or a start that is not a quarter gives nothing, which
// lets a caller fall back to another action.
TEST_F(WindowMoverTest, QuarterMovesTable)
{
    const struct {
        LayoutZone from;
        char letter;
        std::optional<LayoutZone> to;
    } cases[] = {
        {LayoutZone::topLeft, 'r', LayoutZone::topRight},
        {LayoutZone::topLeft, 'd', LayoutZone::bottomLeft},
        {LayoutZone::topLeft, 'l', std::nullopt},
        {LayoutZone::topLeft, 'u', std::nullopt},
        {LayoutZone::topRight, 'l', LayoutZone::topLeft},
        {LayoutZone::topRight, 'd', LayoutZone::bottomRight},
        {LayoutZone::topRight, 'r', std::nullopt},
        {LayoutZone::bottomLeft, 'u', LayoutZone::topLeft},
        {LayoutZone::bottomLeft, 'r', LayoutZone::bottomRight},
        {LayoutZone::bottomLeft, 'd', std::nullopt},
        {LayoutZone::bottomRight, 'u', LayoutZone::topRight},
        {LayoutZone::bottomRight, 'l', LayoutZone::bottomLeft},
        {LayoutZone::leftHalf, 'r', std::nullopt},
        {LayoutZone::topLeft, 'x', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowMover::quarterMove(c.from, QLatin1Char(c.letter)), c.to)
            << LayoutZones::rawValue(c.from).toStdString() << " " << c.letter;
    }
}

// What Win+arrow does from each place: the tables of snapping, one case a row.
TEST_F(WindowMoverTest, WinArrowTables)
{
    // The four results tell apart cases that a frame alone would not: a minimised window keeps its
    // frame, just like an unchanged one.
    enum class Outcome { zone, restored, minimized, unchanged };
    const struct Case {
        std::optional<LayoutZone> from; // nothing: a free window
        Action::Kind action;
        bool corners;
        Outcome outcome;
        // Read only for the zone outcome; rows with another outcome leave it out and the default
        // is ignored.
        LayoutZone to = LayoutZone::maximize;
    } cases[] = {
        {LayoutZone::leftHalf, Action::snapLeft, true, Outcome::unchanged},
        {LayoutZone::leftHalf, Action::snapRight, true, Outcome::restored},
        {LayoutZone::rightHalf, Action::snapLeft, true, Outcome::restored},
        {LayoutZone::rightHalf, Action::snapRight, true, Outcome::unchanged},
        {LayoutZone::topLeft, Action::snapLeft, true, Outcome::zone, LayoutZone::leftHalf},
        {LayoutZone::topLeft, Action::snapRight, true, Outcome::zone, LayoutZone::topRight},
        {LayoutZone::topRight, Action::snapLeft, true, Outcome::zone, LayoutZone::topLeft},
        {LayoutZone::topRight, Action::snapRight, true, Outcome::zone, LayoutZone::rightHalf},
        {LayoutZone::bottomLeft, Action::snapLeft, true, Outcome::zone, LayoutZone::leftHalf},
        {LayoutZone::bottomLeft, Action::snapRight, true, Outcome::zone, LayoutZone::bottomRight},
        {LayoutZone::bottomRight, Action::snapLeft, true, Outcome::zone, LayoutZone::bottomLeft},
        {LayoutZone::bottomRight, Action::snapRight, true, Outcome::zone, LayoutZone::rightHalf},
        {LayoutZone::maximize, Action::snapLeft, true, Outcome::zone, LayoutZone::leftHalf},
        {LayoutZone::centerThird, Action::snapRight, true, Outcome::zone, LayoutZone::rightHalf},
        {std::nullopt, Action::snapLeft, true, Outcome::zone, LayoutZone::leftHalf},
        {std::nullopt, Action::snapRight, true, Outcome::zone, LayoutZone::rightHalf},

        {LayoutZone::leftHalf, Action::snapUp, true, Outcome::zone, LayoutZone::topLeft},
        {LayoutZone::leftHalf, Action::snapUp, false, Outcome::zone, LayoutZone::maximize},
        {LayoutZone::leftHalf, Action::snapDown, true, Outcome::zone, LayoutZone::bottomLeft},
        {LayoutZone::leftHalf, Action::snapDown, false, Outcome::minimized},
        {LayoutZone::rightHalf, Action::snapUp, true, Outcome::zone, LayoutZone::topRight},
        {LayoutZone::rightHalf, Action::snapUp, false, Outcome::zone, LayoutZone::maximize},
        {LayoutZone::rightHalf, Action::snapDown, true, Outcome::zone, LayoutZone::bottomRight},
        {LayoutZone::rightHalf, Action::snapDown, false, Outcome::minimized},
        {LayoutZone::maximize, Action::snapUp, true, Outcome::unchanged},
        {LayoutZone::maximize, Action::snapDown, true, Outcome::restored},
        {LayoutZone::topLeft, Action::snapUp, true, Outcome::zone, LayoutZone::maximize},
        {LayoutZone::topLeft, Action::snapDown, true, Outcome::zone, LayoutZone::leftHalf},
        {LayoutZone::topRight, Action::snapUp, true, Outcome::zone, LayoutZone::maximize},
        {LayoutZone::topRight, Action::snapDown, true, Outcome::zone, LayoutZone::rightHalf},
        {LayoutZone::bottomLeft, Action::snapUp, true, Outcome::zone, LayoutZone::leftHalf},
        {LayoutZone::bottomLeft, Action::snapDown, true, Outcome::minimized},
        {LayoutZone::bottomRight, Action::snapUp, true, Outcome::zone, LayoutZone::rightHalf},
        {LayoutZone::bottomRight, Action::snapDown, true, Outcome::minimized},
        {LayoutZone::leftThird, Action::snapUp, true, Outcome::zone, LayoutZone::maximize},
        {LayoutZone::leftThird, Action::snapDown, true, Outcome::minimized},
        {std::nullopt, Action::snapUp, true, Outcome::zone, LayoutZone::maximize},
        {std::nullopt, Action::snapDown, true, Outcome::minimized},

        {std::nullopt, Action::halfLeft, true, Outcome::unchanged},
    };
    // Differs from the free frame and from the zones, so a restore is recognisable: a window that
    // merely went back to where it was opened would fail.
    const QRectF remembered(200, 150, 640, 480);
    for (const Case& c : cases) {
        const std::string name =
            (c.from ? LayoutZones::rawValue(*c.from).toStdString() : std::string("free")) + " " +
            std::string(actionName(c.action)) + (c.corners ? "" : " without corners");
        // Corners decide what up and down do from a half. With them on, the left half goes to a
        // quarter; with them off, up fills the display and down minimises.
        moverPrefs().update([&](AppPrefs& p) { p.snapping.snapToCorners = c.corners; });
        // Worked out after the preferences are set, as a zone's rectangle depends on them.
        const QRectF start = c.from ? WindowMover::rect(*c.from, primary()) : freeFrame;
        const quint32 window = open(start);
        // Puts a frame in the map as if an earlier snap had remembered it, so each start can be
        // tested without first replaying the moves that lead there.
        mover_.restoreFrames().insert(keyOf(window), remembered);

        mover_.snapFocused(c.action);

        const SimWindow after = *windows().window(window);
        switch (c.outcome) {
        case Outcome::zone:
            EXPECT_EQ(after.frame, WindowMover::rect(c.to, primary())) << name;
            EXPECT_FALSE(after.minimized) << name;
            break;
        case Outcome::restored:
            EXPECT_EQ(after.frame, remembered) << name;
            // Restoring uses the entry up. Were it left behind, the next snap would keep this old
            // frame instead of remembering the one the window has by then.
            EXPECT_FALSE(mover_.restoreFrames().contains(keyOf(window))) << name;
            break;
        case Outcome::minimized:
            EXPECT_TRUE(after.minimized) << name;
            // Minimising must not resize the window as well, or it would come back elsewhere.
            EXPECT_EQ(after.frame, start) << name;
            break;
        case Outcome::unchanged:
            EXPECT_EQ(after.frame, start) << name;
            EXPECT_FALSE(after.minimized) << name;
            break;
        }
        // The next row opens its own window, and this one must not remain as a candidate for the
        // focus.
        windows().removeWindow(window);
    }
}

TEST_F(WindowMoverTest, LaterSnapsKeepTheFrameFromBeforeTheFirst)
{
    const quint32 window = open(freeFrame);
    mover_.snapFocused(Action::snapLeft);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::leftHalf, primary()));
    mover_.snapFocused(Action::snapUp);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::topLeft, primary()));
    mover_.snapFocused(Action::snapDown);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::leftHalf, primary()));
    // A frame is remembered only when none is stored yet. If each snap overwrote it, this would be
    // the top left quarter and the restore below would end there.
    EXPECT_EQ(mover_.restoreFrames().value(keyOf(window)), freeFrame);
    mover_.snapFocused(Action::snapRight);
    EXPECT_EQ(frameOf(window), freeFrame);
    EXPECT_TRUE(mover_.restoreFrames().isEmpty());
}

TEST_F(WindowMoverTest, RestoreWithoutARememberedFrameCentresSixtyBySeventyPercent)
{
    // Opened straight into the fill zone without a snap, so the mover recognises the fill by its
    // geometry but has no frame to go back to.
    const quint32 window = open(WindowMover::rect(LayoutZone::maximize, primary()));
    mover_.snapFocused(Action::snapDown);
    // 864 x 578.9 about the usable frame's centre (720, 438.5), made whole outwards.
    EXPECT_EQ(frameOf(window), QRectF(288, 149, 864, 579));
    // A window in no zone is left alone by restoreSize's restore.
    mover_.restoreFocused();
    EXPECT_EQ(frameOf(window), QRectF(288, 149, 864, 579));
}

TEST_F(WindowMoverTest, RestoreSizeAndHalvesLetTheQuarterMoveWin)
{
    // The dispatcher's order: the quarter move first, the toggle only when it did nothing.
    const auto halfOr = [this](QChar letter, const std::function<void()>& fallback) {
        // The return value says whether a quarter move took place. Running the fallback regardless
        // would, for example, restore the window at once after moving it from the top left to the
        // bottom left.
        if (!mover_.moveQuarter(letter))
            fallback();
    };
    const quint32 window = open(freeFrame);
    mover_.snapQuarter(LayoutZone::topLeft);
    halfOr(QLatin1Char('d'), [&] { mover_.restoreFocused(); });
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::bottomLeft, primary()));
    halfOr(QLatin1Char('u'), [&] { mover_.toggleHalf(LayoutZone::maximize); });
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::topLeft, primary()));
    halfOr(QLatin1Char('r'), [&] { mover_.toggleHalf(LayoutZone::rightHalf); });
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::topRight, primary()));
    // The same key as the line before, but the window is now in the top right quarter with nothing
    // further right, so moveQuarter returns false and the half is taken instead.
    halfOr(QLatin1Char('r'), [&] { mover_.toggleHalf(LayoutZone::rightHalf); });
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, primary()));
    // Out of the quarters, restoreSize restores the frame from before the first snap.
    halfOr(QLatin1Char('d'), [&] { mover_.restoreFocused(); });
    EXPECT_EQ(frameOf(window), freeFrame);
    EXPECT_FALSE(mover_.moveQuarter(QLatin1Char('d'))) << "a free window is in no quarter";
}

TEST_F(WindowMoverTest, FillTwiceMaximisesThenRestores)
{
    const quint32 window = open(freeFrame);
    mover_.toggleHalf(LayoutZone::maximize);
    EXPECT_EQ(frameOf(window), QRectF(0, 25, 1440, 827));
    mover_.toggleHalf(LayoutZone::maximize);
    EXPECT_EQ(frameOf(window), freeFrame);
    mover_.toggleHalf(LayoutZone::leftHalf);
    // Toggling restores only when the window is already in the zone asked for. From the left half
    // this is a plain snap to the right half, and the frame remembered first stays.
    mover_.toggleHalf(LayoutZone::rightHalf);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, primary()));
    mover_.toggleHalf(LayoutZone::rightHalf);
    EXPECT_EQ(frameOf(window), freeFrame);
}

// One window runs through all the steps, so each starts where the one before ended. On a side the
// cycle is third, two thirds, remembered frame; the centre has only its third and then the frame.
// Asking for the other side starts that side's cycle at its third.
TEST_F(WindowMoverTest, ThirdsCycleThroughTheirSideAndBack)
{
    const quint32 window = open(freeFrame);
    const struct {
        std::optional<Direction> direction;
        std::optional<LayoutZone> zone; // nothing: the remembered frame
    } steps[] = {
        {Direction::left, LayoutZone::leftThird},
        {Direction::left, LayoutZone::leftTwoThirds},
        {Direction::left, std::nullopt},
        {Direction::left, LayoutZone::leftThird},
        {Direction::right, LayoutZone::rightThird}, // from a third of the other side
        {Direction::right, LayoutZone::rightTwoThirds},
        {Direction::right, std::nullopt},
        {std::nullopt, LayoutZone::centerThird},
        {std::nullopt, std::nullopt},
        {std::nullopt, LayoutZone::centerThird},
    };
    int index = 0;
    for (const auto& step : steps) {
        mover_.cycleThird(step.direction);
        EXPECT_EQ(frameOf(window), step.zone ? WindowMover::rect(*step.zone, primary()) : freeFrame)
            << "step " << index;
        ++index;
    }
}

// After a quarter snap the mover looks at the window again a few times and puts it back if the
// program has moved or resized it. The times below add up: the clock stands at 250, 500 and 800
// milliseconds after the snap, then at 2800, when the checks are over.
TEST_F(WindowMoverTest, QuarterSnapPutsALateResizeBackForAWhile)
{
    const quint32 window = open(freeFrame);
    mover_.snapQuarter(LayoutZone::topLeft);
    const QRectF target(0, 25, 720, 414);
    EXPECT_EQ(frameOf(window), target);
    EXPECT_TRUE(desktop().systemLog().messages().contains("Quarter topLeft"));
    EXPECT_EQ(mover_.restoreFrames().value(keyOf(window)), freeFrame);

    const auto resize = [&](QRectF frame) {
        // Changes the window behind the mover's back, as a program resizing itself would.
        windows().changeWindow(window, [&](SimWindow& w) { w.frame = frame; });
    };
    resize(target.adjusted(0, 0, 40, 0)); // the program widens itself
    advance(std::chrono::milliseconds(250));
    EXPECT_EQ(frameOf(window), target);
    resize(target.adjusted(0, 0, 8, 0)); // 8 points off is close enough
    advance(std::chrono::milliseconds(250));
    EXPECT_EQ(frameOf(window), target.adjusted(0, 0, 8, 0));
    resize(target.translated(0, 30));
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(frameOf(window), target);
    resize(freeFrame); // after the last check the window is the program's again
    advance(std::chrono::seconds(2));
    EXPECT_EQ(frameOf(window), freeFrame);
}

// The correction is delayed and made twice, so a program that changes its frame shortly after the
// first is caught by the second. The first comes at exactly 350 milliseconds, which the waits of
// 349 and 1 pin down; the second has come by 800.
TEST_F(WindowMoverTest, KeepAboveTaskbarPullsTheBottomUpTwice)
{
    const quint32 window = open({100, 500, 600, 500}); // bottom at 1000, below the screen
    mover_.keepAboveTaskbar(element(window));
    advance(std::chrono::milliseconds(349));
    EXPECT_EQ(frameOf(window), QRectF(100, 500, 600, 500));
    advance(std::chrono::milliseconds(1));
    // The usable frame ends at 25 + 827 = 852. The top stays at 500 and only the height shrinks,
    // to 852 - 500 = 352.
    EXPECT_EQ(frameOf(window), QRectF(100, 500, 600, 352));
    // Above the top of the usable frame, the top comes down as well.
    windows().changeWindow(window, [](SimWindow& w) { w.frame = QRectF(100, 0, 600, 900); });
    advance(std::chrono::milliseconds(450));
    EXPECT_EQ(frameOf(window), QRectF(100, 25, 600, 827));

    {
        // This mover is destroyed before its first delay runs out, so its pending checks must go
        // with it. The other mover's two checks are already used up and cannot hide a failure
        // here.
        WindowMover gone;
        gone.keepAboveTaskbar(element(window));
    }
    windows().changeWindow(window, [](SimWindow& w) { w.frame = QRectF(100, 0, 600, 900); });
    advance(std::chrono::seconds(1));
    EXPECT_EQ(frameOf(window), QRectF(100, 0, 600, 900)) << "a mover that is gone does nothing";
}

// An offer is made when a side snap lands on a half, and it names the opposite half, the display
// and the window to leave out. Quarters offer nothing, and neither does a half once the preference
// is off.
TEST_F(WindowMoverTest, FillSuggestionsFollowASideSnapToAHalfOnly)
{
    const quint32 window = open(freeFrame);
    mover_.snapFocused(Action::snapRight);
    EXPECT_EQ(fill_.offers, QStringList{QStringLiteral("leftHalf on 1 without %1").arg(window)});
    mover_.snapFocused(Action::snapUp);   // to topRight
    mover_.snapFocused(Action::snapLeft); // to topLeft: a quarter has no complement
    EXPECT_EQ(fill_.offers.size(), 1);
    mover_.snapFocused(Action::snapLeft); // to leftHalf
    EXPECT_EQ(fill_.offers.last(), QStringLiteral("rightHalf on 1 without %1").arg(window));
    prefs([](AppPrefs& p) { p.snapping.fillSuggestions = false; });
    mover_.snapFocused(Action::snapUp);
    mover_.snapFocused(Action::snapRight); // topRight
    mover_.snapFocused(Action::snapRight); // rightHalf
    // The last snap did land on the right half, as the first one did, so an unchanged count shows
    // the preference at work and not a move that never offers.
    EXPECT_EQ(fill_.offers.size(), 2);
}

// Pressing towards the side a window already fills takes it to the near half of the next display,
// where with one display it would stay put. The order of displays wraps round at both ends.
TEST_F(WindowMoverTest, SnappingFromASideHalfCrossesToTheNextDisplay)
{
    desktop().displays().setScreens({primary(), rightDisplay()});
    const Display second = platform().displays().screens().at(1);
    const quint32 window = open(freeFrame);
    mover_.snapFocused(Action::snapRight);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, primary()));
    mover_.snapFocused(Action::snapRight);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::leftHalf, second));
    // The second display's top is at -180 and its height is 1080 - 48 = 1032, so both the position
    // and the size must be worked out anew for the new display.
    EXPECT_EQ(frameOf(window), QRectF(1440, -180, 960, 1032));
    // Zones are those of the display the window is on.
    mover_.snapFocused(Action::snapUp);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::topLeft, second));
    mover_.snapFocused(Action::snapDown);
    mover_.snapFocused(Action::snapLeft);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, primary()));
    // However far it went, restoring gives the frame from before its first snap.
    mover_.snapFocused(Action::snapLeft);
    // From the right half, left means restore, even though the window has meanwhile been on
    // another display and back.
    EXPECT_EQ(frameOf(window), freeFrame);
    // Left of the leftmost display is the rightmost one.
    mover_.snapFocused(Action::snapLeft);
    mover_.snapFocused(Action::snapLeft);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, second));
    EXPECT_EQ(mover_.restoreFrames().value(keyOf(window)), freeFrame);
}

TEST_F(WindowMoverTest, NothingInFrontOrNoFocusedWindowDoesNothing)
{
    // The program runs but has no window.
    for (const Action::Kind action :
         {Action::snapLeft, Action::snapRight, Action::snapUp, Action::snapDown}) {
        mover_.snapFocused(action);
    }
    mover_.toggleHalf(LayoutZone::maximize);
    mover_.cycleThird(Direction::left);
    mover_.snapQuarter(LayoutZone::topLeft);
    mover_.restoreFocused();
    EXPECT_FALSE(mover_.moveQuarter(QLatin1Char('l')));
    EXPECT_TRUE(mover_.restoreFrames().isEmpty());
    // Frames alone could not show this, as there is no window to look at; the list of writes
    // proves that nothing was even attempted.
    EXPECT_TRUE(windows().writes().isEmpty());
}

// A desktop whose window manager maximises windows when asked, as X11 managers do, and whose
// work area is the usable frame. Its maximised frame reaches past the work area, as under a
// manager that hides the borders and the title off the screen.
class ManagerMaximiseTest : public WindowMoverTest {
protected:
    ManagerMaximiseTest()
    {
        // The visible frame now counts as already leaving the panels out, so the taskbar's 48
        // points are not taken off again and the usable height is 900 - 25 = 875.
        desktop().displays().setVisibleFramesHoldPanels(true);
        // The constant is declared further down but, as a member with an initialiser, is set
        // before this body runs.
        windows().setMaximisedFrame(maximised);
    }
    bool zoomed(quint32 number) { return windows().window(number)->zoomed; }
    // Sets the state directly through accessibility, without the mover, as the window manager's
    // own button would. The mover learns of it only by reading the window.
    void maximiseByTheManager(quint32 number, bool on)
    {
        platform().accessibility().setAttributeValue(element(number), QStringLiteral("AXZoomed"),
                                                     on);
    }

    const QRectF maximised{-30, 5, 1500, 915};
};

// The fill, by Win+Up, the fill key or the manager's own button, is the manager's maximised
// state; Win+Down, the fill key again, a snap elsewhere, restoreSize and the manager's own
// un-maximise all end it.
TEST_F(ManagerMaximiseTest, TheFillIsTheManagersMaximisedStateAndEveryWayOutEndsIt)
{
    const QRectF usable(0, 25, 1440, 875);
    ASSERT_EQ(WindowMover::usableFrame(primary()), usable);
    // The frame starts 30 points left of the usable one and is 60 wider, beyond both tolerances.
    // Judged by geometry alone a maximised window would count as free, and the next Win+Down would
    // minimise it instead of restoring it.
    ASSERT_FALSE(WindowMover::currentRegion(maximised, primary()))
        << "the maximised frame lies in no zone by itself";
    enum class Fill { winUp, fillKey, managersButton };
    enum class Out { winDown, fillKey, winLeft, restoreSize, managersButton };
    const struct Case {
        const char* name;
        Fill fill;
        Out out;
        QRectF after;
        // True where the way out is not a restore by the mover: a snap elsewhere keeps the entry
        // for later, and the manager's own button never passes through the mover.
        bool remembered; // the frame from before stays remembered
    } cases[] = {
        {"Win+Up, Win+Down", Fill::winUp, Out::winDown, freeFrame, false},
        {"fill twice", Fill::fillKey, Out::fillKey, freeFrame, false},
        {"Win+Up, Win+Left", Fill::winUp, Out::winLeft, {0, 25, 720, 875}, true},
        {"Win+Up, restoreSize", Fill::winUp, Out::restoreSize, freeFrame, false},
        {"Win+Up, the manager's un-maximise", Fill::winUp, Out::managersButton, freeFrame, true},
        {"the manager's maximise, Win+Down", Fill::managersButton, Out::winDown, freeFrame, false},
        {"the manager's maximise, the fill key", Fill::managersButton, Out::fillKey, freeFrame,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some rows end with a frame still remembered, so each one starts from an empty map.
        mover_.restoreFrames().clear();
        const quint32 window = open(freeFrame);
        switch (c.fill) {
        case Fill::winUp:
            mover_.snapFocused(Action::snapUp);
            break;
        case Fill::fillKey:
            mover_.toggleHalf(LayoutZone::maximize);
            break;
        case Fill::managersButton:
            maximiseByTheManager(window, true);
            break;
        }
        EXPECT_TRUE(zoomed(window));
        EXPECT_EQ(frameOf(window), maximised);
        // The overload that takes the element also asks for the window's maximised state, so it
        // reports the fill although the rectangle matches no zone.
        EXPECT_EQ(WindowMover::currentRegion(element(window), frameOf(window), primary()),
                  LayoutZone::maximize);
        // Checked only when the mover made the fill itself, as only then did it have the chance to
        // store the frame first.
        if (c.fill != Fill::managersButton) {
            EXPECT_EQ(mover_.restoreFrames().value(keyOf(window)), freeFrame);
        }
        // Filled already: Win+Up leaves it.
        mover_.snapFocused(Action::snapUp);
        EXPECT_TRUE(zoomed(window));
        EXPECT_EQ(frameOf(window), maximised);

        switch (c.out) {
        case Out::winDown:
            mover_.snapFocused(Action::snapDown);
            break;
        case Out::fillKey:
            mover_.toggleHalf(LayoutZone::maximize);
            break;
        case Out::winLeft:
            mover_.snapFocused(Action::snapLeft);
            break;
        case Out::restoreSize:
            mover_.restoreFocused();
            break;
        case Out::managersButton:
            maximiseByTheManager(window, false);
            break;
        }
        // The maximised state must be ended, not just the frame changed; otherwise the manager
        // would still hold the window as maximised while it sits in a half.
        EXPECT_FALSE(zoomed(window));
        EXPECT_FALSE(windows().window(window)->minimized);
        // Together with the check above this rules out a minimise, which would leave the window
        // hidden at its old size.
        EXPECT_EQ(frameOf(window), c.after);
        EXPECT_EQ(mover_.restoreFrames().contains(keyOf(window)), c.remembered);
        windows().removeWindow(window);
    }
}

// Where the manager's maximised frame is not the fill zone's, the fill is the zone's frame: with
// a gap, or where the visible frames leave panels such as the taskbar in.
TEST_F(ManagerMaximiseTest, WhereTheManagersFrameIsNotTheFillZonesTheZonesFrameIsSet)
{
    const struct {
        const char* name;
        double gap;
        bool holdPanels;
        QRectF filled;
    } cases[] = {
        {"a gap", 10, true, {5, 30, 1430, 865}},
        {"the taskbar's band left in", 0, false, {0, 25, 1440, 827}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moverPrefs().update([&](AppPrefs& p) { p.snapping.gap = c.gap; });
        desktop().displays().setVisibleFramesHoldPanels(c.holdPanels);
        const quint32 window = open(freeFrame);
        mover_.snapFocused(Action::snapUp);
        // The frame is set directly, so the window must not be in the maximised state as well.
        EXPECT_FALSE(zoomed(window));
        EXPECT_EQ(frameOf(window), c.filled);
        mover_.snapFocused(Action::snapDown);
        EXPECT_EQ(frameOf(window), freeFrame);
        windows().removeWindow(window);
    }
}

// A filled window taken to the next display is maximised there, on that display.
TEST_F(ManagerMaximiseTest, AFilledWindowTakenToTheNextDisplayIsMaximisedThere)
{
    desktop().displays().setScreens({primary(), rightDisplay()});
    const quint32 window = open(freeFrame);
    mover_.snapFocused(Action::snapUp);
    ASSERT_TRUE(zoomed(window));
    const QRectF there = WindowMover::rect(LayoutZone::maximize, rightDisplay());
    // The simulation holds a single maximised frame for its windows, so it has to be switched to
    // the second display's before the move; otherwise the window would be maximised back on the
    // first.
    windows().setMaximisedFrame(there);
    mover_.moveFocused(Direction::right);
    EXPECT_TRUE(zoomed(window));
    EXPECT_EQ(frameOf(window), there);
    // Moved first, then maximised: the manager's frame from before lies on that display.
    EXPECT_EQ(windows().window(window)->unzoomedFrame, there);
    // The move does not overwrite the remembered frame, so a later restore still leads back to the
    // place before the fill.
    EXPECT_EQ(mover_.restoreFrames().value(keyOf(window)), freeFrame);
}

} // namespace
