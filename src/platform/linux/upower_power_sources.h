#pragma once

#include "platform/power_sources.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace platform {

// The battery as UPower's display device (/org/freedesktop/UPower/devices/DisplayDevice) on
// the system bus tells it: a present battery ("Type" 2, "IsPresent") is described as the
// machine's internal battery, its "Percentage" as a capacity out of 100 (the whole percent
// below it), "Is Charging" while its "State" is charging, and on mains ("AC Power") while it
// charges, is full or waits to charge. Its PropertiesChanged signal is `changed`. Without a
// system bus, UPower or a battery, there is no power source, as on a desktop machine.
class UPowerPowerSources final : public PowerSources {
    Q_OBJECT
public:
    explicit UPowerPowerSources(const QDBusConnection& systemBus, QObject* parent = nullptr);

    QList<QVariantMap> descriptions() const override;
    // UPower's own LidIsPresent.
    std::optional<bool> lidPresent() const override;

    // The description of the display device from its properties; none when they describe no
    // present battery or no readable percentage.
    static std::optional<QVariantMap> describe(const QVariantMap& properties);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    QDBusConnection bus_;
};

} // namespace platform
