/*
 * Runs AppController on a simulated desktop and checks what it starts, applies, shows and shuts
 * down in the shell and capture roles. The fixture's fakes write the calls they receive as text
 * into a shared list, so a test can compare which calls came and in what order. The usual path is
 * setConfig(), make() and launch(), then clearing the list, causing an event and moving the manual
 * clock to just before the work is due and then onto that moment. Recorder and screenshot fakes
 * are steered through answer fields instead. The StatusItem tests need no controller and look at
 * the drawn picture itself.
 */
#include "app/app_controller.h"
#include "app/status_item.h"
#include "core/access_watcher.h"
#include "core/capture_toast.h"
#include "core/shell.h"
#include "neighbour_fakes.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_power_events.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "recording_neighbours.h"
#include "settings/prefs_store.h"
#include "settings/shared_prefs.h"
#include "settingsui/diagnostic_report_button.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/settings_pane.h"
#include "support/mac_words.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "windows/layout_picker.h"
#include "windows/ui/layout_picker_panel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <limits>

using namespace std::chrono_literals;

namespace {

// Saves the window's picture under the build folder's screenshots/ for people to look at.
void saveScreenshot(QWidget& window, const QString& name)
{
    window.show();
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    window.grab().save(testing_support::buildPath(u"screenshots/") + name + QStringLiteral(".png"));
}

// Holds everything a controller is given, so the fakes must outlive it. Members are destroyed in
// reverse order of declaration: controller_ is last and goes first, while the store, the watcher,
// the navigator and the fakes it was handed still exist. New members that the controller uses
// belong above it.
class AppControllerTest : public testing_support::SimDesktopTest {
protected:
    // The toast is shared by the whole process, so a message left by an earlier test would
    // otherwise still be there to read.
    AppControllerTest() { CaptureToast::shared().clearLastMessage(); }
    // The tools the shell started in the background (the dark mode's probe) end before the
    // test's platform goes.
    ~AppControllerTest() override { Shell::drain(); }

    // Builds a controller for the role on the fixture's store, or on the given one, and keeps it
    // in controller_. The new controller is constructed before the assignment destroys the
    // previous one, so both exist for a moment, and a reference returned by an earlier call is
    // dangling afterwards.
    AppController& make(AppRole::Value role, PrefsStore* store = nullptr)
    {
        PrefsStore* used = store ? store : &store_;
        controller_ = std::make_unique<AppController>(AppController::Context{
            .role = role,
            .platform = &platform(),
            .neighbours = &fake_,
            .store = [this, used]() -> PrefsStore& {
                // The store is handed over as a function, so this entry marks when the controller
                // asks for it. The start-up tests rely on its place in the list.
                fake_.note("PrefsStore.shared");
                return *used;
            },
            .accessWatcher = [this]() -> AccessWatcher& { return watcher_; },
            .navigator = &navigator_,
        });
        return *controller_;
    }

    void setConfig(bool onboardingDone, bool layouts = true)
    {
        // Call this before make(): the launch then reads these values, and the store's change is
        // over before there is a controller to react to it.
        store_.update([&](AppPrefs& config) {
            config.onboardingDone = onboardingDone;
            config.layouts.enabled = layouts;
        });
        desktop().manualScheduler().advance(1s); // lets the store's own save go by
    }

