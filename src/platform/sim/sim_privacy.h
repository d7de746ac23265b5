#pragma once

#include "platform/privacy.h"

#include <QList>

#include <array>

namespace platform {

// The simulated desktop's privacy settings: every access refused until a test (or the
// desktop's script) grants it; requests and opened panes are recorded. With grantOnRequest,
// a request is answered yes at once, as a user who agrees would (except where the set-up
// outside the program decides).
//
// It can also play a desktop without settings panes, where each access is granted by an
// agreement given here or by a set-up outside the program (setOpensPanes(false, ...)): there
// a request of an access granted by agreement records the agreement, after which the way to
// grant it is outside, as on Linux.
class SimPrivacy final : public Privacy {
public:
    bool isGranted(PrivacyAccess access) const override;
    void request(PrivacyAccess access) override;
    bool openSettingsPane(const QUrl& address) override;
    GrantingWay grantingWay(PrivacyAccess access) const override;
    QString grantingHelp(PrivacyAccess access) const override
    {
        return opensPanes_ ? QString() : help_[index(access)];
    }

    // Scripting.
    void setGranted(PrivacyAccess access, bool granted);
    void setGrantOnRequest(bool grant) { grantOnRequest_ = grant; }
    // Without panes, like a desktop that has none, with `help` and the way to grant for each
    // access (by default, an agreement for each).
    void setOpensPanes(bool opens, std::array<QString, 3> help = {},
                       std::array<GrantingWay, 3> ways = {
                           GrantingWay::agreement, GrantingWay::agreement, GrantingWay::agreement})
    {
        opensPanes_ = opens;
        help_ = std::move(help);
        ways_ = ways;
    }

    // Records.
    const QList<PrivacyAccess>& requests() const { return requests_; }
    const QList<QUrl>& openedPanes() const { return openedPanes_; }

private:
    static std::size_t index(PrivacyAccess access) { return static_cast<std::size_t>(access); }

    std::array<bool, 3> granted_{};
    QList<PrivacyAccess> requests_;
    QList<QUrl> openedPanes_;
    bool grantOnRequest_ = false;
    bool opensPanes_ = true;
    std::array<QString, 3> help_;
    std::array<GrantingWay, 3> ways_{};
};

} // namespace platform
