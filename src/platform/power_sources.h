#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace platform {

// The machine's power sources (batteries, mains), each described by a record with the system's
// keys: "Type" (text, "InternalBattery" for the machine's own battery), "Current Capacity" and
// "Max Capacity" (integers), "Is Charging" (Boolean), "Power Source State" (text, "AC Power"
// while on mains, "Battery Power" otherwise). A key may be missing or of another type. Main
// thread.
class PowerSources : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(PowerSources)

    // The descriptions of the power sources in the system's order; empty when there are none
    // or they cannot be read.
    virtual QList<QVariantMap> descriptions() const = 0;
    // Whether the machine has a lid; nothing when the system does not say.
    virtual std::optional<bool> lidPresent() const { return std::nullopt; }

signals:
    // Some power source changed: plugged in or out, charged or discharged.
    void changed();
};

} // namespace platform
