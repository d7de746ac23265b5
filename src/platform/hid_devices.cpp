/*
 * Extracts a device's primary usage from its loosely typed properties, all or nothing.
 */
#include "platform/hid_devices.h"

namespace platform {

std::optional<HidUsage> HidDevices::usageOf(const HidDevice& device)
{
    const QVariant page = device.properties.value(QStringLiteral("PrimaryUsagePage"));
    const QVariant usage = device.properties.value(QStringLiteral("PrimaryUsage"));
    bool pageRead = false;
    bool usageRead = false;
    const int pageValue = page.toInt(&pageRead);
    const int usageValue = usage.toInt(&usageRead);
    // A missing key gives an invalid QVariant, which fails to convert just as unsuitable text
    // does.
    if (!pageRead || !usageRead)
        return std::nullopt;
    return HidUsage{pageValue, usageValue};
}

} // namespace platform
