/*
 * Range checks that return only numbers fitting the narrower integer type.
 */
#include "recorder/recording_numbers.h"

#include <cmath>
#include <limits>

namespace RecordingNumbers {

std::set<quint32> windowIDs(const std::vector<qint64>& numbers)
{
    std::set<quint32> identifiers;
    for (const qint64 number : numbers) {
        // Compared in 64 bits before the cast, which would otherwise wrap 4,294,967,297 round to
        // 1.
        if (number >= 1 && number <= qint64(std::numeric_limits<quint32>::max()))
            identifiers.insert(static_cast<quint32>(number));
    }
    return identifiers;
}

std::optional<qint32> timescale(double sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate < 1)
        return std::nullopt;
    // Cut first, so 2,147,483,647.5 still fits.
    const double whole = std::trunc(sampleRate);
    if (whole > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return static_cast<qint32>(whole);
}

} // namespace RecordingNumbers
