/*
 * Converts between steps, raw values and permissions by plain arithmetic, which holds only while
 * the three permission steps and Permission's values keep the same order.
 */
#include "app/onboarding_step.h"

const std::array<OnboardingStep::Value, OnboardingStep::count>& OnboardingStep::allCases()
{
    static const std::array<Value, count> cases{welcome, accessibility, inputMonitoring,
                                                screenRecording, ready};
    return cases;
}

std::optional<OnboardingStep::Value> OnboardingStep::fromRawValue(int raw)
{
    if (raw < welcome || raw > ready)
        return std::nullopt;
    return static_cast<Value>(raw);
}

std::optional<Permission::Value> OnboardingStep::permission(Value step)
{
    if (step == welcome || step == ready)
        return std::nullopt;
    // The steps start one higher: accessibility (1) gives 0, screenRecording (3) gives 2.
    return static_cast<Permission::Value>(step - 1);
}

OnboardingStep::Value OnboardingStep::forPermission(Permission::Value permission)
{
    return static_cast<Value>(permission + 1);
}
