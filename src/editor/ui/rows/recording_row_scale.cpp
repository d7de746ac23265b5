/*
 * Converts between output time and timeline points: at 50 points per second, 2 seconds lie at x =
 * 114.
 */
#include "editor/ui/rows/recording_row_scale.h"

#include <cmath>

namespace RecordingTimelineScale {

double x(double time, double pps)
{
    return inset + time * pps;
}

double time(double x, double pps)
{
    return (x - inset) / pps;
}

} // namespace RecordingTimelineScale

bool RecordingRowScale::set(double pps)
{
    // Written as a negation so that NaN is refused too.
    if (!(pps > 0) || !std::isfinite(pps) || pps == pps_)
        return false;
    pps_ = pps;
    return true;
}
