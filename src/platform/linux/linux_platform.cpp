/*
 * Builds the services of the Linux platform and hands them over in one struct. What others depend
 * on is made first: folders, log and defaults, then windows with displays, the event stream with
 * the pointer, and the workspace. Callbacks join these objects, and they hold weak pointers
 * wherever a strong one could keep two objects alive for good. The session bus and the X11 display
 * are probed on the way, and the results choose between the notification and event stream classes
 * and shape what the privacy service reports.
 */
#include "platform/linux/linux_platform.h"

#include "platform/keyboard_tables.h"
#include "platform/linux/absent_event_stream.h"
#include "platform/linux/logind_power_actions.h"
#include "platform/linux/absent_secure_input.h"
#include "platform/linux/dbus_distributed_notifications.h"
#include "platform/linux/dbus_screen_lock.h"
#include "platform/linux/status_notifier_tray.h"
#include "platform/linux/desktop_entry_applications.h"
#include "platform/linux/freedesktop_notifications.h"
#include "platform/linux/freedesktop_trash.h"
#include "platform/linux/home_file_search.h"
#include "platform/linux/inotify_folder_events.h"
#include "platform/linux/launcher_entry_badges.h"
#include "platform/linux/status_notifier_icons.h"
#include "platform/linux/linux_clock_changes.h"
#include "platform/linux/linux_extraction_writes.h"
#include "platform/linux/linux_file_copy.h"
#include "platform/linux/linux_hid_devices.h"
#include "platform/linux/linux_peer_identity.h"
#include "platform/linux/linux_privacy.h"
#include "platform/linux/linux_system_info.h"
#include "platform/linux/linux_volumes.h"
#include "platform/linux/network_manager_wifi.h"
#include "platform/linux/bluez_bluetooth.h"
#include "platform/linux/randr_display_modes.h"
#include "platform/linux/sysfs_brightness.h"
#include "platform/linux/upower_keyboard_light.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/local_socket_instance_channel.h"
#include "platform/linux/logind_power_events.h"
#include "platform/linux/plist_user_defaults.h"
#include "platform/linux/pulse_output_volume.h"
#include "platform/linux/pulse_sound_output.h"
#include "platform/linux/pulse_system_sounds.h"
#include "platform/linux/qt_application_policy.h"
#include "platform/linux/qt_displays.h"
#include "platform/linux/qt_pasteboard.h"
#include "platform/linux/routing_command_runner.h"
#include "platform/linux/syslog_system_log.h"
#include "platform/linux/upower_power_sources.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_panel_windows.h"
#include "platform/linux/x11_screen_capture.h"
#include "platform/linux/x11_screen_stream.h"
#include "platform/linux/pulse_audio_capture.h"
#include "platform/linux/opencv_person_segmenter.h"
#include "platform/linux/v4l2_cameras.h"
#include "platform/sim/sim_cameras.h"
#include "platform/linux/x11_windows.h"
#include "platform/linux/xdg_autostart_login_items.h"
#include "platform/linux/xbel_recent_documents.h"
#include "platform/linux/xdg_folders.h"
#include "platform/linux/xkb_keyboard_layouts.h"
#include "platform/qt_scheduler.h"
#include "platform/suite.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QStandardPaths>

