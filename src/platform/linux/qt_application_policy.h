#pragma once

#include "platform/application_policy.h"

#include <QtGlobal>

#include <functional>

namespace platform {

// What a Linux desktop lets an application say about itself through Qt. There is no dock
// whose icon an accessory could hide, and no program-wide "not in the switcher" switch
// (only per-window hints, which the windows set for themselves). What remains: an accessory
// keeps running when its last window closes, while an ordinary application quits then, as
// nothing else would bring it back.
//
// Panels are kept out of the task lists by `keepOut`, given the panel's X11 window id, on an
// X11 display; elsewhere nothing is done.
class QtApplicationPolicy final : public ApplicationPolicy {
public:
    using KeepOut = std::function<void(quint32 window)>;
    explicit QtApplicationPolicy(KeepOut keepOut = {}) : keepOut_(std::move(keepOut)) {}

    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return policy_; }
    void keepOutOfWindowLists(QWindow& panel) override;

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
    KeepOut keepOut_;
};

} // namespace platform
