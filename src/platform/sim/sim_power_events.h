#pragma once

#include "platform/power_events.h"

namespace platform {

// Sleep and wake as a test scripts them.
class SimPowerEvents final : public PowerEvents {
    Q_OBJECT
public:
    using PowerEvents::PowerEvents;

    void sleep() { emit willSleep(); }
    void wake() { emit didWake(); }
};

} // namespace platform
