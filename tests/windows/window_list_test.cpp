// The window list on the simulated desktop: which windows are listed, how each item reads, and
// the order by recent use.
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/focus_history.h"
#include "windows/window_focus.h"
#include "windows/window_list.h"

#include <QCoreApplication>

using platform::SimApplication;
using platform::SimWindow;

namespace {

// Both numbers also stand as literals in the expected ids below, such as "501-0-0", so a change
// here has to be repeated in those strings.
constexpr qint64 listNotesPid = 501;
constexpr qint64 listMailPid = 502;

// Keeps the order of the items, so one comparison checks both which windows are listed and how
// they are sorted.
QStringList listTitles(const QList<WindowItem>& items)
{
    QStringList titles;
    for (const WindowItem& item : items)
        titles.append(item.title);
    return titles;
}

// Gives each test two regular programs without windows and an empty focus history. The tests add
// windows with open(), adjust the simulated desktop and then compare what list() returns.
class WindowListTest : public testing_support::SimDesktopTest {
protected:
    WindowListTest()
    {
        // The history is one object shared by the whole process. Entries left by another test
        // would change the order wherever recent use is asked for.
        FocusHistory::shared().clear();
        // Notes has to be registered before Mail: the tests count on its windows being collected
        // first, as in the ids ending in 0 for notes and 1 for mail.
        program(listNotesPid, QStringLiteral("Notes"));
        program(listMailPid, QStringLiteral("Mail"));
    }
    // Clears once more, so that window numbers used here do not reach whatever test runs next in
    // the same process.
    ~WindowListTest() override { FocusHistory::shared().clear(); }

    platform::SimWindows& windows() { return desktop().windows(); }

    // Registers the program twice under one pid: with the workspace, which knows its policy, and
    // with the simulated windows, which hold its windows. The bundle identifier follows from the
    // name: "Notes" gives "com.example.notes".
    void program(qint64 pid, const QString& name,
                 platform::ActivationPolicy policy = platform::ActivationPolicy::regular)
    {
        SimApplication application;
        application.pid = pid;
        application.name = name;
        application.bundleIdentifier = QStringLiteral("com.example.") + name.toLower();
        // Listed with its policy before the desktop lists it as a regular one.
        desktop().workspace().addRunning(
            {pid, application.bundleIdentifier, name, QString(), policy});
        windows().addApplication(application);
    }

    // A window in front of the others.
    quint32 open(qint64 pid, const QString& title,
                 const std::function<void(SimWindow&)>& tweak = {})
    {
        // The tweak runs after the defaults and before the window is added, so it can override any
        // of them and the desktop never sees the untweaked state. The returned number is what the
        // expected ids and the focus history use.
        SimWindow window;
        window.pid = pid;
        window.title = title;
        window.frame = QRectF(100, 100, 400, 300);
        // Calling an empty std::function throws std::bad_function_call, hence the check for
        // callers that pass no tweak.
        if (tweak)
            tweak(window);
        return windows().addWindow(window);
    }

