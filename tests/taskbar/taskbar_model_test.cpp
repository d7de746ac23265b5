// The taskbar's entries as the simulated desktop's programs, windows and settings make them.
#include "taskbar/taskbar_test_support.h"

#include "core/app_icon_file.h"
#include "platform/displays.h"
#include "platform/distributed_notifications.h"
#include "platform/platform.h"
#include "platform/sim/sim_privacy.h"
#include "platform/suite.h"
#include "taskbar/taskbar_own_entries.h"

#include <QDir>
#include <QFileInfo>

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Drives a taskbar model against simulated programs, windows, settings and displays, then compares
// the entries it builds, often as short strings such as org.example.Editor[10]*, where the
// brackets hold the process and the star marks the active entry. Most tests arrange that state
// through the fixture's helpers, call refresh() themselves and read apps(). The tests of triggers
// call start() instead and let a launch, a settings change, the timer or a notification bring the
// refresh, so the turns of the event loop and the advances of the clock are part of what they
// check. Entry ids, display membership and equality are tested on plain values without a desktop.
const QString editorID = QStringLiteral("org.example.Editor");
const QString browserID = QStringLiteral("org.example.Browser");
const QString mailID = QStringLiteral("org.example.Mail");
const QString viewerID = QStringLiteral("org.example.Viewer");

