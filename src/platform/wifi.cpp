#include "platform/wifi.h"

namespace platform {

WiFi::~WiFi() = default;

} // namespace platform