    // The defaults ask for the narrowest list: no minimised windows, no hidden programs, this
    // desktop only, front to back. Only the pid is left open, which means every program.
    static QList<WindowItem> list(bool showsMinimized = false, bool includeHidden = false,
                                  std::optional<qint32> pid = std::nullopt, bool allSpaces = false,
                                  bool byRecentUse = false)
    {
        return WindowList::snapshot(showsMinimized, includeHidden, pid, allSpaces, byRecentUse);
    }
};

TEST_F(WindowListTest, ItemsReadTheWindowAndItsProgram)
{
    QImage notesIcon(16, 16, QImage::Format_ARGB32);
    // A QImage made from a size alone has undefined pixels. The fill gives it definite contents
    // for the comparison by pixels below.
    notesIcon.fill(Qt::yellow);
    windows().changeApplication(listNotesPid, [&](SimApplication& app) { app.icon = notesIcon; });
    const quint32 groceries = open(listNotesPid, QStringLiteral("Groceries"));
    const quint32 untitled = open(listMailPid, QString());

    const QList<WindowItem> items = list();
    ASSERT_EQ(items.size(), 2);
    // Front to back: the untitled mail window was opened last.
    const WindowItem& mail = items[0];
    const WindowItem& notes = items[1];
    // The id joins the pid, the window number and the position in collection order. That last part
    // is not the position in the list: this window is second in the list but was collected first,
    // so it ends in 0.
    EXPECT_EQ(notes.id, QStringLiteral("501-%1-0").arg(groceries));
    EXPECT_EQ(notes.windowID, groceries);
    EXPECT_EQ(notes.pid, listNotesPid);
    // The inner parentheses keep the comma within the braces from splitting the macro's arguments.
    EXPECT_EQ(notes.element,
              (platform::AXElement{listNotesPid, platform::SimWindows::windowHandle(groceries)}));
    EXPECT_EQ(notes.title, QStringLiteral("Groceries"));
    EXPECT_EQ(notes.appName, QStringLiteral("Notes"));
    EXPECT_EQ(notes.bundleID, QStringLiteral("com.example.notes"));
    EXPECT_EQ(notes.icon, notesIcon);
    EXPECT_FALSE(notes.isMinimized);
    EXPECT_FALSE(notes.isHidden);
    EXPECT_FALSE(notes.isOtherSpace);
    EXPECT_FALSE(notes.bounds);
    EXPECT_FALSE(notes.thumbnail);
    EXPECT_TRUE(notes.ownWindow.isNull());

    // Collected after the notes window: n is 1. Without a title, the program's name; without
    // an icon of its own, the desktop's icon for applications.
    EXPECT_EQ(mail.id, QStringLiteral("502-%1-1").arg(untitled));
    EXPECT_EQ(mail.title, QStringLiteral("Mail"));
    EXPECT_EQ(mail.icon, desktop().workspace().genericApplicationIcon());
    // Without this, the comparison above would also hold if both icons were null.
    EXPECT_FALSE(mail.icon.isNull());
}

TEST_F(WindowListTest, OnlyRegularProgramsOtherThanThisOneAreListed)
{
    program(503, QStringLiteral("Helper"), platform::ActivationPolicy::accessory);
    program(504, QStringLiteral("Daemon"), platform::ActivationPolicy::prohibited);
    // Registered with the default regular policy, so the policy cannot be what keeps it out; only
    // its pid, that of the test process, sets it apart.
    program(QCoreApplication::applicationPid(), QStringLiteral("Self"));
    open(listNotesPid, QStringLiteral("Note"));
    open(503, QStringLiteral("Helper window"));
    open(504, QStringLiteral("Daemon window"));
    open(QCoreApplication::applicationPid(), QStringLiteral("Own window"));

    EXPECT_EQ(listTitles(list()), QStringList{QStringLiteral("Note")});
}

TEST_F(WindowListTest, OnlyStandardWindowsAndDialogsAreListed)
{
    // Sets no subrole and so relies on the default of SimWindow being one that is listed.
    open(listNotesPid, QStringLiteral("Standard"));
    open(listNotesPid, QStringLiteral("Dialog"),
         [](SimWindow& w) { w.subrole = QStringLiteral("AXDialog"); });
    open(listNotesPid, QStringLiteral("Floating"),
         [](SimWindow& w) { w.subrole = QStringLiteral("AXFloatingWindow"); });
    // An empty subrole is treated like an unsuitable one: the window is left out.
    open(listNotesPid, QStringLiteral("No subrole"), [](SimWindow& w) { w.subrole.clear(); });

    EXPECT_EQ(listTitles(list()),
              (QStringList{QStringLiteral("Dialog"), QStringLiteral("Standard")}));
}

TEST_F(WindowListTest, AProgramThatDoesNotAnswerContributesNothingAfterItsTimeOut)
{
    open(listNotesPid, QStringLiteral("Note"));
    open(listMailPid, QStringLiteral("Inbox"));
    windows().changeApplication(listNotesPid, [](SimApplication& app) { app.hung = true; });
    // Read after the windows are set up, so that the difference covers the listing alone. The
    // clock is the simulated one, which allows an exact comparison; a second request running into
    // the time-out would make it 0.5 s.
    const platform::TimePoint before = desktop().manualClock().now();

    EXPECT_EQ(listTitles(list()), QStringList{QStringLiteral("Inbox")});
    // One request to the hung program, bounded by the quarter-second messaging time-out.
    EXPECT_EQ(desktop().manualClock().now() - before, platform::seconds(0.25));
}

struct ListVisibilityCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and consist
    // of letters, digits and underscores.
    const char* name;
    bool showsMinimized;
    bool includeHidden;
    QStringList titles;
};