    // Has to stay the first of the fakes: the ones below take a reference to it or to its list of
    // calls when they are constructed.
    RecordingNeighbours fake_;
    neighbour_fakes::FakeRecordingLibraryController library_{fake_.calls};
    neighbour_fakes::FakeRecordingEditorController editor_{fake_.calls};
    RecordingEventTap tap_{fake_};
    RecordingStayAwake stayAwake_{fake_};
    RecordingUpdater updater_{fake_};
    RecordingMenuBar menuBar_{fake_};
    RecordingWindowEvents windowEvents_{fake_};
    RecordingClipboardController clipboard_{fake_};
    RecordingTaskbarModel taskbarModel_{fake_};
    RecordingAppIndex appIndex_{fake_};
    neighbour_fakes::FakeNotificationFeed notificationFeed_{fake_.calls};
    // The recorder and the timed screenshots write here, apart from fake_.calls, so their calls do
    // not disturb the exact lists that the tests compare.
    QStringList featureCalls_;
    neighbour_fakes::FakeRecorder recorder_{featureCalls_};
    neighbour_fakes::FakeTimedScreenshots timedShots_{featureCalls_};
    PrefsStore store_{platform().scheduler()};
    AccessWatcher watcher_;
    SettingsNavigator navigator_;
    std::unique_ptr<AppController> controller_;
};

TEST_F(AppControllerTest, ShellStartsInOrder)
{
    setConfig(/*onboardingDone=*/true);
    // The hider reads the process's settings, as the shell's store is that one.
    sharedPrefs().update([](AppPrefs& config) { config.menuBar.enabled = true; });
    // With access granted before the launch, the event tap and the mouse devices belong to the
    // start-up list. Without it they start later, as GrantingAccessLaterStartsTheTap shows.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    AppController& controller = make(AppRole::shell);
    controller.launch();

    QStringList expected{"CaptureLink.listen",
                         "CaptureKeyChannel.serve",
                         "PrefsStore.shared",
                         "AppIndex.rebuild",
                         "ClipboardController.start",
                         "SecureInputWatch.start",
                         "TaskbarModel.start",
                         "Updater.start",
                         "WindowEvents.start",
                         "FocusHistory.start",
                         "LayoutAutoRestore.start",
                         "EventTap.start",
                         "MouseDevices.start"};
    // The shell's own icon hider and menu-bar reveal, installed with the tray, took their
    // places in the apply list: the hider set its items up.
    QStringList applied = RecordingNeighbours::applyList();
    // The shell's own pair does not write to the fakes' list, so the entries of the fakes it
    // replaced must leave the expected list too.
    applied.removeAll("MenuBarHider.apply");
    applied.removeAll("MenuBarReveal.apply");
    expected += applied;
    // Comparing the whole list covers order and number: a start-up step that is added, dropped,
    // repeated or moved fails here.
    EXPECT_EQ(fake_.calls, expected);
    EXPECT_TRUE(MenuBarHider::shared().isSetUp());
    EXPECT_NE(MenuBarRevealTracker::installed(), nullptr);
    sharedPrefs().update([](AppPrefs& config) { config.menuBar.enabled = false; });
    // Requests to other programs give up after a quarter of a second.
    EXPECT_EQ(desktop().windows().globalMessagingTimeout(), 0.25);

    ASSERT_NE(controller.statusItem(), nullptr);
    EXPECT_EQ(controller.statusItem()->icon(), StatusItem::Icon::glyphOn);
    EXPECT_NE(controller.mainMenu(), nullptr);
    // Permissions are missing (the simulated desktop grants none): the settings window opens.
    ASSERT_NE(controller.settingsWindow(), nullptr);
    EXPECT_TRUE(controller.settingsWindow()->isVisible());

    // Selecting another keyboard input source rebuilds the key layout once, when the tray's
    // keyboard languages read the change, however often they read it again.
    fake_.calls.clear();
    platform::FixedKeyboardLayouts& layouts = desktop().keyboardLayouts();
    layouts.setEnabledSources(
        {platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::usAnsi),
         platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::french)});
    ASSERT_TRUE(layouts.selectSource(platform::keyboard_tables::french));
    advance(0ms);
    EXPECT_EQ(fake_.calls, QStringList{"KeyLayout.rebuild"});
    advance(3s);
    // Three seconds let other timed work write its calls as well, so the list is filtered down to
    // the key layout before it is compared.
    EXPECT_EQ(fake_.calls.filter("KeyLayout"), QStringList{"KeyLayout.rebuild"});
}

TEST_F(AppControllerTest, TheShellInstallsTheOneLayoutPickerForItsRun)
{
    setConfig(/*onboardingDone=*/true);
    make(AppRole::shell).launch();
    // The dispatcher and the URL routes reach the panel through the seam.
    EXPECT_NE(dynamic_cast<LayoutPickerPanel*>(&LayoutPicker::shared()), nullptr);
    // Destroying the controller has to take the panel out of the seam again, or
    // LayoutPicker::shared() would go on returning a panel whose owner is gone.
    controller_.reset();
    EXPECT_EQ(dynamic_cast<LayoutPickerPanel*>(&LayoutPicker::shared()), nullptr);
}

// The notification feed starts with the taskbar's settings (the apply list's taskbar step),
// never by the tray's own start.
TEST_F(AppControllerTest, TheTrayLeavesStartingTheNotificationFeedToTheTaskbar)
{
    setConfig(/*onboardingDone=*/true);
    store_.update([](AppPrefs& config) { config.tray.notifications = true; });
    make(AppRole::shell).launch();
    // The launched shell has put another feed in place of the fixture's fake, so the next check
    // reads the state of the feed that is really in use.
    ASSERT_NE(&NotificationFeed::shared(), &notificationFeed_);
    EXPECT_FALSE(NotificationFeed::shared().isStarted());
    EXPECT_TRUE(fake_.calls.contains("TaskbarController.apply"));
}