// One row of the order table. The script just arranges programs, windows and settings; the test
// does the refresh, so a row states the starting state and the resulting list and nothing in
// between.
struct OrderCase {
    const char* name;
    std::function<void(TaskbarModelTest&)> script;
    QStringList expected;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside OrderCase.
// Without it a failing case would be printed as the raw bytes of the struct instead of its name.
void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class TaskbarOrderTest : public TaskbarModelTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(TaskbarOrderTest, ListsPinnedThenRunningInTheirOrder)
{
    // The script works on this very fixture, so what it installs, runs or opens is what model_
    // reads in the refresh that follows.
    GetParam().script(*this);
    model_.refresh();
    EXPECT_EQ(described(), GetParam().expected);
}

const OrderCase orderCases[] = {
    {"pinned in the setting's order, then running ones by launch date",
     [](TaskbarModelTest& t) {
         t.install(editorID, "Editor");
         t.install(mailID, "Mail");
         // Mail is pinned ahead of Editor although it was installed after it, so the expected
         // order can come from the setting alone.
         t.setBar([](BarPrefs& bar) { bar.pinnedApps = {mailID, editorID}; });
         // The processes are added against their launch dates: Browser comes first with 300,
         // Viewer last with 200. Editor has the earliest date, 100, but fills its pinned entry,
         // which leaves Viewer before Browser.
         t.run(10, browserID, "Browser", 300);
         t.run(11, editorID, "Editor", 100);
         t.run(12, viewerID, "Viewer", 200);
     },
     {"org.example.Mail", "org.example.Editor[11]", "org.example.Viewer[12]",
      "org.example.Browser[10]"}},
    {"a pinned application that is not installed gives no entry",
     [](TaskbarModelTest& t) {
         t.install(editorID, "Editor");
         // The missing application stands first in the list, so dropping it must not disturb the
         // pin after it.
         t.setBar([](BarPrefs& bar) { bar.pinnedApps = {"org.example.Gone", editorID}; });
     },
     {"org.example.Editor"}},
    {"a hidden application is left out, and a pinned hidden one shows as not running",
     [](TaskbarModelTest& t) {
         t.install(editorID, "Editor");
         // Editor is both pinned and hidden: its entry stays but loses process 10, hence no
         // brackets in the result. Browser is hidden without a pin and disappears altogether.
         t.setBar([](BarPrefs& bar) {
             bar.pinnedApps = {editorID};
             bar.hiddenApps = {editorID, browserID};
         });
         t.run(10, editorID, "Editor", 1);
         t.run(11, browserID, "Browser", 2);
         t.run(12, viewerID, "Viewer", 3);
     },
     {"org.example.Editor", "org.example.Viewer[12]"}},
    {"a program without an identifier gets a pid: id and comes after the saved order",
     [](TaskbarModelTest& t) {
         // By launch date Tool (1) would precede Viewer (5). Viewer is in the saved order and
         // Tool, having no identifier, is not, so Viewer goes first.
         t.setBar([](BarPrefs& bar) { bar.runningOrder = {viewerID}; });
         t.run(30, std::nullopt, "Tool", 1);
         t.run(31, viewerID, "Viewer", 5);
     },
     {"org.example.Viewer[31]", "pid:30[30]"}},
    {"the saved running order comes before the launch dates",
     [](TaskbarModelTest& t) {
         // Listed programs follow their place in the setting, Mail before Browser, although their
         // dates are 2 and 1. Viewer has the earliest date, 0, and still follows both because it
         // is not listed.
         t.setBar([](BarPrefs& bar) { bar.runningOrder = {mailID, browserID}; });
         t.run(10, browserID, "Browser", 1);
         t.run(11, viewerID, "Viewer", 0);
         t.run(12, mailID, "Mail", 2);
     },
     {"org.example.Mail[12]", "org.example.Browser[10]", "org.example.Viewer[11]"}},
    {"two instances of an unpinned application give one entry, at the first one's place",
     [](TaskbarModelTest& t) {
         // Process 12 joins the entry made by process 10, which keeps its place at date 1, before
         // Viewer at 2. A second entry or a move to date 3 would change the list.
         t.run(10, browserID, "Browser", 1);
         t.run(11, viewerID, "Viewer", 2);
         t.run(12, browserID, "Browser", 3);
     },
     {"org.example.Browser[10]", "org.example.Viewer[11]"}},
    {"of two instances of a pinned application, the first is the pinned entry's",
     [](TaskbarModelTest& t) {
         t.install(browserID, "Browser");
         t.setBar([](BarPrefs& bar) { bar.pinnedApps = {browserID}; });
         // First means first in the workspace here, not earliest launched: process 10 is added
         // first with the later date, 2, and is the one the pinned entry shows.
         t.run(10, browserID, "Browser", 2);
         t.run(11, browserID, "Browser", 1);
     },
     {"org.example.Browser[10]"}},
    {"equal launch dates keep the workspace's order; no date counts as the earliest",
     [](TaskbarModelTest& t) {
         // Three programs share the date 5 and must come out as 10, 11, 13, the order they were
         // added in, so sorting may not shuffle ties. Browser has no date and moves ahead of them.
         t.run(10, mailID, "Mail", 5);
         t.run(11, viewerID, "Viewer", 5);
         t.run(12, browserID, "Browser");
         t.run(13, editorID, "Editor", 5);
     },
     {"org.example.Browser[12]", "org.example.Mail[10]", "org.example.Viewer[11]",
      "org.example.Editor[13]"}},
    {"accessories, background programs and the program itself are not listed",
     [](TaskbarModelTest& t) {
         // These processes are built by hand because their policy has to be changed before the
         // workspace gets them.
         platform::RunningApplication accessory = processOf(20, mailID, "Mail");
         accessory.activationPolicy = platform::ActivationPolicy::accessory;
         t.workspace().addRunning(accessory);
         platform::RunningApplication daemon = processOf(21, viewerID, "Viewer");
         daemon.activationPolicy = platform::ActivationPolicy::prohibited;
         t.workspace().addRunning(daemon);
         // The test's own process id is what marks this one as the program itself. Its identifier
         // is Browser's, which other cases expect to be listed, so the identifier cannot be the
         // reason it is left out.
         t.workspace().addRunning(processOf(QCoreApplication::applicationPid(), browserID, "Self"));
         t.run(22, editorID, "Editor", 1);
     },
     {"org.example.Editor[22]"}},
    {"the program with the front window is active, pinned or not",
     [](TaskbarModelTest& t) {
         t.install(editorID, "Editor");
         t.setBar([](BarPrefs& bar) { bar.pinnedApps = {editorID}; });
         t.run(10, editorID, "Editor", 1);
         t.run(11, viewerID, "Viewer", 2);
         // Editor's window is opened last and is the front one, so the star belongs to process 10.
         // Viewer has a window too, which shows that having one is not enough to be active.
         t.open(11);
         t.open(10);
     },
     {"org.example.Editor[10]*", "org.example.Viewer[11]"}},
};

// Each row becomes a test with a fixture object of its own, so nothing a script sets in the
// fixture carries over to the next row.
INSTANTIATE_TEST_SUITE_P(Cases, TaskbarOrderTest, testing::ValuesIn(orderCases));

TEST_F(TaskbarModelTest, EntriesCarryNamesIconsWindowCountsAndFallbacks)
{
    install(editorID, "Editor", Qt::red);
    // Both are pinned, but Mail is not run later, so its entry has to take its name from the
    // installed application and report no process and no windows.
    setBar([](BarPrefs& bar) { bar.pinnedApps = {editorID, mailID}; });
    install(mailID, "Mail", Qt::green);
    // The running name differs from the installed one to show which of them the entry takes: the
    // running one.
    run(10, editorID, "Editor (running)", 1);
    open(10, "One");
    // The floating panel must not add to the count: One and the minimised dialog Two make 2, with
    // the panel it would be 3.
    open(10, "Panel", "AXFloatingWindow");
    open(10, "Two", "AXDialog", /*minimized=*/true);
    // With neither an identifier nor a name, the process id is all there is to make an id from,
    // giving pid:11.
    run(11, std::nullopt, QString(), 2);
    model_.refresh();

    ASSERT_EQ(model_.apps().size(), 3);
    const TaskbarApp& editor = model_.apps()[0];
    EXPECT_EQ(editor.name, "Editor (running)");
    EXPECT_EQ(editor.icon.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(editor.windowCount, 2) << "standard windows and dialogs, minimised ones too";
    EXPECT_EQ(editor.location, editorID);
    const TaskbarApp& mail = model_.apps()[1];
    EXPECT_EQ(mail.name, "Mail");
    EXPECT_FALSE(mail.running);
    EXPECT_EQ(mail.windowCount, 0);
    const TaskbarApp& tool = model_.apps()[2];
    EXPECT_EQ(tool.id, "pid:11");
    EXPECT_FALSE(tool.location) << "nothing to launch it by";
    EXPECT_EQ(tool.icon, workspace().genericApplicationIcon());
    EXPECT_EQ(pinned(), QStringList({editorID, mailID}));
}

TEST_F(TaskbarModelTest, SplitsIntoWindowsAndGroupsThemBack)
{
    // With combining off, each numbered standard window gets an entry whose id is the
    // application's id, a # and the window's number.
    setBar([](BarPrefs& bar) { bar.combineWindows = false; });
    run(10, browserID, "Browser", 1);
    const quint32 first = open(10, "Docs");
    open(10, "Palette", "AXFloatingWindow");
    // The empty title is deliberate: the entry must show the program's name in its place.
    const quint32 second = open(10, QString());
    run(11, viewerID, "Viewer", 2);
    open(11, "Only a panel", "AXFloatingWindow");
    run(12, mailID, "Mail", 3);
    const quint32 unnumbered = open(12, "Inbox");
    // A window's entry is identified by its number, so a window whose number cannot be read gets
    // no entry of its own, and Mail stays a single entry under its plain id.
    windows().changeWindow(unnumbered, [](platform::SimWindow& w) { w.numberUnreadable = true; });
    // Raising the second window both makes it the active one and puts it ahead of Docs, which was
    // opened earlier.
    windows().bringToFront(second);
    model_.refresh();

    const QString firstID = browserID + "#" + QString::number(first);
    const QString secondID = browserID + "#" + QString::number(second);
    EXPECT_EQ(described(), QStringList({secondID + "[10]*", firstID + "[10]",
                                        "org.example.Viewer[11]", "org.example.Mail[12]"}))
        << "in the program's window order; only the focused window is active; a program "
           "without numbered standard windows keeps one entry";
    // The checks below index into the list, so a wrong size has to end the test here.
    ASSERT_EQ(model_.apps().size(), 4);
    EXPECT_EQ(model_.apps()[0].windowTitle, "Browser") << "an empty title shows the name";
    EXPECT_EQ(model_.apps()[1].windowTitle, "Docs");
    EXPECT_EQ(model_.apps()[0].windowCount, 1);
    EXPECT_EQ(model_.apps()[0].appID(), browserID);
    EXPECT_EQ(model_.apps()[2].windowCount, 0);

    // Grouping works on the finished split list: Browser's two entries of one window each add up
    // to 2, the group is active because one member is, and it drops the window number since it
    // stands for no single window.
    const QList<TaskbarApp> grouped = groupedTaskbarApps(model_.apps());
    EXPECT_EQ(described(grouped), QStringList({"org.example.Browser[10]*",
                                               "org.example.Viewer[11]", "org.example.Mail[12]"}));
    EXPECT_EQ(grouped[0].windowCount, 2);
    EXPECT_FALSE(grouped[0].windowID);
    EXPECT_EQ(groupedTaskbarApps(grouped), grouped) << "nothing left to group";
    // The split list holds no entry with the plain id, so entry() has to look among the groups as
    // well. A window's full id, checked next, finds that window's own entry.
    ASSERT_TRUE(model_.entry(browserID));
    EXPECT_EQ(model_.entry(browserID)->windowCount, 2) << "found among the groups";
    EXPECT_EQ(model_.entry(secondID)->windowID, second);
    EXPECT_FALSE(model_.entry(QStringLiteral("org.example.None")));

    ASSERT_TRUE(model_.window(model_.apps()[1]));
    EXPECT_EQ(model_.window(model_.apps()[1])->handle, platform::SimWindows::windowHandle(first));
    // No refresh follows the removal, so the entry still carries the number of the closed window.
    // The lookup has to go to the present windows to find that it has gone.
    windows().removeWindow(first);
    EXPECT_FALSE(model_.window(model_.apps()[1])) << "the window has gone";
}

// Three processes of one application (terminals, each a process of its own): one entry whose
// windows are theirs, however the windows are combined and whether it is pinned or not.
TEST_F(TaskbarModelTest, ProcessesOfOneApplicationAreOneEntry)
{
    const QString terminalID = QStringLiteral("org.example.Terminal");
    install(terminalID, "Terminal");
    // Viewer is launched between the terminals, so their one entry must gather processes that are
    // not neighbours and still keep the place of the first, process 10.
    run(10, terminalID, "Terminal", 1);
    run(11, viewerID, "Viewer", 2);
    run(12, terminalID, "Terminal", 3);
    run(13, terminalID, "Terminal", 4);
    const quint32 first = open(10, "one");
    const quint32 viewer = open(11, "viewer");
    const quint32 second = open(12, "two");
    const quint32 third = open(13, "three");
    windows().bringToFront(second);

    // The unpinned pass runs first and the pinned one last, which is why the check after the loop
    // finds the terminal pinned.
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "not pinned");
        // Both settings are written on each pass because the pass before ended with combining
        // switched off.
        setBar([&](BarPrefs& bar) {
            bar.pinnedApps = pinned ? QStringList{terminalID} : QStringList{};
            bar.combineWindows = true;
        });
        model_.refresh();
        ASSERT_EQ(described(),
                  QStringList({"org.example.Terminal[10]*", "org.example.Viewer[11]"}));
        const TaskbarApp terminal = model_.apps()[0];
        EXPECT_EQ(terminal.isPinned, pinned);
        // The entry's main process comes first, then the others in the workspace's order. Viewer's
        // 11 must not be among them.
        EXPECT_EQ(terminal.processIds(), QList<qint64>({10, 12, 13}));
        EXPECT_EQ(terminal.windowCount, 3);
        EXPECT_TRUE(terminal.isActive) << "the window in front is one of its processes'";

        setBar([](BarPrefs& bar) { bar.combineWindows = false; });
        model_.refresh();
        const auto windowEntry = [&](quint32 number, qint64 pid) {
            return terminalID + "#" + QString::number(number) + QStringLiteral("[%1]").arg(pid);
        };
        // Windows are listed process by process. The raised window belongs to process 12 and is
        // the only one it has, so it gets the star but does not move ahead of process 10's window.
        EXPECT_EQ(described(), QStringList({windowEntry(first, 10), windowEntry(second, 12) + "*",
                                            windowEntry(third, 13),
                                            viewerID + "#" + QString::number(viewer) + "[11]"}))
            << "each window carries its own process";
        // Grouping has to rebuild from the split entries what the combined list showed: three
        // windows, the active state and the processes in the same order.
        const QList<TaskbarApp> grouped = groupedTaskbarApps(model_.apps());
        ASSERT_EQ(grouped.size(), 2);
        EXPECT_EQ(grouped[0].id, terminalID);
        EXPECT_EQ(grouped[0].windowCount, 3);
        EXPECT_TRUE(grouped[0].isActive);
        EXPECT_EQ(grouped[0].processIds(), QList<qint64>({10, 12, 13}));
    }
    EXPECT_EQ(pinned(), QStringList({terminalID}));
}

