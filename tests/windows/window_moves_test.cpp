// Moving the focused window between displays, and handing halves and fills to the system's own
// tiling, on the simulated desktop.
#include "platform/input_event.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"
#include "windows/window_mover.h"

using platform::Display;
using platform::SimWindow;

namespace {

// Drives one WindowMover against a simulated desktop and reads back window frames and posted key
// events. A test opens a window, calls the mover, then compares the frame with a computed zone or
// literal numbers. With nativeTiling on, the mover posts keys and leaves the tiling to the system,
// whose part the test plays by changing the frame itself. Corrections the mover makes later show
// up only once the test advances the simulated clock.
constexpr qint64 movesPid = 51;

// Display frames count y upwards from the bottom of the primary display, while window frames count
// y downwards from its top.
Display movesScreenAt(QRectF frame, QRectF visible, quint32 number)
{
    Display made;
    made.frame = frame;
    made.visibleFrame = visible;
    made.number = number;
    return made;
}

// Three displays whose left edges are -1920, 0 and 1440; the one at 1440 has a menu bar and
// is 1080 high, so its usable frame is (1440, 25, 1920, 1055).
Display leftScreen()
{
    return movesScreenAt({-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}, 3);
}
// The primary is 900 high. The frame's top edge is -180 + 1080 = 900, level with the primary's
// top; the visible top is -180 + 1055 = 875, which in window coordinates is 900 - 875 = 25.
Display rightScreen()
{
    return movesScreenAt({1440, -180, 1920, 1080}, {1440, -180, 1920, 1055}, 2);
}

class DisplayMovesTest : public testing_support::SimDesktopTest {
protected:
    DisplayMovesTest()
    {
        // The taskbar only on the primary display.
        AppPrefs prefs;
        // Keeps the taskbar's band out of the other displays' usable frames. The right display
        // therefore offers its full 1055 points of height, the figure the expected frames below
        // are built on.
        prefs.taskbar.allDisplays = false;
        moverPrefs().setConfig(prefs);
        platform::SimApplication application;
        application.pid = movesPid;
        application.name = QStringLiteral("Writer");
        // The program is registered twice under one pid, with the window list and with the
        // workspace, and open() gives its windows that same pid.
        desktop().windows().addApplication(application);
        platform::RunningApplication running;
        running.processId = movesPid;
        running.name = QStringLiteral("Writer");
        desktop().workspace().addRunning(running);
    }
    // Puts the default preferences back, so that neither allDisplays nor the nativeTiling set by
    // the derived fixture outlasts the test.
    ~DisplayMovesTest() override { moverPrefs().setConfig(AppPrefs()); }

    Display primary() { return *platform().displays().mainScreen(); }
    // The primary display first, as the system lists it, then the others out of order.
    void threeScreens()
    {
        desktop().displays().setScreens({primary(), rightScreen(), leftScreen()});
    }
    // Returns the window's number for later lookups. No test sets the focus itself: the window
    // opened last is the one the next mover call is expected to act on.
    quint32 open(QRectF frame)
    {
        SimWindow window;
        window.pid = movesPid;
        window.frame = frame;
        return desktop().windows().addWindow(window);
    }
    // Dereferences the lookup, so the window must still exist: read the frame before removeWindow.
    QRectF frameOf(quint32 number) { return desktop().windows().window(number)->frame; }
    // The key presses that reached the programs, "keyDown 87 0x1a0000 session".
    QStringList keys()
    {
        // The list covers every delivery since the last clearDeliveries, not just the latest call.
        // One key press adds two entries, down and up, so mid(4) in the tests below skips the
        // first two presses.
        QStringList seen;
        for (const auto& delivery : desktop().eventStream().deliveries()) {
            const platform::InputEvent& event = delivery.event;
            if (event.type() != platform::InputEventType::keyDown &&
                event.type() != platform::InputEventType::keyUp)
                continue;
            seen.append(QStringLiteral("%1 %2 0x%3 %4")
                            .arg(event.type() == platform::InputEventType::keyDown
                                     ? QStringLiteral("keyDown")
                                     : QStringLiteral("keyUp"))
                            .arg(event.integerField(platform::EventField::keyboardEventKeycode))
                            .arg(event.flags(), 0, 16)
                            .arg(delivery.enteredAt == platform::EventTapLocation::session
                                     ? QStringLiteral("session")
                                     : QStringLiteral("other")));
        }
        return seen;
    }
    // The down and up entries keys() gives for one press, both with the same flags; join several
    // with + in the order they went out. In these tests 87 goes out for the left half, 88 for the
    // right half, 3 for maximize and 15 for the restore.
    static QStringList press(int keyCode)
    {
        return {QStringLiteral("keyDown %1 0x1a0000 session").arg(keyCode),
                QStringLiteral("keyUp %1 0x1a0000 session").arg(keyCode)};
    }