namespace platform {

std::unique_ptr<Platform> makeLinuxPlatform(const Bundle& bundle)
{
    // Made first because the defaults, trash, file search, instance channel and recent documents
    // below all take their paths from it.
    auto folders = std::make_shared<XdgFolders>();
    // A bundle without an identifier keeps its defaults under its name. The login items below get
    // an empty string in that case, not the name.
    const QString standardDomain = bundle.identifier().value_or(bundle.name());

    std::shared_ptr<DistributedNotifications> notifications;
    // Only the distributed notifications change class when the session bus is missing. The badges,
    // screen lock, notification source, status icons and tray below are given this same connection
    // whether or not it is connected.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        notifications = std::make_shared<DBusDistributedNotifications>(bus);
    else
        notifications = std::make_shared<LocalDistributedNotifications>();

    auto systemLog = std::make_shared<SyslogSystemLog>();
    PlistUserDefaults::Environment defaultsEnvironment;
    // Set before the defaults are constructed, so that they receive the same log object that is
    // published as the systemLog service.
    defaultsEnvironment.log = systemLog;
    auto defaults = std::make_shared<PlistUserDefaults>(folders->path(Folder::preferences),
                                                        standardDomain, defaultsEnvironment);

    // Made with or without an X11 display. Its isAvailable(), asked further down, decides whether
    // an X11 event stream is tried at all and is passed to the privacy service as window control.
    auto windows = std::make_shared<X11Windows>();
    // This callback holds windows strongly, so the displays can ask for a work area for as long as
    // they live.
    auto displays = std::make_shared<QtDisplays>(
        [windows](const QRect& screen) { return windows->workArea(screen); });
    // The way back has to be weak: displays already own windows through the callback above, and a
    // strong pointer here would close a cycle in which neither is ever destroyed. The handler can
    // only be set now, once both objects exist.
    windows->setWorkAreaHandler([weak = std::weak_ptr<QtDisplays>(displays)] {
        if (const std::shared_ptr<QtDisplays> shown = weak.lock())
            shown->workAreaChanged();
    });

    auto commands = std::make_shared<RoutingCommandRunner>();

    // The keyboard and the mouse through XInput 2 and XTest where an X11 display has them;
    // elsewhere no taps, and of the posted events only the desktop switches, which the window
    // manager carries out.
    auto switchDesktop = [weak = std::weak_ptr<X11Windows>(windows)](int step) {
        if (const std::shared_ptr<X11Windows> shown = weak.lock())
            shown->stepDesktop(step);
    };
    // Stays null unless both X11 checks below succeed; the null is what selects the fallback
    // afterwards.
    std::shared_ptr<EventStream> eventStream;
    auto pointer = std::make_shared<X11Pointer>();
    if (windows->isAvailable()) {
        auto x11Stream = std::make_shared<X11EventStream>(QByteArray(), switchDesktop);
        // A stream that could not start is dropped at the end of the enclosing block, and the
        // pointer is then left without a source of event counts.
        if (x11Stream->isAvailable()) {
            // While a tap hears the session, a resting pointer is read without a round trip.
            const std::weak_ptr<X11EventStream> heard = x11Stream;
            // The pointer gets a weak reference, so it does not prolong the stream's life. An
            // empty answer means the stream is gone, which differs from a count of 0, where the
            // stream lives but has heard nothing yet.
            pointer->followPointerEvents([heard]() -> std::optional<std::uint64_t> {
                if (const std::shared_ptr<X11EventStream> stream = heard.lock())
                    return stream->pointerEventsHeard();
                return std::nullopt;
            });
            // Moved last, since x11Stream is null from here on; the weak pointer was taken from it
            // before.
            eventStream = std::move(x11Stream);
        }
    }
    // Must be read before the fallback is put in: after that eventStream is never null, and the
    // privacy service would be told that input is heard even with AbsentEventStream.
    const bool inputHeard = eventStream != nullptr;
    if (!eventStream)
        eventStream = std::make_shared<AbsentEventStream>(switchDesktop);

    // The suite's own desktop entries and icons lie beside its programs, installed or not.
    const QString programFolder = QFileInfo(bundle.executablePath()).absolutePath();
    // One list serves the workspace, the installed applications and the recent documents, so that
    // all three look for desktop entries in the same folders.
    const DesktopApplications::Folders applicationFolders =
        DesktopApplications::withProgramData(DesktopApplications::environmentFolders(),
                                             programFolder);
    // With programs in /opt/suite/bin this gives /opt/suite/share/icons, the ".." being resolved
    // in the text of the path. The search paths belong to the whole process, so the contains()
    // test keeps a second call from adding the folder again, and the existing paths are kept ahead
    // of it.
    if (const QString icons = QDir::cleanPath(programFolder + QStringLiteral("/../share/icons"));
        QFileInfo(icons).isDir() && !QIcon::themeSearchPaths().contains(icons))
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << icons);
    auto workspace = std::make_shared<LinuxWorkspace>(programFolder, windows);
    workspace->setApplicationFolders(applicationFolders);
    // A program whose window asks for attention shows it on its entry, as an urgent launcher
    // entry does.
    auto askingForAttention = [weakWindows = std::weak_ptr<X11Windows>(windows),
                               weakWorkspace = std::weak_ptr<LinuxWorkspace>(workspace)] {
        // Every return hands back this variable because the lambda declares no return type: a bare
        // {} in one of them would not compile.
        QStringList identifiers;
        const std::shared_ptr<X11Windows> shownWindows = weakWindows.lock();
        const std::shared_ptr<LinuxWorkspace> running = weakWorkspace.lock();
        // Both locks are held until the lambda ends, so neither object can be destroyed during the
        // walk. If either is already gone, no program is reported.
        if (!shownWindows || !running)
            return identifiers;
        // Asked first, so that the running applications are not listed when no window wants
        // attention.
        const QList<qint64> pids = shownWindows->pidsAskingForAttention();
        if (pids.isEmpty())
            return identifiers;
        // Matches windows to programs by process id. If pids 41 and 57 ask and only 41 belongs to
        // a running application with an identifier, the result holds that one identifier. Two
        // matching processes of the same program put its identifier in twice.
        for (const RunningApplication& application : running->runningApplications())
            if (pids.contains(application.processId) && application.bundleIdentifier)
                identifiers.append(*application.bundleIdentifier);
        return identifiers;
    };