class WindowListVisibilityTest : public WindowListTest,
                                 public ::testing::WithParamInterface<ListVisibilityCase> {};

TEST_P(WindowListVisibilityTest, HiddenProgramsAndMinimisedWindowsOnlyWhenAskedFor)
{
    const ListVisibilityCase& c = GetParam();
    // Collection order will be "Hidden note", then mail's windows front to back: "Draft", "Inbox".
    // With both flags set, "Inbox" moves to the front as the one on screen, which gives "Inbox",
    // "Hidden note", "Draft".
    open(listNotesPid, QStringLiteral("Hidden note"));
    open(listMailPid, QStringLiteral("Inbox"));
    open(listMailPid, QStringLiteral("Draft"), [](SimWindow& w) { w.minimized = true; });
    ASSERT_TRUE(desktop().workspace().hide(listNotesPid));

    // The inbox alone is on screen; the others follow in the order collected.
    const QList<WindowItem> items = list(c.showsMinimized, c.includeHidden);
    EXPECT_EQ(listTitles(items), c.titles);
    for (const WindowItem& item : items) {
        // Checked for each item in each case, so a flag set on the wrong window fails too; the
        // title in the message tells which one.
        EXPECT_EQ(item.isHidden, item.pid == listNotesPid) << item.title.toStdString();
        EXPECT_EQ(item.isMinimized, item.title == QLatin1String("Draft"))
            << item.title.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, WindowListVisibilityTest,
    ::testing::Values(
        ListVisibilityCase{"neither", false, false, {QStringLiteral("Inbox")}},
        ListVisibilityCase{
            "minimised", true, false, {QStringLiteral("Inbox"), QStringLiteral("Draft")}},
        ListVisibilityCase{
            "hidden", false, true, {QStringLiteral("Inbox"), QStringLiteral("Hidden note")}},
        ListVisibilityCase{
            "both",
            true,
            true,
            {QStringLiteral("Inbox"), QStringLiteral("Hidden note"), QStringLiteral("Draft")}}),
    [](const ::testing::TestParamInfo<ListVisibilityCase>& info) { return info.param.name; });

TEST_F(WindowListTest, OneProgramWithItsProcessId)
{
    open(listNotesPid, QStringLiteral("Note"));
    open(listMailPid, QStringLiteral("Inbox"));

    EXPECT_EQ(listTitles(list(false, false, qint32(listMailPid))),
              QStringList{QStringLiteral("Inbox")});
    // A pid that no program has gives an empty list, not the unfiltered one.
    EXPECT_TRUE(list(false, false, 999).isEmpty());
}

TEST_F(WindowListTest, AWindowWithoutNumberGetsZeroAndSortsAfterTheWindowsOnScreen)
{
    // Opened first and so behind the other window, yet it is listed first because it alone has a
    // known place in the stacking order.
    const quint32 back = open(listMailPid, QStringLiteral("Back"));
    open(listNotesPid, QStringLiteral("Numberless"),
         [](SimWindow& w) { w.numberUnreadable = true; });

    const QList<WindowItem> items = list();
    ASSERT_EQ(items.size(), 2);
    // Collected first (notes before mail) but without a place in the stacking order.
    EXPECT_EQ(items[0].id, QStringLiteral("502-%1-1").arg(back));
    // Zero takes the place of the window number in the id; the last 0 is the position in
    // collection order.
    EXPECT_EQ(items[1].id, QStringLiteral("501-0-0"));
    EXPECT_FALSE(items[1].windowID);
    EXPECT_FALSE(items[1].thumbnail);
}

// The window in front first, then the history in its order, then front to back, then the rest
// as collected.
TEST_F(WindowListTest, RecentUseOrdersByHistoryThenStackingThenCollection)
{
    // Collection order: notes' windows (front to back within the program's list), then mail's.
    const quint32 n1 = open(listNotesPid, QStringLiteral("n1"));
    // Neither on screen nor in the history, so only its collection order places it: last by recent
    // use, but before m2 when the history is ignored.
    open(listNotesPid, QStringLiteral("n2"), [](SimWindow& w) { w.minimized = true; });
    const quint32 m1 = open(listMailPid, QStringLiteral("m1"));
    const quint32 m2 =
        open(listMailPid, QStringLiteral("m2"), [](SimWindow& w) { w.minimized = true; });
    open(listMailPid, QStringLiteral("m3"));
    // n1 was opened first and lies at the back. Raising it makes the window in front one that is
    // not in the history.
    windows().bringToFront(n1);
    // Stacking of the windows on screen, front to back: n1, m3, m1.
    FocusHistory::shared().use(m1);
    // The latest use goes to the head of the history. m2 is minimised and still takes second place
    // in the list, ahead of m1, which is on screen.
    FocusHistory::shared().use(m2); // history: m2, m1

    EXPECT_EQ(listTitles(list(true, false, std::nullopt, false, true)),
              (QStringList{QStringLiteral("n1"), QStringLiteral("m2"), QStringLiteral("m1"),
                           QStringLiteral("m3"), QStringLiteral("n2")}));
    // Without recent use: front to back, then the minimised ones as collected.
    EXPECT_EQ(listTitles(list(true, false, std::nullopt, false, false)),
              (QStringList{QStringLiteral("n1"), QStringLiteral("m3"), QStringLiteral("m1"),
                           QStringLiteral("n2"), QStringLiteral("m2")}));
}

TEST_F(WindowListTest, AWindowOfTheHistoryPrecedesAnyOtherWhateverTheStacking)
{
    const quint32 behind = open(listNotesPid, QStringLiteral("Behind"));
    open(listMailPid, QStringLiteral("Middle"));
    open(listMailPid, QStringLiteral("Front"));
    // Stacking alone would give Front, Middle, Behind. This single use moves "Behind" past
    // "Middle" but not past the window in front.
    FocusHistory::shared().use(behind);

    // The window in front comes first even so.
    EXPECT_EQ(listTitles(list(false, false, std::nullopt, false, true)),
              (QStringList{QStringLiteral("Front"), QStringLiteral("Behind"),
                           QStringLiteral("Middle")}));
}

// No window here ranks above another by history or stacking, so the sort must leave ties as they
// were collected.
TEST_F(WindowListTest, WindowsOutsideHistoryAndStackingKeepTheirCollectionOrder)
{
    // All minimised: none is on screen, none in the history.
    for (const char* title : {"a", "b", "c", "d"})
        open(listNotesPid, QString::fromLatin1(title), [](SimWindow& w) { w.minimized = true; });
    open(listMailPid, QStringLiteral("e"), [](SimWindow& w) { w.minimized = true; });

    // The program lists its windows front to back: d, c, b, a; then mail's.
    EXPECT_EQ(listTitles(list(true, false, std::nullopt, false, true)),
              (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"),
                           QStringLiteral("a"), QStringLiteral("e")}));
}