TEST(TaskbarAppTest, AppIDsAndDisplays)
{
    // The result is the first non-empty piece between # signs, or the whole id if there is none:
    // a#b#c gives a, #12 gives 12, and a lone # stays as it is.
    const struct {
        const char* id;
        const char* appID;
    } ids[] = {{"org.example.Browser#12", "org.example.Browser"},
               {"pid:40#7", "pid:40"},
               {"org.example.Browser", "org.example.Browser"},
               {"#12", "12"},
               {"#", "#"},
               {"a#b#c", "a"}};
    for (const auto& c : ids) {
        TaskbarApp app;
        app.id = QString::fromLatin1(c.id);
        EXPECT_EQ(app.appID(), QString::fromLatin1(c.appID)) << c.id;
    }

    // The second argument tells whether the display is the one that takes entries without a place.
    // An entry placed on display 2 is refused by display 1 even with true, an unplaced one follows
    // the flag, and a pinned one is accepted by display 1 although it is placed on 2.
    TaskbarApp placed;
    placed.displays = {2};
    TaskbarApp unplaced;
    TaskbarApp pinnedApp;
    pinnedApp.isPinned = true;
    pinnedApp.displays = {2};
    EXPECT_TRUE(placed.belongs(2, false));
    EXPECT_FALSE(placed.belongs(1, true));
    EXPECT_TRUE(unplaced.belongs(1, true));
    EXPECT_FALSE(unplaced.belongs(2, false));
    EXPECT_TRUE(pinnedApp.belongs(1, false));
}

