#pragma once

#include "platform/power_events.h"

namespace platform {

// Sleep, wake and session changes as a test scripts them.
class SimPowerEvents final : public PowerEvents {
    Q_OBJECT
public:
    using PowerEvents::PowerEvents;

    void sleep() { emit willSleep(); }
    void wake() { emit didWake(); }
    void wakeScreens() { emit screensDidWake(); }
    void activateSession() { emit sessionDidBecomeActive(); }
};

} // namespace platform
