#pragma once

#include "platform/application_policy.h"

namespace platform {

// Remembers the policy the program chose, for tests to read.
class SimApplicationPolicy final : public ApplicationPolicy {
public:
    void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
    ActivationPolicy activationPolicy() const override { return policy_; }

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

} // namespace platform
