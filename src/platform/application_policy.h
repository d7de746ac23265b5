#pragma once

class QWindow;

namespace platform {

// How a running program presents itself to the desktop: an ordinary application, an
// accessory that lives in the status area and keeps no entry in the application switcher, or a
// program that runs in the background with no windows of its own (only other programs are).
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
    // Keeps one of the program's own panels (a switcher, a picker, suggestions: no document
    // window) out of the desktop's task lists and pagers. Main thread, before the panel first
    // shows. Optional: nothing where the desktop lists no such windows (the Mac's panels never
    // are).
    virtual void keepOutOfWindowLists(QWindow& panel) { static_cast<void>(panel); }

protected:
    // What a Qt desktop can follow of the policy: an accessory keeps running when its last
    // window closes (it lives in the status area), an ordinary application quits then.
    static void applyToApplication(ActivationPolicy policy);
};

} // namespace platform
