#include "platform/sim/sim_desktop.h"

#include "platform/distributed_notifications.h"
#include "platform/folders.h"
#include "platform/manual_scheduler.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_application_policy.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_instance_channel.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"

namespace platform {

SimDesktop::SimDesktop(QString root, Time time)
    : folders_(std::make_shared<RootedFolders>(std::move(root))),
      defaultsStore_(std::make_shared<MemoryUserDefaults::DomainStore>()),
      notifications_(std::make_shared<LocalDistributedNotifications>()),
      workspace_(std::make_shared<SimWorkspace>()), systemLog_(std::make_shared<SimSystemLog>()),
      commands_(std::make_shared<SimCommandRunner>()),
      instances_(std::make_shared<SimInstanceRegistry>())
{
    if (time == Time::manual) {
        clock_ = std::make_unique<ManualClock>();
        scheduler_ = std::make_shared<ManualScheduler>(*clock_);
    } else {
        scheduler_ = std::make_shared<QtScheduler>();
    }
}

SimDesktop::~SimDesktop() = default;

std::unique_ptr<Platform> SimDesktop::makePlatform(const Bundle& bundle) const
{
    Platform::Services services{
        bundle,
        std::make_shared<MemoryUserDefaults>(bundle.identifier().value_or(bundle.name()),
                                             defaultsStore_),
        folders_,
        notifications_,
        workspace_,
        systemLog_,
        commands_,
        scheduler_,
        std::make_shared<SimApplicationPolicy>(),
        std::make_shared<SimInstanceChannel>(instances_),
    };
    return std::make_unique<Platform>(std::move(services));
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
