/*
 * Defines the destructor out of line; it does no work of its own.
 */
#include "platform/power_events.h"

namespace platform {

PowerEvents::~PowerEvents() = default;

} // namespace platform
