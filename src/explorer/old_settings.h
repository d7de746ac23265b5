#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {
class UserDefaults;
}

// The one-time takeover of the preferences of the explorer's previous edition: at start-up,
// before the settings are first read, every key of the old domain that the explorer's own
// domain lacks is copied over, and the explorer's domain is marked so that it never happens
// again. The old domain is never changed.
namespace OldSettings {

// The marker key in the explorer's domain.
inline constexpr const char* markerKey = "tookOverOldSettings";

// The previous edition's preferences domain.
QString previousDomain();

// Copies `from` (the old domain's values, none when it does not exist) into the domain named
// `identifier` of `into`, once. Nothing without an identifier, or when it is the old domain.
void takeOver(platform::UserDefaults& into, const std::optional<QVariantMap>& from,
              const std::optional<QString>& identifier);
// The same for the running program, on the platform's defaults.
void takeOver();

} // namespace OldSettings