TEST_F(AppControllerTest, ShellWithoutOnboardingShowsOnboardingOnly)
{
    setConfig(/*onboardingDone=*/false, /*layouts=*/false);
    AppController& controller = make(AppRole::shell);
    controller.launch();
    // Looking at the last entry shows that onboarding comes after the other start-up steps, which
    // still run for a new user.
    EXPECT_EQ(fake_.calls.last(), "OnboardingController.show");
    EXPECT_EQ(controller.settingsWindow(), nullptr);
    // Untrusted: no event tap; window memory off: no automatic restore.
    EXPECT_FALSE(fake_.calls.contains("EventTap.start"));
    EXPECT_FALSE(fake_.calls.contains("LayoutAutoRestore.start"));
}

TEST_F(AppControllerTest, GrantingAccessLaterStartsTheTap)
{
    setConfig(true);
    make(AppRole::shell).launch();
    fake_.calls.clear();

    // Access is granted twice before the watcher's next poll, yet the list below holds each start
    // once.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    advance(AccessWatcher::pollInterval);
    // The window events were already started by the launch without access, so here they are
    // rebuilt and not started again.
    EXPECT_EQ(fake_.calls,
              (QStringList{"EventTap.start", "MouseDevices.start", "WindowEvents.rebuild"}));
}

TEST_F(AppControllerTest, BurstOfChangesAppliesOnceAfterTheLast)
{
    setConfig(true);
    make(AppRole::shell).launch();
    // The launch put the shell's own icon hider and reveal in place of the recording ones. Once
    // they are back, the complete apply list can be compared, with MenuBarHider.apply and
    // MenuBarReveal.apply in it. The list is cleared afterwards so that only later calls count.
    menuBar_.reinstall();
    fake_.calls.clear();

    // The changes fall at 0, 50 and 100 ms and the loop ends at 150 ms, which is 50 ms after the
    // last one. An odd number of flips also leaves pcMode different from where it began.
    for (int i = 0; i < 3; ++i) {
        store_.update([](AppPrefs& config) { config.pcMode = !config.pcMode; });
        advance(50ms);
    }
    // The 50 ms already passed since the last change are taken off, so this stops 1 ms short of
    // the delay. A delay counted from the first change would have run by now and fails the empty
    // check.
    advance(AppController::applyDelay - 50ms - 1ms);
    EXPECT_TRUE(fake_.calls.isEmpty());
    advance(1ms);
    EXPECT_EQ(fake_.calls, RecordingNeighbours::applyList());
}

TEST_F(AppControllerTest, MasterSwitchAppliesAtOnceAndOnceMore)
{
    setConfig(true);
    AppController& controller = make(AppRole::shell);
    controller.launch();
    menuBar_.reinstall();
    fake_.calls.clear();

    // Applies everything within the call and also changes the store. That change goes through the
    // usual delayed apply, which is why the list appears a second time once applyDelay has passed.
    controller.setWindowsMode(false, /*toast=*/true);
    EXPECT_FALSE(store_.config().pcMode);
    EXPECT_EQ(fake_.calls, RecordingNeighbours::applyList());
    EXPECT_EQ(controller.statusItem()->icon(), StatusItem::Icon::glyphOff);
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "Tavelin off: standard macOS");

    advance(AppController::applyDelay);
    EXPECT_EQ(fake_.calls, RecordingNeighbours::applyList() + RecordingNeighbours::applyList());

    controller.setWindowsMode(true, /*toast=*/false);
    EXPECT_EQ(controller.statusItem()->icon(), StatusItem::Icon::glyphOn);
    // Switching back on without a toast leaves the earlier message in place, so the old text is
    // the proof that nothing new was shown.
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "Tavelin off: standard macOS");
}

// Turned off, the shell leaves the system as it is, named as it names itself: macOS on the
// Mac, the system's own name elsewhere, no name where it tells none. The broken settings'
// file is shown in the Finder only on the Mac.
TEST_F(AppControllerTest, TheSystemsOwnThingsAreNamedAsTheSystemNamesThem)
{
    struct Case {
        bool mac;
        QString systemName, offNotice, reveal;
    };
    const Case cases[] = {
        {true, "macOS", "Tavelin off: standard macOS", "Show in Finder"},
        {false, "Debian GNU/Linux", "Tavelin off: standard Debian GNU/Linux", "Show in Folder"},
        {false, "", "Tavelin off", "Show in Folder"},
    };
    setConfig(true);
    AppController& controller = make(AppRole::shell);
    controller.launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemName.toStdString());
        desktop().systemInfo().setMac(c.mac);
        desktop().systemInfo().setSystemName(c.systemName);
        // From the second case on the mode is already off, so the notice must be shown again for a
        // call that changes nothing, and with the system's name read afresh.
        controller.setWindowsMode(false, /*toast=*/true);
        EXPECT_EQ(CaptureToast::shared().lastMessage(), c.offNotice);
        EXPECT_EQ(AppController::brokenSettingsAlert(std::nullopt, false).buttons,
                  (QStringList{"OK", c.reveal}));
    }
}

