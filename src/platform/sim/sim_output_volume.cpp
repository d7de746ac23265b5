#include "platform/sim/sim_output_volume.h"

#include <algorithm>
#include <cmath>

namespace platform {

void SimOutputVolume::setLevel(double level)
{
    level_ = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    if (level_ > 0)
        muted_ = false;
    ++writes_;
}

void SimOutputVolume::setState(double level, bool muted)
{
    level_ = level;
    muted_ = muted;
}

} // namespace platform
