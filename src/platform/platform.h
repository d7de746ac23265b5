#pragma once

#include "platform/bundle.h"

#include <functional>
#include <memory>

namespace platform {

class Accessibility;
class ApplicationPolicy;
class AppBadges;
class Clock;
class ClockChanges;
class CommandRunner;
class Displays;
class DistributedNotifications;
class EventStream;
class ExtractionWrites;
class FileCopy;
class FileSearch;
class Pasteboard;
class Folders;
class FolderEvents;
class HidDevices;
class InstalledApplications;
class Privacy;
class KeyboardLayouts;
class LoginItems;
class NotificationSource;
class OutputVolume;
class PanelWindows;
class PeerIdentity;
class Pointer;
class PowerActions;
class PowerEvents;
class PowerSources;
class RecentDocuments;
class InstanceChannel;
class Scheduler;
class ScreenCapture;
class ScreenStream;
class AudioCapture;
class Bluetooth;
class Cameras;
class PersonSegmenter;
class ScreenLock;
class SecureInput;
class StatusIcons;
class StatusTray;
class SystemInfo;
class SystemLog;
class SoundOutput;
class SystemSounds;
class Trash;
class UserDefaults;
class Volumes;
class WindowServer;
class WiFi;
class Brightness;
class DisplayModes;
class NightLight;
class KeyboardLight;
class Workspace;

// The set of platform services one process runs with. Each program's main (or a test fixture)
// assembles one from real or simulated backends and installs it; feature code reaches the
// services only through it.
class Platform final {
public:
    struct Services {
        Bundle bundle;
        std::shared_ptr<UserDefaults> defaults;
        std::shared_ptr<Folders> folders;
        std::shared_ptr<DistributedNotifications> notifications;
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<SystemLog> systemLog;
        std::shared_ptr<CommandRunner> commands;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<ApplicationPolicy> applicationPolicy;
        std::shared_ptr<Privacy> privacy;
        std::shared_ptr<KeyboardLayouts> keyboardLayouts;
        std::shared_ptr<PeerIdentity> peerIdentity;
        std::shared_ptr<InstanceChannel> instanceChannel;
        std::shared_ptr<LoginItems> loginItems;
        std::shared_ptr<PowerEvents> powerEvents;
        std::shared_ptr<SystemInfo> systemInfo;
        std::shared_ptr<EventStream> eventStream;
        std::shared_ptr<Pointer> pointer;
        std::shared_ptr<Trash> trash;
        std::shared_ptr<FolderEvents> folderEvents;
        std::shared_ptr<Volumes> volumes;
        std::shared_ptr<FileCopy> fileCopy;
        std::shared_ptr<ExtractionWrites> extractionWrites;
        std::shared_ptr<Pasteboard> pasteboard;
        std::shared_ptr<Accessibility> accessibility;
        std::shared_ptr<WindowServer> windowServer;
        std::shared_ptr<Displays> displays;
        std::shared_ptr<OutputVolume> outputVolume;
        std::shared_ptr<PowerSources> powerSources;
        std::shared_ptr<ScreenCapture> screenCapture;
        std::shared_ptr<ScreenStream> screenStream;
        std::shared_ptr<AudioCapture> audioCapture;
        std::shared_ptr<Cameras> cameras;
        std::shared_ptr<HidDevices> hidDevices;
        std::shared_ptr<SecureInput> secureInput;
        std::shared_ptr<InstalledApplications> installedApplications;
        std::shared_ptr<FileSearch> fileSearch;
        std::shared_ptr<AppBadges> appBadges;
        // Optional: none where the system locks on its own key chord.
        std::shared_ptr<ScreenLock> screenLock = nullptr;
        // Optional: none where the power menu has nothing to ask.
        std::shared_ptr<PowerActions> powerActions = nullptr;
        // Optional: none where the programs' notifications cannot be seen.
        std::shared_ptr<NotificationSource> notificationSource = nullptr;
        // Optional: none where the program's panels need no word with the window manager.
        std::shared_ptr<PanelWindows> panelWindows = nullptr;
        // Optional: none where the desktop keeps no recent documents.
        std::shared_ptr<RecentDocuments> recentDocuments = nullptr;
        // Optional: none where zone changes and clock sets cannot be seen.
        std::shared_ptr<ClockChanges> clockChanges = nullptr;
        // Optional: none where the program's short sounds cannot be played.
        std::shared_ptr<SystemSounds> systemSounds = nullptr;
        // Optional: none where the program cannot play sound of its own.
        std::shared_ptr<SoundOutput> soundOutput = nullptr;
        // Optional: none where other programs' status icons cannot be shown.
        std::shared_ptr<StatusIcons> statusIcons = nullptr;
        // Optional: none where the tray is there from the start or never (the status item
        // looks once, as it is made).
        std::shared_ptr<StatusTray> statusTray = nullptr;
        // Optional: none where the machine's Wi-Fi cannot be driven.
        std::shared_ptr<WiFi> wifi = nullptr;
        // Optional: none where the machine's Bluetooth cannot be driven.
        std::shared_ptr<Bluetooth> bluetooth = nullptr;
        // Optional: none where the display's backlight cannot be driven.
        std::shared_ptr<Brightness> brightness = nullptr;
        // Optional: none where the displays' modes cannot be read.
        std::shared_ptr<DisplayModes> displayModes = nullptr;
        // Optional: none where the display has no night colours.
        std::shared_ptr<NightLight> nightLight = nullptr;
        // Optional: none where the keyboard's backlight cannot be driven.
        std::shared_ptr<KeyboardLight> keyboardLight = nullptr;
        // Optional: none where the person in the camera's picture cannot be masked.
        std::shared_ptr<PersonSegmenter> personSegmenter = nullptr;
    };

