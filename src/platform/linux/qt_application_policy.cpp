#include "platform/linux/qt_application_policy.h"

namespace platform {

void QtApplicationPolicy::setActivationPolicy(ActivationPolicy policy)
{
    policy_ = policy;
    applyToApplication(policy);
}

} // namespace platform
