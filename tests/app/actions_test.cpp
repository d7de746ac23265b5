/*
 * Performs actions against recording fakes and simulated services, then compares what they left
 * behind with the expected calls. The fakes write to one log, calls_, in order, and the answers
 * set on them decide which branch an action takes. Opened URLs, launches and commands are kept by
 * the simulated workspace and command runner instead. These records grow through a test, so the
 * tests clear the log or count entries before a step when they judge that step alone.
 */
#include "app/actions.h"
#include "core/capture_link.h"
#include "core/capture_toast.h"
#include "core/system_programs.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_screen_lock.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "settings/key_layout.h"
#include "settings/shared_prefs.h"
#include "shell_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <tuple>
#include <QFile>

namespace {

using neighbour_fakes::AllFakes;

// The shell with the capture program installed beside it.
class ActionsTest : public neighbour_fakes::ShellTest {
protected:
    // The fixture is constructed anew for each test, so the capture program is in place before a
    // test's body runs.
    ActionsTest() { installCapture(); }
};

// One action and the complete log it must leave. The order of `calls` counts, and actions that
// first ask a neighbour something list that question too.
struct Row {
    Action action;
    QStringList calls;
};

// Every action that runs the same in both roles, with the one call it makes.
std::vector<Row> sharedRows()
{
    // Wraps a single call; rows with several calls spell out their list.
    const auto one = [](const char* call) { return QStringList{QString::fromLatin1(call)}; };
    // The rows depend on the answers the test sets. The quarter-move rows have two calls because
    // moveQuarter is left unanswered there, so the action goes on to its half, fill or restore
    // step.
    return {
        {Action::searchType(QStringLiteral("fi")), one("AltTabController.type(\"fi\")")},
        {Action::taskbarAppAt(2), one("TaskbarModel.activatePinned(2)")},
        {Action::taskbarAppNewWindowAt(0), one("TaskbarModel.newWindowOfApp(0)")},
        {Action::toggleWindowsMode, one("ControllerCommands.setWindowsMode(false, true)")},
        {Action::altTabStart, one("AltTabController.start(false, false)")},
        {Action::altTabStartReverse, one("AltTabController.start(true, false)")},
        {Action::altTabStartApps, one("AltTabController.start(false, true)")},
        {Action::altTabStartAppsReverse, one("AltTabController.start(true, true)")},
        {Action::altTabNext, one("AltTabController.move(1)")},
        {Action::altTabPrevious, one("AltTabController.move(-1)")},
        {Action::altTabRowUp, one("AltTabController.moveRow(-1)")},
        {Action::altTabRowDown, one("AltTabController.moveRow(1)")},
        {Action::altTabCommit, one("AltTabController.commit()")},
        {Action::altTabCancel, one("AltTabController.cancel()")},
        {Action::altTabQuitSelected, one("AltTabController.quitSelected()")},
        {Action::altTabCloseSelected, one("AltTabController.closeSelected()")},
        {Action::altTabMinimizeSelected, one("AltTabController.minimizeSelected()")},
        {Action::altTabSearchStart, one("AltTabController.startSearch()")},
        {Action::altTabSearchBackspace, one("AltTabController.backspace()")},
        {Action::snapLeft, one("WindowMover.snapFocused(snapLeft)")},
        {Action::snapRight, one("WindowMover.snapFocused(snapRight)")},
        {Action::snapUp, one("WindowMover.snapFocused(snapUp)")},
        {Action::snapDown, one("WindowMover.snapFocused(snapDown)")},
        {Action::moveDisplayLeft, one("WindowMover.moveFocused(left)")},
        {Action::moveDisplayRight, one("WindowMover.moveFocused(right)")},
        {Action::layoutPicker, one("SnapLayouts.toggle()")},
        {Action::halfLeft, {"WindowMover.moveQuarter(l)", "WindowMover.toggleHalf(leftHalf)"}},
        {Action::halfRight, {"WindowMover.moveQuarter(r)", "WindowMover.toggleHalf(rightHalf)"}},
        {Action::fill, {"WindowMover.moveQuarter(u)", "WindowMover.toggleHalf(maximize)"}},
        {Action::restoreSize, {"WindowMover.moveQuarter(d)", "WindowMover.restoreFocused()"}},
        {Action::desktopLeft, one("EventTap.post(123, 4, 0xa00000, hid)")},
        {Action::desktopRight, one("EventTap.post(124, 4, 0xa00000, hid)")},
        {Action::windowToDesktopLeft,
         {"FrontApp.pid()", "AXElements.focusedWindow(42)", "WindowMover.carry(7, -1)"}},
        {Action::windowToDesktopRight,
         {"FrontApp.pid()", "AXElements.focusedWindow(42)", "WindowMover.carry(7, 1)"}},
        {Action::showDesktop, one("WindowMover.toggleShowDesktop()")},
        {Action::hideAllWindows, one("WindowMover.hideAllWindows()")},
        {Action::lockScreen, one("EventTap.post(12, 5, 0x0, session)")},
        {Action::openSettings, one("ControllerCommands.showSettings(none)")},
        {Action::emojiPicker, one("SystemUI.orderFrontCharacterPalette()")},
        {Action::launcherToggle, one("LauncherController.toggle(false)")},
        {Action::clipboardHistory, one("ClipboardController.toggle()")},
        {Action::screenshotRegion, one("ScreenshotController.start(region)")},
        {Action::screenshotFullScreen, one("ScreenshotController.captureFullScreen()")},
        {Action::screenshotWindow, one("ScreenshotController.start(window)")},
        {Action::screenshotLastRegion, one("ScreenshotController.captureLastRegion()")},
        {Action::screenshotScrolling, one("ScreenshotController.start(scrolling)")},
        {Action::closeWindow,
         {"FrontApp.workspaceFrontmostPid()", "AXElements.focusedWindow(43)",
          "AXElements.closeWindow(43, 7)"}},
        {Action::finderBack, {"FrontApp.pid()", "AXElements.pressHistoryItem(42, false)"}},
        {Action::finderForward, {"FrontApp.pid()", "AXElements.pressHistoryItem(42, true)"}},
        {Action::finderNewTextFile, one("FinderTweaks.newTextFile()")},
        {Action::toggleDesktopIcons, {"DesktopClutter.hidden()", "DesktopClutter.setHidden(true)"}},
        {Action::thirdLeft, one("WindowMover.cycleThird(left)")},
        {Action::thirdRight, one("WindowMover.cycleThird(right)")},
        {Action::thirdCenter, one("WindowMover.cycleThird(none)")},
        {Action::menuKeysCancel, one("MenuKeys.cancel()")},
        {Action::windowLayoutSave, one("WindowLayouts.saveAll()")},
        {Action::windowLayoutRestore, one("WindowLayouts.restoreAll(false)")},
        {Action::windowLayoutPicker, one("LayoutPicker.toggle()")},
        {Action::windowLayoutCycle, one("WindowLayouts.cycle()")},
        {Action::windowLayoutSaveApp, one("WindowLayouts.saveFrontApp()")},
        {Action::windowLayoutRestoreApp, one("WindowLayouts.restoreFrontApp()")},
    };
}

TEST_F(ActionsTest, EveryActionReachesItsOneNeighbourInBothRoles)
{
    // The two front programs get different numbers so that the log shows which one was asked for:
    // windowToDesktopLeft must look up the window of 42, closeWindow that of 43. The window itself
    // is 7 in both.
    fakes().frontApp.pidAnswer = 42;
    fakes().frontApp.workspaceFrontmostPidAnswer = 43;
    fakes().aXElements.focusedWindowAnswer = 7;
    fakes().aXElements.closeWindowAnswer = true;
    // A carry that answers false would add a beep to the two window-to-desktop rows.
    fakes().windowMover.carryAnswer = true;
    for (const AppRole::Value role : {AppRole::shell, AppRole::capture}) {
        for (const Row& row : sharedRows()) {
            // Failures in the loop share the same source lines, so the trace names the role and
            // the action.
            SCOPED_TRACE(std::string(AppRole::name(role)) + " " + actionName(row.action.kind()));
            calls_.clear();
            Actions::perform(row.action, role);
            // The whole log is compared, so an additional call fails the row just as a missing one
            // does.
            EXPECT_EQ(calls_, row.calls);
        }
    }
    // Checked once for all rows and both roles: even the screenshot actions are carried out in
    // place by the shell, not passed on by opening a link.
    EXPECT_TRUE(workspace().openedUrls().isEmpty());
}

TEST_F(ActionsTest, RecordingActionsGoOnlyToTheCaptureLinkInTheShellAndToTheRecorderInCapture)
{
    // The second value is the call expected in the capture role. The first two actions go straight
    // to the recorder, the others through RecordingFlow under their own names.
    const std::vector<std::pair<Action, const char*>> table{
        {Action::recordToggle, "Recorder.toggle()"},
        {Action::recordFullScreen, "Recorder.toggleFullScreen()"},
        {Action::recorderOpen, "RecordingFlow.perform(recorderOpen)"},
        {Action::recorderOrStop, "RecordingFlow.perform(recorderOrStop)"},
        {Action::recordScreen, "RecordingFlow.perform(recordScreen)"},
        {Action::recordWindow, "RecordingFlow.perform(recordWindow)"},
        {Action::recordStart, "RecordingFlow.perform(recordStart)"},
        {Action::recordStop, "RecordingFlow.perform(recordStop)"},
        {Action::recordPause, "RecordingFlow.perform(recordPause)"},
        {Action::recordRestart, "RecordingFlow.perform(recordRestart)"},
        {Action::recordDiscard, "RecordingFlow.perform(recordDiscard)"},
        {Action::recordCamera, "RecordingFlow.perform(recordCamera)"},
    };
    for (const auto& [action, recorderCall] : table) {
        SCOPED_TRACE(actionName(action.kind()));
        // A row that is no recording action would make the checks below meaningless, so the test
        // stops there.
        ASSERT_TRUE(action.isRecording());
        calls_.clear();
        // The workspace keeps the links of earlier rows, so each row counts from its own start.
        const qsizetype opened = workspace().openedUrls().size();
        Actions::perform(action, AppRole::shell);
        EXPECT_TRUE(calls_.isEmpty());
        // Fatal, because last() below needs a list that is not empty.
        ASSERT_EQ(workspace().openedUrls().size(), opened + 1);
        EXPECT_EQ(workspace().openedUrls().last().scheme(), QStringLiteral("tavelin-capture"));

        Actions::perform(action, AppRole::capture);
        // The log was not cleared after the shell's turn; it was found empty there, so this one
        // call belongs to the capture role.
        EXPECT_EQ(calls_, QStringList{QString::fromLatin1(recorderCall)});
        // Still the one link from the shell's turn: the capture role must do the work itself and
        // not send the action round again.
        EXPECT_EQ(workspace().openedUrls().size(), opened + 1);
    }
}

TEST_F(ActionsTest, AQuarterMoveThatHandledTheWindowIsNotSnappedAgain)
{
    // True means the quarter move dealt with the window, so the second call of the matching shared
    // rows must disappear.
    fakes().windowMover.moveQuarterAnswer = true;
    for (const Action action :
         {Action::halfLeft, Action::halfRight, Action::fill, Action::restoreSize}) {
        calls_.clear();
        Actions::perform(action, AppRole::shell);
        // Fatal, so that first() is never reached with an empty log.
        ASSERT_EQ(calls_.size(), 1);
        EXPECT_TRUE(calls_.first().startsWith(QStringLiteral("WindowMover.moveQuarter(")));
    }
}

TEST_F(ActionsTest, WindowToDesktopBeepsWithoutAWindowOrWhenTheCarryCannotStart)
{
    // Only the program is known here. No focused window is set, so the action has to give up
    // before the carry and beep.
    fakes().frontApp.pidAnswer = 42;
    Actions::perform(Action::windowToDesktopLeft, AppRole::shell);
    EXPECT_EQ(calls_.last(), QStringLiteral("SystemUI.beep()"));
    // Searched for in the joined log, so the check holds wherever in the sequence a carry might
    // stand.
    EXPECT_FALSE(calls_.join(u' ').contains(QStringLiteral("carry")));

    calls_.clear();
    fakes().aXElements.focusedWindowAnswer = 7;
    // Now the window is found but the carry refuses. The beep must come after the attempt, and the
    // step to the right is passed as 1.
    fakes().windowMover.carryAnswer = false;
    Actions::perform(Action::windowToDesktopRight, AppRole::shell);
    EXPECT_EQ(calls_, (QStringList{"FrontApp.pid()", "AXElements.focusedWindow(42)",
                                   "WindowMover.carry(7, 1)", "SystemUI.beep()"}));
}

TEST_F(ActionsTest, CloseWindowStopsQuietlyAtEachMissingStep)
{
    // Three tries with one more answer each time: no front program, then a program without a
    // focused window, then both. The log is not cleared in between, so the checks at the end cover
    // all three.
    Actions::perform(Action::closeWindow, AppRole::shell);
    fakes().frontApp.workspaceFrontmostPidAnswer = 43;
    Actions::perform(Action::closeWindow, AppRole::shell);
    fakes().aXElements.focusedWindowAnswer = 7;
    Actions::perform(Action::closeWindow, AppRole::shell);
    // Only the third try gets as far as the close call. The name of the earlier question,
    // focusedWindow, does not contain the text counted here.
    EXPECT_EQ(calls_.join(u' ').count(QStringLiteral("closeWindow")), 1);
    // Unlike the window-to-desktop actions, a close that finds nothing makes no sound.
    EXPECT_FALSE(calls_.join(u' ').contains(QStringLiteral("beep")));
}

TEST_F(ActionsTest, InstantDesktopSwitchPostsABeginAndAnEndGesture)
{
    // With this preference on, the two desktop actions no longer post the key events listed for
    // them in sharedRows().
    sharedPrefs().update([](AppPrefs& prefs) { prefs.snapping.instantDesktopSwitch = true; });
    Actions::perform(Action::desktopLeft, AppRole::shell);
    Actions::perform(Action::desktopRight, AppRole::shell);
    // Each action leaves a pair of calls. The first is the same for both directions; the direction
    // shows only in the signs of the second, -2 and -400 for left, 2 and 400 for right.
    EXPECT_EQ(calls_,
              (QStringList{"InstantDesktop.post(1, 0, 0)", "InstantDesktop.post(4, -2, -400)",
                           "InstantDesktop.post(1, 0, 0)", "InstantDesktop.post(4, 2, 400)"}));
}

TEST_F(ActionsTest, ToggleWindowsModeTwiceFlipsTheSwitchBackWithAToastEachTime)
{
    Actions::perform(Action::toggleWindowsMode, AppRole::shell);
    // The fake records the request without changing the preference, so the test switches it off
    // itself. The second action then finds it off and asks for true, where the first asked for
    // false.
    sharedPrefs().update([](AppPrefs& prefs) { prefs.pcMode = false; });
    Actions::perform(Action::toggleWindowsMode, AppRole::shell);
    EXPECT_EQ(calls_, (QStringList{"ControllerCommands.setWindowsMode(false, true)",
                                   "ControllerCommands.setWindowsMode(true, true)"}));
}

TEST_F(ActionsTest, LockScreenPressesTheKeyThatTypesQ)
{
    // On a French keyboard "q" sits where a US keyboard has "a" (key code 0); without a
    // layout the US position (12) is used.
    const std::vector<std::pair<const char*, const char*>> table{
        {platform::keyboard_tables::french, "EventTap.post(0, 5, 0x0, session)"},
        {"", "EventTap.post(12, 5, 0x0, session)"},
    };
    for (const auto& [layout, call] : table) {
        SCOPED_TRACE(layout);
        desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(layout));
        // Rebuilt after the switch and before the action, so that the key is looked up in the
        // layout just set.
        KeyLayout::rebuild();
        calls_.clear();
        Actions::perform(Action::lockScreen, AppRole::shell);
        EXPECT_EQ(calls_, QStringList{QString::fromLatin1(call)});
    }
    // What rebuild() makes belongs to the class and not to this fixture, so the US layout is put
    // back for tests that run later in the same process.
    desktop().keyboardLayouts().setCurrentLayout(
        QString::fromLatin1(platform::keyboard_tables::usAnsi));
    KeyLayout::rebuild();
}

