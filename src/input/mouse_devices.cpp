#include "input/mouse_devices.h"

MouseDevices& MouseDevices::shared()
{
    static MouseDevices instance;
    return instance;
}

void MouseDevices::start() {}

std::optional<MouseDevices::Device> MouseDevices::active() const
{
    std::lock_guard guard(lock_);
    return active_;
}

void MouseDevices::setActive(std::optional<Device> device)
{
    std::lock_guard guard(lock_);
    if (active_ != device)
        active_ = std::move(device);
}
