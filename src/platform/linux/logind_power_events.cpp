#include "platform/linux/logind_power_events.h"

#include <QDBusConnection>
#include <QDebug>

namespace platform {

LogindPowerEvents::LogindPowerEvents(const QDBusConnection& systemBus, QObject* parent)
    : PowerEvents(parent)
{
    QDBusConnection bus = systemBus;
    if (!bus.isConnected()) {
        qInfo("PowerEvents: no system bus, sleep and wake will not be noticed");
        return;
    }
    const bool connected = bus.connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
    if (!connected)
        qInfo("PowerEvents: cannot follow logind, sleep and wake will not be noticed");
}

void LogindPowerEvents::prepareForSleep(bool starting)
{
    if (starting)
        emit willSleep();
    else
        emit didWake();
}

} // namespace platform