// Where the system has a locker, Win+L asks it instead of posting the lock chord; when it
// cannot lock, the user is told why and the log keeps it.
TEST_F(ActionsTest, LockAsksTheSystemsLockerAndSaysWhyItCouldNot)
{
    // Shared, because the platform holds the locker as a service while the test goes on reading
    // its count and setting its failure.
    auto locker = std::make_shared<platform::SimScreenLock>();
    // A copy of the simulated desktop's services in which only the locker differs, so the log and
    // the toasts can still be checked as usual.
    platform::Platform::Services services = desktop().services(platform::Platform::current().bundle());
    services.screenLock = locker;
    platform::Platform withLocker(std::move(services));
    // Declared after the platform it installs, so it is destroyed first and the platform outlives
    // its installation.
    platform::ScopedPlatform installed(withLocker);
    // The toast is shared, and a message left from before would spoil the check that a successful
    // lock says nothing.
    CaptureToast::shared().clearLastMessage();

    Actions::perform(Action::lockScreen, AppRole::shell);
    EXPECT_EQ(locker->locks(), 1);
    EXPECT_TRUE(calls_.isEmpty()) << "no chord is posted";
    EXPECT_FALSE(CaptureToast::shared().lastMessage().has_value());

    locker->setFailure(QStringLiteral("no locker answered"));
    Actions::perform(Action::lockScreen, AppRole::shell);
    // The count stays at 1 because the failed request is not counted as a lock.
    EXPECT_EQ(locker->locks(), 1);
    // A failing locker is no reason to fall back to the key chord.
    EXPECT_TRUE(calls_.isEmpty());
    ASSERT_TRUE(CaptureToast::shared().lastMessage().has_value());
    EXPECT_TRUE(CaptureToast::shared().lastMessage()->contains(QStringLiteral("no locker answered")));
    const QStringList errors = desktop().systemLog().errors();
    // Fatal, since last() needs at least one entry.
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().contains(QStringLiteral("no locker answered")));
}

