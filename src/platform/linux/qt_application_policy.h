#pragma once

#include "platform/application_policy.h"

namespace platform {

// What a Linux desktop lets an application say about itself through Qt. There is no dock
// whose icon an accessory could hide, and no program-wide "not in the switcher" switch
// (only per-window hints, which the windows set for themselves). What remains: an accessory
// keeps running when its last window closes, while an ordinary application quits then, as
// nothing else would bring it back.
class QtApplicationPolicy final : public ApplicationPolicy {
public:
    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return policy_; }

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

} // namespace platform
