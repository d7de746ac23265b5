#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Named notifications with a string object, posted between programs of the same user.
// Every process that posts also receives its own notifications, as on the Mac.
class DistributedNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(DistributedNotifications)

    virtual void post(const QString& name, const QString& object) = 0;
    // The process id behind a sender token of `received`, when the backend can tell.
    virtual std::optional<qint64> senderProcessId(const QString& sender) const = 0;

signals:
    // Delivered on the main thread. `sender` identifies the posting connection (a D-Bus unique
    // name on the real backend) so receivers can check who posted.
    void received(const QString& name, const QString& object, const QString& sender);
};

// Delivery inside one process only, for programs started without a session bus.
class LocalDistributedNotifications final : public DistributedNotifications {
    Q_OBJECT
public:
    using DistributedNotifications::DistributedNotifications;
    void post(const QString& name, const QString& object) override;
    std::optional<qint64> senderProcessId(const QString& sender) const override;
};

} // namespace platform