    explicit Platform(Services services);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The installed platform. Installing is the program's first act, so reading it before
    // is a programming error (asserted).
    static Platform& current();
    static bool isInstalled();
    // The installed platform, or null: for code that may run when none is (a log line from
    // another thread as the program ends), read once instead of isInstalled() then current().
    static Platform* currentIfInstalled();
    // Makes `platform` current and returns the one it replaces (may be null). The caller keeps
    // ownership and must outlive its installation.
    static Platform* install(Platform* platform);
    // Runs `going` whenever a platform is destroyed, before its services are: for what outlives
    // a platform and uses its services on threads of its own. Main thread.
    static void whenDestroyed(std::function<void(Platform& going)> going);

    const Bundle& bundle() const { return services_.bundle; }
    UserDefaults& defaults() const { return *services_.defaults; }
    Folders& folders() const { return *services_.folders; }
    DistributedNotifications& notifications() const { return *services_.notifications; }
    Workspace& workspace() const { return *services_.workspace; }
    SystemLog& systemLog() const { return *services_.systemLog; }
    CommandRunner& commands() const { return *services_.commands; }
    Scheduler& scheduler() const { return *services_.scheduler; }
    ApplicationPolicy& applicationPolicy() const { return *services_.applicationPolicy; }
    Privacy& privacy() const { return *services_.privacy; }
    KeyboardLayouts& keyboardLayouts() const { return *services_.keyboardLayouts; }
    PeerIdentity& peerIdentity() const { return *services_.peerIdentity; }
    InstanceChannel& instanceChannel() const { return *services_.instanceChannel; }
    LoginItems& loginItems() const { return *services_.loginItems; }
    PowerEvents& powerEvents() const { return *services_.powerEvents; }
    SystemInfo& systemInfo() const { return *services_.systemInfo; }
    EventStream& eventStream() const { return *services_.eventStream; }
    Pointer& pointer() const { return *services_.pointer; }
    Trash& trash() const { return *services_.trash; }
    FolderEvents& folderEvents() const { return *services_.folderEvents; }
    Volumes& volumes() const { return *services_.volumes; }
    FileCopy& fileCopy() const { return *services_.fileCopy; }
    ExtractionWrites& extractionWrites() const { return *services_.extractionWrites; }
    Pasteboard& pasteboard() const { return *services_.pasteboard; }
    Accessibility& accessibility() const { return *services_.accessibility; }
    WindowServer& windowServer() const { return *services_.windowServer; }
    Displays& displays() const { return *services_.displays; }
    OutputVolume& outputVolume() const { return *services_.outputVolume; }
    PowerSources& powerSources() const { return *services_.powerSources; }
    ScreenCapture& screenCapture() const { return *services_.screenCapture; }
    // The same, for work on other threads that may outlive this platform (it keeps the service).
    std::shared_ptr<ScreenCapture> sharedScreenCapture() const { return services_.screenCapture; }
    ScreenStream& screenStream() const { return *services_.screenStream; }
    AudioCapture& audioCapture() const { return *services_.audioCapture; }
    Cameras& cameras() const { return *services_.cameras; }
    HidDevices& hidDevices() const { return *services_.hidDevices; }
    SecureInput& secureInput() const { return *services_.secureInput; }
    InstalledApplications& installedApplications() const
    {
        return *services_.installedApplications;
    }
    FileSearch& fileSearch() const { return *services_.fileSearch; }
    AppBadges& appBadges() const { return *services_.appBadges; }
    // The system's locker; null where the system locks on its own key chord.
    ScreenLock* screenLock() const { return services_.screenLock.get(); }
    // Sleeping, restarting, shutting down, logging out; null where nothing does them.
    PowerActions* powerActions() const { return services_.powerActions.get(); }
    // The other programs' notifications; null where they cannot be seen.
    NotificationSource* notificationSource() const { return services_.notificationSource.get(); }
    // The window manager's treatment of the program's panels; null where there is none.
    PanelWindows* panelWindows() const { return services_.panelWindows.get(); }
    // The documents used lately; null where the desktop keeps none.
    std::shared_ptr<RecentDocuments> recentDocuments() const { return services_.recentDocuments; }
    // The system's zone changes and clock sets; null where they cannot be seen.
    ClockChanges* clockChanges() const { return services_.clockChanges.get(); }
    // The program's short sounds; null where they cannot be played.
    SystemSounds* systemSounds() const { return services_.systemSounds.get(); }
    // Playback streams for the program's own sound; null where it cannot play any.
    SoundOutput* soundOutput() const { return services_.soundOutput.get(); }
    // The other programs' status icons; null where they cannot be shown.
    StatusIcons* statusIcons() const { return services_.statusIcons.get(); }
    StatusTray* statusTray() const { return services_.statusTray.get(); }
    // The Wi-Fi device's service; null where it cannot be driven.
    WiFi* wifi() const { return services_.wifi.get(); }
    // The Bluetooth adapter's service; null where it cannot be driven.
    Bluetooth* bluetooth() const { return services_.bluetooth.get(); }
    // The display's backlight; null where it cannot be driven.
    Brightness* brightness() const { return services_.brightness.get(); }
    // The displays' modes; null where they cannot be read.
    DisplayModes* displayModes() const { return services_.displayModes.get(); }
    // Night Shift and True Tone; null where the display has neither.
    NightLight* nightLight() const { return services_.nightLight.get(); }
    // The keyboard's backlight; null where it cannot be driven.
    KeyboardLight* keyboardLight() const { return services_.keyboardLight.get(); }
    PersonSegmenter* personSegmenter() const { return services_.personSegmenter.get(); }
    const Clock& clock() const;

private:
    Services services_;
};

// Installs a platform for a scope (tests), putting the previous one back at the end.
class ScopedPlatform final {
public:
    explicit ScopedPlatform(Platform& platform) : previous_(Platform::install(&platform)) {}
    ~ScopedPlatform() { Platform::install(previous_); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* previous_;
};

} // namespace platform