TEST_F(AppControllerTest, WakeRecoversOnceForEachNotice)
{
    setConfig(true);
    make(AppRole::shell).launch();
    menuBar_.reinstall();
    fake_.calls.clear();
    // A tap that exists but is disabled gets enabled by the recovery; the part below with no tap
    // at all gets a start instead.
    tap_.exists = true;
    tap_.disabled = true;

    // Two notices lead to two full recoveries, unlike settings changes, which are merged into one
    // apply. The expected list is therefore the single recovery written twice.
    desktop().powerEvents().wake();
    desktop().powerEvents().wake();
    advance(AppController::wakeRecoveryDelay - 1ms);
    EXPECT_TRUE(fake_.calls.isEmpty());
    advance(1ms);
    // The tap comes first and the apply list last, after the windows, the app index and the
    // taskbar model have been brought up to date.
    QStringList once{"EventTap.enable", "WindowEvents.rebuild", "AppIndex.rebuild",
                     "TaskbarModel.refresh"};
    once += RecordingNeighbours::applyList();
    EXPECT_EQ(fake_.calls, once + once);

    // No tap yet but trusted now: the recovery starts it.
    fake_.calls.clear();
    // Access was missing until now, so both conditions for a start are new here: no tap and a
    // granted permission.
    tap_.exists = false;
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    desktop().powerEvents().wake();
    advance(AppController::wakeRecoveryDelay);
    EXPECT_EQ(fake_.calls.first(), "EventTap.start");

    // The screens waking and the session coming back recover too.
    tap_.exists = true;
    tap_.disabled = true;
    // Pointers to member functions let one loop send both events. Each must give exactly one
    // recovery, the same as a wake of the whole machine.
    for (const auto& event :
         {&platform::SimPowerEvents::wakeScreens, &platform::SimPowerEvents::activateSession}) {
        fake_.calls.clear();
        (desktop().powerEvents().*event)();
        advance(AppController::wakeRecoveryDelay);
        EXPECT_EQ(fake_.calls, once);
    }
}

TEST_F(AppControllerTest, ShutdownOrder)
{
    struct Case {
        AppRole::Value role;
        bool wroteRequest;
        bool clipboardStore;
        QStringList expected;
    };
    // These steps come first in a shell shutdown whatever the two flags say; the cases below add
    // what follows them.
    const QStringList shellStart{"NotificationFeed.saveNow", "EventTap.stop",
                                 "DockTweaks.setHidden(0)", "PointerAccelerationController.restore",
                                 "MenuBarReveal.hide"};
    // With both flags set, the shell also writes the stay-awake request and the unsaved clipboard,
    // at fixed places around the menu bar's restore. Without them those two entries are simply
    // absent. The capture role saves its editors and nothing else, even with both flags set.
    const Case cases[] = {
        {AppRole::shell, true, true,
         shellStart + QStringList{"StayAwake.writeRequest(0,5)", "MacMenuBar.restore(1)",
                                  "ClipboardStore.writeUnsaved(1)",
                                  "RecordingEditorController.saveAll"}},
        {AppRole::shell, false, false,
         shellStart + QStringList{"MacMenuBar.restore(1)", "RecordingEditorController.saveAll"}},
        {AppRole::capture, true, true, {"RecordingEditorController.saveAll"}},
    };
    for (const Case& c : cases) {
        fake_.calls.clear();
        stayAwake_.wrote = c.wroteRequest;
        clipboard_.store = c.clipboardStore;
        // The controller is shut down without having been launched. The list was cleared before
        // make(), so anything the previous controller wrote while being destroyed would count as
        // well.
        make(c.role).shutdown();
        EXPECT_EQ(fake_.calls, c.expected) << AppRole::name(c.role) << c.wroteRequest;
    }
}

TEST_F(AppControllerTest, CaptureOpensTheLibraryUnlessOpenedByLink)
{
    for (const bool byLink : {false, true}) {
        fake_.calls.clear();
        AppController& controller = make(AppRole::capture);
        controller.launch();
        // The launch of the capture role asks for the store and starts none of the shell's
        // services.
        EXPECT_EQ(fake_.calls,
                  (QStringList{"PrefsStore.shared"}));
        EXPECT_EQ(desktop().windows().globalMessagingTimeout(), 0.25);
        if (byLink)
            controller.handle(QStringLiteral("tavelin-capture://library"));
        // The library opens by itself only when libraryDelay has passed, which leaves time for a
        // link to arrive first. The check 1 ms earlier shows that it does not open too soon.
        advance(AppController::libraryDelay - 1ms);
        EXPECT_FALSE(fake_.calls.contains("RecordingLibraryController.show(none)"));
        advance(1ms);
        // Without a link the entry must be there now; with one it must be missing, because the
        // link has already said what to open.
        EXPECT_EQ(fake_.calls.contains("RecordingLibraryController.show(none)"), !byLink);
        EXPECT_EQ(controller.statusItem(), nullptr);
    }
}

