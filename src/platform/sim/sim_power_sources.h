#pragma once

#include "platform/power_sources.h"

namespace platform {

// The simulated desktop's power sources: none at first, as on a desktop machine; tests plug in
// batteries by their descriptions.
class SimPowerSources final : public PowerSources {
public:
    QList<QVariantMap> descriptions() const override { return descriptions_; }

    // Scripting: the sources as they are now; tells the observers.
    void setDescriptions(const QList<QVariantMap>& descriptions)
    {
        descriptions_ = descriptions;
        emit changed();
    }

private:
    QList<QVariantMap> descriptions_;
};

} // namespace platform
