#pragma once

#include "platform/application_policy.h"

namespace platform {

// Remembers the policy the program chose, for tests to read.
class SimApplicationPolicy final : public ApplicationPolicy {
public:
    // Recorded, and followed by the application like on the desktop, so that a simulated
    // shell does not end with its last window either.
    void setActivationPolicy(ActivationPolicy policy) override
    {
        policy_ = policy;
        applyToApplication(policy);
    }
    ActivationPolicy activationPolicy() const override { return policy_; }

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

} // namespace platform
