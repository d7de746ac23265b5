#pragma once

#include "platform/linux/notification_call.h"
#include "platform/notification_source.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class QTimer;

namespace platform {

class NotificationMonitor;
class NotificationServerObject;

// The other programs' notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). When no program serves the name, this
// one takes it and serves it: it answers `Notify`, `CloseNotification`, `GetCapabilities` and
// `GetServerInformation`, tells `NotificationClosed` and `ActionInvoked`, and gives the name
// back when it stops. When another program holds it, this one only watches the calls and the
// server's answers through a NotificationMonitor, and closes banners by calling the server;
// when the name changes hands it starts over (serving when the name came free). Banner ids
// join a token drawn at each start to the service's number, so that numbers the service
// gives again after a restart are new banners.
class FreedesktopNotifications final : public NotificationSource {
    Q_OBJECT
public:
    static constexpr const char* serviceName = "org.freedesktop.Notifications";
    static constexpr const char* objectPath = "/org/freedesktop/Notifications";
    // How long a banner stays when its sender leaves it to the server.
    static constexpr int defaultTimeoutMs = 5000;
    static constexpr int maxTimeoutMs = 60 * 60 * 1000;
    // Banners kept open while serving; past it, the oldest is closed as expired.
    static constexpr int maxShown = 100;

    // Serves or watches on `bus`; the watching connection is opened at `busAddress` (the same
    // bus). An empty address watches nothing.
    FreedesktopNotifications(QDBusConnection bus, QByteArray busAddress,
                             QObject* parent = nullptr);
    ~FreedesktopNotifications() override;

    void start() override;
    void stop() override;
    Role role() const override { return role_; }
    void close(const QString& bannerId) override;
    bool activate(const QString& bannerId) override;

    // The session bus's address from the environment, else the usual socket of the user's
    // runtime folder when it exists; empty without either.
    static QByteArray sessionBusAddress();

signals:
    // Watching has started, or could not start, or ended because its connection dropped (the
    // source is off then; tests and the log follow it).
    void watchingChanged(bool watching);

private:
    friend class NotificationServerObject;

    struct Shown {
        QTimer* timer = nullptr;
        bool hasDefaultAction = false;
    };

    bool serve();
    void watch();
    quint32 notify(const NotifyCall& call, const QStringList& actions);
    void closeShown(quint32 id, quint32 reason);
    std::optional<quint32> numberOf(const QString& bannerId) const;
    QString bannerIdFor(quint32 id) const;

    QDBusConnection bus_;
    QByteArray busAddress_;
    Role role_ = Role::off;
    QString token_;
    quint64 generation_ = 0;
    std::unique_ptr<NotificationServerObject> server_;
    std::unique_ptr<NotificationMonitor> monitor_;
    quint32 lastId_ = 0;
    QHash<quint32, Shown> shown_;
    QList<quint32> shownOrder_;
};

} // namespace platform