TEST_F(WindowListTest, AHistoryLongerThanTheListCostsNoMoreThanItsLookups)
{
    // Fills the history up to its limit with plain counted numbers, not ones returned by open().
    for (quint32 n = 1; n <= FocusHistory::limit; ++n)
        FocusHistory::shared().use(n);
    const quint32 recent = open(listNotesPid, QStringLiteral("Recent"));
    open(listMailPid, QStringLiteral("Other"));
    // Has to come after the loop to be the latest entry of the full history.
    FocusHistory::shared().use(recent);
    windows().bringToFront(recent);

    EXPECT_EQ(listTitles(list(false, false, std::nullopt, false, true)),
              (QStringList{QStringLiteral("Recent"), QStringLiteral("Other")}));
}

TEST_F(WindowListTest, CurrentIsTheSnapshotOfThisDesktopWithoutRecentUse)
{
    const quint32 behind = open(listNotesPid, QStringLiteral("Behind"));
    open(listMailPid, QStringLiteral("Front"));
    open(listMailPid, QStringLiteral("Minimised"), [](SimWindow& w) { w.minimized = true; });
    FocusHistory::shared().use(behind);
    QObject context;

    for (const bool thumbnails : {false, true}) {
        // Tells a callback that has not run yet from one that delivered an empty list. Declared
        // inside the loop, so the second pass cannot succeed on the result of the first.
        std::optional<QList<WindowItem>> got;
        WindowList::current(false, false, thumbnails, &context,
                            [&](QList<WindowItem> items) { got = std::move(items); });
        ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        EXPECT_EQ(listTitles(*got),
                  (QStringList{QStringLiteral("Front"), QStringLiteral("Behind")}))
            << "thumbnails " << thumbnails;
    }
}

