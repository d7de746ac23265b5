/*
 * Defines the destructor through which a keyboard light backend is deleted by its base.
 */
#include "platform/display_services.h"

namespace platform {

KeyboardLight::~KeyboardLight() = default;

} // namespace platform