TEST_F(ActionsTest, AMenuKeyNoMenuTakesBeeps)
{
    // The text, the fake's answer and the expected log. The action hands its text on unchanged,
    // accent included, and beeps only when the answer is false.
    const std::vector<std::tuple<QString, bool, QStringList>> table{
        {QStringLiteral("é"), true, {"MenuKeys.press(é)"}},
        {QStringLiteral("z"), false, {"MenuKeys.press(z)", "SystemUI.beep()"}},
    };
    for (const auto& [text, taken, expected] : table) {
        SCOPED_TRACE(text.toStdString());
        fakes().menuKeys.pressAnswer = taken;
        calls_.clear();
        Actions::perform(Action::menuKeyPress(text), AppRole::shell);
        EXPECT_EQ(calls_, expected);
    }
    // The key is the first whole character, folded without accents or case but not
    // rewritten into another form.
    const std::vector<std::pair<QString, QString>> keys{
        {QStringLiteral("Éa"), QStringLiteral("E")},
        {QStringLiteral("ß"), QStringLiteral("S")},
        {QStringLiteral("\U0001F600x"), QStringLiteral("\U0001F600")},
        {QStringLiteral("\uD55C\uAE00"), QStringLiteral("\uD55C")},
        {QStringLiteral("\uFF21"), QStringLiteral("\uFF21")},
        {QStringLiteral("\uFB01x"), QStringLiteral("F")},
    };
    // "Éa" gives "E": one character, without its accent. "ß" becomes "SS" in capitals and the "fi"
    // ligature "FI", of which the first letter stays. The emoji takes two UTF-16 units and must
    // not be cut in half, while the full-width A stays full-width.
    for (const auto& [text, key] : keys)
        EXPECT_EQ(Actions::menuKeyFor(text), key) << text.toStdString();
}

