#pragma once

#include "platform/privacy.h"

#include <QList>

#include <array>

namespace platform {

// The simulated desktop's privacy settings: every access refused until a test (or the
// desktop's script) grants it; requests and opened panes are recorded. With grantOnRequest,
// a request is answered yes at once, as a user who agrees would.
class SimPrivacy final : public Privacy {
public:
    bool isGranted(PrivacyAccess access) const override;
    void request(PrivacyAccess access) override;
    bool openSettingsPane(const QUrl& address) override;
    QString grantingHelp(PrivacyAccess access) const override
    {
        return opensPanes_ ? QString() : help_[static_cast<std::size_t>(access)];
    }

    // Scripting.
    void setGranted(PrivacyAccess access, bool granted);
    void setGrantOnRequest(bool grant) { grantOnRequest_ = grant; }
    // Without panes, like a desktop that has none, with `help` for each access.
    void setOpensPanes(bool opens, std::array<QString, 3> help = {})
    {
        opensPanes_ = opens;
        help_ = std::move(help);
    }

    // Records.
    const QList<PrivacyAccess>& requests() const { return requests_; }
    const QList<QUrl>& openedPanes() const { return openedPanes_; }

private:
    std::array<bool, 3> granted_{};
    QList<PrivacyAccess> requests_;
    QList<QUrl> openedPanes_;
    bool grantOnRequest_ = false;
    bool opensPanes_ = true;
    std::array<QString, 3> help_;
};

} // namespace platform
