/*
 * Each call is recorded first and then either returns the scripted failure, leaving the status
 * alone, or changes the status.
 */
#include "platform/sim/sim_login_items.h"

namespace platform {

std::optional<QString> SimLoginItems::registerItem()
{
    calls_.append(Call::registerItem);
    if (failure_)
        return failure_;
    status_ = LoginItemStatus::enabled;
    return std::nullopt;
}

std::optional<QString> SimLoginItems::unregisterItem()
{
    calls_.append(Call::unregisterItem);
    if (failure_)
        return failure_;
    status_ = LoginItemStatus::notRegistered;
    return std::nullopt;
}

} // namespace platform
