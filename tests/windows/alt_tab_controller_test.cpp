// The switcher's own rules on the simulated desktop (one 1440 x 900 display, a 25-point menu bar,
// so a visible frame of 1440 x 875): geometry, preselection, moves, quick taps and their
// cycling, search, and what quitting, closing and minimising do to the lists.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/alt_tab_controller.h"
#include "windows/alt_tab_test_support.h"
#include "windows/focus_history.h"
#include "windows/mover_test_support.h"

#include <QCoreApplication>

using namespace alt_tab_testing;
using platform::seconds;

namespace {

// The fixture's constructor registers these three programs, so a window added under one of these
// pids has a named owner. The search tests rely on that when they look for a program's name.
constexpr qint64 browserPid = 501;
constexpr qint64 editorPid = 502;
constexpr qint64 terminalPid = 503;

// Titles in card order, so one comparison checks which cards are there and how they are sorted.
QStringList cardTitles(const QList<WindowItem>& items)
{
    QStringList titles;
    for (const WindowItem& item : items)
        titles << item.title;
    return titles;
}

// The preferences in moverPrefs() are shared by the whole process, while the switcher and its last
// quick tap are new for each test. So the fixture sets the preferences to their defaults on the
// way in and again on the way out.
class AltTabControllerTest : public testing_support::SimDesktopTest {
protected:
    AltTabControllerTest()
    {
        moverPrefs().setConfig(AppPrefs());
        addProgram(desktop(), browserPid, QStringLiteral("Browser"));
        addProgram(desktop(), editorPid, QStringLiteral("Editor"));
        addProgram(desktop(), terminalPid, QStringLiteral("Terminal"));
        // The source keeps a reference to the desktop and reads it at each opening, so windows
        // added after this line still show up in the next snapshot.
        switcher.setWindowSource(source(desktop()));
    }
    // Tests below turn off cycling and thumbnails or limit the list to one display; without this
    // reset those settings would reach whatever test runs next.
    ~AltTabControllerTest() override { moverPrefs().setConfig(AppPrefs()); }

    platform::SimWindows& windows() { return desktop().windows(); }
    // The window in front, or 0 when there are no windows, because value() gives a default instead
    // of failing on an empty list.
    quint32 front() { return windows().order().value(0); }
    // As the tap opens it: the flag first, then the start.
    void open(bool reverse = false, bool appsOnly = false)
    {
        switcher.activeFlag().setValue(true);
        switcher.start(reverse, appsOnly);
    }
    // As the tap commits on the modifier's release.
    void release()
    {
        // Here commit() runs with the flag already down. A click differs: it commits with the flag
        // still up, and the switcher has to lower it itself.
        switcher.activeFlag().setValue(false);
        switcher.commit();
    }
    // `count` windows of the three programs in turn, titled "Window 1" (front) to "Window n".
    void addWindows(int count)
    {
        const qint64 pids[] = {browserPid, editorPid, terminalPid};
        // Each new window lands in front, so counting down leaves "Window 1" frontmost. The owner
        // follows from i % 3: window 1 is the editor's, window 2 the terminal's and window 3 the
        // browser's.
        for (int i = count; i >= 1; --i)
            addWindow(desktop(), pids[i % 3], QStringLiteral("Window %1").arg(i));
    }

