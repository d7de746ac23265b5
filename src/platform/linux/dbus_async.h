#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QDBusServiceWatcher;

namespace platform::dbus_async {

// Interfaces as services nest them: interface name -> its properties.
using InterfaceProperties = QMap<QString, QVariantMap>;
// What an object manager's GetManagedObjects answers.
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;

// Registers the nested types above with QtDBus; safe to call more than once.
void registerTypes();

// Sends `call` without waiting and hands its reply (an error message on a failure or after
// `timeoutMs`) to `then` on the context's thread. Nothing runs once `context` is gone.
void call(const QDBusConnection& bus, const QDBusMessage& call, int timeoutMs, QObject* context,
          std::function<void(const QDBusMessage& reply)> then);

// Runs `changed` with whether `service` has an owner each time its owner changes on `bus`,
// while `context` lives. The watcher is the caller's to keep.
std::unique_ptr<QDBusServiceWatcher> followOwner(const QDBusConnection& bus, const QString& service,
                                                 QObject* context,
                                                 std::function<void(bool owned)> changed);

// What a PropertiesChanged signal says: whose properties, of which interface, now what.
struct PropertiesChange {
    QString path;
    QString interface;
    QVariantMap properties;
};
// The change a PropertiesChanged signal carries; none for a malformed one.
std::optional<PropertiesChange> propertiesChange(const QDBusMessage& signal);

// A property value as a T, whether QtDBus gave it plain or still marshalled.
template <class T> T value(const QVariant& variant)
{
    if (variant.canConvert<QDBusVariant>() && variant.userType() == qMetaTypeId<QDBusVariant>())
        return value<T>(variant.value<QDBusVariant>().variant());
    if (variant.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<T>(variant.value<QDBusArgument>());
    return variant.value<T>();
}

// A Properties.Get or .Set or .GetAll call on `path` of `service`.
QDBusMessage getAll(const QString& service, const QString& path, const QString& interface);
QDBusMessage setProperty(const QString& service, const QString& path, const QString& interface,
                         const QString& name, const QVariant& value);

} // namespace platform::dbus_async
