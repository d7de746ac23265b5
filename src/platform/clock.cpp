/*
 * Supplies the machine's clock and one moved by hand, whose wall time is derived from its
 * monotonic time.
 */
#include "platform/clock.h"

namespace platform {

namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() const override
    {
        return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
    }
    QDateTime wallNow() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

ManualClock::ManualClock(QDateTime wallStart) : wallStart_(std::move(wallStart)) {}

QDateTime ManualClock::wallNow() const
{
    // From a start of 09:26:53, an advance of 1.5 s reads 09:26:54.500; fractions of a millisecond
    // are cut off.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now_ - wallStartAt_);
    return wallStart_.addMSecs(elapsed.count());
}

void ManualClock::advance(Duration by)
{
    // Zero and negative steps are ignored, so time never runs backwards.
    if (by > Duration::zero())
        now_ += by;
}

void ManualClock::advanceTo(TimePoint to)
{
    if (to > now_)
        now_ = to;
}

void ManualClock::setWallNow(const QDateTime& wall)
{
    wallStart_ = wall.toUTC();
    // Without this new anchor, time that had already passed would be added to the new wall time.
    wallStartAt_ = now_;
}

} // namespace platform
