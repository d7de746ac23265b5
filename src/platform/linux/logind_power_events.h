#pragma once

#include "platform/power_events.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusConnection;

namespace platform {

// Sleep and wake from logind's PrepareForSleep signal on the system bus (true before
// sleeping, false after waking), and the session becoming active from the "Active" property of
// this process's logind session ($XDG_SESSION_ID). Linux tells nothing of screens waking alone.
// Without a system bus there are no events; that is logged once.
class LogindPowerEvents final : public PowerEvents {
    Q_OBJECT
public:
    explicit LogindPowerEvents(const QDBusConnection& systemBus, QObject* parent = nullptr);

    // logind's object path of a session: each byte that is not a letter or digit (and a
    // leading digit) as "_" and two hexadecimal digits.
    static QString sessionPath(const QString& sessionId);

private slots:
    void prepareForSleep(bool starting);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
};

} // namespace platform