TEST(TaskbarAppTest, EqualityIgnoresNamePictureLocationAndWindowNumber)
{
    TaskbarApp base;
    base.id = QStringLiteral("org.example.Browser");
    base.running = processOf(10, QStringLiteral("org.example.Browser"), "B");
    // Each of these must make entries unequal. A picture is represented by its version number
    // here, and a process by its id, not by its name.
    const std::function<void(TaskbarApp&)> shown[] = {
        [](TaskbarApp& a) { a.id += "x"; },
        [](TaskbarApp& a) { a.isPinned = true; },
        [](TaskbarApp& a) { a.isActive = true; },
        [](TaskbarApp& a) { a.running->processId = 11; },
        [](TaskbarApp& a) { a.running.reset(); },
        [](TaskbarApp& a) { a.windowCount = 3; },
        [](TaskbarApp& a) { a.displays = {4}; },
        [](TaskbarApp& a) { a.windowTitle = QStringLiteral("T"); },
        [](TaskbarApp& a) { a.iconVersion = 1; },
        [](TaskbarApp& a) { a.otherProcesses << processOf(12, a.id, "B"); },
    };
    for (const auto& change : shown) {
        // Starting from a new copy of the base tests one change at a time; otherwise an earlier
        // difference would hide a field that equality misses.
        TaskbarApp changed = base;
        change(changed);
        EXPECT_FALSE(changed == base);
    }
    // These fields may differ between equal entries, so equality alone cannot tell whether the bar
    // needs redrawing. The refresh has to compare names and pictures separately, as the publishing
    // test requires.
    const std::function<void(TaskbarApp&)> ignored[] = {
        [](TaskbarApp& a) { a.name = QStringLiteral("Other"); },
        [](TaskbarApp& a) { a.icon = QImage(4, 4, QImage::Format_ARGB32); },
        [](TaskbarApp& a) { a.location = QStringLiteral("x"); },
        [](TaskbarApp& a) { a.windowID = 5; },
        [](TaskbarApp& a) { a.running->name = QStringLiteral("Renamed"); },
    };
    for (const auto& change : ignored) {
        TaskbarApp changed = base;
        change(changed);
        EXPECT_TRUE(changed == base);
    }
}

