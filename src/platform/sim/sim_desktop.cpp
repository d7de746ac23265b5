#include "platform/sim/sim_desktop.h"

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
#include "platform/sim/sim_folder_events.h"
#include "platform/sim/sim_hid_devices.h"
#include "platform/sim/sim_instance_channel.h"
#include "platform/sim/sim_login_items.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_peer_identity.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_power_events.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_trash.h"
#include "platform/sim/sim_volumes.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "platform/window_server.h"

#include <QThread>

namespace platform {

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
      hidDevices_(std::make_shared<SimHidDevices>())
{
    if (time == Time::manual) {
        clock_ = std::make_unique<ManualClock>();
        scheduler_ = std::make_shared<ManualScheduler>(*clock_);
    } else {
        scheduler_ = std::make_shared<QtScheduler>();
        // The programs' own runs on this desktop have nobody to script grants: a request is
        // answered yes, as by a user who agrees.
        privacy_->setGrantOnRequest(true);
    }
    ManualClock* manual = clock_.get();
    windows_ = std::make_shared<SimWindows>(
        [manual](Duration wait) {
            if (manual)
                manual->advance(wait);
            else if (wait >= std::chrono::milliseconds(1))
                QThread::usleep(
                    quint64(std::chrono::duration_cast<std::chrono::microseconds>(wait).count()));
        },
        scheduler_, privacy_);
    windows_->setWorkspace(workspace_.get());
    workspace_->setWindows(windows_.get());
    displays_ = std::make_shared<SimDisplays>();
    screenCapture_ = std::make_shared<SimScreenCapture>(windows_, privacy_);
    // Events reach the program in front.
    QObject::connect(workspace_.get(), &Workspace::applicationActivated, workspace_.get(),
                     [stream = eventStream_.get()](const RunningApplication& application) {
                         stream->setFrontProcess(application.processId);
                     });
    // The programs' own runs on this desktop find a few programs to act on.
    if (time == Time::real)
        windows_->addSampleApplications();
    if (const auto front = workspace_->frontmostApplication())
        eventStream_->setFrontProcess(front->processId);
}

SimDesktop::~SimDesktop() = default;

std::unique_ptr<Platform> SimDesktop::makePlatform(const Bundle& bundle) const
{
    return std::make_unique<Platform>(services(bundle));
}

Platform::Services SimDesktop::services(const Bundle& bundle) const
{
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
        .screenCapture = screenCapture_,
        .hidDevices = hidDevices_,
    };
}

ManualClock& SimDesktop::manualClock() const
{
    Q_ASSERT(clock_);
    return *clock_;
}

ManualScheduler& SimDesktop::manualScheduler() const
{
    Q_ASSERT(clock_);
    return static_cast<ManualScheduler&>(*scheduler_);
}

} // namespace platform
