#include "platform/volumes.h"

namespace platform {

Volumes::~Volumes() = default;

} // namespace platform
