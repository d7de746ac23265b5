#pragma once

#include "platform/power_actions.h"

#include <QList>

#include <optional>

namespace platform {

// The simulated desktop's power actions: recorded in order, or refused with a scripted reason
// (nothing recorded then).
class SimPowerActions final : public PowerActions {
public:
    bool perform(PowerAction action, QString* reason) override
    {
        if (failure_) {
            if (reason)
                *reason = *failure_;
            return false;
        }
        performed_.append(action);
        return true;
    }

    // Scripting: every action fails with that reason; nothing to let them through again.
    void setFailure(std::optional<QString> reason) { failure_ = std::move(reason); }
    const QList<PowerAction>& performed() const { return performed_; }

private:
    std::optional<QString> failure_;
    QList<PowerAction> performed_;
};

} // namespace platform
