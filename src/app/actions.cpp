/*
 * Carries out one Action by calling the feature that owns it. Both forms of perform meet in the
 * two-argument one: in the shell it offers the action to CaptureLink first, and what the link does
 * not take goes on to runLocally, a single switch over the action's kind. Many cases call a shared
 * controller directly, while the helpers above the switch serve the commands that need a fallback,
 * a beep or a message. No state is kept between calls; the helpers look up the settings, the front
 * process and its focused window at the moment they run.
 */
#include "app/actions.h"

#include "clipboard/ui/clipboard_controller.h"
#include "app/controller_commands.h"
#include "screenshots/screenshot_controller.h"
#include "app/system_ui.h"
#include "taskbar/taskbar_model.h"
#include "core/apple_script.h"
#include "core/capture_link.h"
#include "core/capture_toast.h"
#include "core/instant_desktop.h"
#include "core/log.h"
#include "core/system_programs.h"
#include "input/desktop_clutter.h"
#include "input/event_tap.h"
#include "input/finder_tweaks.h"
#include "input/front_app.h"
#include "platform/bundle.h"
#include "platform/platform.h"
#include "platform/screen_lock.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "recorder/recorder.h"
#include "recorder/recording_flow.h"
#include "settings/key_layout.h"
#include "settings/mods.h"
#include "settings/prefs_store.h"
#include "startmenu/ui/launcher_controller.h"
#include "tray/menu_letters.h"
#include "tray/ui/menu_keys.h"
#include "windows/alt_tab_controller.h"
#include "windows/ax_elements.h"
#include "windows/layout_picker.h"
#include "windows/snap_layouts.h"
#include "windows/window_layouts.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QUrl>

