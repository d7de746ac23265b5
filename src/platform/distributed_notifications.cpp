/*
 * Loops posted notifications back to receivers in the same process, under the fixed sender token
 * "local".
 */
#include "platform/distributed_notifications.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform {

void LocalDistributedNotifications::post(const QString& name, const QString& object)
{
    // Queued, so receivers run from the event loop after post has returned, on the thread this
    // object lives in.
    QMetaObject::invokeMethod(
        this, [this, name, object] { emit received(name, object, QStringLiteral("local")); },
        Qt::QueuedConnection);
}

std::optional<qint64> LocalDistributedNotifications::senderProcessId(const QString& sender) const
{
    // Must match the token that post emits.
    if (sender == QLatin1String("local"))
        return QCoreApplication::applicationPid();
    return std::nullopt;
}

} // namespace platform
