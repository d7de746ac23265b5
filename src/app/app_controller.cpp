/*
 * Builds and connects the parts of one process, in either of two roles, and takes them apart
 * again. launch sets up the shell, or hands over to launchCapture in the capture role; both keep
 * the objects they make in members and register many of them as the shared instances other code
 * looks up. Control then returns through callbacks: settings changes and wake-ups lead to
 * runApplyList, recorder changes to updateStatusIcon. The order of the steps matters, since later
 * ones take references to what earlier ones made. shutdown saves and puts desktop changes back,
 * and the destructor withdraws shared instances before their objects go.
 */
#include "app/app_controller.h"

#include "app/actions.h"
#include "app/alerts.h"
#include "app/controller_commands.h"
#include "app/diagnostic_report.h"
#include "app/main_menu.h"
#include "app/menu_builder.h"
#include "app/recording_question_panel.h"
#include "app/status_item.h"
#include "screenshots/timed_screenshots.h"
#include "app/url_routes.h"
#include "brand/window_title.h"
#include "clipboard/ui/clipboard_controller.h"
#include "core/access_watcher.h"
#include "editor/tracks/captions/ui/recording_captions_making.h"
#include "editor/ui/recording_editor_controller.h"
#include "core/action_sink.h"
#include "core/capture_library.h"
#include "core/capture_toast.h"
#include "core/instant_desktop.h"
#include "core/log.h"
#include "core/osd.h"
#include "core/system_words.h"
#include "input/desktop_clutter.h"
#include "input/event_tap.h"
#include "input/finder_reveal.h"
#include "input/front_app.h"
#include "platform/accessibility.h"
#include "platform/notification_source.h"
#include "platform/bluetooth.h"
#include "platform/platform.h"
#include "platform/wifi.h"
#include "platform/power_events.h"
#include "platform/scheduler.h"
#include "platform/system_info.h"
#include "platform/workspace.h"
#include "recorder/recording_cameras.h"
#include "recorder/live_recorder.h"
#include "recorder/recorder.h"
#include "recorder/ui/recording_camera_section.h"
#include "recorder/ui/recording_captions_section.h"
#include "recorder/ui/recording_library_sections.h"
#include "recorder/ui/recording_library_window.h"
#include "recorder/ui/recording_preview_card.h"
#include "startmenu/app_index.h"
#include "startmenu/ui/launcher_controller.h"
#include "recorder/recording_library_controller.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_style.h"
#include "markup/markup_service.h"
#include "markup/ui/markup_editor_window.h"
#include "recorder/recording_library.h"
#include "recorder/recording_recents.h"
#include "recorder/recording_recovery.h"
#include "recorder/recording_take_folder.h"
#include "screenshots/capture_history.h"
#include "screenshots/long_capture.h"
#include "screenshots/screenshot_controller.h"
#include "recorder/ui/recording_prompter_panel.h"
#include "recorder/ui/recording_setup.h"
#include "recorder/ui/recording_settings_sections.h"
#include "recorder/ui/recording_shortcuts_section.h"
#include "screenshots/toast_panel.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "settingsui/capture_settings_view.h"
#include "settingsui/settings_actions.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/settings_view.h"
#include "taskbar/jump_lists.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/taskbar_own_entries.h"
#include "taskbar/taskbar_peek.h"
#include "taskbar/ui/hover_wiring.h"
#include "taskbar/ui/peek_window.h"
#include "taskbar/ui/taskbar_controller.h"
#include "taskbar/ui/taskbar_view.h"
#include "tray/dark_mode.h"
#include "quicksettings/bluetooth_model.h"
#include "quicksettings/ui/bluetooth_page.h"
#include "quicksettings/focus_model.h"
#include "quicksettings/ui/display_page.h"
#include "quicksettings/ui/focus_page.h"
#include "quicksettings/ui/keyboard_light_page.h"
#include "platform/display_services.h"
#include "quicksettings/ui/wifi_page.h"
#include "quicksettings/wifi_model.h"
#include "tray/keyboard_languages.h"
#include "tray/mac_menu_bar.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "tray/ui/flyout_manager.h"
#include "tray/menu_bar_reveal.h"
#include "tray/menu_bar_hider.h"
#include "tray/status_icon_strip.h"
#include "tray/ui/menu_keys.h"
#include "tray/ui/notification_banner_window.h"
#include "tray/ui/quick_settings_view.h"
#include "tray/ui/volume_overlay_window.h"
#include "tray/volume_overlay.h"
#include "utilities/stay_awake_controller.h"
#include "utilities/updater.h"
#include "windows/alt_tab_controller.h"
#include "windows/ax.h"
#include "windows/desktop_swipe.h"
#include "windows/layout_picker.h"
#include "windows/snap_panels.h"
#include "windows/window_peek.h"
#include "windows/ui/alt_tab_window.h"
#include "windows/ui/layout_picker_panel.h"
#include "windows/ui/snap_panel_windows.h"
#include "windows/window_events.h"

#include <QGroupBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A top-level window around `content`, hidden rather than destroyed when closed. The program's
// main menu goes into it: a menu bar outside any window shows nowhere here and its key
// equivalents would never fire.
std::unique_ptr<QWidget> makeWindow(QWidget* content, const QString& title, QSize size,
                                    QMenuBar* mainMenu)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    // The layout belongs to the window, and addWidget makes the content the window's child, so
    // whoever holds the returned pointer owns the whole tree and must not delete the content
    // separately.
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(mainMenu);
    layout->addWidget(content);
    window->resize(size);
    // Centred in the area left free by panels. A window of 860 by 620 on a free area of 1920 by
    // 1080 at the origin gets its top left corner at (530, 230). Without a primary screen the
    // window manager places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    WindowTitle::setExactly(*window, title);
    return window;
}

void bringToFront(QWidget& window)
{
    // Clears the minimised bit alone, so a maximised window comes back maximised. Without this,
    // show would leave a minimised window minimised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

namespace {

// The controller's commands as the actions and routes call them.
class ControllerCommandsOfApp final : public ControllerCommands {
public:
    explicit ControllerCommandsOfApp(AppController& controller) : controller_(controller) {}
    void setWindowsMode(bool on, bool toast) override { controller_.setWindowsMode(on, toast); }
    void showSettings(const std::optional<QString>& section) override
    {
        // No section is passed on as no pane, and showSettings then leaves the navigator where it
        // was.
        controller_.showSettings(section ? SettingsPanes::fromRawValue(*section) : std::nullopt);
    }
    void setOpenedByLink(bool) override
    {
        // The controller marks every URL it hands to the routes itself (AppController::handle).
    }
    void terminate() override { controller_.terminate(); }

private:
    // Not owned. The controller has to outlive this object, which holds in
    // AppController::shared(), where the controller is never deleted.
    AppController& controller_;
};

// The dispatcher as the layers below the application hand it their commands.
class ActionsAsSink final : public ActionSink {
protected:
    // Takes the one-argument perform, so an action coming from a lower layer runs in the role of
    // this process and may still travel through the capture link.
    void carryOut(const Action& action) override { Actions::perform(action); }
};

} // namespace

// The initialisers read context_, not the parameter, which has been moved from. context_ must
// therefore stay declared before neighbours_ and applyDebounce_, and its neighbours and platform
// pointers must not be null.
AppController::AppController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)), neighbours_(*context_.neighbours),
      applyDebounce_(context_.platform->scheduler(), applyDelay, [this] { runApplyList(); })
{}

