#include "media/media_time.h"

#include <chrono>
#include <limits>

namespace media {

qint64 hostNanos()
{
    static_assert(std::chrono::steady_clock::is_steady);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<qint64> toTicks(double seconds, qint64 scale)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const double ticks = std::round(seconds * double(scale));
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0)
        return std::nullopt;
    return qint64(ticks);
}

} // namespace media
