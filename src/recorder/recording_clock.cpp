/*
 * Cuts a duration to whole seconds and splits it by integer division, so 3725.9 becomes 1:02:05
 * and 59.9 becomes 0:59.
 */
#include "recorder/recording_clock.h"

#include <algorithm>
#include <cmath>

namespace RecordingClock {

QString text(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    // Clamping comes before the cast, since converting a double beyond the range of qint64 is
    // undefined.
    const auto whole = static_cast<qint64>(std::clamp(seconds, 0.0, 359'999'999.0));
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole / 60) % 60;
    const qint64 rest = whole % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace RecordingClock
