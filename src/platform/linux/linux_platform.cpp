#include "platform/linux/linux_platform.h"

#include "platform/linux/dbus_distributed_notifications.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/local_socket_instance_channel.h"
#include "platform/linux/plist_user_defaults.h"
#include "platform/linux/qt_application_policy.h"
#include "platform/linux/routing_command_runner.h"
#include "platform/linux/syslog_system_log.h"
#include "platform/linux/xdg_folders.h"
#include "platform/qt_scheduler.h"

#include <QDBusConnection>
#include <QFileInfo>

namespace platform {

std::unique_ptr<Platform> makeLinuxPlatform(const Bundle& bundle)
{
    auto folders = std::make_shared<XdgFolders>();
    const QString standardDomain = bundle.identifier().value_or(bundle.name());

    std::shared_ptr<DistributedNotifications> notifications;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        notifications = std::make_shared<DBusDistributedNotifications>(bus);
    else
        notifications = std::make_shared<LocalDistributedNotifications>();

    Platform::Services services{
        bundle,
        std::make_shared<PlistUserDefaults>(folders->path(Folder::preferences), standardDomain),
        folders,
        notifications,
        std::make_shared<LinuxWorkspace>(QFileInfo(bundle.executablePath()).absolutePath()),
        std::make_shared<SyslogSystemLog>(),
        std::make_shared<RoutingCommandRunner>(),
        std::make_shared<QtScheduler>(),
        std::make_shared<QtApplicationPolicy>(),
        std::make_shared<LocalSocketInstanceChannel>(folders->path(Folder::temporary)),
    };
    return std::make_unique<Platform>(std::move(services));
}

} // namespace platform
