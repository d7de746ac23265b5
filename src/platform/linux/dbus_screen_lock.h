#pragma once

#include "platform/screen_lock.h"

#include <QDBusConnection>

namespace platform {

// Locks the session through the desktop's screen saver on the session bus
// (org.freedesktop.ScreenSaver.Lock) where one runs, else through logind on the system bus:
// LockSession with this session's identifier (XDG_SESSION_ID), or, without one, Lock on the
// session logind finds for this process (GetSessionByPID). Each call waits at most
// `callTimeout` milliseconds; the reason of a failure names what each of them answered.
class DBusScreenLock final : public ScreenLock {
public:
    struct Session {
        // This session's identifier for logind; empty when the environment names none.
        QString id;
        qint64 processId = 0;
        // The one of this process, from XDG_SESSION_ID.
        static Session current();
    };

    DBusScreenLock(QDBusConnection systemBus, QDBusConnection sessionBus, Session session,
                   int callTimeout = 5000);

    bool lock(QString* reason) override;

private:
    // Empty when the screen saver locked; otherwise what went wrong.
    QString lockThroughScreenSaver();
    QString lockThroughLogind();

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    Session session_;
    int callTimeout_;
};

} // namespace platform
