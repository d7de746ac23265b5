#include "platform/bluetooth.h"

namespace platform {

Bluetooth::~Bluetooth() = default;

} // namespace platform
