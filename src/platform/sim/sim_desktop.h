#pragma once

#include "platform/platform.h"
#include "platform/sim/memory_user_defaults.h"

#include <QString>

#include <memory>

namespace platform {

class FixedKeyboardLayouts;
class LocalDistributedNotifications;
class ManualClock;
class ManualScheduler;
class RootedFolders;
class Scheduler;
class SimCommandRunner;
class SimEventStream;
class SimExtractionWrites;
class SimFileCopy;
class SimFileSearch;
class SimAppBadges;
class SimInstalledApplications;
class SimPasteboard;
class SimFolderEvents;
class SimHidDevices;
class SimDisplays;
class SimLoginItems;
class SimNotificationSource;
class SimOutputVolume;
class SimPanelWindows;
class SimPrivacy;
class SimRecentDocuments;
class SimClockChanges;
class SimSystemSounds;
class SimSoundOutput;
class SimStatusIcons;
class SimWiFi;
class SimBluetooth;
class SimBrightness;
class SimDisplayModes;
class SimNightLight;
class SimKeyboardLight;
class SimPersonSegmenter;
class SimScreenCapture;
class SimScreenStream;
class SimAudioCapture;
class SimCameras;
class SimSecureInput;
class SimPeerIdentity;
class SimPointer;
class SimPowerEvents;
class SimPowerActions;
class SimPowerSources;
struct SimInstanceRegistry;
class SimSystemInfo;
class SimSystemLog;
class SimTrash;
class SimVolumes;
class SimWindows;
class SimWorkspace;

// One coherent simulated desktop: its folders under one root, the defaults domains, the
// notification bus, the workspace with its running programs, the system log and the outside
// tools, and its time. Tests script it; the programs can run on it to show their work without
// touching the machine. Every program made with makePlatform shares it.
class SimDesktop final {
public:
    enum class Time {
        manual, // virtual time that moves only through manualScheduler().advance()
        real,   // the machine's clock and the Qt event loop
    };

    explicit SimDesktop(QString root, Time time = Time::manual);
    ~SimDesktop();
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // A platform for one program of this desktop.
    std::unique_ptr<Platform> makePlatform(const Bundle& bundle) const;
    // The services of such a platform, for a test that swaps one of them before building it.
    Platform::Services services(const Bundle& bundle) const;

    RootedFolders& folders() const { return *folders_; }
    const std::shared_ptr<MemoryUserDefaults::DomainStore>& defaultsStore() const
    {
        return defaultsStore_;
    }
    LocalDistributedNotifications& notifications() const { return *notifications_; }
    SimWorkspace& workspace() const { return *workspace_; }
    SimSystemLog& systemLog() const { return *systemLog_; }
    SimCommandRunner& commands() const { return *commands_; }
    SimPeerIdentity& peerIdentity() const { return *peerIdentity_; }
    Scheduler& scheduler() const { return *scheduler_; }
    // Every access refused until scripted; with Time::real, requests are granted at once.
    SimPrivacy& privacy() const { return *privacy_; }
    // US ANSI at first; tests switch layouts with setCurrentLayout.
    FixedKeyboardLayouts& keyboardLayouts() const { return *keyboardLayouts_; }
    // Not registered at first.
    SimLoginItems& loginItems() const { return *loginItems_; }
    // Sleep and wake as scripted by tests.
    SimPowerEvents& powerEvents() const { return *powerEvents_; }
    // Model "SimMachine1,1", system 14.0, English (US), user "tester" at first.
    SimSystemInfo& systemInfo() const { return *systemInfo_; }
    // Keyboard and pointer events: what devices send, the taps, and each application's log.
    SimEventStream& eventStream() const { return *eventStream_; }
    // At the origin, no button held; moved by the events of the stream.
    SimPointer& pointer() const { return *pointer_; }
    // The desktop's Trash folder; empty at first.
    SimTrash& trash() const { return *trash_; }
    // Folder changes as tests announce them.
    SimFolderEvents& folderEvents() const { return *folderEvents_; }
    // One volume with 100 GB free at first.
    SimVolumes& volumes() const { return *volumes_; }
    // Plain reads and writes of the real files, without faults at first.
    SimFileCopy& fileCopy() const { return *fileCopy_; }
    SimExtractionWrites& extractionWrites() const { return *extractionWrites_; }
    SimPasteboard& pasteboard() const { return *pasteboard_; }
    // Programs and windows (accessibility and window server): none at first with Time::manual,
    // a few sample programs with Time::real (addSampleApplications). With
    // Time::manual, a hung program's time-out and each remote-token creation move the clock.
    SimWindows& windows() const { return *windows_; }
    // One 1440 x 900 screen at first.
    SimDisplays& displays() const { return *displays_; }
    // One output device, at half volume and not muted at first.
    SimOutputVolume& outputVolume() const { return *outputVolume_; }
    // No battery at first, as on a desktop machine.
    SimPowerSources& powerSources() const { return *powerSources_; }
    // Records the power menu's requests.
    SimPowerActions& powerActions() const { return *powerActions_; }
    SimNotificationSource& notificationSource() const { return *notificationSource_; }
    // Pictures of the windows above, while screen recording is granted.
    SimScreenCapture& screenCapture() const { return *screenCapture_; }
    SimScreenStream& screenStream() const { return *screenStream_; }
    SimAudioCapture& audioCapture() const { return *audioCapture_; }
    // One camera at first; tests hand its pictures over.
    SimCameras& cameras() const { return *cameras_; }
    // Pointing devices as tests connect them; none at first.
    SimHidDevices& hidDevices() const { return *hidDevices_; }
    // Secure keyboard entry off at first.
    SimSecureInput& secureInput() const { return *secureInput_; }
    // Bundles in the application folders under the root; the system's settings panes there.
    SimInstalledApplications& installedApplications() const { return *installedApplications_; }
    // No items to find at first.
    SimFileSearch& fileSearch() const { return *fileSearch_; }
    // The Dock's tiles: none at first.
    SimAppBadges& appBadges() const { return *appBadges_; }
    SimPanelWindows& panelWindows() const { return *panelWindows_; }
    SimRecentDocuments& recentDocuments() const { return *recentDocuments_; }
    // Zone changes and clock sets (moving the manual clock under Time::manual).
    SimClockChanges& clockChanges() const { return *clockChanges_; }
    // The short sounds asked for, in order.
    SimSystemSounds& systemSounds() const { return *systemSounds_; }
    // Playback on the desktop's clock; a sound server there at first.
    SimSoundOutput& soundOutput() const { return *soundOutput_; }
    SimStatusIcons& statusIcons() const { return *statusIcons_; }
    SimWiFi& wifi() const { return *wifi_; }
    SimBluetooth& bluetooth() const { return *bluetooth_; }
    // No backlight, no display modes, no night colours and no keyboard light at first.
    SimBrightness& brightness() const { return *brightness_; }
    SimDisplayModes& displayModes() const { return *displayModes_; }
    SimNightLight& nightLight() const { return *nightLight_; }
    SimKeyboardLight& keyboardLight() const { return *keyboardLight_; }
    SimPersonSegmenter& personSegmenter() const { return *personSegmenter_; }

