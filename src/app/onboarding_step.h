#pragma once

#include "core/permission.h"

#include <array>
#include <optional>

// The five steps of the first-run guide, in order, with integer raw values 0 to 4.
class OnboardingStep final {
public:
    enum Value : int { welcome = 0, accessibility, inputMonitoring, screenRecording, ready };

    OnboardingStep() = delete;

    static constexpr int count = 5;
    static const std::array<Value, count>& allCases();
    // The step with that raw value; nothing outside 0 to 4.
    static std::optional<Value> fromRawValue(int raw);
    // The permission a permission step stands for; nothing for welcome and ready.
    static std::optional<Permission::Value> permission(Value step);
    // The permission step of a permission.
    static Value forPermission(Permission::Value permission);
};