namespace Actions {

namespace {

// Virtual key codes name a place on the keyboard, not a letter. The arrows sit at the same codes
// in every layout, so they are fixed here, while Q moves with the layout and its code serves just
// as the fallback for the lookup in lockScreen.
constexpr int leftArrowKeyCode = 123;
constexpr int rightArrowKeyCode = 124;
constexpr int qKeyCodeFallback = 12;
// The secondary-function and numeric-pad flags that arrow keys carry.
constexpr quint64 arrowKeyFlags = 0x800000 | 0x200000;

const QString finderIdentifier = QStringLiteral("com.apple.finder");
const QString finderApplication = QStringLiteral("/System/Library/CoreServices/Finder.app");

// The beep is the one answer the user gets when no menu key matched; nothing is logged or shown.
void pressMenuKey(const QString& text)
{
    if (!MenuKeys::shared().press(text))
        SystemUI::shared().beep();
}

// A quarter move wins; only a window it did not handle gets the half, maximise or restore.
template <class Fallback> void quarterOr(QChar direction, Fallback&& fallback)
{
    // The letters come from the switch: l, r, u and d. For fill, 'u' is tried first; if
    // moveQuarter returns false, the fallback toggles the maximise zone, so one shortcut makes one
    // of the two moves, not both.
    if (!WindowMover::shared().moveQuarter(direction))
        fallback();
}

void switchDesktop(bool right)
{
    // Read at each press, so a change of the setting counts from the next switch on.
    const bool instant = PrefsStore::shared().snapshot()->snapping.instantDesktopSwitch;
    if (!instant) {
        // Control with an arrow is the system's own shortcut for changing desktops, so this path
        // depends on that shortcut being enabled. The flags go along because real arrow keys carry
        // them, and an event without them may not be matched.
        EventTap::shared().post(right ? rightArrowKeyCode : leftArrowKeyCode, Mods::ctrl,
                                arrowKeyFlags, TapLocation::hid);
        return;
    }
    // The pair belongs together and in this order: the first post carries no movement, the second
    // carries the direction in the sign of both its values. Right sends 2.0 and 400.0, left sends
    // -2.0 and -400.0.
    InstantDesktop::shared().post(1, 0, 0);
    InstantDesktop::shared().post(4, right ? 2.0 : -2.0, right ? 400.0 : -400.0);
}

void carryWindowToDesktop(int desktops)
{
    const std::optional<qint64> pid = FrontApp::shared().pid();
    // Without a front process the window stays empty as well, so one test below covers three
    // failures with the same beep: no process, no focused window, and a carry that was refused.
    const std::optional<qint64> window =
        pid ? AXElements::shared().focusedWindow(*pid) : std::nullopt;
    if (!window || !WindowMover::shared().carry(*window, desktops))
        SystemUI::shared().beep();
}

void lockScreen()
{
    // A null screenLock means the platform offers no lock of its own, and the key chord is posted
    // instead. That path cannot tell whether the lock happened, so it reports nothing.
    platform::ScreenLock* locker = platform::Platform::current().screenLock();
    if (!locker) {
        // The system's own lock chord, Control+Command+Q.
        const int qKey = KeyLayout::code(QStringLiteral("q"), qKeyCodeFallback);
        // The chord is posted with the code that types "q" in the current layout; with a fixed
        // code, another layout would turn it into Control+Command with some other letter.
        EventTap::shared().post(qKey, Mods{Mods::win, Mods::ctrl}.rawValue(), 0,
                                TapLocation::session);
        return;
    }
    // Filled in by lock when it fails. The same text goes to the log and to the toast, since a
    // user who walks away believing the screen is locked has to be told.
    QString reason;
    if (locker->lock(&reason))
        return;
    Log::error(QStringLiteral("Lock: the session could not be locked: ") + reason);
    CaptureToast::shared().show(
        QCoreApplication::translate("Actions", "The screen could not be locked. %1").arg(reason));
}

void closeFrontWindow()
{
    // Asks for the workspace's frontmost process, unlike the other helpers, which use FrontApp's
    // pid(). With no process or no focused window it ends silently, without a beep.
    const std::optional<qint64> pid = FrontApp::shared().workspaceFrontmostPid();
    if (!pid)
        return;
    const std::optional<qint64> window = AXElements::shared().focusedWindow(*pid);
    if (window)
        AXElements::shared().closeWindow(*pid, *window);
}

void pressHistoryItem(bool forward)
{
    // With no front process the press is dropped. The flag picks the direction: false for back,
    // true for forward.
    if (const std::optional<qint64> pid = FrontApp::shared().pid())
        AXElements::shared().pressHistoryItem(*pid, forward);
}

void openApplicationAt(const QString& path)
{
    platform::Platform::current().workspace().openUrl(QUrl::fromLocalFile(path));
}

// The role matters to the recording cases alone; the others run the same in any role. The switch
// has no default, so a compiler that warns about unhandled enumerators can point at an Action
// added without a case here.
void runLocally(const Action& action, AppRole::Value role)
{
    AltTabController& altTab = AltTabController::shared();
    WindowMover& mover = WindowMover::shared();
    switch (action.kind()) {
    case Action::altTabSearchType:
        return altTab.type(action.text());
    case Action::taskbarApp:
        return TaskbarModel::shared().activatePinned(action.position());
    case Action::taskbarAppNewWindow:
        return TaskbarModel::shared().newWindowOfApp(action.position());
    case Action::menuKeysPress:
        return pressMenuKey(action.text());
    case Action::toggleWindowsMode:
        // The new mode is the opposite of the stored one, and the second argument asks for the
        // toast that names it.
        return ControllerCommands::shared().setWindowsMode(!PrefsStore::shared().config().pcMode,
                                                           true);
    case Action::altTabStart:
        // The first flag of start runs the switcher backwards, the second makes it go by
        // application. Start with apps in reverse is therefore (true, true), and the plain start
        // (false, false).
        return altTab.start(false, false);
    case Action::altTabStartReverse:
        return altTab.start(true, false);
    case Action::altTabStartApps:
        return altTab.start(false, true);
    case Action::altTabStartAppsReverse:
        return altTab.start(true, true);
    case Action::altTabNext:
        return altTab.move(1);
    case Action::altTabPrevious:
        return altTab.move(-1);
    case Action::altTabRowUp:
        return altTab.moveRow(-1);
    case Action::altTabRowDown:
        return altTab.moveRow(1);
    case Action::altTabCommit:
        return altTab.commit();
    case Action::altTabCancel:
        return altTab.cancel();
    case Action::altTabQuitSelected:
        return altTab.quitSelected();
    case Action::altTabCloseSelected:
        return altTab.closeSelected();
    case Action::altTabMinimizeSelected:
        return altTab.minimizeSelected();
    case Action::altTabSearchStart:
        return altTab.startSearch();
    case Action::altTabSearchBackspace:
        return altTab.backspace();
    case Action::snapLeft:
    case Action::snapRight:
    case Action::snapUp:
    case Action::snapDown:
        // The four snap directions share one call; snapFocused tells them apart by the kind it is
        // given.
        return mover.snapFocused(action.kind());
    case Action::moveDisplayLeft:
        return mover.moveFocused(Direction::left);
    case Action::moveDisplayRight:
        return mover.moveFocused(Direction::right);
    case Action::layoutPicker:
        return SnapLayouts::shared().toggle();
    case Action::halfLeft:
        return quarterOr(QLatin1Char('l'), [&] { mover.toggleHalf(LayoutZone::leftHalf); });
    case Action::halfRight:
        return quarterOr(QLatin1Char('r'), [&] { mover.toggleHalf(LayoutZone::rightHalf); });
    case Action::fill:
        return quarterOr(QLatin1Char('u'), [&] { mover.toggleHalf(LayoutZone::maximize); });
    case Action::restoreSize:
        return quarterOr(QLatin1Char('d'), [&] { mover.restoreFocused(); });
    case Action::desktopLeft:
        return switchDesktop(false);
    case Action::desktopRight:
        return switchDesktop(true);
    case Action::windowToDesktopLeft:
        // The number is a signed count of desktops: -1 is one to the left, 1 is one to the right.
        return carryWindowToDesktop(-1);
    case Action::windowToDesktopRight:
        return carryWindowToDesktop(1);
    case Action::showDesktop:
        return mover.toggleShowDesktop();
    case Action::hideAllWindows:
        return mover.hideAllWindows();
    case Action::openExplorer:
        return Actions::openExplorer();
    case Action::lockScreen:
        return lockScreen();
    case Action::openSettings:
        return ControllerCommands::shared().showSettings(std::nullopt);
    case Action::missionControl:
        return openApplicationAt(QString::fromLatin1(EventTap::missionControlApp));
    case Action::emojiPicker:
        return SystemUI::shared().orderFrontCharacterPalette();
    case Action::launcherToggle:
        return LauncherController::shared().toggle(false);
    case Action::clipboardHistory:
        return ClipboardController::shared().toggle();
    case Action::screenshotRegion:
        return ScreenshotController::shared().start(CaptureKind::region);
    case Action::screenshotFullScreen:
        return ScreenshotController::shared().captureFullScreen();
    case Action::screenshotWindow:
        return ScreenshotController::shared().start(CaptureKind::window);
    case Action::screenshotLastRegion:
        return ScreenshotController::shared().captureLastRegion();
    case Action::screenshotScrolling:
        return ScreenshotController::shared().start(CaptureKind::scrolling);
    case Action::recordToggle:
        // Recording belongs to the capture role. A shell arrives here when CaptureLink did not
        // take the action, and then nothing happens; starting a recorder in the shell would put
        // the recording in the wrong process.
        if (role == AppRole::capture)
            Recorder::shared().toggle();
        return;
    case Action::recordFullScreen:
        if (role == AppRole::capture)
            Recorder::shared().toggleFullScreen();
        return;
    case Action::recorderOpen:
    case Action::recorderOrStop:
    case Action::recordScreen:
    case Action::recordWindow:
    case Action::recordStart:
    case Action::recordStop:
    case Action::recordPause:
    case Action::recordRestart:
    case Action::recordDiscard:
    case Action::recordCamera:
        if (role == AppRole::capture)
            RecordingFlow::shared().perform(action);
        return;
    case Action::activityMonitor:
        if (const std::optional<platform::InstalledApplication> monitor =
                SystemPrograms::monitor())
            platform::Platform::current().workspace().openUrl(monitor->url);
        else
            CaptureToast::shared().show(QCoreApplication::translate(
                "Actions", "This desktop has no system monitor to open."));
        return;
    case Action::closeWindow:
        return closeFrontWindow();
    case Action::finderBack:
        return pressHistoryItem(false);
    case Action::finderForward:
        return pressHistoryItem(true);
    case Action::finderNewTextFile:
        return FinderTweaks::shared().newTextFile();
    case Action::toggleDesktopIcons:
        // Reads the present state and sets its opposite, so the command works as a toggle without
        // keeping a flag here.
        return DesktopClutter::shared().setHidden(!DesktopClutter::shared().hidden());
    case Action::thirdLeft:
        return mover.cycleThird(Direction::left);
    case Action::thirdRight:
        return mover.cycleThird(Direction::right);
    case Action::thirdCenter:
        // No direction stands for the centre third.
        return mover.cycleThird(std::nullopt);
    case Action::menuKeysCancel:
        return MenuKeys::shared().cancel();
    case Action::windowLayoutSave:
        return WindowLayouts::shared().saveAll();
    case Action::windowLayoutRestore:
        return WindowLayouts::shared().restoreAll(false);
    case Action::windowLayoutPicker:
        return LayoutPicker::shared().toggle();
    case Action::windowLayoutCycle:
        return WindowLayouts::shared().cycle();
    case Action::windowLayoutSaveApp:
        return WindowLayouts::shared().saveFrontApp();
    case Action::windowLayoutRestoreApp:
        return WindowLayouts::shared().restoreFrontApp();
    }
}

} // namespace

void perform(const Action& action)
{
    perform(action, AppRole::current());
}

void perform(const Action& action, AppRole::Value role)
{
    // The order of the test matters: send is called in the shell only, so the capture role never
    // passes an action on to itself. A false from send falls through to runLocally.
    if (role == AppRole::shell && CaptureLink::send(action))
        return;
    runLocally(action, role);
}

void openExplorer()
{
    // The choice falls in three steps: a suite program chosen in the settings is launched by its
    // identifier; otherwise, where Finder is absent, the suite's explorer opens; otherwise Finder
    // is scripted. A chosen program that is unknown to the suite takes the last two steps just as
    // Finder itself does.
    const QString chosen = PrefsStore::shared().config().finder.explorerApp;
    platform::Workspace& workspace = platform::Platform::current().workspace();
    // Only the suite's own programs can be found by identifier here.
    const bool found =
        chosen != finderIdentifier && !platform::Bundle::programNameForIdentifier(chosen).isEmpty();
    if (found) {
        workspace.launchApplication(chosen);
        return;
    }
    // Where the system has no file manager of its own, the suite's explorer stands in for it.
    if (!workspace.hasApplication(finderApplication)) {
        workspace.launchApplication(platform::Suite::explorerIdentifier());
        return;
    }
    // Off the main thread: the script runner may take its time.
    AppleScript::runAsync(
        QStringLiteral("tell application \"Finder\" to make new Finder window to home\n"
                       "tell application \"Finder\" to activate"),
        nullptr, [](const std::optional<QString>&) {});
}

QString menuKeyFor(const QString& text)
{
    // Uses the fold shared with the menu letters, so that a key looked for and a letter shown are
    // compared in the same form.
    return MenuLetters::fold(text);
}

} // namespace Actions