    // Only with Time::manual (asserted).
    ManualClock& manualClock() const;
    ManualScheduler& manualScheduler() const;

private:
    // The backlight, keyboard light, display modes, night colours and Control Centre of the
    // programs' own runs.
    void addSampleDisplayServices();

    std::unique_ptr<ManualClock> clock_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<RootedFolders> folders_;
    std::shared_ptr<MemoryUserDefaults::DomainStore> defaultsStore_;
    std::shared_ptr<LocalDistributedNotifications> notifications_;
    std::shared_ptr<SimWorkspace> workspace_;
    std::shared_ptr<SimSystemLog> systemLog_;
    std::shared_ptr<SimCommandRunner> commands_;
    std::shared_ptr<SimPrivacy> privacy_;
    std::shared_ptr<FixedKeyboardLayouts> keyboardLayouts_;
    std::shared_ptr<SimPeerIdentity> peerIdentity_;
    std::shared_ptr<SimInstanceRegistry> instances_;
    std::shared_ptr<SimLoginItems> loginItems_;
    std::shared_ptr<SimPowerEvents> powerEvents_;
    std::shared_ptr<SimSystemInfo> systemInfo_;
    std::shared_ptr<SimPointer> pointer_;
    std::shared_ptr<SimEventStream> eventStream_;
    std::shared_ptr<SimTrash> trash_;
    std::shared_ptr<SimFolderEvents> folderEvents_;
    std::shared_ptr<SimVolumes> volumes_;
    std::shared_ptr<SimFileCopy> fileCopy_;
    std::shared_ptr<SimExtractionWrites> extractionWrites_;
    std::shared_ptr<SimPasteboard> pasteboard_;
    std::shared_ptr<SimWindows> windows_;
    std::shared_ptr<SimDisplays> displays_;
    std::shared_ptr<SimOutputVolume> outputVolume_;
    std::shared_ptr<SimPowerSources> powerSources_;
    std::shared_ptr<SimPowerActions> powerActions_;
    std::shared_ptr<SimNotificationSource> notificationSource_;
    std::shared_ptr<SimScreenCapture> screenCapture_;
    std::shared_ptr<SimScreenStream> screenStream_;
    std::shared_ptr<SimAudioCapture> audioCapture_;
    std::shared_ptr<SimCameras> cameras_;
    std::shared_ptr<SimHidDevices> hidDevices_;
    std::shared_ptr<SimSecureInput> secureInput_;
    std::shared_ptr<SimInstalledApplications> installedApplications_;
    std::shared_ptr<SimFileSearch> fileSearch_;
    std::shared_ptr<SimAppBadges> appBadges_;
    std::shared_ptr<SimPanelWindows> panelWindows_;
    std::shared_ptr<SimRecentDocuments> recentDocuments_;
    std::shared_ptr<SimClockChanges> clockChanges_;
    std::shared_ptr<SimSystemSounds> systemSounds_;
    std::shared_ptr<SimSoundOutput> soundOutput_;
    std::shared_ptr<SimStatusIcons> statusIcons_;
    std::shared_ptr<SimWiFi> wifi_;
    std::shared_ptr<SimBluetooth> bluetooth_;
    std::shared_ptr<SimBrightness> brightness_;
    std::shared_ptr<SimDisplayModes> displayModes_;
    std::shared_ptr<SimNightLight> nightLight_;
    std::shared_ptr<SimKeyboardLight> keyboardLight_;
    std::shared_ptr<SimPersonSegmenter> personSegmenter_;
};

} // namespace platform
