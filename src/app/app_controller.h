#pragma once

#include "app/app_neighbours.h"
#include "core/app_role.h"
#include "platform/debouncer.h"
#include "recorder/recorder.h"
#include "settingsui/settings_pane.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class LiveRecorder;
class TimedScreenshotSeries;
class LongCapture;
class RecordingSetup;
class TaskbarPeek;
class RecordingPrompterSetup;
class AccessWatcher;
class AltTabController;
class AltTabPanel;
class BluetoothModel;
class FocusModel;
class DarkMode;
class WiFiModel;
class KeyboardLanguages;
class FlyoutManager;
class MenuKeys;
class MenuBarRevealTracker;
class MenuBarHider;
class StatusIconStrip;
class NotificationBannerWindow;
class NotificationSwipe;
class NotificationFeed;
class ToastPanel;
class CaptureHistory;
class CaptureController;
class MarkupService;
class SnapWindowsRefresh;
class LayoutPicker;
class MenuBuilder;
class PrefsStore;
class QMenu;
class QMenuBar;
class QWidget;
class SettingsNavigator;
class VolumeOverlay;
class VolumeOverlayWindow;
class SnapPanels;
class StatusItem;

namespace platform {
class Platform;
}

// Starts and stops the program in either role: the shell's start-up in its fixed order, the
// capture role's, the apply list that pushes the settings onto the system (at launch, 150 ms
// after the last of a burst of settings changes, after wake), the master switch, the alert
// about an unreadable settings file, and the shutdown. It also owns the status item and the
// settings window. Main thread only.
class AppController final : public QObject {
    Q_OBJECT
public:
    static constexpr auto applyDelay = std::chrono::milliseconds(150);
    static constexpr auto libraryDelay = std::chrono::milliseconds(400);
    static constexpr auto wakeRecoveryDelay = std::chrono::milliseconds(1500);

    // What the controller works with; the providers are asked at the step that first uses
    // them (loading the settings is a step of its own).
    struct Context {
        AppRole::Value role = AppRole::shell;
        platform::Platform* platform = nullptr;
        AppNeighbours* neighbours = nullptr;
        std::function<PrefsStore&()> store;
        std::function<AccessWatcher&()> accessWatcher;
        SettingsNavigator* navigator = nullptr;
    };

    explicit AppController(Context context, QObject* parent = nullptr);
    ~AppController() override;

    // The process's controller, on the installed platform and the process's shared objects.
    static AppController& shared();

    // Start-up of the role; once.
    void launch();
    // An opened URL or file. Until the routes exist the URL is only logged; in the capture
    // role it counts as opened by link (the library then stays closed).
    void handle(const QString& url);
    // The user opened the program again while it runs; always true.
    bool handleReopen(bool hasVisibleWindows);
    Recorder::TerminateReply shouldTerminate();
    // A quit asked for by the user: quits when shouldTerminate answers now.
    void terminate();
    // Turns the master switch on or off, runs the apply list at once and, with `toast`, says so.
    void setWindowsMode(bool on, bool toast);
    // The work before the process ends; once.
    void shutdown();

    void runApplyList();
    void updateStatusIcon();
    // Shows the settings window at `section`, else at the page it showed last. In the capture
    // role it shows the capture settings window whatever the page.
    void showSettings(std::optional<SettingsPane> section = std::nullopt);

    StatusItem* statusItem() const { return statusItem_.get(); }
    // The status item's menu, rebuilt each time it opens; none without a status item.
    QMenu* statusMenu() const { return statusMenu_.get(); }
    QWidget* settingsWindow() const { return settingsWindow_.get(); }
    QMenuBar* mainMenu() const { return mainMenu_.get(); }
    bool openedByLink() const { return openedByLink_; }

    // The alert for a settings file that could not be read as a whole.
    static AppNeighbours::Alert brokenSettingsAlert(const std::optional<QString>& brokenBackup,
                                                    bool partlyRecovered);