AppController::~AppController()
{
    // The pattern of this destructor: a shared instance is withdrawn only while it is still the
    // one this controller made. An instance that somebody else installed in the meantime, such as
    // a test's own, stays in place.
    if (recorder_ && &Recorder::shared() == recorder_.get())
        Recorder::install(nullptr);
    if (windowPeek_ && &WindowPeek::shared() == windowPeek_.get())
        WindowPeek::install(nullptr);
    // Set in installAltTab only. The switcher holds a bare pointer to the panel that altTabPanel_
    // owns, so it has to let go before the panel is destroyed.
    if (altTabHost_)
        altTabHost_->setPanel(nullptr);
    if (snapPanels_ && &SnapPanels::shared() == snapPanels_.get())
        SnapPanels::install(nullptr);
    if (layoutPicker_ && &LayoutPicker::shared() == layoutPicker_.get())
        LayoutPicker::install(nullptr);
    // The flyouts and the swipe go before the feed they watch.
    flyouts_.reset();
    notificationSwipe_.reset();
    if (notificationFeed_ && &NotificationFeed::shared() == notificationFeed_.get())
        NotificationFeed::install(nullptr);
    if (screenshots_ && &ScreenshotController::shared() == screenshots_.get())
        ScreenshotController::install(nullptr);
    if (timedShots_ && &TimedScreenshots::shared() == timedShots_.get())
        TimedScreenshots::install(nullptr);
    // The long capture goes while screenshots_ still exists, because its delivery callback looks
    // at that member. The screenshot controller in turn was built on *captureLibrary_, so it goes
    // before the library.
    timedShots_.reset();
    longCapture_.reset();
    screenshots_.reset();
    CaptureToast::uninstall(toast_.get());
    if (captureLibrary_ && &CaptureLibrary::shared() == captureLibrary_.get())
        CaptureLibrary::install(nullptr);
    if (markupService_ && &MarkupEditor::shared() == markupService_.get())
        MarkupEditor::install(nullptr);
    if (snapWindowsRefresh_ && &MarkupWindowsWatch::shared() == snapWindowsRefresh_.get())
        MarkupWindowsWatch::install(nullptr);
    // The overlay and the keyboard languages take themselves out as they go.
    volumeOverlayWindow_.reset();
}

// The context hands over the store and the access watcher as functions, so neither is fetched
// until launch or another method asks for it. The commands, sink and swipe objects are static too,
// because the registrations keep pointers to them.
AppController& AppController::shared()
{
    // Lives as long as the process, like the subscriptions and observers it sets up.
    static AppController* const controller = new AppController(Context{
        .role = AppRole::current(),
        .platform = &platform::Platform::current(),
        .neighbours = &AppNeighbours::current(),
        .store = []() -> PrefsStore& { return PrefsStore::shared(); },
        .accessWatcher = []() -> AccessWatcher& { return AccessWatcher::shared(); },
        .navigator = &SettingsNavigator::shared(),
    });
    // Actions and routes reach the controller through its commands.
    static ControllerCommandsOfApp commands(*controller);
    // The three install calls run at every call of shared(), not just the first, with the same
    // objects each time.
    ControllerCommands::install(&commands);
    static ActionsAsSink actions;
    ActionSink::install(&actions);
    static DesktopSwipe swipe;
    InstantDesktop::install(&swipe);
    return *controller;
}

// Called once the QApplication exists. The toast comes before the split by role because both roles
// show toasts; what follows the return is for the shell alone.
void AppController::launch()
{
    // Puts a filter on the application itself, so boxes made later are covered too. It does
    // nothing while there is no application object.
    Alerts::fitEveryBox();
    installToast();
    if (context_.role == AppRole::capture) {
        launchCapture();
        return;
    }
    neighbours_.captureLinkListen();
    neighbours_.captureKeyChannelServe();
    context_.platform->accessibility().setGlobalMessagingTimeout(AX::messagingTimeout);
    // Made before any window that shows it: showSettings passes mainMenu_ to makeWindow, and the
    // line after this shares its keys with the other windows.
    mainMenu_ = MainMenu::make();
    MainMenu::shareKeysWithEveryWindow(*mainMenu_);
    // Null until now. Methods that can be reached earlier, such as setWindowsMode, fall back to
    // context_.store(); others, such as installTray, use *store_ directly and must come after this
    // line.
    store_ = &context_.store();
    FrontApp::shared().start();
    installAltTab();
    // The taskbar's middle clicks are in place before the tap runs.
    TaskbarHover::install();
    installSnapPanels();
    installLayoutPicker();
    installCaptureLibrary();
    // Makes keyboards_, which the connection further down dereferences, and the feed, menu bar and
    // status icon objects that the later steps and runApplyList work with.
    installTray();
    installLauncher();
    KeyLayout::followInputSource();
    AppIndex::shared().rebuild();
    ClipboardController::shared().start();
    neighbours_.secureInputWatchStart();
    TaskbarModel::shared().start();
    setupStatusItem();
    Updater::shared().start();

    AccessWatcher& watcher = context_.accessWatcher();
    // Permission can be granted while the program runs, so the tap and the mouse devices are tried
    // again at each change instead of at launch only. The self check covers the two calls that
    // need the controller; the window events are rebuilt in either case.
    watcher.setOnChange([self = QPointer<AppController>(this), neighbours = &neighbours_] {
        if (self) {
            self->startEventTapIfTrusted();
            neighbours->mouseDevicesStart();
        }
        WindowEvents::shared().rebuild();
    });
    WindowEvents::shared().start();
    neighbours_.focusHistoryStart();
    // Decided here once, from the settings as they are at launch; runApplyList has no step for it.
    if (store_->config().layouts.enabled)
        neighbours_.layoutAutoRestoreStart();
    observeSleep();
    startEventTapIfTrusted();
    neighbours_.mouseDevicesStart();
    // The first run is direct, so the settings are in force before launch ends. Connecting the
    // store afterwards sends later changes through applyDebounce_ instead.
    runApplyList();
    connect(store_, &PrefsStore::configChanged, this, [this] { applyDebounce_.trigger(); });
    connect(keyboards_.get(), &KeyboardLanguages::currentChanged, this,
            [this] { neighbours_.keyLayoutRebuild(); });
    warnAboutBrokenSettingsIfNeeded();

    // A first start shows the welcome guide alone. Once that is done, the settings window opens at
    // launch only if some access is still missing, so a fully set up shell starts without a
    // window.
    if (!store_->config().onboardingDone)
        neighbours_.onboardingShow();
    else if (!watcher.allGranted())
        showSettings();
}

