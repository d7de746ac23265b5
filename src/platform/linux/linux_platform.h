#pragma once

#include "platform/platform.h"

#include <memory>

namespace platform {

// The real backends of this machine for the running program: property-list user defaults,
// XDG folders, D-Bus notifications (in-process when there is no session bus), the Linux
// workspace, syslog, real tools, and the Qt event loop's scheduler.
std::unique_ptr<Platform> makeLinuxPlatform(const Bundle& bundle);

} // namespace platform
