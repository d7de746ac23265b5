/*
 * Wraps the D-Bus calls, owner watching and message building that clients of system services
 * share. call() turns a pending call into a single callback, followOwner() reduces owner changes
 * to a yes or no, and propertiesChange() unpacks a signal into a plain struct. The functions keep
 * no state between calls except the one-time type registration, which has to happen before nested
 * replies are read.
 */
#include "platform/linux/dbus_async.h"

#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>

namespace platform::dbus_async {

void registerTypes()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // repeated calls cost nothing more.
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    Q_UNUSED(registered);
}

void call(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs, QObject* context,
          std::function<void(const QDBusMessage& reply)> then)
{
    // Here `then` runs before call() returns, not later from the event loop, so a caller must have
    // its own state in order beforehand.
    if (!bus.isConnected()) {
        then(message.createErrorReply(QDBusError::Disconnected, QStringLiteral("no bus")));
        return;
    }
    // The context is the watcher's parent and also the receiver, so destroying it drops the
    // pending callback with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, then = std::move(then)] {
                         // The watcher is in the middle of emitting its own signal, so it cannot
                         // be deleted on the spot.
                         watcher->deleteLater();
                         then(watcher->reply());
                     });
}

std::unique_ptr<QDBusServiceWatcher> followOwner(const QDBusConnection& bus, const QString& service,
                                                 QObject* context,
                                                 std::function<void(bool owned)> changed)
{
    // Destroying the returned watcher ends the notifications, so dropping the result means
    // `changed` never runs.
    auto watcher = std::make_unique<QDBusServiceWatcher>(service, bus,
                                                         QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(
        watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, context,
        [changed = std::move(changed)](const QString&, const QString&, const QString& owner) {
            // An empty new owner means the service left the bus. A direct handover reports true
            // without a false before it.
            changed(!owner.isEmpty());
        });
    return watcher;
}

std::optional<PropertiesChange> propertiesChange(const QDBusMessage& signal)
{
    const QList<QVariant> arguments = signal.arguments();
    // The signal's third argument, the names of invalidated properties, is not needed; two
    // arguments are enough.
    if (arguments.size() < 2)
        return std::nullopt;
    return PropertiesChange{signal.path(), arguments.at(0).toString(),
                            value<QVariantMap>(arguments.at(1))};
}

QDBusMessage getAll(const QString& service, const QString& path, const QString& interface)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    message << interface;
    return message;
}

QDBusMessage setProperty(const QString& service, const QString& path, const QString& interface,
                         const QString& name, const QVariant& value)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set takes its third argument as a D-Bus variant. Without the QDBusVariant wrapper a bool
    // would go out as a bare bool and the signature would not match.
    message << interface << name << QVariant::fromValue(QDBusVariant(value));
    return message;
}

} // namespace platform::dbus_async