TEST_F(AppControllerTest, ReopenShowsLibraryOrSettings)
{
    AppController& capture = make(AppRole::capture);
    // With a window already visible there is nothing to open, yet the request still counts as
    // handled and returns true.
    EXPECT_TRUE(capture.handleReopen(/*hasVisibleWindows=*/true));
    EXPECT_TRUE(fake_.calls.isEmpty());
    EXPECT_TRUE(capture.handleReopen(false));
    EXPECT_EQ(fake_.calls, QStringList{"RecordingLibraryController.show(none)"});

    // This replaces the capture controller, so the reference `capture` must not be used from here
    // on.
    AppController& shell = make(AppRole::shell);
    EXPECT_TRUE(shell.handleReopen(false));
    ASSERT_NE(shell.settingsWindow(), nullptr);
    EXPECT_TRUE(shell.settingsWindow()->isVisible());
}

TEST_F(AppControllerTest, BrokenSettingsAlertTexts)
{
    // `backup` is the path the broken file was moved to, or nothing when it stayed where it was;
    // `partly` says that some of its settings could still be read.
    struct Case {
        std::optional<QString> backup;
        bool partly;
        QString informative;
    };
    // Without a backup the texts say that the file will not be changed; with one they name the
    // copy. Only the file name is shown: "/x/config.broken-1.json" appears as
    // "config.broken-1.json".
    const Case cases[] = {
        {std::nullopt, false,
         "Tavelin is using its default settings for now and won't change the file. Quit "
         "Tavelin, check the file, then open it again."},
        {std::nullopt, true,
         "Tavelin is using the settings it could read and defaults for the others, and won't "
         "change the file. Quit Tavelin, check the file, then open it again."},
        {QStringLiteral("/x/config.broken-1.json"), true,
         "The settings that could still be read were kept; the others are back to their "
         "defaults. The original file was kept as “config.broken-1.json”."},
        {QStringLiteral("/x/config.broken-1.json"), false,
         "Tavelin started with its default settings. The original file was kept as "
         "“config.broken-1.json”, so nothing is lost."},
    };
    for (const Case& c : cases) {
        const AppNeighbours::Alert alert = AppController::brokenSettingsAlert(c.backup, c.partly);
        EXPECT_EQ(alert.message, "Tavelin couldn't read its settings file");
        EXPECT_EQ(alert.informativeText, c.informative);
        // The simulated desktop counts as a Mac unless a test sets it otherwise, hence the Finder
        // in the second button.
        EXPECT_EQ(alert.buttons, (QStringList{"OK", "Show in Finder"}));
    }
}