// The recorder comes first because much of the rest leans on it: the prompter takes a reference,
// the recovery offer a pointer, and the status item its changed signal.
void AppController::launchCapture()
{
    context_.platform->accessibility().setGlobalMessagingTimeout(AX::messagingTimeout);
    mainMenu_ = MainMenu::makeCapture();
    MainMenu::shareKeysWithEveryWindow(*mainMenu_);
    store_ = &context_.store();
    recorder_ = std::make_unique<LiveRecorder>(LiveRecorder::platformServices());
    Recorder::install(recorder_.get());
    // While a recording runs, the status item shows its dot and time (the recorder tells of
    // each change and every half second).
    connect(recorder_.get(), &LiveRecorder::changed, this, &AppController::updateStatusIcon);
    // Made, given its window factory and only then installed, so nobody can reach a peek that has
    // no way to make its surface.
    windowPeek_ = std::make_unique<TaskbarPeek>();
    windowPeek_->setSurfaceFactory([] { return std::make_unique<PeekWindow>(); });
    WindowPeek::install(windowPeek_.get());
    // Its window goes, and its captures end, while the application still runs.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Withdrawn first, so no new peek starts; then the running captures are waited for, and
        // only then is the object destroyed. Afterwards windowPeek_ is null, and the destructor's
        // own check skips it.
        if (&WindowPeek::shared() == windowPeek_.get())
            WindowPeek::install(nullptr);
        if (windowPeek_)
            windowPeek_->waitForCaptures();
        windowPeek_.reset();
    });
    recordingSetup_ = std::make_unique<RecordingSetup>(
        [self = QPointer<AppController>(this)] {
            if (self)
                self->showSettings(SettingsPane::recording);
        });
    // Needs both the recorder and the panel of the recording setup, so it cannot move above either
    // of them.
    prompter_ = std::make_unique<RecordingPrompterSetup>(*recorder_, recordingSetup_->panel());
    RecordingQuestionPanel::install();
    RecordingPreviewCard::install();
    RecordingLibraryWindowController::install();
    // The library learns about the editor through functions handed in here: how long an edited
    // recording is, and how to open, follow or close a package. Packages are named by path in the
    // library; open and close turn the path into a file URL, while moved passes both paths as they
    // are.
    RecordingLibrary::setEditedLength(&RecordingEditorController::editedLength);
    RecordingLibrary::shared().setEditor(
        {[](const QString& package, bool exportSheet) {
             RecordingEditorController::shared().open(QUrl::fromLocalFile(package), exportSheet);
         },
         [](const QString& from, const QString& to) {
             RecordingEditorController::shared().moved(from, to);
         },
         [](const QString& package) {
             RecordingEditorController::shared().close(QUrl::fromLocalFile(package));
         }});
    // The captions panel's "Change…" opens the settings that hold the words to recognise.
    RecordingCaptionsMaking::setShowSettings([self = QPointer<AppController>(this)] {
        if (self)
            self->showSettings(SettingsPane::recording);
    });
    // Reads store_, so it has to follow the assignment above. The alert itself is queued and does
    // not hold up the recovery offer.
    warnAboutBrokenSettingsIfNeeded();
    offerRecordingRecovery();
    // The delay leaves time for a URL that started the program to arrive. handle then sets
    // openedByLink_, and the library stays closed; a plain start finds the flag false and shows
    // it.
    context_.platform->scheduler().after(libraryDelay, [self = QPointer<AppController>(this)] {
        if (self && !self->openedByLink_)
            RecordingLibraryController::shared().show(std::nullopt);
    });
}

void AppController::handle(const QString& url)
{
    // Set before the routes run, so the delayed library window of launchCapture sees it whatever
    // the URL leads to. The shell has no such window and leaves the flag alone.
    if (context_.role == AppRole::capture)
        openedByLink_ = true;
    // The text as it came: route words and schemes keep the letter case they were written in.
    UrlRoutes::handle(url);
}

// Answers a second opening of the running program. The capture role shows its library only when no
// window is visible; the shell shows its settings in either case. The result is true on both
// paths.
bool AppController::handleReopen(bool hasVisibleWindows)
{
    if (context_.role == AppRole::capture) {
        // A take whose save failed since the start is offered now, not at a launch that may
        // never come while the program runs on.
        offerRecordingRecovery(true);
        if (!hasVisibleWindows)
            RecordingLibraryController::shared().show(std::nullopt);
    } else {
        showSettings();
    }
    return true;
}

Recorder::TerminateReply AppController::shouldTerminate()
{
    // The decision is the recorder's, because quitting in the middle of a take could lose it.
    // Nothing here quits; terminate acts on the reply.
    return Recorder::shared().terminateReply();
}

void AppController::terminate()
{
    // Three outcomes: now quits at once, later leaves the program running until the recorder ends
    // it, and cancel changes nothing, so callers must not assume that the process is on its way
    // out.
    switch (shouldTerminate()) {
    case Recorder::TerminateReply::now:
        QCoreApplication::quit();
        return;
    case Recorder::TerminateReply::later:
        // The recorder quits the application once its recording is saved.
        Log::info(QStringLiteral("Quit: waiting for the recording to be saved"));
        return;
    case Recorder::TerminateReply::cancel:
        return;
    }
}

void AppController::setWindowsMode(bool on, bool toast)
{
    // Can run before launch has set store_, for instance from a command, hence the fallback to the
    // context.
    PrefsStore& store = store_ ? *store_ : context_.store();
    store.update([on](AppPrefs& config) { config.pcMode = on; });
    // Applied at once rather than after the delay, so the desktop has already changed when the
    // toast appears. A configChanged signal from the update may run the list again later, which
    // does no harm because the list can be repeated.
    runApplyList();
    if (!toast)
        return;
    // The words follow the mode and the system. Turning it off elsewhere than on a Mac gives
    // "Tavelin off: standard Linux" when the system's name is Linux, and a bare "Tavelin off" when
    // the name is empty.
    if (on) {
        CaptureToast::shared().show(tr("Tavelin on"));
        return;
    }
    if (SystemWords::onMac()) {
        CaptureToast::shared().show(tr("Tavelin off: standard macOS"));
        return;
    }
    // The system by its own name, where it tells it.
    const QString system = platform::Platform::current().systemInfo().systemName();
    CaptureToast::shared().show(system.isEmpty() ? tr("Tavelin off")
                                                 : tr("Tavelin off: standard %1").arg(system));
}

