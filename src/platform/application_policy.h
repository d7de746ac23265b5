#pragma once

namespace platform {

// How a program presents itself to the desktop: an ordinary application, an accessory that
// lives in the status area and keeps no entry in the application switcher, or a background
// program without windows of its own (another program only: this one sets the first two).
enum class ActivationPolicy { regular, accessory, prohibited };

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
