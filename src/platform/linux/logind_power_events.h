#pragma once

#include "platform/power_events.h"

class QDBusConnection;

namespace platform {

// Sleep and wake from logind's PrepareForSleep signal on the system bus (true before
// sleeping, false after waking). Without a system bus there are no events; that is logged once.
class LogindPowerEvents final : public PowerEvents {
    Q_OBJECT
public:
    explicit LogindPowerEvents(const QDBusConnection& systemBus, QObject* parent = nullptr);

private slots:
    void prepareForSleep(bool starting);
};

} // namespace platform