// Brings the desktop into line with the current settings. It runs at launch, after a settings
// change, on a mode switch and after wake, so every step added here has to bear being repeated
// when nothing has changed.
void AppController::runApplyList()
{
    neighbours_.taskbarControllerApply();
    neighbours_.finderTweaksApply();
    neighbours_.pointerAccelerationApply();
    MenuBarHider::shared().apply();
    MacMenuBar::shared().apply();
    // Null until installTray has made the tracker, which a mode switch in the capture role or
    // before launch can meet.
    if (MenuBarRevealTracker* reveal = MenuBarRevealTracker::installed())
        reveal->apply();
    StayAwakeController::shared().apply();
    updateStatusIcon();
}

void AppController::shutdown()
{
    // The capture role starts none of these services, so it goes straight to saving the editors
    // below.
    if (context_.role == AppRole::shell) {
        NotificationFeed::shared().saveNow();
        EventTap::shared().stop();
        LauncherController::shared().tearDown();
        // A search of recent documents reaches the platform: it ends before the platform goes.
        JumpLists::shared().drain();
        // From here the shell takes back what it changed on the desktop: the Dock shows again, the
        // pointer gets its own acceleration back, and further down the menu bar is restored. Left
        // out, those changes would outlast the program.
        neighbours_.dockTweaksSetHidden(false);
        neighbours_.pointerAccelerationRestore();
        if (MenuBarRevealTracker* reveal = MenuBarRevealTracker::installed())
            reveal->hide();
        // Lets the machine sleep again, but only when this run asked it to stay awake: an "off"
        // written otherwise would cancel what another tool asked the daemon for.
        StayAwakeController& stayAwake = StayAwakeController::shared();
        if (stayAwake.wroteRequest())
            stayAwake.write(
                {false, StayAwake::cutoffMinimum, qint32(QCoreApplication::applicationPid())});
        MacMenuBar::shared().restore(true);
        ClipboardController& clipboard = ClipboardController::shared();
        // Without a store the clipboard has nothing to write, and asking it to would be pointless.
        if (clipboard.hasStore())
            clipboard.writeUnsaved(true);
        // Showing a downloaded update in the file manager reaches the platform.
        Updater::shared().drain();
    }
    // Outside the role check, so open recording edits are saved whichever role is closing.
    RecordingEditorController::shared().saveAll();
}

// Four texts come out of two facts: whether the broken file was set aside under a new name, and
// whether part of it could be read. No backup means the file is left untouched, so the text asks
// the user to check it; with a backup the text names the copy.
AppNeighbours::Alert AppController::brokenSettingsAlert(const std::optional<QString>& brokenBackup,
                                                        bool partlyRecovered)
{
    AppNeighbours::Alert alert;
    alert.message = tr("Tavelin couldn't read its settings file");
    if (!brokenBackup) {
        // Not set aside, nothing is written; what could be read is in use all the same.
        alert.informativeText =
            partlyRecovered
                ? tr("Tavelin is using the settings it could read and defaults for the others, "
                     "and won't change the file. Quit Tavelin, check the file, then open it "
                     "again.")
                : tr("Tavelin is using its default settings for now and won't change the file. "
                     "Quit Tavelin, check the file, then open it again.");
    } else {
        // The name without its folder, to keep the sentence short: "/home/me/settings.bak" appears
        // as "settings.bak". The second button leads to the place itself.
        const QString name = QFileInfo(*brokenBackup).fileName();
        alert.informativeText =
            partlyRecovered
                ? tr("The settings that could still be read were kept; the others are back to "
                     "their defaults. The original file was kept as “%1”.")
                      .arg(name)
                : tr("Tavelin started with its default settings. The original file was kept as "
                     "“%1”, so nothing is lost.")
                      .arg(name);
    }
    // The order is a contract with warnAboutBrokenSettings, which takes answer 1 as the second
    // button. A button put in front of these would shift that number.
    alert.buttons = {tr("OK"),
                     SystemWords::onMac() ? tr("Show in Finder") : tr("Show in Folder")};
    return alert;
}

void AppController::warnAboutBrokenSettingsIfNeeded()
{
    // One of the three is enough: a copy was set aside, part of the file was lost, or writing is
    // blocked. The alert waits for an answer, so it is queued; shown directly, it would hold up
    // the rest of the launch.
    if (store_->brokenBackup() || store_->partlyRecovered() || store_->writesBlocked())
        queueOnMain([this] { warnAboutBrokenSettings(); });
}

void AppController::warnAboutBrokenSettings()
{
    const std::optional<QString>& backup = store_->brokenBackup();
    const int answer = neighbours_.runAlert(brokenSettingsAlert(backup, store_->partlyRecovered()));
    // Answer 0 is OK, and any other value than 1 is treated the same way: the settings in use stay
    // as they are and nothing is opened.
    if (answer != 1)
        return;
    // Shows the copy if there is one. Otherwise the broken file is still in its place, and its
    // path is put together from the support folder and the file name of this role.
    neighbours_.finderRevealShow(backup ? *backup
                                        : PrefsStore::supportDirectory() + QLatin1Char('/') +
                                              PrefsStore::fileName(context_.role));
}

void AppController::observeSleep()
{
    // Shared by the three signals below. Each signal sets its own timer, so a wake that sends two
    // of them recovers twice; that is harmless because the recovery can be repeated. The QPointer
    // matters since the controller may be gone when the delay is over.
    const auto recoverLater = [this] {
        context_.platform->scheduler().after(wakeRecoveryDelay,
                                             [self = QPointer<AppController>(this)] {
                                                 if (self)
                                                     self->recoverAfterWake();
                                             });
    };
    platform::PowerEvents& events = context_.platform->powerEvents();
    connect(&events, &platform::PowerEvents::didWake, this, recoverLater);
    connect(&events, &platform::PowerEvents::screensDidWake, this, recoverLater);
    connect(&events, &platform::PowerEvents::sessionDidBecomeActive, this, recoverLater);
}

void AppController::recoverAfterWake()
{
    Log::info(QStringLiteral("Recovering after wake"));
    EventTap& tap = EventTap::shared();
    // Three cases: a tap the system switched off is enabled again, a tap that still runs is left
    // alone, and a missing tap is started if the process is trusted. The last case covers access
    // granted while the machine slept.
    if (tap.isInstalled()) {
        if (tap.isDisabledBySystem())
            tap.enable();
    } else if (context_.platform->accessibility().isProcessTrusted()) {
        tap.start();
    }
    // Windows and programs may have come or gone unnoticed during sleep, so these lists are built
    // again instead of trusting what was known before it.
    WindowEvents::shared().rebuild();
    AppIndex::shared().rebuild();
    TaskbarModel::shared().refresh();
    runApplyList();
}