TEST_F(TaskbarModelTest, PublishesOnlyWhatChanged)
{
    // The spy is set up before the first refresh so that the first publication is counted, and the
    // later totals build on it.
    QSignalSpy published(&model_, &TaskbarModel::appsChanged);
    run(10, browserID, "Browser", 1);
    model_.refresh();
    EXPECT_EQ(published.size(), 1);
    model_.refresh();
    EXPECT_EQ(published.size(), 1) << "the same list again";

    // The process is replaced by one with the same id and another name, so the entries compare
    // equal and the name is the sole reason to publish.
    workspace().removeRunning(10);
    platform::RunningApplication renamed = processOf(10, browserID, QStringLiteral("Browser 2"));
    workspace().addRunning(renamed);
    model_.refresh();
    EXPECT_EQ(published.size(), 2) << "a new name is what the bar shows";
    EXPECT_EQ(model_.apps()[0].name, "Browser 2");

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::magenta);
    // The picture changes while the process, its name and its windows stay the same, so this
    // publication rests on the picture alone.
    windows().changeApplication(
        10, [&icon](platform::SimApplication& program) { program.icon = icon; });
    model_.refresh();
    EXPECT_EQ(published.size(), 3) << "so is a new picture";
    EXPECT_EQ(model_.apps()[0].icon, icon);
    model_.refresh();
    EXPECT_EQ(published.size(), 3) << "the same picture again";

    open(10);
    model_.refresh();
    EXPECT_EQ(published.size(), 4) << "one more window";
    EXPECT_EQ(model_.apps()[0].windowCount, 1);
}

