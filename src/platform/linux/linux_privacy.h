#pragma once

#include "platform/privacy.h"

#include <QString>

#include <memory>

namespace platform {

class UserDefaults;

// What Linux can really tell about the three accesses, with the user's word where it cannot:
// - input monitoring: the event stream hears every key and button (an X11 display with XInput
//   2.2 and XTest), which is all the keys and the mouse features need; readable input event
//   nodes alone do not count, since no backend reads them for keys;
// - accessibility: other programs' windows can be read and driven (an X11 display with a
//   window manager that follows the freedesktop hints); nothing to agree to here;
// - screen recording: an X11 display is present; on a Wayland-only session the compositor
//   decides, so it also needs the user's agreement; without any display, never.
// The agreement is recorded by request() in the program's standard defaults domain as the
// boolean "PrivacyAgreed.screenRecording" (agreementKey);
// once given, or where none is needed, the way to grant is outside this program (grantingWay).
// Linux has no settings pane for these: openSettingsPane always answers false.
class LinuxPrivacy final : public Privacy {
public:
    struct Environment {
        bool x11Display = false;
        bool waylandDisplay = false;
        // Whether the window backend can act on other programs' windows.
        bool windowControl = false;
        // Whether the event stream hears the keyboard and the mouse.
        bool inputHeard = false;
        // This session's, from DISPLAY and WAYLAND_DISPLAY, with what the window and event
        // backends found.
        static Environment current(bool windowControl, bool inputHeard);
    };

    LinuxPrivacy(std::shared_ptr<UserDefaults> defaults, Environment environment);

    bool isGranted(PrivacyAccess access) const override;
    void request(PrivacyAccess access) override;
    bool openSettingsPane(const QUrl& address) override;
    GrantingWay grantingWay(PrivacyAccess access) const override;
    QString grantingHelp(PrivacyAccess access) const override;

    static QString agreementKey(PrivacyAccess access);

private:
    bool agreed(PrivacyAccess access) const;
    bool needsAgreement(PrivacyAccess access) const;

    std::shared_ptr<UserDefaults> defaults_;
    Environment environment_;
};

} // namespace platform
