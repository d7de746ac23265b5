#pragma once

#include "platform/power_actions.h"

#include <QDBusConnection>

namespace platform {

// The power actions through logind (org.freedesktop.login1 on the system bus): sleep, restart
// and shut down through the manager's Suspend, Reboot and PowerOff with interactive true, so
// that polkit decides and may ask; lock and log out through this session's Lock and Terminate.
// The session is the one XDG_SESSION_ID names (GetSession), else the one logind finds for this
// process (GetSessionByPID). Each call waits at most `callTimeout` milliseconds; an absent
// service or an error reply is a failure with its reason.
class LogindPowerActions final : public PowerActions {
public:
    struct Session {
        // This session's identifier for logind; empty when the environment names none.
        QString id;
        qint64 processId = 0;
        // The one of this process.
        static Session current();
    };

    LogindPowerActions(QDBusConnection systemBus, Session session, int callTimeout = 5000);

    bool perform(PowerAction action, QString* reason) override;

private:
    // Empty on success; otherwise what went wrong.
    QString callManager(const QString& method);
    QString callSession(const QString& method);

    QDBusConnection bus_;
    Session session_;
    int callTimeout_;
};

} // namespace platform