// A refresh keeps the published window entries it finds unchanged and makes only the others:
// after each change of one window, the list is published once and is the list a new model
// builds; without a change nothing is published.
TEST_F(TaskbarModelTest, SplitEntriesFollowEachChangeOfOneWindow)
{
    // Two displays side by side: the left spans x from 0 to 1440, the right from 1440 to 2880.
    platform::Display left;
    left.frame = QRectF(0, 0, 1440, 900);
    left.visibleFrame = left.frame;
    left.number = 1;
    platform::Display right = left;
    right.frame = QRectF(1440, 0, 1440, 900);
    right.visibleFrame = right.frame;
    right.number = 2;
    desktop().displays().setScreens({left, right});
    // Display filtering is on so that moving a window changes the entries, and a pinned
    // application is included so that pinned entries pass through the same reuse.
    setBar([](BarPrefs& bar) {
        bar.combineWindows = false;
        bar.onlyThisDisplayApps = true;
        bar.pinnedApps = {mailID};
    });
    run(10, browserID, "Browser", 1);
    run(11, viewerID, "Viewer", 2);
    run(12, mailID, "Mail", 3);
    QList<quint32> browser, viewer;
    for (int w = 0; w < 3; ++w) {
        browser << open(10, QStringLiteral("Page %1").arg(w));
        viewer << open(11, QStringLiteral("Picture %1").arg(w));
    }
    open(12, "Inbox");

    // The cases run in sequence on one desktop, each starting from what the last one left. Their
    // order matters: the program quits last because the cases before it need its windows.
    const struct {
        const char* name;
        std::function<void()> change;
        bool publishes;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a title",
         [&] {
             windows().changeWindow(viewer[1],
                                    [](platform::SimWindow& w) { w.title = QStringLiteral("New"); });
         },
         true},
        {"an empty title shows the name",
         [&] { windows().changeWindow(browser[2], [](platform::SimWindow& w) { w.title.clear(); }); },
         true},
        {"the focus", [&] { windows().bringToFront(viewer[2]); }, true},
        {"another display",
         [&] {
             windows().changeWindow(browser[0], [](platform::SimWindow& w) {
                 // x = 1600 lies in the right display's range, so the program now has windows on
                 // both displays.
                 w.frame = QRectF(1600, 100, 400, 300);
             });
         },
         true},
        {"a window closed", [&] { windows().removeWindow(viewer[0]); }, true},
        {"a window opened", [&] { viewer << open(11, "Late"); }, true},
        {"a program quit",
         [&] {
             // The program has to leave both the workspace and the window side, which keep
             // separate records of it.
             workspace().removeRunning(11);
             windows().removeApplication(11);
         },
         true},
    };
    // The list is built before the loop; otherwise the first case, which changes nothing, would
    // see the initial publication.
    model_.refresh();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case starts its count at zero, so the expected number is 1 or 0
        // rather than a running total.
        QSignalSpy published(&model_, &TaskbarModel::appsChanged);
        c.change();
        model_.refresh();
        EXPECT_EQ(published.size(), c.publishes ? 1 : 0);
        // A new model has no earlier entries to keep, so its list is built entirely from the
        // present state. An entry wrongly kept by model_ shows up as a difference.
        TaskbarModel fresh;
        fresh.refresh();
        EXPECT_EQ(model_.apps(), fresh.apps());
        EXPECT_EQ(described(), described(fresh.apps()));
    }
}

TEST_F(TaskbarModelTest, RefreshesOnItsTriggersOnce)
{
    install(editorID, "Editor");
    model_.start();
    // The spy comes after start() so that the refresh made while starting is not counted.
    QSignalSpy published(&model_, &TaskbarModel::appsChanged);
    run(10, browserID, "Browser", 1);
    EXPECT_EQ(described(), QStringList({"org.example.Browser[10]"})) << "at its launch";

    // The settings' change reaches the model through the event loop, so the list is still the old
    // one when setBar returns and follows once events are processed.
    setBar([](BarPrefs& bar) { bar.pinnedApps = {editorID}; });
    EXPECT_EQ(model_.apps().size(), 1) << "not inside the settings' change";
    QCoreApplication::processEvents();
    EXPECT_EQ(described(), QStringList({"org.example.Editor", "org.example.Browser[10]"}));

    const qsizetype before = published.size();
    // The icon size is among the taskbar's settings but does not affect which entries there are,
    // so it must not cause a refresh.
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar.iconSize = 44; });
    open(10); // a window change no one reported
    QCoreApplication::processEvents();
    EXPECT_EQ(published.size(), before) << "other settings do not refresh";
    // The window opened above went unreported, so the periodic refresh has to pick it up, and
    // exactly one publication comes of it.
    advance(TaskbarModel::refreshInterval);
    EXPECT_EQ(published.size(), before + 1) << "the timer does";
    // Index 1 is Browser, as the pinned Editor now stands first.
    EXPECT_EQ(model_.apps()[1].windowCount, 1);
}

TEST_F(TaskbarModelTest, StartingHearsTheSettingsOnTheNextTurn)
{
    run(10, browserID, "Browser");
    model_.start();
    ASSERT_EQ(model_.apps().size(), 1);
    // The clock is not advanced in this test, so it is not the timer that finds this window but
    // the settings' first delivery, which waits in the event loop after start().
    open(10); // a window no one reported
    QCoreApplication::processEvents();
    EXPECT_EQ(model_.apps()[0].windowCount, 1) << "the settings' first hearing refreshed";
}

