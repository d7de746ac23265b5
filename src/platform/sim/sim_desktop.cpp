/*
 * Assembles one simulated desktop and hands its services to the programs that run on it. The
 * constructor makes the parts in order of need: first those that depend on no clock, then the
 * clock and scheduler, then the windows and what draws on them. It then ties them together: an
 * activated application becomes the event stream's front process, and each delivered event goes to
 * an interpreter that may switch the desktop shown. Platforms built from the services share these
 * parts, so what one program changes the others see.
 */
#include "platform/sim/sim_desktop.h"

#include "platform/sim/sim_person_segmenter.h"

#include "platform/desktop_switch_events.h"
#include "platform/distributed_notifications.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/folders.h"
#include "platform/keyboard_tables.h"
#include "platform/manual_scheduler.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_application_policy.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_extraction_writes.h"
#include "platform/sim/sim_file_copy.h"
#include "platform/sim/sim_file_search.h"
#include "platform/sim/sim_folder_events.h"
#include "platform/sim/sim_hid_devices.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_instance_channel.h"
#include "platform/sim/sim_login_items.h"
#include "platform/sim/sim_notification_source.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_sound_output.h"
#include "platform/sim/sim_system_sounds.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_peer_identity.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_power_actions.h"
#include "platform/sim/sim_app_badges.h"
#include "platform/sim/sim_power_events.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_screen_stream.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_clock_changes.h"
#include "platform/sim/sim_secure_input.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_trash.h"
#include "platform/sim/sim_volumes.h"
#include "platform/sim/sim_wifi.h"
#include "platform/sim/sim_bluetooth.h"
#include "platform/sim/sim_display_services.h"
#include "platform/sim/sim_recent_documents.h"
#include "platform/sim/sim_status_icons.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "platform/window_server.h"

#include <QThread>

#include <mutex>
#include <optional>
#include <utility>

namespace platform {

namespace {

// The height of a simulated window's title band, where a held left button holds the window.
constexpr double simTitleBandHeight = 28;

// How the simulated system acts on the events that reach it: Control+arrow from the keyboard
// and a completed desktop swipe switch the desktop; a left button held in a window's title band
// holds that window, and a desktop switch takes it along (drags do not move it: the window
// stays where the tests put it).
class DesktopInputInterpreter final {
public:
    // The event stream's observer owns the interpreter, so a weak pointer is kept here: the stream
    // then does not prolong the life of the windows.
    explicit DesktopInputInterpreter(std::weak_ptr<SimWindows> windows)
        : windows_(std::move(windows))
    {}

    // Offers each event to the switch detector first; one that completes a switch ends there, and
    // the rest may change which window is held.
    void see(const SimEventStream::Delivery& delivery)
    {
        // The lock keeps the windows alive until the call returns; once they are gone, events are
        // ignored.
        const std::shared_ptr<SimWindows> windows = windows_.lock();
        if (!windows)
            return;
        // Guards the detector's state and the held window. It stays locked during the calls into
        // the windows, so nothing they trigger may call see() again on the same thread.
        std::lock_guard lock(mutex_);
        const InputEvent& event = delivery.event;
        // The detector must get every event, mouse buttons included, because it keeps its own
        // state from one call to the next.
        if (const std::optional<int> step = switches_.see(event, delivery.enteredAt)) {
            switchDesktop(*windows, *step);
            return;
        }
        // A press outside all title bands stores nothing, which also clears a hold whose release
        // never arrived.
        if (event.type() == InputEventType::leftMouseDown)
            held_ = titleBandAt(*windows, event.location());
        else if (event.type() == InputEventType::leftMouseUp)
            held_.reset();
    }

private:
    // The front window under the point when the point is in its title band.
    static std::optional<quint32> titleBandAt(SimWindows& windows, QPointF point)
    {
        // The order decides between overlapping windows: the first one that is visible and
        // contains the point settles the answer.
        for (const quint32 number : windows.order()) {
            const std::optional<SimWindow> window = windows.window(number);
            // A window can be missing although its number was just listed. Minimized windows,
            // those of hidden programs and those on a desktop not shown cannot be hit, so the
            // search goes on behind them.
            if (!window || window->minimized || windows.isHidden(window->pid) ||
                !windows.isSpaceShown(window->space) || !window->frame.contains(point))
                continue;
            // The band excludes its lower edge: for a frame whose top is at 100, a press at y =
            // 127 holds the window and one at y = 128 does not.
            if (point.y() < window->frame.top() + simTitleBandHeight)
                return number;
            // The point lies in this window's body, which covers any title band behind it, so the
            // search must stop here.
            return std::nullopt;
        }
        return std::nullopt;
    }