TEST_F(ActionsTest, ApplicationsAndTheExplorerOpenThroughTheWorkspaceOrTheFinderScript)
{
    // Both programs opened below and the Finder are present, so the explorer action has the
    // system's file manager to turn to.
    workspace().setInstalledApplications({QStringLiteral("/System/Applications/Mission Control.app"),
                                          QStringLiteral("/System/Library/CoreServices/Finder.app"),
                                          QString::fromLatin1(SystemPrograms::macMonitorPath)});
    Actions::perform(Action::missionControl, AppRole::shell);
    Actions::perform(Action::activityMonitor, AppRole::shell);
    // The URLs come in the order of the two actions, and the list is compared whole, so neither
    // action may open anything else.
    EXPECT_EQ(workspace().openedUrls(),
              (QList<QUrl>{
                  QUrl::fromLocalFile(QStringLiteral("/System/Applications/Mission Control.app")),
                  QUrl::fromLocalFile(
                      QStringLiteral("/System/Applications/Utilities/Activity Monitor.app"))}));

    // The Finder (the default), or a program that cannot be found, runs the script; the
    // suite's explorer is launched.
    const auto scripts = [this] {
        // Gathered afresh at each call, because the runner's list grows while the test waits.
        // value(1) gives an empty string, not an access out of range, when a command has fewer
        // arguments.
        QStringList sources;
        for (const auto& call : desktop().commands().calls()) {
            if (call.path == QLatin1String("/usr/bin/osascript"))
                sources << call.arguments.value(1);
        }
        return sources;
    };
    const QString finderScript =
        QStringLiteral("tell application \"Finder\" to make new Finder window to home\n"
                       "tell application \"Finder\" to activate");
    Actions::perform(Action::openExplorer, AppRole::shell);
    // This program is not among the installed ones, so the second action has to end at the same
    // script as the default.
    sharedPrefs().update([](AppPrefs& prefs) { prefs.finder.explorerApp = "org.example.Files"; });
    Actions::perform(Action::openExplorer, AppRole::shell);
    EXPECT_TRUE(workspace().launches().isEmpty());
    // The scripts may reach the runner after perform() has returned, so the test waits for both
    // before it compares them.
    ASSERT_TRUE(testing_support::waitUntil([&] { return scripts().size() == 2; }));
    EXPECT_EQ(scripts(), (QStringList{finderScript, finderScript}));

    sharedPrefs().update(
        [](AppPrefs& prefs) { prefs.finder.explorerApp = platform::Suite::explorerIdentifier(); });
    Actions::perform(Action::openExplorer, AppRole::shell);
    ASSERT_EQ(workspace().launches().size(), 1);
    // The launch replaces the script: the count stays at the two from before.
    EXPECT_EQ(scripts().size(), 2);
    // None of these actions goes through the fakes, so not even a beep is logged.
    EXPECT_TRUE(calls_.isEmpty());
}

