#pragma once

#include "platform/volumes.h"

namespace platform {

// Volumes of this machine: a volume is a device number; its available space is what an
// ordinary user may still write (statvfs's blocks available to the unprivileged).
class LinuxVolumes final : public Volumes {
public:
    std::optional<QString> identifier(const QString& path) const override;
    std::optional<qint64> availableCapacity(const QString& path) const override;
};

} // namespace platform