// Reads through to the simulated desktop, counting each program's window-list reads.
class CountingAccessibility final : public platform::Accessibility {
public:
    // Keeps a reference to the object it reads through, so that object has to outlive it.
    explicit CountingAccessibility(platform::Accessibility& inner) : inner_(inner) {}
    // Keyed by process id. A process whose list was not read has no key, and value() then gives 0.
    QHash<qint64, int> windowReads;

    bool isProcessTrusted() const override { return inner_.isProcessTrusted(); }
    platform::AXValueResult copyAttributeValue(const platform::AXElement& element,
                                               const QString& attribute) override
    {
        // Counts requests for an application's own window list; reads of single windows'
        // attributes pass through uncounted. The count goes up before the call, so a read that
        // fails is counted as well.
        if (element.isApplication() && attribute == QLatin1String("AXWindows"))
            ++windowReads[element.pid];
        return inner_.copyAttributeValue(element, attribute);
    }
    platform::AXError setAttributeValue(const platform::AXElement& element,
                                        const QString& attribute, const QVariant& value) override
    {
        return inner_.setAttributeValue(element, attribute, value);
    }
    platform::AXError performAction(const platform::AXElement& element,
                                    const QString& action) override
    {
        return inner_.performAction(element, action);
    }
    platform::AXError copyElementAtPosition(const platform::AXElement& application, float x,
                                            float y, platform::AXElement* element) override
    {
        return inner_.copyElementAtPosition(application, x, y, element);
    }
    platform::AXError getWindow(const platform::AXElement& element, quint32* number) override
    {
        return inner_.getWindow(element, number);
    }
    std::unique_ptr<platform::AXObserver> createObserver(qint64 pid) override
    {
        return inner_.createObserver(pid);
    }

private:
    platform::Accessibility& inner_;
};

TEST_F(TaskbarModelTest, PerDisplayEntriesAndAtMostThreeWindowReadsPerProgram)
{
    platform::Display left;
    left.frame = QRectF(0, 0, 1440, 900);
    left.visibleFrame = left.frame;
    left.number = 1;
    platform::Display right = left;
    right.frame = QRectF(1440, 0, 1440, 900);
    right.visibleFrame = right.frame;
    right.number = 2;
    desktop().displays().setScreens({left, right});
    setBar([](BarPrefs& bar) {
        bar.onlyThisDisplayApps = true;
        bar.combineWindows = false;
    });
    run(10, browserID, "Browser", 1);
    open(10, "Left");
    // x = 1600 puts this window on the right display, so together with the first one Browser is on
    // both.
    open(10, "Right", "AXStandardWindow", false, QRectF(1600, 100, 400, 300));
    run(11, viewerID, "Viewer", 2);
    // The frame lies on the right display, yet the window is minimised and must not place Viewer
    // there.
    open(11, "Put away", "AXStandardWindow", /*minimized=*/true, QRectF(1600, 100, 400, 300));
    run(12, mailID, "Mail", 3);

    auto services = desktop().services(platform::Platform::current().bundle());
    // A second owner is kept here because the services are moved into the platform, while the
    // counts are read after the refresh.
    auto counting = std::make_shared<CountingAccessibility>(windows());
    services.accessibility = counting;
    platform::Platform withCounting(std::move(services));
    // Makes the counting platform the current one until the end of the test. It is declared after
    // the platform it installs and so is destroyed before it.
    platform::ScopedPlatform installed(withCounting);
    model_.refresh();

    ASSERT_EQ(model_.apps().size(), 4);
    EXPECT_EQ(model_.apps()[0].displays, QSet<quint32>({1, 2}))
        << "each window entry carries its application's displays";
    EXPECT_EQ(model_.apps()[1].displays, QSet<quint32>({1, 2}));
    EXPECT_TRUE(model_.apps()[2].displays.isEmpty()) << "minimised windows place nothing";
    // Having no display, the entry follows the flag: it is taken where the flag is true and
    // refused where it is false.
    EXPECT_TRUE(model_.apps()[2].belongs(1, true));
    EXPECT_FALSE(model_.apps()[2].belongs(2, false));
    for (const qint64 pid : {10, 11, 12})
        EXPECT_LE(counting->windowReads.value(pid), 3) << pid;

    // With a single display left there is nothing to divide, so the sets are emptied although
    // Browser still has a window on that display.
    desktop().displays().setScreens({left});
    model_.refresh();
    EXPECT_TRUE(model_.apps()[0].displays.isEmpty()) << "one screen: no filtering";
}