void AppController::installAltTab()
{
    AltTabController& altTab = AltTabController::shared();
    // The switcher works on the event tap's own flags, so the tap and the switcher always agree on
    // whether it is open or searching. They are given as functions, so the tap is looked up at
    // each use.
    altTab.bindTapFlags({
        .active = []() -> AtomicFlag& { return EventTap::shared().altTabActive; },
        .searching = []() -> AtomicFlag& { return EventTap::shared().altTabSearching; },
    });
    // A switcher closed by the mouse gives the keyboard back at once.
    QObject::connect(&altTab, &AltTabController::panelShownChanged, &altTab, [](bool shown) {
        if (!shown)
            EventTap::shared().followSwitcher();
    });
    altTabPanel_ = std::make_unique<AltTabWindow>();
    // The switcher gets a bare pointer and altTabPanel_ keeps ownership. altTabHost_ remembers
    // whom to tell when the destructor takes the panel away.
    altTab.setPanel(altTabPanel_.get());
    altTabHost_ = &altTab;
    // A way to look at the panel where no key reaches the tap: opens the switcher as Option+Tab
    // held down would, a moment after start-up.
    if (qEnvironmentVariable("TAVELIN_OPEN_SWITCHER") == QLatin1String("1")) {
        context_.platform->scheduler().after(std::chrono::seconds(1), [] {
            // The flag is raised by hand before the start, because no key press came through the
            // tap to raise it.
            EventTap::shared().altTabActive.setValue(true);
            AltTabController::shared().start(false, false);
        });
    }
}

// Held by the controller and registered for others; the destructor withdraws it again. The layout
// picker below follows the same pattern.
void AppController::installSnapPanels()
{
    snapPanels_ = std::make_unique<SnapPanelWindows>();
    SnapPanels::install(snapPanels_.get());
}

void AppController::installLayoutPicker()
{
    layoutPicker_ = std::make_unique<LayoutPickerPanel>();
    LayoutPicker::install(layoutPicker_.get());
}