TEST_F(AppControllerTest, UnreadableCaptureSettingsRevealTheFileWhenNotSetAside)
{
    const QString folder = root() + QStringLiteral("/settings");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + PrefsStore::fileName(AppRole::capture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text is not valid JSON, so none of its settings can be read and the alert speaks of
    // defaults alone.
    file.write("{ not json");
    file.close();
    // The last argument is the step that sets the broken file aside. It refuses here, so the store
    // has no backup and blocks its own writes to keep the file as it is. Both are asserted before
    // the controller gets the store.
    PrefsStore broken(folder, AppRole::capture, platform().scheduler(), platform().clock(),
                      [](const QString&, const QString&, QString* error) {
                          *error = QStringLiteral("refused");
                          return false;
                      });
    ASSERT_TRUE(broken.writesBlocked());
    ASSERT_FALSE(broken.brokenBackup());

    // The answer is the index of the button: 0 is OK and 1 is the one that shows the file.
    fake_.alertAnswer = 1;
    make(AppRole::capture, &broken).launch();
    EXPECT_FALSE(fake_.calls.contains("alert")); // only once start-up has finished
    // The alert is put off to a later turn of the scheduler, and this lets that turn run.
    advance(1ms);
    ASSERT_TRUE(fake_.lastAlert);
    EXPECT_TRUE(fake_.lastAlert->informativeText.startsWith("Tavelin is using its default"));
    EXPECT_TRUE(fake_.calls.contains("FinderReveal.show " + PrefsStore::supportDirectory() +
                                     "/capture-config.json"));
}

TEST_F(AppControllerTest, ShellStatusIconFollowsScreenshotsAndRecorder)
{
    setConfig(true);
    AppController& controller = make(AppRole::shell);
    controller.launch();
    StatusItem& item = *controller.statusItem();

    // The fakes announce nothing by themselves. The test changes an answer and calls
    // updateStatusIcon(), which has to work out the icon from the current answers.
    timedShots_.isRunningAnswer = true;
    controller.updateStatusIcon();
    EXPECT_EQ(item.icon(), StatusItem::Icon::recordSymbol);
    timedShots_.isRunningAnswer = false;
    controller.updateStatusIcon();
    EXPECT_EQ(item.icon(), StatusItem::Icon::glyphOn);

    // A paused recording keeps the recording indicator; paused() is what tells it apart from a
    // running one.
    recorder_.barAnswer.phase = Recorder::Phase::paused;
    controller.updateStatusIcon();
    EXPECT_EQ(item.icon(), StatusItem::Icon::recordingIndicator);
    EXPECT_TRUE(item.paused());
    recorder_.barAnswer.phase = Recorder::Phase::idle;
    controller.updateStatusIcon();
    EXPECT_EQ(item.icon(), StatusItem::Icon::glyphOn);
}

TEST_F(AppControllerTest, ReceivedUrlsKeepTheLetterCaseOfTheirRouteWord)
{
    AppController& controller = make(AppRole::shell);
    // Route words are compared with their letter case, so "Toggle" is not a known route. The
    // address has to reach the log as it was received and not in lower case.
    controller.handle(QStringLiteral("tavelin://Toggle"));
    QStringList unknown;
    // The log may hold entries from other parts, so only the messages about unknown addresses are
    // gathered.
    for (const auto& entry : desktop().systemLog().entries()) {
        if (entry.message.startsWith(QStringLiteral("Unknown URL ")))
            unknown << entry.message;
    }
    EXPECT_EQ(unknown, QStringList{"Unknown URL tavelin://Toggle"});
}

TEST_F(AppControllerTest, StatusMenuIsBuiltFromTheControllersSettingsEachTimeItOpens)
{
    setConfig(true);
    AppController& controller = make(AppRole::shell);
    controller.launch();
    QMenu* menu = controller.statusMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_TRUE(menu->actions().constFirst()->text().startsWith("Tavelin: on"));

    // No time is advanced after this change, so the delayed apply has not run. The menu has to
    // read the store itself when it opens.
    store_.update([](AppPrefs& config) { config.pcMode = false; });
    // Qt sends this signal just before a menu is shown; sending it by hand rebuilds the menu
    // without a popup.
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().constFirst()->text().startsWith("Tavelin: off"));
}

TEST_F(AppControllerTest, CaptureStatusItemLivesWhileRecording)
{
    AppController& controller = make(AppRole::capture);
    // While nothing is recorded, the capture role has no status item at all, unlike the shell,
    // whose item stays and changes its icon.
    controller.updateStatusIcon();
    EXPECT_EQ(controller.statusItem(), nullptr);

    recorder_.barAnswer.phase = Recorder::Phase::recording;
    // 75 seconds are 1 minute and 15 seconds, which the menu's first line shows as "1:15" further
    // down.
    recorder_.elapsedAnswer = 75;
    controller.updateStatusIcon();
    ASSERT_NE(controller.statusItem(), nullptr);
    EXPECT_EQ(controller.statusItem()->icon(), StatusItem::Icon::recordingIndicator);
    EXPECT_FALSE(controller.statusItem()->paused());

    recorder_.barAnswer.phase = Recorder::Phase::paused;
    controller.updateStatusIcon();
    EXPECT_TRUE(controller.statusItem()->paused());
    ASSERT_NE(controller.statusMenu(), nullptr);
    emit controller.statusMenu()->aboutToShow();
    EXPECT_TRUE(
        controller.statusMenu()->actions().constFirst()->text().startsWith("Paused · 1:15"));

    // Going idle removes the item together with its menu, so pointers taken from them earlier must
    // not be used after this update.
    recorder_.barAnswer.phase = Recorder::Phase::idle;
    controller.updateStatusIcon();
    EXPECT_EQ(controller.statusItem(), nullptr);
}

