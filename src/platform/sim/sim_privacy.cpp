#include "platform/sim/sim_privacy.h"

namespace platform {

bool SimPrivacy::isGranted(PrivacyAccess access) const
{
    return granted_[static_cast<std::size_t>(access)];
}

void SimPrivacy::request(PrivacyAccess access)
{
    requests_.append(access);
    if (grantOnRequest_)
        setGranted(access, true);
}

bool SimPrivacy::openSettingsPane(const QUrl& address)
{
    if (!opensPanes_)
        return false;
    openedPanes_.append(address);
    return true;
}

void SimPrivacy::setGranted(PrivacyAccess access, bool granted)
{
    granted_[static_cast<std::size_t>(access)] = granted;
}

} // namespace platform
