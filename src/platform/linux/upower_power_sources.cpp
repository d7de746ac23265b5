/*
 * Translates a power service's battery properties into the key and value form that PowerSources
 * hands out. Nothing is cached: descriptions() and lidPresent() each make a blocking call with a
 * short timeout, and any failure becomes an empty list or no value. The change signal only tells
 * listeners to ask again; its contents are not used. The translation itself is a static function
 * of the property map and needs no bus.
 */
#include "platform/linux/upower_power_sources.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString upowerDisplayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString upowerDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString dbusProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// UPower answers at once; a stuck one must not hold the main thread long.
constexpr int upowerTimeoutMs = 1000;

// UPower's device types and states that matter here.
constexpr uint upowerBattery = 2;
// These three states count as being on mains in describe(); only the first also counts as
// charging.
constexpr uint upowerCharging = 1;
constexpr uint upowerFullyCharged = 4;
constexpr uint upowerPendingCharge = 5;

} // namespace

UPowerPowerSources::UPowerPowerSources(const QDBusConnection& systemBus, QObject* parent)
    : PowerSources(parent), bus_(systemBus)
{
    if (!bus_.isConnected())
        return;
    // The signal belongs to the generic properties interface, so the slot has to check which
    // interface the change is about.
    bus_.connect(upowerService, upowerDisplayDevice, dbusProperties,
                 QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

QList<QVariantMap> UPowerPowerSources::descriptions() const
{
    if (!bus_.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(upowerService, upowerDisplayDevice,
                                                       dbusProperties, QStringLiteral("GetAll"));
    call << upowerDeviceInterface;
    // The reply is valid only if it carries a property map; an error or a timeout ends in the
    // empty list below.
    const QDBusReply<QVariantMap> reply = bus_.call(call, QDBus::Block, upowerTimeoutMs);
    if (!reply.isValid())
        return {};
    const std::optional<QVariantMap> battery = describe(reply.value());
    if (!battery)
        return {};
    return {*battery};
}

std::optional<bool> UPowerPowerSources::lidPresent() const
{
    if (!bus_.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(upowerService, upowerPath, dbusProperties,
                                                       QStringLiteral("Get"));
    call << upowerInterface << QStringLiteral("LidIsPresent");
    const QDBusReply<QDBusVariant> reply = bus_.call(call, QDBus::Block, upowerTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant, which has to be opened before the type
    // can be checked.
    const QVariant present = reply.value().variant();
    // toBool() would also convert numbers and strings, so anything but a real boolean is treated
    // as unknown instead of as an answer.
    if (present.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return present.toBool();
}

std::optional<QVariantMap> UPowerPowerSources::describe(const QVariantMap& properties)
{
    bool typed = false;
    // A missing "Type" converts to 0 with typed false, so an empty map ends here; a missing
    // "IsPresent" reads as false and ends here too.
    const uint type = properties.value(QStringLiteral("Type")).toUInt(&typed);
    if (!typed || type != upowerBattery || !properties.value(QStringLiteral("IsPresent")).toBool())
        return std::nullopt;
    bool read = false;
    const double percentage = properties.value(QStringLiteral("Percentage")).toDouble(&read);
    // NaN would pass through the clamp below, and converting it to an integer is undefined.
    if (!read || std::isnan(percentage))
        return std::nullopt;
    // A missing state reads as 0, which is none of the mains states, so the battery is described
    // as discharging.
    const uint state = properties.value(QStringLiteral("State")).toUInt();
    const bool onMains =
        state == upowerCharging || state == upowerFullyCharged || state == upowerPendingCharge;
    // A percentage of 79.9 in state 5 gives a capacity of 79 out of 100, "Is Charging" false and
    // "AC Power"; the same in state 1 differs only in "Is Charging" being true.
    return QVariantMap{
        {QStringLiteral("Type"), QStringLiteral("InternalBattery")},
        {QStringLiteral("Current Capacity"),
         qint64(std::floor(std::clamp(percentage, 0.0, 100.0)))},
        {QStringLiteral("Max Capacity"), qint64(100)},
        {QStringLiteral("Is Charging"), state == upowerCharging},
        {QStringLiteral("Power Source State"),
         onMains ? QStringLiteral("AC Power") : QStringLiteral("Battery Power")},
    };
}

void UPowerPowerSources::propertiesChanged(const QString& interface, const QVariantMap&,
                                           const QStringList&)
{
    if (interface == upowerDeviceInterface)
        emit changed();
}

} // namespace platform