// The task manager keys open the desktop's system monitor: Activity Monitor on the Mac when
// it is there; elsewhere the first application of the menu category Monitor with a window of
// its own, one for a terminal only when there is no other; nothing without one.
TEST_F(ActionsTest, TheTaskManagerKeysOpenTheDesktopsSystemMonitor)
{
    const QString bundles = root() + QStringLiteral("/Applications/");
    // Puts an application on the simulated desktop: a folder on disk, then its identifier and menu
    // categories. The identifier is also the folder's name, which lets the cases write the
    // expected URL directly, such as "htop.app" for "htop".
    const auto install = [&](const QString& id, const QStringList& categories) {
        // A fatal assertion leaves only the function it stands in, here the lambda, and requires
        // that function to return nothing.
        ASSERT_TRUE(QDir().mkpath(bundles + id + QStringLiteral(".app")));
        desktop().installedApplications().setIdentifier(id, bundles + id + QStringLiteral(".app"));
        desktop().installedApplications().setCategories(id, categories);
    };
    const QUrl mac = QUrl::fromLocalFile(QString::fromLatin1(SystemPrograms::macMonitorPath));
    // One desktop to try: its kind, whether Activity Monitor is present, the applications with
    // their categories, and the URLs that must open. The third case has Activity Monitor present
    // on a desktop that is no Mac, so neither it nor the editor may be chosen. The last lists the
    // terminal program first, so taking the first entry found would fail.
    const struct {
        const char* what;
        bool onMac;
        bool macMonitorThere;
        QList<std::pair<QString, QStringList>> entries;
        QList<QUrl> opened;
    } cases[] = {
        {"the Mac with Activity Monitor", true, true, {}, {mac}},
        {"the Mac without it", true, false, {}, {}},
        {"elsewhere with none", false, true, {{"org.example.Editor", {"Utility"}}}, {}},
        {"elsewhere with one for a terminal only",
         false,
         false,
         {{"htop", {"System", "Monitor", "ConsoleOnly"}}},
         {QUrl::fromLocalFile(bundles + "htop.app")}},
        {"elsewhere with a window of its own",
         false,
         false,
         {{"htop", {"System", "Monitor", "ConsoleOnly"}},
          {"org.example.SystemMonitor", {"GTK", "System", "Monitor"}}},
         {QUrl::fromLocalFile(bundles + "org.example.SystemMonitor.app")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop().systemInfo().setMac(c.onMac);
        // Replaces the list of the case before, so the presence of Activity Monitor is set anew in
        // each round.
        workspace().setInstalledApplications(
            c.macMonitorThere ? QStringList{mac.toLocalFile()} : QStringList());
        for (const auto& [id, categories] : c.entries)
            install(id, categories);
        // Earlier cases' URLs stay in the list; mid(before) below leaves only those of this case.
        const qsizetype before = workspace().openedUrls().size();
        CaptureToast::shared().clearLastMessage();
        Actions::perform(Action::activityMonitor, AppRole::shell);
        EXPECT_EQ(workspace().openedUrls().mid(before), c.opened);
        // Where nothing opens, the notice says what the desktop lacks.
        EXPECT_EQ(CaptureToast::shared().lastMessage(),
                  c.opened.isEmpty()
                      ? std::optional(QStringLiteral("This desktop has no system monitor to open."))
                      : std::nullopt);
        // The applications stay registered on the desktop between cases. Without categories they
        // no longer count as monitors, so one case cannot supply the answer for the next.
        for (const auto& [id, categories] : c.entries)
            desktop().installedApplications().setCategories(id, {});
    }
}

// Where the system has no file manager of its own, Win+E opens the suite's explorer for the
// default choice and for a program that cannot be found; a chosen suite program still opens.
TEST_F(ActionsTest, WithoutTheSystemsFileManagerTheExplorerOpensInItsPlace)
{
    // With an empty list the Finder cannot be found, which sets this test apart from the one where
    // the script runs.
    workspace().setInstalledApplications({});
    const QString explorer = platform::Suite::explorerIdentifier();
    // The chosen program and the one that must start. The first two rows end at the suite's
    // explorer, one as the system's file manager and one as an unknown program; the third checks
    // that a different suite program is not replaced.
    const struct {
        QString chosen;
        QString launched;
    } cases[] = {
        {QStringLiteral("com.apple.finder"), explorer},
        {QStringLiteral("org.example.Files"), explorer},
        {platform::Suite::captureIdentifier(), platform::Suite::captureIdentifier()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        sharedPrefs().update([&](AppPrefs& prefs) { prefs.finder.explorerApp = c.chosen; });
        const qsizetype before = workspace().launches().size();
        Actions::perform(Action::openExplorer, AppRole::shell);
        // Fatal, and counted from before the action, so last() below is this case's launch and not
        // an earlier one.
        ASSERT_EQ(workspace().launches().size(), before + 1);
        EXPECT_EQ(workspace().launches().last().bundleIdentifier, c.launched);
        EXPECT_TRUE(workspace().launches().last().arguments.isEmpty());
    }
    // Looks through the commands of all three cases together, once they have run.
    for (const auto& call : desktop().commands().calls())
        EXPECT_NE(call.path, QStringLiteral("/usr/bin/osascript")) << "no script runs";
}

TEST(ActionTest, EqualityComparesTheKindAndTheCarriedValue)
{
    // An action made from its kind alone equals one that carries 0, so a number left out counts as
    // 0.
    EXPECT_EQ(Action::taskbarAppAt(0), Action(Action::taskbarApp));
    // The same number under two kinds, then two numbers under one kind: each part alone is enough
    // to make actions differ.
    EXPECT_NE(Action::taskbarAppAt(1), Action::taskbarAppNewWindowAt(1));
    EXPECT_NE(Action::taskbarAppAt(1), Action::taskbarAppAt(2));
    EXPECT_EQ(Action::searchType(QStringLiteral("a")), Action::searchType(QStringLiteral("a")));
    // The same text in two kinds that both carry text still makes two different actions.
    EXPECT_NE(Action::searchType(QStringLiteral("a")), Action::menuKeyPress(QStringLiteral("a")));
    // An action also compares with a bare kind, without the caller building a second action.
    EXPECT_EQ(Action(Action::recordStop), Action::recordStop);
    EXPECT_STREQ(actionName(Action::windowLayoutRestoreApp), "windowLayoutRestoreApp");
    EXPECT_STREQ(actionName(Action::altTabSearchType), "altTabSearchType");
}

} // namespace
