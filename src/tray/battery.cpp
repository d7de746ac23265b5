/*
 * Reduces the platform's loosely typed power source descriptions to one percentage and one
 * charging flag. `state()` fetches the list and hands it to `fromDescriptions`, which goes through
 * it in order and stops at the first usable internal battery. Nothing is cached between calls.
 */
#include "tray/battery.h"

#include "platform/platform.h"

namespace Battery {

namespace {

// An integer value of the description; none for a missing key or another type (a text or a
// real number are not capacities).
std::optional<qint64> wholeNumber(const QVariantMap& description, const QString& key)
{
    // A missing key gives an invalid QVariant, which matches no integer case and so ends in
    // `default`.
    const QVariant value = description.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// The type is checked first because `toBool()` alone would also convert numbers and texts such as
// "true".
bool isTrue(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

std::optional<State> fromDescriptions(const QList<QVariantMap>& descriptions)
{
    for (const QVariantMap& description : descriptions) {
        const QVariant type = description.value(QStringLiteral("Type"));
        if (type.typeId() != QMetaType::QString ||
            type.toString() != QLatin1String("InternalBattery"))
            continue;
        const std::optional<qint64> current =
            wholeNumber(description, QStringLiteral("Current Capacity"));
        const std::optional<qint64> maximum =
            wholeNumber(description, QStringLiteral("Max Capacity"));
        // The maximum is a divisor below, so zero must not get through. A rejected entry does not
        // end the search: a later battery can still answer.
        if (!current || !maximum || *maximum <= 0)
            continue;
        const QVariant source = description.value(QStringLiteral("Power Source State"));
        const bool charging = isTrue(description.value(QStringLiteral("Is Charging"))) ||
                              (source.typeId() == QMetaType::QString &&
                               source.toString() == QLatin1String("AC Power"));
        // Multiplied before dividing, in 64 bits: 4321 of 5000 gives 432100 / 5000 = 86, where
        // dividing first would give 0. The result is not clamped, so 5100 of 5000 reads 102.
        return State{int(*current * 100 / *maximum), charging};
    }
    return std::nullopt;
}

std::optional<State> state()
{
    return fromDescriptions(platform::Platform::current().powerSources().descriptions());
}

platform::PowerSources& changes()
{
    return platform::Platform::current().powerSources();
}

} // namespace Battery
