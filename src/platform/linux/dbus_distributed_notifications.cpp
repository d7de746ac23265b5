/*
 * Carries named notifications between processes as one D-Bus signal with two text arguments, the
 * name and the object. post() broadcasts the signal, and onPosted() turns each well-formed one
 * into received(), together with the sender's bus name. A receiver can hand that bus name to
 * senderProcessId() to learn which process sent it.
 */
#include "platform/linux/dbus_distributed_notifications.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace platform {

namespace {
const QString objectPath = QStringLiteral("/app/tavelin/DistributedNotifications");
const QString interfaceName = QStringLiteral("app.tavelin.DistributedNotifications");
const QString memberName = QStringLiteral("Posted");
} // namespace

DBusDistributedNotifications::DBusDistributedNotifications(QDBusConnection connection,
                                                           QObject* parent)
    : DistributedNotifications(parent), connection_(std::move(connection))
{
    if (connection_.isConnected()) {
        // The empty service name accepts the signal from whichever process sends it.
        connection_.connect(QString(), objectPath, interfaceName, memberName, this,
                            SLOT(onPosted(QDBusMessage)));
    }
}

bool DBusDistributedNotifications::isConnected() const
{
    return connection_.isConnected();
}

void DBusDistributedNotifications::post(const QString& name, const QString& object)
{
    QDBusMessage message = QDBusMessage::createSignal(objectPath, interfaceName, memberName);
    message << name << object;
    connection_.send(message);
}

std::optional<qint64> DBusDistributedNotifications::senderProcessId(const QString& sender) const
{
    if (!connection_.isConnected() || sender.isEmpty())
        return std::nullopt;
    // Asks the bus and waits for the answer. A sender that has already left the bus gives an
    // invalid reply and so no process id.
    const QDBusReply<uint> reply = connection_.interface()->servicePid(sender);
    if (!reply.isValid())
        return std::nullopt;
    return static_cast<qint64>(reply.value());
}

void DBusDistributedNotifications::onPosted(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // Other programs can emit a signal of this name too, so one of another shape is dropped before
    // its arguments are used.
    if (arguments.size() != 2 || arguments[0].typeId() != QMetaType::QString)
        return;
    // An object that is not text reaches the observers as no object at all.
    const QString object =
        arguments[1].typeId() == QMetaType::QString ? arguments[1].toString() : QString();
    emit received(arguments[0].toString(), object, message.service());
}

} // namespace platform