void AppController::installTray()
{
    // Order rules this method: the feed and the swipe come before the flyouts that take references
    // to them, the flyouts before the focus model that holds them open, and the icon strip before
    // the menu bar hider. store_ must already be set.
    keyboards_ = std::make_unique<KeyboardLanguages>(context_.platform->keyboardLayouts(),
                                                     context_.platform->scheduler());
    KeyboardLanguages::install(keyboards_.get());
    // The window and the OSD registration both point at this overlay, so it is made first; the
    // destructor lets the window go on its own for the same reason.
    volumeOverlay_ = std::make_unique<VolumeOverlay>(*context_.platform);
    volumeOverlayWindow_ = std::make_unique<VolumeOverlayWindow>(*volumeOverlay_);
    OSD::install(volumeOverlay_.get());
    notificationFeed_ = std::make_unique<NotificationFeed>(context_.platform->scheduler(),
                                                           NotificationFeed::defaultStorePath());
    NotificationFeed::install(notificationFeed_.get());
    // The feed exists with or without a source, so the flyouts need no check for it. Where the
    // platform gives none, nothing new is fed in from there and there is no banner window.
    if (platform::NotificationSource* source = context_.platform->notificationSource()) {
        notificationFeed_->attach(*source, &context_.platform->workspace());
        notificationBanners_ = std::make_unique<NotificationBannerWindow>(*source);
    }
    notificationSwipe_ = std::make_unique<NotificationSwipe>(context_.platform->scheduler());
    NotificationSwipe::install(notificationSwipe_.get());
    flyouts_ = std::make_unique<FlyoutManager>(*context_.platform, *store_, *notificationFeed_,
                                               *notificationSwipe_);
    darkMode_ = std::make_unique<DarkMode>();
    darkMode_->probe();
    // A platform without the radio returns null and the model stays empty. The tiles and pages
    // below therefore test the pointer first and only then ask whether a device is available.
    if (platform::WiFi* wifi = context_.platform->wifi())
        wifi_ = std::make_unique<WiFiModel>(*wifi, context_.platform->scheduler());
    if (platform::Bluetooth* bluetooth = context_.platform->bluetooth()) {
        bluetooth_ = std::make_unique<BluetoothModel>(*bluetooth, context_.platform->scheduler());
        bluetooth_->refresh();
    }
    // Focus is read from Control Centre, where the desktop has one; the flyout stays open while
    // Control Centre takes the screen.
    focus_ = std::make_unique<FocusModel>(
        [] { return FocusModel::findControlCentre(); },
        [flyouts = QPointer<FlyoutManager>(flyouts_.get())](bool hold) {
            // The guard is needed because the destructor resets flyouts_ explicitly, while the
            // focus model goes later with the other members.
            if (flyouts)
                flyouts->setHoldOpen(hold);
        },
        &FocusModel::sleep);
    flyouts_->makeContent = [this](FlyoutManager::Panel panel, QWidget* parent) -> QWidget* {
        // Null tells the manager that this panel is not made here; only quick settings is.
        if (panel != FlyoutManager::Panel::quickSettings)
            return nullptr;
        // Services whose functions are left unset, such as the brightness pair on a machine
        // without that control, stay empty in the view.
        QuickSettings::Services services;
        services.darkMode = [this] { return darkMode_->isDark(); };
        services.toggleDarkMode = [this] { darkMode_->toggle(); };
        services.setWindowsMode = [this](bool on) { setWindowsMode(on, true); };
        services.setStayAwake = [](bool on) { StayAwakeController::shared().set(on); };
        // The radios' tiles and pages, while their services have a device to drive.
        services.wifiOn = [this]() -> std::optional<bool> {
            // Three answers, not two: no value means there is no radio to drive, false means it is
            // there but switched off, true means it is on. Returning false for a missing radio
            // would show a tile that does nothing. Bluetooth and focus follow the same rule.
            if (!wifi_ || !wifi_->isAvailable())
                return std::nullopt;
            return wifi_->powered();
        };
        services.bluetoothOn = [this]() -> std::optional<bool> {
            if (!bluetooth_ || !bluetooth_->isAvailable())
                return std::nullopt;
            return bluetooth_->powered();
        };
        services.focusOn = [this]() -> std::optional<bool> {
            if (!focus_->isAvailable())
                return std::nullopt;
            return focus_->anyOn();
        };
        // A name for the platform object itself, so the page factory may capture it by reference
        // and still use it after this function has returned. The platform has to outlive the view.
        platform::Platform& machine = *context_.platform;
        if (platform::Brightness* brightness = machine.brightness())
            services.brightness = {
                [brightness] { return brightness->level(); },
                [brightness](double level) { return brightness->setLevel(level); }};
        if (platform::KeyboardLight* light = machine.keyboardLight())
            services.keyboardLight = {[light] { return light->level(); },
                                      [light](double level) { return light->setLevel(level); }};
        // The keyboard page shares the flyout's level, so it reaches the view once made.
        auto shown = std::make_shared<QPointer<QuickSettingsView>>();
        const auto paneLink = [](const char* pane) -> std::function<void()> {
            const QString name = QString::fromLatin1(pane);
            // An empty function means there is no settings link. It is tested when the page is
            // made, so a page never carries a link to a pane that does not open.
            if (!QuickSettings::paneOpens(name))
                return {};
            return [name] { QuickSettings::pane(name); };
        };
        // Called later, whenever the user opens a page. Each page is made only if its device or
        // model is there, and a page nobody can serve comes out as null at the end.
        const QuickSettingsView::PageFactory pages =
            [this, &machine, shown, paneLink](QuickSettings::Page page, std::function<void()> back,
                   QWidget* parent) -> QWidget* {
            // The desktop has no pages of its own for the radios' settings, so the pages
            // carry no settings link.
            if (page == QuickSettings::Page::wifi && wifi_ && wifi_->isAvailable())
                return new WiFiPage(*wifi_, std::move(back), {}, parent);
            if (page == QuickSettings::Page::bluetooth && bluetooth_ && bluetooth_->isAvailable())
                return new BluetoothPage(*bluetooth_, std::move(back), {}, parent);
            // Made without an availability check, unlike its neighbours. Some of the services
            // handed over here can be null, as brightness is on a machine without that control, so
            // the page has to work with what it gets.
            if (page == QuickSettings::Page::display) {
                DisplayPage::Services display;
                display.displays = &machine.displays();
                display.brightness = machine.brightness();
                display.modes = machine.displayModes();
                display.nightLight = machine.nightLight();
                display.scheduler = &machine.scheduler();
                display.darkMode = [this] { return darkMode_->isDark(); };
                display.toggleDarkMode = [this] { darkMode_->toggle(); };
                auto* made = new DisplayPage(std::move(display), std::move(back),
                                             paneLink("com.apple.Displays-Settings.extension"),
                                             parent);
                // The page is the receiver, so the connection ends with it, and opening the page
                // many times leaves no stale ones behind.
                connect(darkMode_.get(), &DarkMode::changed, made, &DisplayPage::appearanceChanged);
                return made;
            }
            if (page == QuickSettings::Page::focus && focus_->isAvailable())
                return new FocusPage(*focus_, std::move(back),
                                     paneLink("com.apple.Focus-Settings.extension"), parent);
            if (page == QuickSettings::Page::keyboard && machine.keyboardLight()) {
                KeyboardLightPage::Level level{
                    [shown]() -> std::optional<double> {
                        // Goes through the guarded pointer at each call: once the view is gone,
                        // reading gives no value and writing does nothing.
                        return *shown ? (*shown)->model().keyboardLight() : std::nullopt;
                    },
                    [shown](double value) {
                        if (*shown)
                            (*shown)->model().setKeyboardLight(value);
                    }};
                auto* made = new KeyboardLightPage(machine.keyboardLight(), std::move(level),
                                                   std::move(back),
                                                   paneLink("com.apple.Keyboard-Settings.extension"),
                                                   parent);
                connect(machine.keyboardLight(), &platform::KeyboardLight::changed, made,
                        &KeyboardLightPage::levelChanged);
                return made;
            }
            return nullptr;
        };
        // The view has to exist before the shared pointer can be filled on the next line. Until
        // then the keyboard page's level reads as no value.
        auto* view = new QuickSettingsView(*store_, std::move(services), pages, parent);
        *shown = view;
        // The flyout's content can be built many times over the life of these models. With the
        // view as the receiver, each view's connections go with it instead of adding up.
        connect(darkMode_.get(), &DarkMode::changed, view, &QuickSettingsView::refresh);
        if (wifi_)
            connect(wifi_.get(), &WiFiModel::changed, view, &QuickSettingsView::refresh);
        if (bluetooth_)
            connect(bluetooth_.get(), &BluetoothModel::changed, view, &QuickSettingsView::refresh);
        connect(focus_.get(), &FocusModel::changed, view, &QuickSettingsView::refresh);
        return view;
    };
    Flyouts::install(flyouts_.get());
    menuKeys_ = std::make_unique<MenuKeys>(context_.platform->accessibility(),
                                           context_.platform->workspace());
    MenuKeys::install(menuKeys_.get());
    menuBarReveal_ = std::make_unique<MenuBarRevealTracker>(*context_.platform);
    MenuBarRevealTracker::install(menuBarReveal_.get());
    flyouts_->captureItems = [] {
        // Reloaded before the list is handed out, so the flyout also shows captures that were
        // added or removed since the last look.
        CaptureLibrary::shared().reload();
        return CaptureLibrary::shared().items();
    };
    flyouts_->editCapture = [this](const QString& path) {
        // Checked at the time of the call, because the library is a separate member that may be
        // absent.
        if (captureLibrary_)
            captureLibrary_->edit(path);
    };
    // The other programs' status icons, in place before the bars' trays are made.
    statusIconStrip_ = std::make_unique<StatusIconStrip>(*context_.platform);
    StatusIconStrip::install(statusIconStrip_.get());
    statusIconStrip_->start();
    // Keeps a reference to the icon strip, so the strip is made and started first.
    menuBarHider_ = std::make_unique<MenuBarHider>(*context_.platform, *statusIconStrip_);
    MenuBarHider::install(menuBarHider_.get());
}

void AppController::installToast()
{
    ToastPanel::Context toast = ToastPanel::platformContext();
    // Keeps the program's own messages out of the picture: each toast window goes to
    // RecordingPrivacy, so that a toast shown during a recording does not end up in it.
    toast.keepOutOfRecordings = [](const QWindow* window) { RecordingPrivacy::hide(window); };
    toast_ = std::make_unique<ToastPanel>(std::move(toast));
    CaptureToast::install(toast_.get());
}

