#pragma once

namespace platform {

// How the running program presents itself to the desktop: an ordinary application, or an
// accessory that lives in the status area and keeps no entry in the application switcher.
enum class ActivationPolicy { regular, accessory };

class ApplicationPolicy {
public:
    ApplicationPolicy() = default;
    ApplicationPolicy(const ApplicationPolicy&) = delete;
    ApplicationPolicy& operator=(const ApplicationPolicy&) = delete;
    virtual ~ApplicationPolicy() = default;

    // Main thread only, after the application object exists.
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;

protected:
    // What a Qt desktop can follow of the policy: an accessory keeps running when its last
    // window closes (it lives in the status area), an ordinary application quits then.
    static void applyToApplication(ActivationPolicy policy);
};

} // namespace platform