// Windows of other desktops come from the window server; they need the desktop lookup.
class WindowListOtherDesktopTest : public WindowListTest {
protected:
    // Opens a window on desktop 2 while desktop 1 is current and asks for its desktop. If no
    // answer comes, the skip in SetUp keeps the test body from running.
    void SetUp() override
    {
        windows().setSpaces({1, 2}, 1);
        probe_ = open(listNotesPid, QStringLiteral("Probe"), [](SimWindow& w) { w.space = 2; });
        if (!WindowFocus::desktop(probe_))
            GTEST_SKIP() << "no desktop lookup in this build";
    }

    quint32 probe_ = 0;
};

TEST_F(WindowListOtherDesktopTest, OnlyLargeTitledOrdinaryWindowsAreListed)
{
    // The probe has a title and measures 400 by 300, enough to be listed itself once all desktops
    // are asked for.
    windows().removeWindow(probe_);
    // Builds a tweak that puts a window on desktop 2. The inner lambda copies the frame and the
    // further tweak, because the parameters of the outer one are gone by the time open() calls it.
    const auto away = [](QRectF frame, std::function<void(SimWindow&)> more = {}) {
        return [frame, more](SimWindow& w) {
            w.space = 2;
            w.frame = frame;
            if (more)
                more(w);
        };
    };
    // Both sides must exceed 120: 121 by 121 is listed, while 120 by 400 and 400 by 120 are not.
    // The windows after those are large enough and each fails for one other reason: no title, a
    // layer other than the default, or no opacity.
    const quint32 square =
        open(listNotesPid, QStringLiteral("121 square"), away({10, 20, 121, 121}));
    open(listNotesPid, QStringLiteral("Narrow"), away({0, 0, 120, 400}));
    open(listNotesPid, QStringLiteral("Low"), away({0, 0, 400, 120}));
    open(listNotesPid, QString(), away({0, 0, 400, 400}));
    open(listNotesPid, QStringLiteral("Layered"),
         away({0, 0, 400, 400}, [](SimWindow& w) { w.layer = 3; }));
    open(listNotesPid, QStringLiteral("Transparent"),
         away({0, 0, 400, 400}, [](SimWindow& w) { w.alpha = 0; }));
    open(listNotesPid, QStringLiteral("Here"));

    // Without all desktops, only this desktop's window.
    EXPECT_EQ(listTitles(list(false, false, std::nullopt, false)),
              QStringList{QStringLiteral("Here")});

    const QList<WindowItem> items = list(false, false, std::nullopt, true);
    ASSERT_EQ(listTitles(items),
              (QStringList{QStringLiteral("Here"), QStringLiteral("121 square")}));
    const WindowItem& other = items[1];
    // For a window of another desktop the id ends in "space" where the others have their
    // collection number.
    EXPECT_EQ(other.id, QStringLiteral("501-%1-space").arg(square));
    EXPECT_EQ(other.windowID, square);
    EXPECT_TRUE(other.isOtherSpace);
    EXPECT_FALSE(other.isMinimized);
    EXPECT_FALSE(other.isHidden);
    EXPECT_EQ(other.bounds, QRectF(10, 20, 121, 121));
    // The element stands for the program as a whole, not for this window, so code using the item
    // has to identify the window by its number.
    EXPECT_TRUE(other.element.isApplication());
    EXPECT_EQ(other.element.pid, listNotesPid);
    EXPECT_EQ(other.appName, QStringLiteral("Notes"));
}

} // namespace
