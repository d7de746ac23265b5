#pragma once

#include "platform/clock_changes.h"

#include <QDateTime>
#include <QTimeZone>

namespace platform {

class ManualClock;

// Zone changes and clock sets as a test scripts them, from the machine's own zone. With the
// simulated desktop's manual clock, setting the clock moves that clock's wall time before it tells.
class SimClockChanges final : public ClockChanges {
    Q_OBJECT
public:
    explicit SimClockChanges(ManualClock* clock = nullptr,
                             QByteArray zone = QTimeZone::systemTimeZoneId())
        : clock_(clock), zone_(std::move(zone))
    {}

    QByteArray zoneName() const override { return zone_; }

    // The system's zone becomes `zone` (any text, as a broken link could name).
    void changeZone(const QByteArray& zone);
    // The wall clock jumps to `wall` (the manual clock's, when there is one).
    void setClock(const QDateTime& wall);

private:
    ManualClock* clock_;
    QByteArray zone_;
};

} // namespace platform