    // One desktop to the left (-1) or right (1) on the display of the held window, else on the
    // main display; nothing past either end, or without the desktop calls.
    void switchDesktop(SimWindows& windows, int step)
    {
        WindowServer::Spaces* spaces = windows.windowServer().spaces();
        if (!spaces)
            return;
        // The window is read afresh at each switch. If it has closed while held, this is empty and
        // the switch falls back to the main display.
        const std::optional<SimWindow> held = held_ ? windows.window(*held_) : std::nullopt;
        const QVariantList displays = spaces->copyManagedDisplaySpaces(spaces->mainConnectionID());
        // A missing or unreadable ID becomes 0.
        const auto idOf = [](const QVariant& space) {
            return space.toMap().value(QStringLiteral("ManagedSpaceID")).toLongLong();
        };
        for (qsizetype index = 0; index < displays.size(); ++index) {
            const QVariantMap display = displays[index].toMap();
            QList<qint64> ids;
            for (const QVariant& space : display.value(QStringLiteral("Spaces")).toList())
                ids.append(idOf(space));
            // With a held window, the display whose list contains its desktop is chosen; without
            // one, the first entry, which stands for the main display. If no display lists the
            // held window's desktop, the loop ends and nothing changes.
            if (held ? !ids.contains(held->space) : index != 0)
                continue;
            // With ids 3, 4, 7 and 4 shown, step 1 gives at = 1, next = 2 and shows 7; another
            // step 1 gives next = 3, past the end, and is dropped. The test of at is needed as
            // well: an unlisted current desktop gives -1, and step 1 would turn that into a valid
            // 0.
            const qsizetype at = ids.indexOf(idOf(display.value(QStringLiteral("Current Space"))));
            const qsizetype next = at + step;
            if (at < 0 || next < 0 || next >= ids.size())
                return;
            const qint64 shown = ids[next];
            // The window moves before the desktop changes, so it is already there when the new
            // desktop is shown.
            if (held)
                windows.changeWindow(held->number, [shown](SimWindow& w) { w.space = shown; });
            // The main display has its own setter; the other displays are set together as one
            // list.
            if (index == 0) {
                windows.setSpaces(ids, shown);
                return;
            }
            // The list is rebuilt for every display after the first, not just the switched one.
            // With three displays and a switch on index 2, display 1 is passed on with its current
            // desktop unchanged and display 2 with the new one.
            QList<SimDisplaySpaces> others;
            for (qsizetype other = 1; other < displays.size(); ++other) {
                const QVariantMap map = displays[other].toMap();
                SimDisplaySpaces spacesOfDisplay;
                spacesOfDisplay.identifier =
                    map.value(QStringLiteral("Display Identifier")).toString();
                for (const QVariant& space : map.value(QStringLiteral("Spaces")).toList())
                    spacesOfDisplay.spaces.append(idOf(space));
                spacesOfDisplay.current =
                    other == index ? shown : idOf(map.value(QStringLiteral("Current Space")));
                others.append(spacesOfDisplay);
            }
            windows.setOtherDisplaySpaces(others);
            return;
        }
    }