    // Built before the fixture constructors' bodies run, so the preferences they set reach a mover
    // that already exists.
    WindowMover mover_;
};

const QRectF movesFreeWindow(100, 125, 800, 600);

TEST_F(DisplayMovesTest, NextDisplayGoesByLeftEdgesAndWrapsRound)
{
    threeScreens();
    struct Case {
        const char* name;
        Display from;
        Direction direction;
        Display to;
    } const cases[] = {
        {"middle, left", primary(), Direction::left, leftScreen()},
        {"middle, right", primary(), Direction::right, rightScreen()},
        {"rightmost, right wraps", rightScreen(), Direction::right, leftScreen()},
        {"leftmost, left wraps", leftScreen(), Direction::left, rightScreen()},
        {"leftmost, right", leftScreen(), Direction::right, primary()},
    };
    for (const Case& c : cases) {
        // Start and target both come from WindowMover::rect, so this checks which display is
        // chosen and that the zone is kept, not the zone's own geometry.
        const quint32 window = open(WindowMover::rect(LayoutZone::topLeft, c.from));
        mover_.moveFocused(c.direction);
        EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::topLeft, c.to)) << c.name;
        // The window was opened in its zone and never snapped from a free frame, so crossing must
        // not invent a frame to restore.
        EXPECT_TRUE(mover_.restoreFrames().isEmpty()) << c.name;
        desktop().windows().removeWindow(window);
    }
}

// The primary's usable frame is (0, 25, 1440, 827). For the usual window x becomes 1440 + 100 *
// 1920 / 1440 = 1573.3 and y becomes 25 + 100 * 1055 / 827 = 152.6. Rounding outwards takes the
// left and top edges down to 1573 and 152 and the bottom edge up to 918, hence the height of 766.
TEST_F(DisplayMovesTest, AFreeWindowKeepsItsPlaceAndShareOfTheUsableFrame)
{
    threeScreens();
    struct Case {
        const char* name;
        QRectF from;
        QRectF to;
    } const cases[] = {
        // 1573.3, 152.6, 1066.7 x 765.4, made whole outwards.
        {"the usual window", movesFreeWindow, {1573, 152, 1067, 766}},
        // Wider than its display: exactly as wide as the target's usable frame.
        {"too wide", {0, 100, 2000, 700}, {1440, 120, 1920, 894}},
        {"too tall too", {0, 25, 1500, 1000}, {1440, 25, 1920, 1055}},
    };
    for (const Case& c : cases) {
        const quint32 window = open(c.from);
        mover_.moveFocused(Direction::right);
        EXPECT_EQ(frameOf(window), c.to) << c.name;
        desktop().windows().removeWindow(window);
    }
}

TEST_F(DisplayMovesTest, AZoneCrossesKeepingTheFrameFromBeforeTheFirstSnap)
{
    desktop().displays().setScreens({primary(), rightScreen()});
    const quint32 window = open(movesFreeWindow);
    mover_.toggleHalf(LayoutZone::rightHalf);
    mover_.moveFocused(Direction::right);
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::rightHalf, rightScreen()));
    // The remembered frame lies on the primary display, so restoring also brings the window back
    // across from the right one.
    mover_.restoreFocused();
    EXPECT_EQ(frameOf(window), movesFreeWindow);
}

