/*
 * Answers from per-access tables that scripting fills, and lets request() change them as a user's
 * reply would; while panes open, the table of ways is bypassed.
 */
#include "platform/sim/sim_privacy.h"

namespace platform {

bool SimPrivacy::isGranted(PrivacyAccess access) const
{
    return granted_[index(access)];
}

void SimPrivacy::request(PrivacyAccess access)
{
    requests_.append(access);
    // Read before ways_ changes, so an agreement recorded here can still be granted below, though
    // grantingWay() answers outside from then on.
    const GrantingWay way = grantingWay(access);
    if (way == GrantingWay::agreement)
        ways_[index(access)] = GrantingWay::outside;
    // Where the set-up outside decides, there is nothing for the user to agree to.
    if (grantOnRequest_ && way != GrantingWay::outside)
        setGranted(access, true);
}

bool SimPrivacy::openSettingsPane(const QUrl& address)
{
    if (!opensPanes_)
        return false;
    openedPanes_.append(address);
    return true;
}

GrantingWay SimPrivacy::grantingWay(PrivacyAccess access) const
{
    return opensPanes_ ? GrantingWay::settingsPane : ways_[index(access)];
}

void SimPrivacy::setGranted(PrivacyAccess access, bool granted)
{
    granted_[index(access)] = granted;
}

} // namespace platform
