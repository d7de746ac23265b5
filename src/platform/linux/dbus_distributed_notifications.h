#pragma once

#include "platform/distributed_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform {

// Distributed notifications as signals on a D-Bus bus (the session bus in production): every
// process of the user on that bus receives every notification, its own included.
class DBusDistributedNotifications final : public DistributedNotifications {
    Q_OBJECT
public:
    explicit DBusDistributedNotifications(QDBusConnection connection, QObject* parent = nullptr);

    // False when the connection is not connected (nothing will be delivered).
    bool isConnected() const;

    void post(const QString& name, const QString& object) override;
    std::optional<qint64> senderProcessId(const QString& sender) const override;

private slots:
    void onPosted(const QDBusMessage& message);

private:
    QDBusConnection connection_;
};

} // namespace platform