TEST_F(DisplayMovesTest, OneDisplayLeavesTheWindowWhereItIs)
{
    const quint32 free = open(movesFreeWindow);
    mover_.moveFocused(Direction::left);
    mover_.moveFocused(Direction::right);
    EXPECT_EQ(frameOf(free), movesFreeWindow);
    desktop().windows().removeWindow(free);
    const QRectF left = WindowMover::rect(LayoutZone::leftHalf, primary());
    const quint32 snapped = open(left);
    // The window already fills the left half and there is no other display to go to, so the
    // repeated snap must write nothing.
    mover_.snapFocused(Action::snapLeft);
    EXPECT_EQ(frameOf(snapped), left);
    // The write log spans the whole test, so this also covers the two moves of the free window
    // above.
    EXPECT_TRUE(desktop().windows().writes().isEmpty());
}

class NativeTilingTest : public DisplayMovesTest {
protected:
    NativeTilingTest()
    {
        // Runs after the base constructor has set its own configuration, and changes just this one
        // field, so allDisplays stays false.
        moverPrefs().update([](AppPrefs& p) { p.snapping.nativeTiling = true; });
    }
    // What the system's tiling does with the window in answer to a key.
    void systemMoves(quint32 window, QRectF to)
    {
        desktop().windows().changeWindow(window, [to](SimWindow& w) { w.frame = to; });
    }
};

// The second toggle posts the restore key, then looks at the window 450 ms later. It puts the
// original frame back only if the system left the window 8 points or more away.
TEST_F(NativeTilingTest, TheSameToggleTwiceUndoesTheSystemsTiling)
{
    const QRectF tiled(0, 25, 720, 827);
    struct Case {
        const char* name;
        QRectF systemRestores; // where the system's own restore leaves the window
        QRectF expected;
    } const cases[] = {
        {"where it was", movesFreeWindow, movesFreeWindow},
        {"7 points off is left alone", movesFreeWindow.translated(7, -7),
         movesFreeWindow.translated(7, -7)},
        {"8 points off is put back", movesFreeWindow.translated(0, 8), movesFreeWindow},
        {"left tiled", tiled, movesFreeWindow},
    };
    for (const Case& c : cases) {
        // Without this the keys of the earlier cases would still be in the list and the exact
        // comparisons below would fail.
        desktop().eventStream().clearDeliveries();
        const quint32 window = open(movesFreeWindow);
        mover_.toggleHalf(LayoutZone::leftHalf);
        EXPECT_EQ(keys(), press(87)) << c.name;
        ASSERT_TRUE(mover_.lastNativeTile()) << c.name;
        EXPECT_EQ(mover_.lastNativeTile()->original, movesFreeWindow) << c.name;
        EXPECT_EQ(frameOf(window), movesFreeWindow)
            << "the system tiles, not the mover: " << c.name;
        systemMoves(window, tiled);

        mover_.toggleHalf(LayoutZone::leftHalf);
        EXPECT_EQ(keys(), press(87) + press(15)) << c.name;
        EXPECT_FALSE(mover_.lastNativeTile()) << c.name;
        systemMoves(window, c.systemRestores);
        // One millisecond short of the check: whatever the system did must still stand, so a
        // correction made too early fails here.
        advance(std::chrono::milliseconds(449));
        EXPECT_EQ(frameOf(window), c.systemRestores) << c.name;
        advance(std::chrono::milliseconds(1));
        EXPECT_EQ(frameOf(window), c.expected) << c.name;
        desktop().windows().removeWindow(window);
        // Lets work still waiting on the clock run out before the next case opens its window.
        advance(std::chrono::seconds(1));
    }
}

