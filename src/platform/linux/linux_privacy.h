#pragma once

#include "platform/privacy.h"

#include <QString>

#include <memory>

namespace platform {

class UserDefaults;

// What Linux can really tell about the three accesses, with the user's word where it cannot:
// - input monitoring: some input event node (<devices>/input/event*) is readable by this user;
// - accessibility: the synthetic-input device (<devices>/uinput) is writable by this user and
//   the user agreed once to let the suite control other programs' windows (no test exists);
// - screen recording: an X11 display is present; on a Wayland-only session the compositor
//   decides, so it also needs the user's agreement; without any display, never.
// The agreements are recorded by request() in the program's standard defaults domain as the
// booleans "PrivacyAgreed.accessibility" and "PrivacyAgreed.screenRecording" (agreementKey);
// once given, or where none is needed, the way to grant is outside this program (grantingWay).
// Linux has no settings pane for these: openSettingsPane always answers false.
class LinuxPrivacy final : public Privacy {
public:
    struct Environment {
        QString devicesFolder = QStringLiteral("/dev");
        bool x11Display = false;
        bool waylandDisplay = false;
        // This session's, from DISPLAY and WAYLAND_DISPLAY.
        static Environment current();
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
    bool inputDevicesReadable() const;
    bool syntheticInputWritable() const;

    std::shared_ptr<UserDefaults> defaults_;
    Environment environment_;
};

} // namespace platform
