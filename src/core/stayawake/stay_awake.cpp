/*
 * Writes and parses the stay-awake request, reads the battery from power source descriptions, and
 * decides from both whether the machine stays awake. `decode` and `power` check the type of each
 * value before using it and answer nothing for unusable input. `keepsAwake` treats the two kinds
 * of nothing differently: without a request the machine may sleep, while without a battery reading
 * it counts as being on mains. The cutoff is clamped both in `decode` and in `keepsAwake`, so a
 * request built by hand follows the same limits.
 */
#include "core/stayawake/stay_awake.h"

#include "platform/folders.h"
#include "platform/power_sources.h"
#include "platform/suite.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace StayAwake {

namespace {

// An integral JSON number as an integer; nothing for a fraction, another type or a number
// beyond 64 bits.
std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger answers its default unless the value is a whole number that fits.
    const qint64 low = value.toInteger(0);
    // Two different defaults tell a value from a failure: 7 answers 7 both times and a real 0
    // answers 0 both times, but 2.5 answers 0 and then 1.
    const qint64 high = value.toInteger(1);
    if (low != high)
        return std::nullopt;
    return low;
}

bool isInteger(const QVariant& value)
{
    // The stored type itself is tested because QVariant would also convert a string or a fraction
    // to an integer when asked.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QString label()
{
    return platform::Suite::stayAwakeIdentifier();
}

QString requestPath(const platform::Folders& folders)
{
    return folders.path(platform::Folder::applicationSupport) +
           QLatin1String("/Ostrevin/stay-awake.json");
}

qint64 clampedCutoff(qint64 value)
{
    // A value of 12 is 2.4 steps, rounds to 2 and gives 10; 13 is 2.6 steps, rounds to 3 and gives
    // 15. The limits are compared as doubles before the conversion back, so the integer product
    // cannot overflow however large the value.
    const double steps = std::round(double(value) / double(cutoffStep));
    if (steps * double(cutoffStep) <= double(cutoffMinimum))
        return cutoffMinimum;
    if (steps * double(cutoffStep) >= double(cutoffMaximum))
        return cutoffMaximum;
    return qint64(steps) * cutoffStep;
}

QByteArray encode(const Request& request)
{
    // Joined by hand because QJsonObject would sort its members by name. Nothing needs escaping,
    // since the values are a Boolean and integers.
    return "{\"on\":" + QByteArray(request.on ? "true" : "false") +
           ",\"cutoff\":" + QByteArray::number(request.cutoff) +
           ",\"pid\":" + QByteArray::number(request.pid) + '}';
}

std::optional<Request> decode(const QByteArray& bytes)
{
    if (bytes.size() > requestMaximumBytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue on = object.value(QLatin1String("on"));
    const std::optional<qint64> cutoff = jsonInteger(object.value(QLatin1String("cutoff")));
    const std::optional<qint64> pid = jsonInteger(object.value(QLatin1String("pid")));
    // A missing member reads as undefined and fails these tests like one of the wrong type. The
    // range test makes the narrowing of the pid below lossless.
    if (!on.isBool() || !cutoff || !pid || *pid <= 0 || *pid > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return Request{on.toBool(), clampedCutoff(*cutoff), qint32(*pid)};
}

bool keepsAwake(const std::optional<Request>& request, bool shellRunning,
                const std::optional<Power>& power)
{
    if (!request || !request->on || !shellRunning)
        return false;
    // The comparison is strict: on battery with a cutoff of 20, 21 percent keeps the machine awake
    // and 20 percent does not.
    return !power || !power->onBattery || clampedCutoff(request->cutoff) < power->percent;
}

std::optional<Power> power(const QVariantMap& description)
{
    const QVariant type = description.value(QStringLiteral("Type"));
    if (type.metaType() != QMetaType::fromType<QString>() ||
        type.toString() != QLatin1String("InternalBattery")) {
        return std::nullopt;
    }
    const QVariant current = description.value(QStringLiteral("Current Capacity"));
    const QVariant maximum = description.value(QStringLiteral("Max Capacity"));
    // A maximum of zero or less is refused, as it would break the division below.
    if (!isInteger(current) || !isInteger(maximum) || maximum.toLongLong() <= 0)
        return std::nullopt;
    // A missing or different state counts as not being on battery.
    const QVariant state = description.value(QStringLiteral("Power Source State"));
    const bool onBattery = state.metaType() == QMetaType::fromType<QString>() &&
                           state.toString() == QLatin1String("Battery Power");
    // Multiplied before dividing, since integer division would lose the fraction: 4321 of 5000
    // gives 432100 / 5000 = 86, where dividing first would give 0.
    return Power{onBattery, current.toLongLong() * 100 / maximum.toLongLong()};
}

std::optional<Power> currentPower(const platform::PowerSources& sources)
{
    for (const QVariantMap& description : sources.descriptions()) {
        if (const std::optional<Power> found = power(description))
            return found;
    }
    return std::nullopt;
}

} // namespace StayAwake
