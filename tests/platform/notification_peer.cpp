// A second process for the notification tests: posts one notification on the session bus
// and exits.  Usage: notification_peer NAME OBJECT
#include "platform/linux/dbus_distributed_notifications.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    platform::DBusDistributedNotifications notifications(bus);
    if (!notifications.isConnected())
        return 3;
    notifications.post(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]));
    // A round trip to the bus: messages are ordered, so the signal has left when it returns.
    bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    return 0;
}
