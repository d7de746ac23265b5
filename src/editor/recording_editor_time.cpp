/*
 * Counts whole tenths first and splits them afterwards, so seconds and tenths can't disagree:
 * 59.96 becomes 599 tenths and shows as "0:59.9".
 */
#include "editor/recording_editor_time.h"

#include "recorder/recording_clock.h"

#include <algorithm>
#include <cmath>

namespace RecordingEditorTime {

QString text(double seconds)
{
    qint64 tenths = 0;
    if (std::isfinite(seconds)) {
        const double scaled = std::floor(std::min(seconds, 359999.0) * 10);
        tenths = scaled < 1 ? 0 : qint64(scaled);
    }
    return RecordingClock::text(double(tenths / 10)) + QLatin1Char('.') +
           QString::number(tenths % 10);
}

} // namespace RecordingEditorTime