    AltTabController switcher;
};

// The expected sizes fit 228 points a column plus 40, at least 420 wide, and 177 points a row plus
// 76. Five cards give 5 * 228 + 40 = 1180 by 253. Sixteen need four rows, 784 points, but the
// height stops at 85 percent of the visible 875, which is 743.75.
TEST_F(AltTabControllerTest, PanelSizesFollowTheNumberOfCards)
{
    const platform::Display screen = desktop().displays().screens().first();
    // The sizes in the table hold for this visible frame only, so the test stops here if the
    // simulated display differs.
    ASSERT_EQ(screen.visibleFrame.size(), QSizeF(1440, 875));
    const struct {
        int count;
        AltTabController::Layout layout;
    } cases[] = {
        {0, {1, QSizeF(420, 253)}},      {1, {1, QSizeF(420, 253)}},
        {3, {3, QSizeF(724, 253)}},      {5, {5, QSizeF(1180, 253)}},
        {12, {5, QSizeF(1180, 607)}},    {15, {5, QSizeF(1180, 607)}},
        {16, {5, QSizeF(1180, 743.75)}}, {30, {5, QSizeF(1180, 743.75)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(AltTabController::layout(screen, c.count), c.layout);
    }
    // A narrow screen still has one column.
    platform::Display narrow = screen;
    // Four cards in one column would be 784 points high; 85 percent of 400 limits that to 340. The
    // minimum width of 420 applies here too.
    narrow.visibleFrame = QRectF(0, 0, 200, 400);
    EXPECT_EQ(AltTabController::layout(narrow, 4), (AltTabController::Layout{1, QSizeF(420, 340)}));
}

// Checks when the panel first appears and where. The place follows from the size that layout()
// gives for the display under the pointer.
TEST_F(AltTabControllerTest, ThePanelIsCentredOnTheScreenUnderThePointer)
{
    addWindows(12);
    open();
    EXPECT_FALSE(switcher.panelFrame());
    // The two steps lie on either side of the first show: nothing at 0.089 s after opening, the
    // panel at 0.091 s.
    advance(seconds(0.089));
    EXPECT_FALSE(switcher.panelFrame());
    // Twelve cards make three rows of five columns, 1180 by 607. Centred on 1440 by 900 that gives
    // x = (1440 - 1180) / 2 = 130 and y = (900 - 607) / 2 = 146.5.
    advance(seconds(0.002));
    // Centred on the whole frame (900 high), not the visible one.
    EXPECT_EQ(switcher.panelFrame(), QRectF(130, 146.5, 1180, 607));
    EXPECT_EQ(switcher.columns(), 5);

    // On a second display to the right, where the pointer is.
    switcher.cancel();
    platform::Display right;
    // Display frames count y upwards from the bottom of the first display. This one's top is at
    // -180 + 1080 = 900, level with the first display's top, so it starts at 0 when counted from
    // the top-left.
    right.frame = QRectF(1440, -180, 1920, 1080);
    right.visibleFrame = right.frame;
    right.number = 2;
    desktop().displays().setScreens({desktop().displays().screens().first(), right});
    // x = 2000 is beyond the first display's 1440 points. Seven columns and two rows make 1636 by
    // 430, so the panel starts at x = 1440 + (1920 - 1636) / 2 = 1582 and y = (1080 - 430) / 2 =
    // 325.
    desktop().pointer().warp(QPointF(2000, 500));
    open();
    advance(seconds(0.1));
    // Seven columns there; the screen is (1440, 0) to (3360, 1080) from the top-left.
    EXPECT_EQ(switcher.panelFrame(), QRectF(1582, 325, 1636, 430));
    EXPECT_EQ(switcher.columns(), 7);
}

// Forwards the second card is chosen, in reverse the last one. With a single window both come down
// to card 0, and with two windows both mean card 1.
TEST_F(AltTabControllerTest, OpeningPreselectsThePreviousWindow)
{
    const struct {
        int count;
        bool reverse;
        int selected;
    } cases[] = {
        {1, false, 0}, {1, true, 0}, {2, false, 1}, {2, true, 1}, {5, false, 1}, {5, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.reverse ? " reverse" : ""));
        // The desktop is shared by the cases, so the windows of the case before have to go first
        // or the counts would add up.
        for (const quint32 number : windows().order())
            windows().removeWindow(number);
        addWindows(c.count);
        open(c.reverse);
        EXPECT_EQ(switcher.items().size(), c.count);
        EXPECT_EQ(switcher.selected(), c.selected);
        // Cancelling closes the switcher without focusing anything, so no case leaves a commit
        // behind for the next.
        switcher.cancel();
    }
}

// open() raises the flag before start() looks at the windows. With nothing to show no release
// needs handling, so start() has to lower the flag itself.
TEST_F(AltTabControllerTest, AnEmptySnapshotClearsTheFlagAndShowsNothing)
{
    open();
    EXPECT_FALSE(switcher.activeFlag().value());
    EXPECT_TRUE(switcher.items().isEmpty());
    // A second is far past the first show at about 0.09 s, so a show left scheduled would have
    // come by now.
    advance(seconds(1));
    EXPECT_FALSE(switcher.panelFrame());
}

TEST_F(AltTabControllerTest, OneCardPerProgramNeverQuickTaps)
{
    addWindows(6);
    // The test's window source ignores the request for one entry per program and returns all six
    // windows, so the cut to three cards is the switcher's own work.
    open(false, true);
    EXPECT_EQ(cardTitles(switcher.items()),
              (QStringList{"Window 1", "Window 2", "Window 3"})); // the first of each program
    // Released at once, which in the list of windows would count as a quick tap. Here the second
    // card is committed just the same, but no tap is recorded to cycle from.
    release();
    EXPECT_EQ(windows().window(front())->title, "Window 2");
    EXPECT_FALSE(switcher.lastQuickTap());
}

TEST_F(AltTabControllerTest, MovesWrapAndRowMovesKeepTheColumn)
{
    addWindows(7);
    open();
    advance(seconds(0.1));
    // The row table below is worked out for five columns: cards 0 to 4 in the first row, 5 and 6
    // in the second.
    ASSERT_EQ(switcher.columns(), 5);
    switcher.move(-1);
    EXPECT_EQ(switcher.selected(), 0);
    switcher.move(-1);
    EXPECT_EQ(switcher.selected(), 6);
    // Steps are taken modulo the number of cards: 6 + 2 = 8, and 8 % 7 = 1.
    switcher.move(2);
    EXPECT_EQ(switcher.selected(), 1);

    // A row move keeps the column and wraps between the top and bottom rows. From card 1 down is 1
    // + 5 = 6, and down again wraps to 1. From card 4 up wraps to the second row, which has no
    // fifth card, so the selection stays.
    const struct {
        int from;
        int by;
        int to;
    } rows[] = {
        {1, 1, 6},  {6, 1, 1}, {1, -1, 6}, {3, 1, 3}, // no fourth card below: stays
        {4, -1, 4}, {5, 1, 0}, {5, -1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " by " << r.by);
        switcher.setSelected(r.from);
        switcher.moveRow(r.by);
        EXPECT_EQ(switcher.selected(), r.to);
    }
}

// With a single row the selection cannot change, yet the key press still counts as navigating. The
// release comes after 0.1 s, early enough for a quick tap, so only the row move explains why none
// is recorded.
TEST_F(AltTabControllerTest, RowMovesInOneRowOnlyCountAsNavigation)
{
    addWindows(3);
    open();
    advance(seconds(0.1));
    switcher.moveRow(1);
    EXPECT_EQ(switcher.selected(), 1);
    release();
    // Navigated: an ordinary commit, not a quick tap.
    EXPECT_FALSE(switcher.lastQuickTap());
    EXPECT_EQ(windows().window(front())->title, "Window 2");
}

// What makes a quick tap is the time held, not whether the panel was seen: 0.3 s counts although
// the panel is up, and exactly 0.6 s no longer does. The window committed is the same in each
// case.
TEST_F(AltTabControllerTest, QuickTapsAndTheFirstShow)
{
    const struct {
        const char* name;
        double heldFor;
        bool panelShown;
        bool quickTap;
    } cases[] = {
        {"released before the first show", 0.05, false, true},
        {"released after the first show", 0.3, true, true},
        {"released at 0.6 s", 0.6, true, false},
        {"released after 0.6 s", 0.9, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const quint32 number : windows().order())
            windows().removeWindow(number);
        addWindows(3);
        advance(seconds(1)); // no earlier tap to cycle from
        open();
        advance(seconds(c.heldFor));
        EXPECT_EQ(bool(switcher.panelFrame()), c.panelShown);
        release();
        EXPECT_FALSE(switcher.panelFrame());
        EXPECT_EQ(windows().window(front())->title, "Window 2");
        EXPECT_EQ(bool(switcher.lastQuickTap()), c.quickTap);
        // Nothing shows later either.
        advance(seconds(0.2));
        // In the first case the release comes at 0.05 s. A show still pending for about 0.09 s
        // would have fired within these 0.2 s.
        EXPECT_FALSE(switcher.panelFrame());
    }
}

TEST_F(AltTabControllerTest, DoubleTapsCycleThroughTheWindowsOfTheProgramInFront)
{
    // Front to back: A1 (editor), B (browser), A2, A3 (editor); numbers A3 < A2 < B < A1.
    const quint32 a3 = addWindow(desktop(), editorPid, QStringLiteral("A3"));
    const quint32 a2 = addWindow(desktop(), editorPid, QStringLiteral("A2"));
    const quint32 b = addWindow(desktop(), browserPid, QStringLiteral("B"));
    const quint32 a1 = addWindow(desktop(), editorPid, QStringLiteral("A1"));

    // The first tap is a plain one: B is the second card. It also records what a following tap
    // needs, namely the program left behind and the window to go on from.
    open();
    release();
    EXPECT_EQ(front(), b);
    ASSERT_TRUE(switcher.lastQuickTap());
    EXPECT_EQ(switcher.lastQuickTap()->fromPid, editorPid);
    // The window that was in front when the tap began, not the one it went to.
    EXPECT_EQ(switcher.lastQuickTap()->cycleFrom, a1);
    EXPECT_EQ(switcher.lastQuickTap()->to, b);

    // The next window of the editor after A1 by number, wrapping: A3; then A2.
    advance(seconds(0.3));
    open();
    release();
    EXPECT_EQ(front(), a3);
    // The cycle goes on from A3, the window just reached, and not from A1 again, so the next one
    // by number is A2.
    advance(seconds(0.3));
    open();
    release();
    EXPECT_EQ(front(), a2);
    // Windows reached by cycling enter the focus history as those of an ordinary commit do.
    EXPECT_EQ(FocusHistory::shared().order().value(0), a2);

    // 0.4 s later: a plain quick tap back to the window before.
    advance(seconds(0.4));
    // Taps 0.3 s after the last one cycled and this one at 0.4 s does not, so the limit lies
    // between the two or at 0.4 s itself.
    open();
    release();
    EXPECT_EQ(front(), a3);
}

// Both cases must end on A1, the window before. With cycling on and A2 present, the second tap
// would go to A2 instead, as the number after A1 wraps round to the lowest.
TEST_F(AltTabControllerTest, DoubleTapsFallBackToPlainTaps)
{
    const struct {
        const char* name;
        bool cycles;
        bool secondEditorWindow;
    } cases[] = {
        {"cycling off", false, true},
        {"one window in the program", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const quint32 number : windows().order())
            windows().removeWindow(number);
        moverPrefs().update([&c](AppPrefs& p) { p.altTab.doubleTapCyclesApp = c.cycles; });
        if (c.secondEditorWindow)
            addWindow(desktop(), editorPid, QStringLiteral("A2"));
        const quint32 b = addWindow(desktop(), browserPid, QStringLiteral("B"));
        const quint32 a1 = addWindow(desktop(), editorPid, QStringLiteral("A1"));
        // Keeps this case's first tap from being taken as the second half of the last case's
        // double tap.
        advance(seconds(1));
        open();
        release();
        EXPECT_EQ(front(), b);
        // Well inside the time for a double tap, so only the setting or the lone editor window can
        // stop the cycling.
        advance(seconds(0.1));
        open();
        release();
        EXPECT_EQ(front(), a1);
    }
}

TEST_F(AltTabControllerTest, CommittingBringsAMinimisedWindowBackAndRecordsIt)
{
    addWindows(2);
    const quint32 second = windows().order().value(1);
    windows().changeWindow(second, [](platform::SimWindow& w) { w.minimized = true; });
    // Window 2 is the terminal's, so the window to be committed is minimised and its program
    // hidden as well. The commit has to undo both before the window can come to the front.
    desktop().workspace().hide(terminalPid);
    open();
    release();
    EXPECT_EQ(front(), second);
    EXPECT_FALSE(windows().window(second)->minimized);
    EXPECT_FALSE(desktop().workspace().isHidden(terminalPid));
    EXPECT_EQ(FocusHistory::shared().order().value(0), second);
}


TEST_F(AltTabControllerTest, CommittingBringsEveryWindowOfTheProgramForward)
{
    // Back to front: the editor's other window lies behind the browser's.
    const quint32 otherEditor = addWindow(desktop(), editorPid, QStringLiteral("Notes"));
    const quint32 browser = addWindow(desktop(), browserPid, QStringLiteral("Page"));
    const quint32 editor = addWindow(desktop(), editorPid, QStringLiteral("Draft"));
    const quint32 terminal = addWindow(desktop(), terminalPid, QStringLiteral("Shell"));
    open();
    release();
    // The tap commits "Draft", the second card. "Notes" comes up from the very back to lie right
    // behind it, and the other programs' windows keep their order among themselves.
    EXPECT_EQ(windows().order(), (QList<quint32>{editor, otherEditor, terminal, browser}));
}
TEST_F(AltTabControllerTest, SearchFoldsCaseAndDiacritics)
{
    addWindow(desktop(), terminalPid, QStringLiteral("zsh"));
    addWindow(desktop(), editorPid, QStringLiteral("Notes"));
    addWindow(desktop(), editorPid, QStringLiteral("Report.txt"));
    addWindow(desktop(), browserPid, QStringLiteral("Café menu"));
    // A ligature is a letter of its own: only diacritics and case are set aside.
    addWindow(desktop(), browserPid, QStringLiteral("O\uFB03ce hours"));
    // A query matches the title or the program's name, and spaces around it are ignored. "t" finds
    // "zsh" only through "Terminal". The matches stay in front-to-back order, and an empty query
    // keeps the full list.
    const struct {
        QString query;
        QStringList titles;
    } cases[] = {
        {"ffi", {}},
        {"o\uFB03", {"O\uFB03ce hours"}},
        {"cafe", {"Café menu"}},
        {"CAFÉ", {"Café menu"}},
        {"cafe\u0301", {"Café menu"}},
        {"editor", {"Report.txt", "Notes"}}, // by the program's name
        {"  notes ", {"Notes"}},
        {"term", {"zsh"}},
        {"t", {"Report.txt", "Notes", "zsh"}},
        {"xyz", {}},
        {"", {"O\uFB03ce hours", "Café menu", "Report.txt", "Notes", "zsh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        open();
        switcher.startSearch();
        switcher.type(c.query);
        EXPECT_EQ(cardTitles(switcher.items()), c.titles);
        EXPECT_EQ(switcher.selected(), 0);
        // Filtering narrows items() only; the full list stays, so a changed query can bring cards
        // back.
        EXPECT_EQ(switcher.allItems().size(), 5);
        switcher.cancel();
    }
    EXPECT_FALSE(switcher.query());
}

TEST_F(AltTabControllerTest, SearchShowsThePanelAtOnceAndKeepsItWithoutMatches)
{
    addWindows(3);
    const quint32 before = front();
    open();
    switcher.startSearch();
    // An empty text means a search is open with nothing typed; no value at all means there is no
    // search.
    EXPECT_EQ(switcher.query(), QString());
    // No time has passed since the opening, so the search does not wait for the first show at
    // about 0.09 s.
    EXPECT_TRUE(switcher.panelFrame());
    switcher.type(QStringLiteral("nothing"));
    EXPECT_TRUE(switcher.items().isEmpty());
    EXPECT_EQ(switcher.selected(), 0);
    EXPECT_TRUE(switcher.panelFrame());
    EXPECT_TRUE(switcher.activeFlag().value());
    // A search is committed with Return; with nothing to focus it only closes.
    switcher.activeFlag().setValue(false);
    switcher.searchingFlag().setValue(false);
    switcher.commit();
    EXPECT_FALSE(switcher.panelFrame());
    EXPECT_FALSE(switcher.query());
    EXPECT_EQ(front(), before);
}

TEST_F(AltTabControllerTest, BackspaceTakesOneCharacterAsReadersSeeIt)
{
    addWindows(2);
    open();
    switcher.backspace(); // not searching: nothing
    EXPECT_FALSE(switcher.query());
    switcher.startSearch();
    // Backspace with nothing left to delete keeps the search open.
    switcher.backspace();
    EXPECT_EQ(switcher.query(), QString());
    switcher.type(QStringLiteral("ne"));
    switcher.type(QStringLiteral("\u0301"));
    // The emoji takes two UTF-16 units in a QString, and the accent typed before it joins the "e".
    // Removing one unit at a time would leave half a character in the first case and a bare "e" in
    // the second.
    switcher.type(QStringLiteral("😀"));
    switcher.backspace();
    EXPECT_EQ(switcher.query(), QStringLiteral("ne\u0301"));
    switcher.backspace();
    EXPECT_EQ(switcher.query(), QStringLiteral("n"));
}

TEST_F(AltTabControllerTest, TheShellNeverQuitsItself)
{
    // The test process's own pid, which is how the switcher recognises its own program.
    const qint64 self = QCoreApplication::applicationPid();
    addProgram(desktop(), self, QStringLiteral("Tavelin"));
    addWindow(desktop(), self, QStringLiteral("Settings"));
    addWindow(desktop(), browserPid, QStringLiteral("Page"));
    open();
    // Without this check the test could pass because some other program's card was selected.
    ASSERT_EQ(switcher.items().at(1).pid, self);
    switcher.quitSelected();
    EXPECT_TRUE(desktop().workspace().terminations().isEmpty());
    EXPECT_EQ(switcher.items().size(), 2);
}

TEST_F(AltTabControllerTest, QuittingRemovesEveryCardOfTheProgram)
{
    addWindows(6); // browser: 3 and 6, editor: 1 and 4, terminal: 2 and 5
    open();
    advance(seconds(0.1));
    switcher.setSelected(5);
    switcher.quitSelected(); // the browser
    EXPECT_EQ(desktop().workspace().terminations(), QList<qint64>{browserPid});
    EXPECT_EQ(cardTitles(switcher.items()),
              (QStringList{"Window 1", "Window 2", "Window 4", "Window 5"}));
    EXPECT_EQ(switcher.allItems().size(), 4);
    // Card 5 no longer exists among the four left, so the selection moves to the last one.
    EXPECT_EQ(switcher.selected(), 3);
    // The open panel is resized along with the list: four columns give 4 * 228 + 40 = 952.
    EXPECT_EQ(switcher.panelFrame()->size(), QSizeF(952, 253));
}

TEST_F(AltTabControllerTest, ClosingRemovesTheCardAtOnce)
{
    addWindows(3);
    open();
    advance(seconds(0.1));
    // The number is copied before closing, as the card that holds it leaves the list.
    const quint32 closed = *switcher.items().at(1).windowID;
    switcher.closeSelected();
    EXPECT_FALSE(windows().window(closed));
    EXPECT_EQ(cardTitles(switcher.items()), (QStringList{"Window 1", "Window 3"}));
    // The index stays and "Window 3" moves up into it. Closing that one too leaves a single card,
    // so the index drops to 0.
    EXPECT_EQ(switcher.selected(), 1);
    switcher.closeSelected();
    EXPECT_EQ(switcher.selected(), 0);
    EXPECT_TRUE(switcher.activeFlag().value());
    // The last window overall closes the switcher.
    switcher.closeSelected();
    EXPECT_TRUE(switcher.items().isEmpty());
    EXPECT_FALSE(switcher.activeFlag().value());
    EXPECT_FALSE(switcher.panelFrame());
}

TEST_F(AltTabControllerTest, ClosingTheOnlyMatchKeepsTheSearchOpenWithoutSelection)
{
    addWindows(3);
    open();
    switcher.startSearch();
    switcher.type(QStringLiteral("window 2"));
    ASSERT_EQ(switcher.items().size(), 1);
    switcher.closeSelected();
    EXPECT_TRUE(switcher.items().isEmpty());
    // Differs from a query that matches nothing, which leaves the selection at 0. The search stays
    // open because other windows remain outside the filter.
    EXPECT_EQ(switcher.selected(), -1);
    EXPECT_TRUE(switcher.panelFrame());
    EXPECT_TRUE(switcher.activeFlag().value());
    // Nothing is selected: quit, close, minimise and commit leave the windows alone.
    switcher.quitSelected();
    switcher.closeSelected();
    switcher.minimizeSelected();
    EXPECT_TRUE(desktop().workspace().terminations().isEmpty());
    EXPECT_EQ(windows().order().size(), 2);
}

TEST_F(AltTabControllerTest, MinimisingKeepsTheCard)
{
    addWindows(2);
    open();
    const quint32 second = *switcher.items().at(1).windowID;
    switcher.minimizeSelected();
    EXPECT_TRUE(windows().window(second)->minimized);
    EXPECT_EQ(switcher.items().size(), 2);
    EXPECT_FALSE(switcher.items().at(1).isMinimized); // not refreshed until the next opening
}

TEST_F(AltTabControllerTest, OnlyTheDisplayUnderThePointer)
{
    platform::Display right;
    right.frame = QRectF(1440, 0, 1920, 900);
    right.visibleFrame = right.frame;
    right.number = 2;
    desktop().displays().setScreens({desktop().displays().screens().first(), right});
    addWindow(desktop(), browserPid, QStringLiteral("Left"), QRectF(100, 100, 600, 400));
    addWindow(desktop(), editorPid, QStringLiteral("Right"), QRectF(1600, 100, 600, 400));
    // Spans x = 1200 to 2200: 240 points on the left display and 760 on the right. It counts for
    // the display that holds the larger part, so it is missing from the left list.
    addWindow(desktop(), editorPid, QStringLiteral("Mostly right"), QRectF(1200, 100, 1000, 400));
    // The window source ignores this choice too and returns all three windows, so the switcher
    // does the filtering.
    moverPrefs().update([](AppPrefs& p) { p.altTab.onlyCurrentDisplay = true; });
    desktop().pointer().warp(QPointF(2000, 300));
    open();
    EXPECT_EQ(cardTitles(switcher.items()), (QStringList{"Mostly right", "Right"}));
    switcher.cancel();
    desktop().pointer().warp(QPointF(10, 300));
    open();
    EXPECT_EQ(cardTitles(switcher.items()), QStringList{"Left"});
}

TEST_F(AltTabControllerTest, PicturesArriveAfterTheListAndOnlyForTheLatestOpening)
{
    addWindows(3);
    // The callbacks are kept instead of called, so the test decides when each opening's pictures
    // arrive.
    QList<std::function<void(QHash<quint32, QImage>)>> pending;
    QList<QList<quint32>> asked;
    AltTabController::WindowSource withPictures = source(desktop());
    withPictures.loadThumbnails = [&](const QList<quint32>& numbers, double maxSide, const QObject*,
                                      auto done) {
        EXPECT_EQ(maxSide, 480);
        asked.append(numbers);
        pending.append(std::move(done));
    };
    switcher.setWindowSource(withPictures);
    open();
    open();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(asked.last(), windows().order());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The first opening's pictures come too late.
    pending[0]({{windows().order().first(), picture}});
    EXPECT_FALSE(switcher.items().first().thumbnail);
    pending[1]({{windows().order().at(1), picture}});
    EXPECT_FALSE(switcher.items().at(0).thumbnail);
    EXPECT_TRUE(switcher.items().at(1).thumbnail);
    // The picture goes to the card with that window number, in the filtered list and in the full
    // one.
    EXPECT_TRUE(switcher.allItems().at(1).thumbnail);

    // Not asked for with the setting off.
    moverPrefs().update([](AppPrefs& p) { p.altTab.thumbnails = false; });
    open();
    EXPECT_EQ(pending.size(), 2);
}

TEST_F(AltTabControllerTest, AClickSelectsAndCommits)
{
    addWindows(4);
    open();
    advance(seconds(0.1));
    const WindowItem third = switcher.items().at(2);
    // Committing a given card first selects it. The switcher was open for only 0.1 s, yet a click
    // is not recorded as a quick tap.
    switcher.commit(third);
    EXPECT_FALSE(switcher.activeFlag().value());
    EXPECT_EQ(switcher.selected(), 2);
    EXPECT_EQ(front(), *third.windowID);
    EXPECT_FALSE(switcher.lastQuickTap());
}

} // namespace