TEST_F(NativeTilingTest, AnotherZoneIsANewHandOffFromTheTiledFrame)
{
    const quint32 window = open(movesFreeWindow);
    mover_.toggleHalf(LayoutZone::leftHalf);
    const QRectF tiled(0, 25, 720, 827);
    systemMoves(window, tiled);
    mover_.toggleHalf(LayoutZone::maximize);
    EXPECT_EQ(keys(), press(87) + press(3));
    ASSERT_TRUE(mover_.lastNativeTile());
    EXPECT_EQ(mover_.lastNativeTile()->region, LayoutZone::maximize);
    // The frame to go back to is the one at this hand-off, the tiled half, not the free frame from
    // before the first.
    EXPECT_EQ(mover_.lastNativeTile()->original, tiled);
    mover_.toggleHalf(LayoutZone::rightHalf);
    EXPECT_EQ(keys().mid(4), press(88));
    // The hand-off still pulls the window above the taskbar's band afterwards.
    systemMoves(window, {720, 25, 720, 875});
    advance(std::chrono::milliseconds(350));
    EXPECT_EQ(frameOf(window), QRectF(720, 25, 720, 827));
}

TEST_F(NativeTilingTest, RestoreSizeUndoesWhateverTheLastHandOffWas)
{
    const quint32 window = open(movesFreeWindow);
    mover_.toggleHalf(LayoutZone::rightHalf);
    systemMoves(window, {720, 25, 720, 827});
    mover_.restoreFocused();
    EXPECT_EQ(keys(), press(88) + press(15));
    EXPECT_FALSE(mover_.lastNativeTile());
    advance(std::chrono::milliseconds(450));
    // The system never moved the window here, so it was still tiled when the mover looked and put
    // the original frame back itself.
    EXPECT_EQ(frameOf(window), movesFreeWindow);

    // Another window than the one handed off: the system restores, nothing is put back.
    mover_.toggleHalf(LayoutZone::rightHalf);
    // Opened after the hand-off, so the restore meets a window other than the recorded one. The
    // key still goes out, but the recorded frame belongs to the first window and must not be
    // applied to this one.
    const quint32 other = open({300, 300, 400, 300});
    mover_.restoreFocused();
    systemMoves(other, {310, 300, 400, 300});
    advance(std::chrono::seconds(1));
    EXPECT_EQ(frameOf(other), QRectF(310, 300, 400, 300));
    EXPECT_EQ(keys().mid(4), press(88) + press(15));
}

TEST_F(NativeTilingTest, QuarterMovesForgetTheHandOff)
{
    open(WindowMover::rect(LayoutZone::topLeft, primary()));
    mover_.toggleHalf(LayoutZone::leftHalf);
    ASSERT_TRUE(mover_.lastNativeTile());
    // The window is still in the top left quarter, because the test never played the system's
    // tiling; the quarter move starts from there.
    EXPECT_TRUE(mover_.moveQuarter(QLatin1Char('r')));
    EXPECT_FALSE(mover_.lastNativeTile());
    // Quarters are placed here whatever nativeTiling says.
    mover_.snapQuarter(LayoutZone::bottomLeft);
    // One press in all: neither quarter call posted a key.
    EXPECT_EQ(keys(), press(87));
}

TEST_F(NativeTilingTest, WithoutAWindowTheKeysStillGoOut)
{
    mover_.toggleHalf(LayoutZone::leftHalf);
    ASSERT_TRUE(mover_.lastNativeTile());
    // The hand-off is recorded even with no window to name; window and original are simply empty.
    // Two empty windows compare as the same, which is what lets the second toggle count as the
    // undo.
    EXPECT_FALSE(mover_.lastNativeTile()->window);
    EXPECT_FALSE(mover_.lastNativeTile()->original);
    // Both without a window: the same one, so this undoes it.
    mover_.toggleHalf(LayoutZone::leftHalf);
    EXPECT_EQ(keys(), press(87) + press(15));
    EXPECT_FALSE(mover_.lastNativeTile());
    EXPECT_TRUE(desktop().windows().writes().isEmpty());
}

} // namespace