TEST_F(TaskbarModelTest, ExplorerIconReloadsFromItsFileWhenAnnounced)
{
    const QString explorer = platform::Suite::explorerIdentifier();
    install(explorer, "Explorer", Qt::blue);
    run(10, explorer, "Explorer", 1);
    windows().changeApplication(10, [](platform::SimApplication& program) {
        program.icon = QImage(8, 8, QImage::Format_ARGB32);
        program.icon.fill(Qt::blue);
    });
    run(11, browserID, "Browser", 2);
    model_.start();
    QCoreApplication::processEvents(); // the settings' first hearing refreshes once more
    QSignalSpy published(&model_, &TaskbarModel::appsChanged);
    ASSERT_EQ(model_.apps().size(), 2);
    // Versions are checked as steps from this value, so the test does not depend on what the
    // number is after starting.
    const qint64 start = model_.apps()[0].iconVersion;
    EXPECT_EQ(model_.apps()[0].icon.pixelColor(0, 0), QColor(Qt::blue));

    QImage chosen(8, 8, QImage::Format_ARGB32);
    chosen.fill(Qt::yellow);
    // Saving a picture does not create missing folders, so the folder has to exist first.
    QDir().mkpath(QFileInfo(AppIcon::filePath()).path());
    ASSERT_TRUE(chosen.save(AppIcon::filePath(), "PNG"));
    // Posting alone is not enough: the notification is handled in the event loop, and the wait of
    // chosenIconDelay counts from there.
    const auto announce = [this] {
        desktop().notifications().post(AppIcon::changed(), QString());
        QCoreApplication::processEvents();
    };
    announce();
    // Checks the delay from both sides: nothing is published 1 ms before it ends, and one list
    // when the last millisecond passes.
    advance(TaskbarModel::chosenIconDelay - 1ms);
    EXPECT_EQ(published.size(), 0);
    advance(1ms);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(model_.apps()[0].iconVersion, start + 1);
    EXPECT_EQ(model_.apps()[0].icon.pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(model_.apps()[1].iconVersion, 0) << "no other application gets it";

    // The file holds the same picture as before, so this announcement must neither publish nor
    // raise the version.
    announce();
    advance(TaskbarModel::chosenIconDelay);
    EXPECT_EQ(published.size(), 1) << "the file did not change";

    // Without the file the entry returns to the running program's own picture, which is a change
    // and raises the version a second time.
    ASSERT_TRUE(QFile::remove(AppIcon::filePath()));
    announce();
    advance(TaskbarModel::chosenIconDelay);
    ASSERT_EQ(published.size(), 2);
    EXPECT_EQ(model_.apps()[0].iconVersion, start + 2);
    EXPECT_EQ(model_.apps()[0].icon.pixelColor(0, 0), QColor(Qt::blue)) << "its own again";

    QFile broken(AppIcon::filePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes the bytes out before the announcement makes the model read the file.
    broken.close();
    announce();
    advance(TaskbarModel::chosenIconDelay);
    // Yellow made it start + 1, the removal start + 2 and this attempt start + 3; the repeated
    // announcement added nothing. The picture stays blue, since unreadable contents fall back to
    // the program's own.
    EXPECT_EQ(model_.apps()[0].iconVersion, start + 3) << "a read that failed still counts";
    EXPECT_EQ(model_.apps()[0].icon.pixelColor(0, 0), QColor(Qt::blue));
}

} // namespace

// Replaces the refresh with a counter, so the test sees how often it is asked for without building
// any list.
struct SnapRefreshCountingModel final : TaskbarModel {
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST(SnapWindowsRefresh, RefreshesTheTaskbarOnceTheChangeHasReturned)
{
    SnapRefreshCountingModel model;
    // The watch reaches the model through the shared instance, so the counting model has to be
    // installed before the changes are announced.
    TaskbarModel::install(&model);
    SnapWindowsRefresh watch;
    MarkupWindowsWatch::install(&watch);
    // Two changes in a row are expected to give two refreshes; they are put off, but not merged
    // into one.
    MarkupWindowsWatch::shared().changed();
    MarkupWindowsWatch::shared().changed();
    EXPECT_EQ(model.refreshes, 0) << "not while the window opens or closes";
    // Runs the event loop until both postponed refreshes have arrived, and gives up after 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&model] { return model.refreshes == 2; }, 2000));
    // Both shared pointers refer to local objects and are cleared before those are destroyed;
    // otherwise a later user would reach a dead object.
    MarkupWindowsWatch::install(nullptr);
    TaskbarModel::install(nullptr);
}
