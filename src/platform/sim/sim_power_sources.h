#pragma once

#include "platform/power_sources.h"

namespace platform {

// The simulated desktop's power sources: none at first, as on a desktop machine; tests plug in
// batteries by their descriptions.
class SimPowerSources final : public PowerSources {
public:
    QList<QVariantMap> descriptions() const override { return descriptions_; }
    std::optional<bool> lidPresent() const override { return lidPresent_; }

    // Scripting: the sources as they are now; tells the observers.
    void setDescriptions(const QList<QVariantMap>& descriptions)
    {
        descriptions_ = descriptions;
        emit changed();
    }

    // Scripting: whether there is a lid (nothing at first: the system does not say).
    void setLidPresent(std::optional<bool> present) { lidPresent_ = present; }

private:
    QList<QVariantMap> descriptions_;
    std::optional<bool> lidPresent_;
};

} // namespace platform
