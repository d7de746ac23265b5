#pragma once

#include "platform/power_sources.h"

#include <QList>
#include <QVariantMap>

#include <optional>

// The machine's internal battery, read from the installed platform's power sources at each
// call. Main thread.
namespace Battery {

struct State {
    int percent = 0;       // normally 0 to 100
    bool charging = false; // charging, or on mains power (a full battery on mains counts)
    bool operator==(const State&) const = default;
};

// The internal battery's state; none without one, or when its description is incomplete.
std::optional<State> state();
// The state of the first power source that is an internal battery with whole capacities and a
// maximum above 0: the percent is the current capacity × 100 / the maximum, truncated;
// charging when "Is Charging" is true, else when the source is on "AC Power".
std::optional<State> fromDescriptions(const QList<QVariantMap>& descriptions);
// Tells of every change of any power source; read `state()` again.
platform::PowerSources& changes();

} // namespace Battery
