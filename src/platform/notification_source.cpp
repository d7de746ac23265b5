/*
 * Defines the abstract notification source's destructor, which has no work of its own.
 */
#include "platform/notification_source.h"

namespace platform {

NotificationSource::~NotificationSource() = default;

} // namespace platform