    // The recorder's shortcut rows of the shell's recording page, over the event tap.
    static QList<QWidget*> recordingShortcutRows(PrefsStore& store);

private:
    void launchCapture();
    // Schedules the offer of the takes an earlier run left unsaved; `relaunched`, offers those
    // left since at once, as a later launch reaches the running program.
    void offerRecordingRecovery(bool relaunched = false);
    void warnAboutBrokenSettingsIfNeeded();
    void warnAboutBrokenSettings();
    void observeSleep();
    void recoverAfterWake();
    void setupStatusItem();
    void makeStatusMenu();
    void updateCaptureStatusItem();
    void showCaptureSettings();
    void startEventTapIfTrusted();
    void installAltTab();
    void installSnapPanels();
    void installLayoutPicker();
    void installTray();
    // The toast panel that shows CaptureToast's notices, in both roles.
    void installToast();
    // The screenshot history behind CaptureLibrary's seam, in the shell.
    void installCaptureLibrary();
    // Hands the start menu what it asks of the shell, and the taskbar's start and search
    // buttons to it.
    void installLauncher();
    void queueOnMain(std::function<void()> work);

    Context context_;
    AppNeighbours& neighbours_;
    platform::Debouncer applyDebounce_;
    PrefsStore* store_ = nullptr;
    std::unique_ptr<StatusItem> statusItem_;
    // The screen recorder of the capture role.
    std::unique_ptr<LiveRecorder> recorder_;
    // The taskbar's window peek in the capture role, which the window picker's tiles show.
    std::unique_ptr<TaskbarPeek> windowPeek_;
    // The set-up panel, the peek and the recording flow of the capture role.
    std::unique_ptr<RecordingSetup> recordingSetup_;
    // The teleprompter of the capture role, on the set-up panel and the recorder.
    std::unique_ptr<RecordingPrompterSetup> prompter_;
    std::unique_ptr<MenuBuilder> menuBuilder_;
    std::unique_ptr<QMenu> statusMenu_;
    std::unique_ptr<QWidget> settingsWindow_;
    std::unique_ptr<QMenuBar> mainMenu_;
    bool openedByLink_ = false;
    // The switcher's panel, and the switcher it was given to.
    std::unique_ptr<AltTabPanel> altTabPanel_;
    QPointer<AltTabController> altTabHost_;
    // The snapping features' panels, installed for the window layer.
    std::unique_ptr<SnapPanels> snapPanels_;
    // The program's one layout picker, installed for the actions and the URL routes.
    std::unique_ptr<LayoutPicker> layoutPicker_;
    // The tray's keyboard languages and volume overlay, installed for the shell's run.
    std::unique_ptr<KeyboardLanguages> keyboards_;
    std::unique_ptr<VolumeOverlay> volumeOverlay_;
    std::unique_ptr<NotificationFeed> notificationFeed_;
    std::unique_ptr<NotificationBannerWindow> notificationBanners_;
    std::unique_ptr<NotificationSwipe> notificationSwipe_;
    std::unique_ptr<FlyoutManager> flyouts_;
    std::unique_ptr<MenuKeys> menuKeys_;
    std::unique_ptr<MenuBarRevealTracker> menuBarReveal_;
    std::unique_ptr<StatusIconStrip> statusIconStrip_;
    std::unique_ptr<MenuBarHider> menuBarHider_;
    std::unique_ptr<DarkMode> darkMode_;
    std::unique_ptr<WiFiModel> wifi_;
    std::unique_ptr<BluetoothModel> bluetooth_;
    std::unique_ptr<FocusModel> focus_;
    std::unique_ptr<VolumeOverlayWindow> volumeOverlayWindow_;
    std::unique_ptr<ToastPanel> toast_;
    std::unique_ptr<CaptureHistory> captureLibrary_;
    std::unique_ptr<CaptureController> screenshots_;
    std::unique_ptr<MarkupService> markupService_;
    std::unique_ptr<SnapWindowsRefresh> snapWindowsRefresh_;
    std::unique_ptr<TimedScreenshotSeries> timedShots_;
    std::unique_ptr<LongCapture> longCapture_;
};