void AppController::installCaptureLibrary()
{
    // Set up from the inside out: the markup service, then the history, then the controllers that
    // write into the history. Each platformContext gives the usual services, and just the parts
    // that need the application are replaced, such as showing a file in the file manager.
    markupService_ = std::make_unique<MarkupService>();
    MarkupEditor::install(markupService_.get());
    markupService_->setOpener([](const QImage& picture, const std::optional<QString>& historyPath) {
        MarkupEditorWindow::open(picture, historyPath);
    });
    snapWindowsRefresh_ = std::make_unique<SnapWindowsRefresh>();
    MarkupWindowsWatch::install(snapWindowsRefresh_.get());
    CaptureHistory::Context context = CaptureHistory::platformContext();
    context.reveal = [](const QString& path) { FinderReveal::show(path); };
    captureLibrary_ = std::make_unique<CaptureHistory>(std::move(context));
    CaptureLibrary::install(captureLibrary_.get());
    CaptureController::Context shots = CaptureController::platformContext(*captureLibrary_);
    shots.reveal = [](const QString& path) { FinderReveal::show(path); };
    longCapture_ = std::make_unique<LongCapture>(
        LongCapture::platformContext([this](const QImage& picture) {
            // The long capture and the screenshot controller need each other. This one is made
            // first, so it looks up screenshots_ only when a picture arrives; the way back,
            // through scrollingCapture, can use longCapture_ without a check because it already
            // exists by then.
            if (screenshots_)
                screenshots_->deliver(picture);
        }),
        context_.platform->scheduler());
    shots.scrollingCapture = [this](const QRectF& area) { longCapture_->run(area); };
    screenshots_ = std::make_unique<CaptureController>(std::move(shots));
    ScreenshotController::install(screenshots_.get());
    connect(&context_.platform->displays(), &platform::Displays::screensChanged,
            screenshots_.get(), &CaptureController::screensChanged);
    if (!TimedScreenshots::isInstalled()) { // a test's own stays
        TimedScreenshotSeries::Context timed = TimedScreenshotSeries::platformContext();
        // Starting or stopping the series shows in two places: the status icon, and the settings
        // window if it has been made. The view is looked up as a child of that window, so no
        // pointer to it has to be kept.
        timed.runningChanged = [this] {
            updateStatusIcon();
            if (auto* view = settingsWindow_ ? settingsWindow_->findChild<SettingsView*>() : nullptr)
                view->timedScreenshotsChanged();
        };
        timedShots_ = std::make_unique<TimedScreenshotSeries>(std::move(timed),
                                                              context_.platform->scheduler());
        TimedScreenshots::install(timedShots_.get());
    }
}

void AppController::installLauncher()
{
    LauncherController& launcher = LauncherController::shared();
    launcher.setNeighbours({
        .revealBars = [] { TaskbarController::shared().reveal(); },
        .handleShellUrl = [](const QUrl& url) { UrlRoutes::handle(url.toString()); },
        .reveal = [](const QString& path) { FinderReveal::show(path); },
        .beep = {},
        .confirm = {},
        .toast = {},
    });
    // Each bar built afresh hands its start and search buttons to the start menu.
    TaskbarController& taskbar = TaskbarController::shared();
    // While the start menu is open the bars must stay, or an automatically hidden bar would slide
    // away from under the menu that belongs to it.
    taskbar.setKeepsBarsUp([] { return LauncherController::shared().isOpen(); });
    // The bars' own menu reaches the desktop icons and the settings window.
    QPointer<AppController> self(this);
    // The hooks are set on the class, not on one bar, so they can outlive this controller; that is
    // why the settings hook goes through a guarded pointer.
    TaskbarView::setMenuHooks({
        .desktopIconsHidden = [] { return DesktopClutter::shared().hidden(); },
        .setDesktopIconsHidden = [](bool hidden) { DesktopClutter::shared().setHidden(hidden); },
        .openTaskbarSettings =
            [self] {
                if (self)
                    self->showSettings(SettingsPane::taskbar);
            },
    });
    // Runs at each change of the set of bars, and goes through all the bars there are, old and
    // new.
    connect(&taskbar, &TaskbarController::panelsChanged, this, [&taskbar] {
        for (QWidget* panel : taskbar.panels()) {
            for (TaskbarView* view : panel->findChildren<TaskbarView*>()) {
                // The mark keeps a view that survived the change from being connected twice. With
                // two connections, one click on the start button would toggle the menu twice,
                // opening it and closing it again.
                if (view->property("startMenuWired").toBool())
                    continue;
                view->setProperty("startMenuWired", true);
                connect(view, &TaskbarView::startRequested, view,
                        [] { LauncherController::shared().toggle(false); });
                connect(view, &TaskbarView::searchRequested, view,
                        [] { LauncherController::shared().toggle(true); });
            }
        }
    });
}

void AppController::startEventTapIfTrusted()
{
    // Both tests are needed, since this runs at launch and again at each change of access: without
    // trust the tap cannot work, and one that is installed already must not be started again.
    if (context_.platform->accessibility().isProcessTrusted() && !EventTap::shared().isInstalled())
        EventTap::shared().start();
}

void AppController::queueOnMain(std::function<void()> work)
{
    // A delay of zero puts the work behind what is running now instead of doing it at once. If the
    // controller is destroyed in between, the work is dropped.
    context_.platform->scheduler().after(
        platform::Duration::zero(), [self = QPointer<AppController>(this), work = std::move(work)] {
            if (self)
                work();
        });
}

void AppController::makeStatusMenu()
{
    // Made once and kept, while the menu is made anew with each status item. The builder is given
    // a function for the settings, so a menu opened later shows the settings of that moment.
    if (!menuBuilder_)
        menuBuilder_ = std::make_unique<MenuBuilder>(
            context_.role, [this] { return (store_ ? *store_ : context_.store()).config(); });
    // The builder fills this menu afresh each time it opens.
    statusMenu_ = std::make_unique<QMenu>();
    menuBuilder_->attach(statusMenu_.get());
    // The status item must exist before this method is called. It gets a bare pointer; statusMenu_
    // owns the menu.
    statusItem_->setMenu(statusMenu_.get());
}

void AppController::setupStatusItem()
{
    statusItem_ = std::make_unique<StatusItem>();
    // Needs both statusItem_ and store_; without either it would return with no icon set.
    updateStatusIcon();
    makeStatusMenu();
    RecordingRecents::shared().refresh((store_ ? *store_ : context_.store()).config().recording.folder);
}

void AppController::offerRecordingRecovery(bool relaunched)
{
    RecordingRecovery::Services services;
    services.scheduler = &context_.platform->scheduler();
    services.folder = RecordingTakeFolder::inProgressFolder();
    // A weak pointer, copied into the functions below, because an offer may be answered long after
    // this method has returned. The running recorder names the takes it still works on, so those
    // are not offered as lost.
    const QPointer<LiveRecorder> recorder(recorder_.get());
    services.active = [recorder] { return recorder ? recorder->activeTakeFolders() : QStringList(); };
    services.save = [recorder](const QString& folder, std::function<void()> finished) {
        // Without a recorder nothing can be saved, but finished is still called; otherwise whoever
        // waits for this take would wait for ever.
        if (!recorder) {
            finished();
            return;
        }
        recorder->save(folder, std::nullopt, true, std::nullopt, nullptr, std::move(finished));
    };
    if (relaunched)
        RecordingRecovery::offerAtRelaunch(services);
    else
        RecordingRecovery::offerAfterLaunch(std::move(services));
}