TEST_F(AppControllerTest, StoppingFromTheCaptureMenuTakesTheMenuAwayOnlyAfterwards)
{
    AppController& controller = make(AppRole::capture);
    recorder_.barAnswer.phase = Recorder::Phase::recording;
    controller.updateStatusIcon();
    // A QPointer turns null when its object is deleted, so the test can ask whether the menu still
    // exists without touching freed memory.
    QPointer<QMenu> menu = controller.statusMenu();
    ASSERT_TRUE(menu);
    // Runs while the menu's own action is still being handled, and the update inside it removes
    // the status item. Deleting the menu right there would destroy the action in the middle of its
    // signal.
    recorder_.onStop = [&] {
        recorder_.barAnswer.phase = Recorder::Phase::idle;
        controller.updateStatusIcon();
    };
    // value() gives null when the menu has fewer than two entries, and the next check stops the
    // test before the pointer is used.
    QAction* stop = menu->actions().value(1);
    ASSERT_TRUE(stop && stop->text().startsWith("Stop recording"));
    stop->trigger();
    EXPECT_EQ(controller.statusItem(), nullptr);
    EXPECT_FALSE(menu.isNull());
    // Carries out the pending deleteLater() requests at once. Until then the menu is kept alive,
    // although the status item is already gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

TEST(StatusItemTest, TheGlyphTakesTheDesktopsTextColour)
{
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::WindowText, Qt::white);
    // The dark palette has to be set before the item is created, and it is put back before the
    // picture is read. White pixels can therefore only come from the colour in force while the
    // glyph was set.
    QGuiApplication::setPalette(dark);
    StatusItem item;
    item.setGlyph(true);
    QGuiApplication::setPalette(original);

    const QImage image = item.image().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels on smoothed edges are partly transparent and may not hold the exact colour,
            // so only fully opaque ones are compared.
            if (pixel.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(pixel.rgb(), QColor(Qt::white).rgb());
            }
        }
    }
    // Without this an empty picture would pass, as the comparison above would never run.
    EXPECT_GT(opaque, 0);
}

// The tray shows every item in one square: the indicator fills it, whatever its time, with the
// dot and the time both drawn (a picture of another shape would be shrunk into the square).
TEST(StatusItemTest, RecordingIndicatorFillsTheTraySquare)
{
    StatusItem item;
    // Counts the pixels that are more than half opaque in the rows from `top` up to but not
    // including `bottom`. It fetches the picture on each call, so it sees the indicator as last
    // drawn.
    const auto inked = [&](int top, int bottom) {
        const QImage image = item.image().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    };
    // The times are 7 seconds, 1:15 and 1:02:05, so the text grows from seconds to hours while the
    // picture must stay square.
    for (const double seconds : {7.0, 75.0, 3725.0}) {
        SCOPED_TRACE(seconds);
        item.showRecordingIndicator(seconds, false);
        EXPECT_EQ(item.image().width(), item.image().height());
        // For a picture 64 rows high, half is 32: the upper band is rows 0 to 23 and the lower one
        // rows 32 to 63. The rows between them are not counted, so ink in one band cannot stand in
        // for the other.
        const int half = item.image().height() / 2;
        EXPECT_GT(inked(0, half * 3 / 4), 20);
        EXPECT_GT(inked(half, item.image().height()), 20);
    }
    item.showRecordingIndicator(3725, true);
    EXPECT_TRUE(item.paused());
    // The same time in the same state leaves the picture as it is; another state redraws it.
    const qint64 shown = item.image().cacheKey();
    // The part below a whole second is not shown, so 3725.4 is the same time as 3725. An unchanged
    // cache key means that the picture was neither redrawn nor replaced.
    item.showRecordingIndicator(3725.4, true);
    EXPECT_EQ(item.image().cacheKey(), shown);
    item.showRecordingIndicator(3725.4, false);
    EXPECT_NE(item.image().cacheKey(), shown);
    EXPECT_FALSE(item.paused());
}

TEST_F(AppControllerTest, SettingsWindowIsReusedAndKeepsItsPlace)
{
    AppController& controller = make(AppRole::shell);
    // Settings can be opened on a controller that was never launched.
    controller.showSettings(SettingsPane::taskbar);
    QWidget* window = controller.settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Tavelin Taskbar");
    EXPECT_EQ(window->size(), QSize(860, 620));
    EXPECT_EQ(navigator_.section(), SettingsPane::taskbar);
    saveScreenshot(*window, QStringLiteral("settings_window"));

    // Closing only hides the window: the same pointer is moved while closed and must be the one
    // shown again, at the new place.
    window->close();
    window->move(window->pos() + QPoint(40, 30));
    const QPoint moved = window->pos();
    controller.showSettings();
    EXPECT_EQ(controller.settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), moved);
    // Showing the settings without naming a pane keeps the section chosen before.
    EXPECT_EQ(navigator_.section(), SettingsPane::taskbar);

    controller.showSettings(SettingsPane::about);
    EXPECT_EQ(navigator_.section(), SettingsPane::about);

    // A minimised window comes back.
    window->showMinimized();
    controller.showSettings();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AppControllerTest, TheSettingsWindowCopiesTheProgramsDiagnosticReport)
{
    sharedPrefs(); // the report reads the process's store
    AppController& controller = make(AppRole::shell);
    controller.showSettings(SettingsPane::home);
    auto* button = controller.settingsWindow()->findChild<DiagnosticReportButton*>();
    ASSERT_NE(button, nullptr);
    // Puts a known other text on the clipboard, so a click that copies nothing cannot pass on what
    // was there before.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    button->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Tavelin "))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Recent events:")));
}