    // Kept in a variable because it is used twice: published as a service and lent to the clock
    // changes.
    const auto folderEvents = std::make_shared<InotifyFolderEvents>();
    // C++ wants designated initializers in the order the struct declares its members, so a new
    // service goes at its declared place. LinuxClockChanges receives the folder events by
    // reference and gains no share in their ownership through it. The windowServer pointer is an
    // aliasing shared_ptr: it points at what windows->windowServer() returns but counts as an
    // owner of windows, so that object cannot outlive its parent. The camera variable must read
    // exactly 1; unset or not a number, it yields 0 and the V4L2 cameras are used.
    Platform::Services services{
        .bundle = bundle,
        .defaults = defaults,
        .folders = folders,
        .notifications = notifications,
        .workspace = workspace,
        .systemLog = systemLog,
        .commands = commands,
        .scheduler = std::make_shared<QtScheduler>(),
        .applicationPolicy = std::make_shared<QtApplicationPolicy>(
            [weak = std::weak_ptr<X11Windows>(windows)](quint32 window) {
                // Once the windows object is gone the request is dropped without a report to the
                // policy.
                if (const std::shared_ptr<X11Windows> shown = weak.lock())
                    shown->keepOutOfWindowLists(window);
            }),
        .privacy = std::make_shared<LinuxPrivacy>(
            defaults, LinuxPrivacy::Environment::current(windows->isAvailable(), inputHeard)),
        .keyboardLayouts = std::make_shared<XkbKeyboardLayouts>(
            QByteArray(), keyboard_tables::forLocale(QLocale::system().name())),
        .peerIdentity = std::make_shared<LinuxPeerIdentity>(),
        .instanceChannel =
            std::make_shared<LocalSocketInstanceChannel>(folders->path(Folder::temporary)),
        .loginItems = std::make_shared<XdgAutostartLoginItems>(
            XdgAutostartLoginItems::defaultFolder(), bundle.identifier().value_or(QString()),
            bundle.name(), bundle.executablePath()),
        .powerEvents = std::make_shared<LogindPowerEvents>(QDBusConnection::systemBus()),
        .systemInfo = std::make_shared<LinuxSystemInfo>(),
        .eventStream = eventStream,
        .pointer = pointer,
        .trash = std::make_shared<FreedesktopTrash>(folders->path(Folder::trash)),
        .folderEvents = folderEvents,
        .volumes = std::make_shared<LinuxVolumes>(),
        .fileCopy = std::make_shared<LinuxFileCopy>(),
        .extractionWrites = std::make_shared<LinuxExtractionWrites>(),
        .pasteboard = std::make_shared<QtPasteboard>(),
        .accessibility = windows,
        .windowServer = std::shared_ptr<WindowServer>(windows, &windows->windowServer()),
        .displays = displays,
        .outputVolume = std::make_shared<PulseOutputVolume>(),
        .powerSources = std::make_shared<UPowerPowerSources>(QDBusConnection::systemBus()),
        // The shell and capture roles show window pictures; the others never ask for them.
        .screenCapture = std::make_shared<X11ScreenCapture>(
            QByteArray(), bundle.identifier() == Suite::shellIdentifier() ||
                                  bundle.identifier() == Suite::captureIdentifier()
                              ? X11ScreenCapture::KeepApart::atStart
                              : X11ScreenCapture::KeepApart::atFirstCapture),
        .screenStream = std::make_shared<X11ScreenStream>(),
        .audioCapture = std::make_shared<PulseAudioCapture>(),
        // TAVELIN_SIMULATED_CAMERA=1: one simulated camera with a moving pattern, for a
        // machine that has none.
        .cameras = qEnvironmentVariableIntValue("TAVELIN_SIMULATED_CAMERA") == 1
                       ? std::shared_ptr<Cameras>(std::make_shared<SimCameras>(true))
                       : std::shared_ptr<Cameras>(std::make_shared<V4l2Cameras>()),
        .hidDevices = std::make_shared<LinuxHidDevices>(),
        // No secure keyboard entry here.
        .secureInput = std::make_shared<AbsentSecureInput>(),
        .installedApplications =
            std::make_shared<DesktopEntryApplications>(applicationFolders),
        .fileSearch = std::make_shared<HomeFileSearch>(folders->path(Folder::home)),
        .appBadges = std::make_shared<LauncherEntryBadges>(bus, askingForAttention),
        .screenLock = std::make_shared<DBusScreenLock>(QDBusConnection::systemBus(), bus,
                                                       DBusScreenLock::Session::current()),
        .powerActions = std::make_shared<LogindPowerActions>(
            QDBusConnection::systemBus(), LogindPowerActions::Session::current()),
        .notificationSource = std::make_shared<FreedesktopNotifications>(
            bus, FreedesktopNotifications::sessionBusAddress()),
        .panelWindows = std::make_shared<X11PanelWindows>(),
        .recentDocuments = std::make_shared<XbelRecentDocuments>(
            folders->path(Folder::applicationSupport) + QStringLiteral("/recently-used.xbel"),
            applicationFolders),
        .clockChanges = std::make_shared<LinuxClockChanges>(*folderEvents),
        .systemSounds = std::make_shared<PulseSystemSounds>(),
        // Reaches the server at the first stream opened.
        .soundOutput = std::make_shared<PulseSoundOutput>(),
        // Claims nothing on the bus until the shell starts it.
        .statusIcons = std::make_shared<StatusNotifierIcons>(
            bus, QString::fromUtf8(FreedesktopNotifications::sessionBusAddress())),
        .statusTray = std::make_shared<StatusNotifierTray>(bus),
        .wifi = std::make_shared<NetworkManagerWiFi>(QDBusConnection::systemBus()),
        .bluetooth = std::make_shared<BluezBluetooth>(QDBusConnection::systemBus()),
        .brightness = std::make_shared<SysfsBrightness>(QStringLiteral("/sys/class/backlight"),
                                                        QDBusConnection::systemBus()),
        .displayModes = std::make_shared<RandrDisplayModes>(),
        // Linux has no night colours of this kind: the display page leaves their rows out.
        .nightLight = nullptr,
        .keyboardLight = std::make_shared<UPowerKeyboardLight>(QDBusConnection::systemBus()),
        .personSegmenter = std::make_shared<OpenCvPersonSegmenter>(),
    };
    // The locals above give up their shares on return. From then on the weak callbacks work only
    // while the services handed over here, or other owners, keep their targets alive.
    return std::make_unique<Platform>(std::move(services));
}

} // namespace platform