void AppController::updateStatusIcon()
{
    // The two roles treat the item differently: the shell keeps one for as long as it runs and
    // changes its picture, while the capture role has one only during a recording.
    if (context_.role == AppRole::capture) {
        updateCaptureStatusItem();
        return;
    }
    if (!store_)
        return;
    const bool pcMode = store_->config().pcMode;
    if (!statusItem_)
        return;
    Recorder& recorder = Recorder::shared();
    // The first match wins: a recording with its time, then the timed screenshots' symbol, then
    // the plain glyph for the mode. The recording indicator is cleared before either of the last
    // two is set, so no old time stays beside them.
    if (recorder.isRecording()) {
        statusItem_->showRecordingIndicator(recorder.elapsed(),
                                            recorder.phase() == Recorder::Phase::paused);
        return;
    }
    statusItem_->clearRecordingIndicator();
    if (TimedScreenshots::shared().isRunning())
        statusItem_->setSymbol(QStringLiteral("record.circle.fill"));
    else
        statusItem_->setGlyph(pcMode);
}

void AppController::updateCaptureStatusItem()
{
    Recorder& recorder = Recorder::shared();
    // Any phase but idle counts, so the item is there while paused as well. This runs at each
    // recorder change, about twice a second, hence the item and its menu are made only if missing.
    if (recorder.phase() != Recorder::Phase::idle) {
        if (!statusItem_) {
            statusItem_ = std::make_unique<StatusItem>();
            makeStatusMenu();
        }
        statusItem_->showRecordingIndicator(recorder.elapsed(),
                                            recorder.phase() == Recorder::Phase::paused);
    } else if (statusItem_) {
        statusItem_->clearRecordingIndicator();
        // The item goes before the menu it points to. Releasing the menu and deleting it later,
        // rather than here, lets the click that ended the recording finish inside it.
        statusItem_.reset();
        // The recording may have ended from one of this menu's own items, still running.
        statusMenu_.release()->deleteLater();
    }
}

void AppController::showSettings(std::optional<SettingsPane> section)
{
    if (context_.role == AppRole::capture) {
        showCaptureSettings();
        return;
    }
    // The pane is chosen before the window is made or raised, so it opens there directly. Without
    // a section the user finds the pane that was last in use.
    if (section)
        context_.navigator->setSection(*section);
    // Built at the first call and kept, as closing only hides it. Later calls raise the same
    // window.
    if (!settingsWindow_) {
        // The window's title is a name, the same in every language.
        SettingsActions actions{
            .setWindowsMode = [this](bool on) { setWindowsMode(on, true); },
            .makeReport = &DiagnosticReport::make,
            .showWelcomeGuide = [this] { neighbours_.onboardingShow(); },
            .recordingShortcutRows = &AppController::recordingShortcutRows,
            .timedScreenshotsRunning = [] { return TimedScreenshots::shared().isRunning(); },
            .toggleTimedScreenshots = [] { TimedScreenshots::shared().toggle(); },
        };
        auto* view = new SettingsView(store_ ? *store_ : context_.store(), &context_.accessWatcher(),
                                      *context_.navigator, std::move(actions));
        settingsWindow_ = makeWindow(view, QStringLiteral("Tavelin Taskbar"), QSize(860, 620),
                                     mainMenu_.get());
    }
    bringToFront(*settingsWindow_);
}

QList<QWidget*> AppController::recordingShortcutRows(PrefsStore& store)
{
    RecordingShortcutsSection::Services services;
    // The tap's own lookup, with the shortcuts that act only while recording counted as taken.
    services.lookup = [&store](int code, Mods mods) {
        // The last two arguments fix the state the lookup assumes, whatever is really going on, so
        // that a conflict shows even when no recording is running.
        return EventTap::shared().hotKeyAction(code, mods, store.config(), false, true);
    };
    services.held = [] { return EventTap::unavailableShortcuts(); };
    services.keepTapAside = [](bool listening) {
        // While a row listens for a new shortcut, the raised flag keeps the tap off the keys.
        // Otherwise pressing a combination that is in use would carry out its command instead of
        // being recorded.
        EventTap::shared().recordingHotKey.setValue(listening);
    };
    QList<QWidget*> rows;
    // Copied one by one, because a list of row pointers does not convert to a list of widget
    // pointers.
    for (RecordingShortcutRow* row : RecordingShortcutsSection::rows(store, std::move(services)))
        rows.append(row);
    return rows;
}

void AppController::showCaptureSettings()
{
    // Shares settingsWindow_ with the shell's window. That works because a process has one role,
    // so only one of the two kinds is ever made in it.
    if (!settingsWindow_) {
        RecordingSettingsSections::Services services;
        services.chooseFolder = [](const QString& current) {
            return QFileDialog::getExistingDirectory(nullptr, QString(), current);
        };
        RecordingSettings::Services form;
        form.styleLabel = [](RecordingStyle style) { return RecordingStyleText::label(style); };
        form.styleExplanation = [](RecordingStyle style) {
            return RecordingStyleText::explanation(style);
        };
        // Calls the recording flow directly, without the dispatcher: this is the capture process
        // already, so there is no role to check and nothing to send.
        form.openRecorder = [] { RecordingFlow::shared().perform(Action::recorderOpen); };
        auto* view = new CaptureSettingsView(PrefsStore::shared(), std::move(form));
        // The recorder's own sections, at their places on the form: the countdown and start, the
        // teleprompter, the files and the applications left out.
        const QList<QWidget*> sections =
            RecordingSettingsSections::make(PrefsStore::shared(), std::move(services));
        const RecordingSettings::Slot places[] = {
            RecordingSettings::Slot::start, RecordingSettings::Slot::prompter,
            RecordingSettings::Slot::files, RecordingSettings::Slot::hiddenApps};
        // The two lists are matched by position: section 0 goes to start, 1 to prompter, 2 to
        // files, 3 to hiddenApps. Changing the order in one means changing it in the other. The
        // loop stops at the shorter list, so a fifth section would not be placed.
        for (qsizetype i = 0; i < sections.size() && i < qsizetype(std::size(places)); ++i)
            view->form().place(places[i], sections[i]);
        view->form().place(RecordingSettings::Slot::camera,
                           RecordingCameraSection::make(PrefsStore::shared(), RecordingCameras::shared()));
        view->form().place(RecordingSettings::Slot::captions, RecordingCaptionsSection::make(PrefsStore::shared()));
        // The recordings library's, and the settings of Editor recordings.
        const QList<QWidget*> library =
            RecordingLibrarySections::make(PrefsStore::shared(), RecordingLibrary::shared());
        const RecordingSettings::Slot libraryPlaces[] = {RecordingSettings::Slot::library,
                                                         RecordingSettings::Slot::edit};
        // Matched by position as above: the first goes to library, the second to edit.
        for (qsizetype i = 0; i < library.size() && i < qsizetype(std::size(libraryPlaces)); ++i)
            view->form().place(libraryPlaces[i], library[i]);
        settingsWindow_ = makeWindow(view, tr("Tavelin Capture Settings"),
                                     QSize(640, 640), mainMenu_.get());
    }
    bringToFront(*settingsWindow_);
}