TEST_F(AppControllerTest, TheMainMenuLivesInTheSettingsWindowSoItsKeysWork)
{
    for (const AppRole::Value role : {AppRole::shell, AppRole::capture}) {
        setConfig(true);
        AppController& controller = make(role);
        controller.launch();
        controller.showSettings();
        ASSERT_NE(controller.mainMenu(), nullptr);
        // The shortcuts of a menu bar work in the window that holds it, so the bar has to be a
        // part of the settings window and not a window of its own.
        EXPECT_EQ(controller.mainMenu()->window(), controller.settingsWindow());
    }
}

TEST_F(AppControllerTest, CaptureAlwaysShowsItsOwnSettings)
{
    AppController& controller = make(AppRole::capture);
    // The capture role has a single page, so the pane asked for is ignored and the navigator ends
    // on home. Its window also has its own title and size.
    controller.showSettings(SettingsPane::about);
    QWidget* window = controller.settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Tavelin Capture Settings");
    EXPECT_EQ(window->size(), QSize(640, 640));
    EXPECT_EQ(navigator_.section(), SettingsPane::home);
    controller.showSettings();
    EXPECT_EQ(controller.settingsWindow(), window);
}

// Where the desktop is not the Mac's, the settings windows of both roles, page by page, their
// menus and the status menu name none of the Mac's things; on the Mac they do (the check sees
// them).
TEST_F(AppControllerTest, TheTextsShownElsewhereNameNoneOfTheMacsThings)
{
    // Opens the settings and gathers every text with a Mac word from the pages, the status menu
    // and the menus of the main menu bar. Lines from a page begin with the name of its pane, so a
    // failure tells where to look.
    const auto allShown = [this](AppController& controller, AppRole::Value role) {
        QStringList found;
        controller.showSettings();
        QWidget* window = controller.settingsWindow();
        const QList<SettingsPane> panes =
            role == AppRole::shell ? QList<SettingsPane>(SettingsPanes::all().begin(),
                                                         SettingsPanes::all().end())
                                   : QList<SettingsPane>{SettingsPane::home};
        for (const SettingsPane pane : panes) {
            navigator_.setSection(pane);
            // Lets the window deal with the change of section, so that the texts read next are
            // those of the new page.
            QCoreApplication::processEvents();
            for (const QString& line : testing_support::macWordsIn(*window))
                found << SettingsPanes::rawValue(pane) + QStringLiteral(": ") + line;
        }
        // A capture controller that is not recording has no status item, so the menu may be null
        // here.
        if (QMenu* status = controller.statusMenu()) {
            // The menu is built when it opens, so its entries have to be made before their texts
            // are read.
            emit status->aboutToShow();
            found << testing_support::macWordsIn(*status, QStringLiteral("status menu"));
        }
        if (QMenuBar* bar = controller.mainMenu())
            for (QAction* title : bar->actions())
                if (title->menu())
                    found << testing_support::macWordsIn(*title->menu(), title->text());
        return found;
    };
    // The defaults, then the settings that show the rows and notes the defaults keep hidden.
    const std::function<void(AppPrefs&)> settings[] = {
        [](AppPrefs&) {},
        [](AppPrefs& config) {
            config.pcMode = false;
            config.keyboard.enabled = false;
            config.keyboard.leaveCommandShortcutsAlone = true;
            config.menuBar.enabled = true;
            config.taskbar.allDisplays = true;
            config.taskbar.combineWindows = false;
        },
    };
    // Two desktops, two roles and two sets of settings give eight launches in all.
    for (const bool mac : {false, true}) {
        desktop().systemInfo().setMac(mac);
        for (const AppRole::Value role : {AppRole::shell, AppRole::capture}) {
            for (const auto& change : settings) {
                // Starts from fresh settings every time, so that what one round switched on does
                // not carry over into the next. Onboarding counts as done, or the shell would show
                // that instead.
                store_.update([&](AppPrefs& config) {
                    config = AppPrefs();
                    config.onboardingDone = true;
                    change(config);
                });
                // Lets the store's own save go by before the controller starts.
                advance(1s);
                AppController& controller = make(role);
                controller.launch();
                const QStringList found = allShown(controller, role);
                // Off the Mac nothing may be found in either role. On the Mac only the shell is
                // required to show such words, which proves that the search can find them; the
                // capture role is not checked there.
                if (!mac) {
                    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
                } else if (role == AppRole::shell) {
                    EXPECT_FALSE(found.isEmpty());
                }
                // Ends the controller before the next round changes the store and the kind of
                // desktop, so that it does not react to settings meant for its successor.
                controller_.reset();
            }
        }
    }
}

} // namespace
