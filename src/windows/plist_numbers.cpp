/*
 * Decides by the type a variant is stored as, not by what Qt could convert, so the text "12" gives
 * nothing. The real and unsigned32 readers handle their own types first and leave the others to
 * integer.
 */
#include "windows/plist_numbers.h"

#include <cmath>
#include <limits>

namespace PlistNumbers {

std::optional<qint64> integer(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<double> real(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        if (integer(value))
            return value.toDouble();
        return std::nullopt;
    }
}

std::optional<quint32> unsigned32(const QVariant& value)
{
    constexpr qint64 largest = std::numeric_limits<quint32>::max();
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::ULongLong:
        // Compared while still unsigned, because a value past the qint64 range could turn negative
        // once converted.
        if (value.toULongLong() > quint64(largest))
            return std::nullopt;
        number = qint64(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double whole = value.toDouble();
        // 3.0 passes and 3.5 does not; NaN fails as it differs from its own floor. The range is
        // tested before the conversion, which is undefined for a double that does not fit.
        if (whole != std::floor(whole) || whole < 0 || whole > double(largest))
            return std::nullopt;
        number = qint64(whole);
        break;
    }
    default:
        if (const std::optional<qint64> read = integer(value))
            number = *read;
        else
            return std::nullopt;
    }
    // Catches signed input: -1 passes integer and is refused here.
    if (number < 0 || number > largest)
        return std::nullopt;
    return quint32(number);
}

} // namespace PlistNumbers