    std::weak_ptr<SimWindows> windows_;
    std::mutex mutex_;
    // Carries a gesture or key state across events, so one detector must see the whole stream.
    DesktopSwitchEvents switches_;
    // Only the number is kept, since the window may change or close before the button is released.
    std::optional<quint32> held_;
};

} // namespace

// Members are initialised in the order the class declares them, not the order written here.
// folders_ must stay declared before trash_ and installedApplications_, and pointer_ before
// eventStream_, because those are built from them.
SimDesktop::SimDesktop(QString root, Time time)
    : folders_(std::make_shared<RootedFolders>(std::move(root))),
      defaultsStore_(std::make_shared<MemoryUserDefaults::DomainStore>()),
      notifications_(std::make_shared<LocalDistributedNotifications>()),
      workspace_(std::make_shared<SimWorkspace>()), systemLog_(std::make_shared<SimSystemLog>()),
      commands_(std::make_shared<SimCommandRunner>()), privacy_(std::make_shared<SimPrivacy>()),
      keyboardLayouts_(std::make_shared<FixedKeyboardLayouts>(keyboard_tables::usAnsi)),
      peerIdentity_(std::make_shared<SimPeerIdentity>()),
      instances_(std::make_shared<SimInstanceRegistry>()),
      loginItems_(std::make_shared<SimLoginItems>()),
      powerEvents_(std::make_shared<SimPowerEvents>()),
      systemInfo_(std::make_shared<SimSystemInfo>()), pointer_(std::make_shared<SimPointer>()),
      eventStream_(std::make_shared<SimEventStream>(pointer_)),
      trash_(std::make_shared<SimTrash>(folders_->path(Folder::trash))),
      folderEvents_(std::make_shared<SimFolderEvents>()), volumes_(std::make_shared<SimVolumes>()),
      fileCopy_(std::make_shared<SimFileCopy>()),
      extractionWrites_(std::make_shared<SimExtractionWrites>()),
      pasteboard_(std::make_shared<SimPasteboard>()),
      outputVolume_(std::make_shared<SimOutputVolume>()),
      powerSources_(std::make_shared<SimPowerSources>()),
      powerActions_(std::make_shared<SimPowerActions>()),
      notificationSource_(std::make_shared<SimNotificationSource>()),
      hidDevices_(std::make_shared<SimHidDevices>()),
      secureInput_(std::make_shared<SimSecureInput>()),
      installedApplications_(std::make_shared<SimInstalledApplications>(
          folders_->root(), folders_->path(Folder::home)))
{
    // clock_ is set only under manual time, and manualClock() and manualScheduler() rely on that
    // to tell the two kinds apart.
    if (time == Time::manual) {
        clock_ = std::make_unique<ManualClock>();
        scheduler_ = std::make_shared<ManualScheduler>(*clock_);
    } else {
        scheduler_ = std::make_shared<QtScheduler>();
        // The programs' own runs on this desktop have nobody to script grants: a request is
        // answered yes, as by a user who agrees.
        privacy_->setGrantOnRequest(true);
    }
    // Null under real time, which the wait function below uses to choose between moving the clock
    // and sleeping.
    ManualClock* manual = clock_.get();
    windows_ = std::make_shared<SimWindows>(
        [manual](Duration wait) {
            // A wait of 5 ms moves the manual clock by 5 ms at once, or puts the calling thread to
            // sleep for 5000 microseconds in real time. Real waits under 1 ms are skipped. The
            // pointer is not owning, so the windows must not wait after the desktop is destroyed.
            if (manual)
                manual->advance(wait);
            else if (wait >= std::chrono::milliseconds(1))
                QThread::usleep(
                    quint64(std::chrono::duration_cast<std::chrono::microseconds>(wait).count()));
        },
        scheduler_, privacy_);
    // Each side gets a plain pointer to the other; shared pointers both ways would form a cycle
    // and neither would be freed.
    windows_->setWorkspace(workspace_.get());
    workspace_->setWindows(windows_.get());
    displays_ = std::make_shared<SimDisplays>();
    fileSearch_ = std::make_shared<SimFileSearch>(*scheduler_);
    appBadges_ = std::make_shared<SimAppBadges>();
    panelWindows_ = std::make_shared<SimPanelWindows>();
    recentDocuments_ = std::make_shared<SimRecentDocuments>();
    clockChanges_ = std::make_shared<SimClockChanges>(manual);
    systemSounds_ = std::make_shared<SimSystemSounds>();
    // Takes the clock from the scheduler, which works for both kinds of time.
    soundOutput_ = std::make_shared<SimSoundOutput>(scheduler_->clock());
    statusIcons_ = std::make_shared<SimStatusIcons>();
    wifi_ = std::make_shared<SimWiFi>();
    bluetooth_ = std::make_shared<SimBluetooth>();
    brightness_ = std::make_shared<SimBrightness>();
    displayModes_ = std::make_shared<SimDisplayModes>();
    nightLight_ = std::make_shared<SimNightLight>();
    keyboardLight_ = std::make_shared<SimKeyboardLight>();
    personSegmenter_ = std::make_shared<SimPersonSegmenter>();
    // The capture reads windows_ and privacy_, and the stream below is built on the capture, so
    // this order matters.
    screenCapture_ = std::make_shared<SimScreenCapture>(windows_, privacy_);
    screenCapture_->setPointer(pointer_);
    screenStream_ = std::make_shared<SimScreenStream>(screenCapture_);
    audioCapture_ = std::make_shared<SimAudioCapture>();
    cameras_ = std::make_shared<SimCameras>();
    // Events reach the program in front.
    QObject::connect(workspace_.get(), &Workspace::applicationActivated, workspace_.get(),
                     [stream = eventStream_.get()](const RunningApplication& application) {
                         stream->setFrontProcess(application.processId);
                     });
    // The programs' own runs on this desktop find a few programs to act on.
    if (time == Time::real) {
        // Added after the connection above is made, so activations announced while they are added
        // reach the event stream.
        windows_->addSampleApplications();
        addSampleDisplayServices();
    }
    // Covers a program already in front without an activation having been announced; with none in
    // front, the stream is left as it is.
    if (const auto front = workspace_->frontmostApplication())
        eventStream_->setFrontProcess(front->processId);
    // The interpreter sits in a shared pointer so that copies of this callback work on one held
    // window and one switch state.
    eventStream_->setDeliveryObserver(
        [interpreter = std::make_shared<DesktopInputInterpreter>(windows_)](
            const SimEventStream::Delivery& delivery) { interpreter->see(delivery); });
}

void SimDesktop::addSampleDisplayServices()
{
    brightness_->setBacklight(0.6);
    keyboardLight_->setBacklight(0.5);
    keyboardLight_->setLowLightFeature(true);
    keyboardLight_->setIdleDimFeature(10);
    nightLight_->setAvailable(true, true);
    // Pixels are twice the points on each side: 1440 x 900 becomes 2880 x 1800. The width doubles
    // as the ID, so modes in one list need different widths.
    const auto mode = [](qint64 width, qint64 height) {
        DisplayMode made;
        made.width = width;
        made.height = height;
        made.pixelWidth = width * 2;
        made.pixelHeight = height * 2;
        made.refreshRate = 60;
        made.id = quint64(width);
        return made;
    };
    // Filed under display number 1; a display with another number, or none, finds no modes.
    displayModes_->setModes(1, {mode(1024, 640), mode(1280, 800), mode(1440, 900), mode(1680, 1050)},
                            mode(1440, 900));
    SimControlCentre::Script focus;
    focus.modes = {{QStringLiteral("com.apple.donotdisturb.mode.default"),
                    QStringLiteral("Do Not Disturb"), qint64(0)},
                   {QStringLiteral("com.apple.focus.work"), QStringLiteral("Work"), qint64(0)},
                   {QStringLiteral("com.apple.sleep.sleep-mode"), QStringLiteral("Sleep"),
                    qint64(0)}};
    windows_->setControlCentre(focus);
}

SimDesktop::~SimDesktop()
{
    // Platforms may still share the stream after the desktop is gone; without its observer, later
    // events no longer switch desktops.
    eventStream_->setDeliveryObserver({});
}

std::unique_ptr<Platform> SimDesktop::makePlatform(const Bundle& bundle) const
{
    return std::make_unique<Platform>(services(bundle));
}

Platform::Services SimDesktop::services(const Bundle& bundle) const
{
    // Three services are made anew per call: the defaults, the application policy and the instance
    // channel. The defaults still write to the common store, under the bundle's identifier or,
    // without one, its name, so bundles with the same key share a domain. The window server
    // pointer shares ownership of windows_ while pointing at a part of it, which keeps the whole
    // alive.
    return Platform::Services{
        .bundle = bundle,
        .defaults = std::make_shared<MemoryUserDefaults>(
            bundle.identifier().value_or(bundle.name()), defaultsStore_),
        .folders = folders_,
        .notifications = notifications_,
        .workspace = workspace_,
        .systemLog = systemLog_,
        .commands = commands_,
        .scheduler = scheduler_,
        .applicationPolicy = std::make_shared<SimApplicationPolicy>(),
        .privacy = privacy_,
        .keyboardLayouts = keyboardLayouts_,
        .peerIdentity = peerIdentity_,
        .instanceChannel = std::make_shared<SimInstanceChannel>(instances_),
        .loginItems = loginItems_,
        .powerEvents = powerEvents_,
        .systemInfo = systemInfo_,
        .eventStream = eventStream_,
        .pointer = pointer_,
        .trash = trash_,
        .folderEvents = folderEvents_,
        .volumes = volumes_,
        .fileCopy = fileCopy_,
        .extractionWrites = extractionWrites_,
        .pasteboard = pasteboard_,
        .accessibility = windows_,
        .windowServer = std::shared_ptr<WindowServer>(windows_, &windows_->windowServer()),
        .displays = displays_,
        .outputVolume = outputVolume_,
        .powerSources = powerSources_,
        .screenCapture = screenCapture_,
        .screenStream = screenStream_,
        .audioCapture = audioCapture_,
        .cameras = cameras_,
        .hidDevices = hidDevices_,
        .secureInput = secureInput_,
        .installedApplications = installedApplications_,
        .fileSearch = fileSearch_,
        .appBadges = appBadges_,
        .powerActions = powerActions_,
        .notificationSource = notificationSource_,
        .panelWindows = panelWindows_,
        .recentDocuments = recentDocuments_,
        .clockChanges = clockChanges_,
        .systemSounds = systemSounds_,
        .soundOutput = soundOutput_,
        .statusIcons = statusIcons_,
        .wifi = wifi_,
        .bluetooth = bluetooth_,
        .brightness = brightness_,
        .displayModes = displayModes_,
        .nightLight = nightLight_,
        .keyboardLight = keyboardLight_,
        .personSegmenter = personSegmenter_,
    };
}

ManualClock& SimDesktop::manualClock() const
{
    // The desktop must have been made with Time::manual; release builds drop the assertion, so
    // callers have to ensure it.
    Q_ASSERT(clock_);
    return *clock_;
}

ManualScheduler& SimDesktop::manualScheduler() const
{
    Q_ASSERT(clock_);
    // The cast holds because the constructor pairs clock_ with a ManualScheduler, so asserting the
    // clock also vouches for the scheduler's type.
    return static_cast<ManualScheduler&>(*scheduler_);
}

} // namespace platform
