/*
 * Defines the destructor through which a backend is deleted by its base.
 */
#include "platform/clock_changes.h"

namespace platform {

ClockChanges::~ClockChanges() = default;

} // namespace platform
