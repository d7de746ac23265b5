/*
 * Stores the scripted zone or moves the manual clock, if any, before emitting the matching signal.
 */
#include "platform/sim/sim_clock_changes.h"

#include "platform/clock.h"

namespace platform {

void SimClockChanges::changeZone(const QByteArray& zone)
{
    zone_ = zone;
    emit zoneChanged();
}

void SimClockChanges::setClock(const QDateTime& wall)
{
    if (clock_)
        clock_->setWallNow(wall);
    emit clockSet();
}

} // namespace platform
