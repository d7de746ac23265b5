#pragma once

#include "core/action.h"

#include <QString>

#include <optional>

// The recorder's URL routes, shared by both roles: "record" and "recorder" with an optional
// following word.
namespace RecordingRoutes {

// The action of a record route: `word` is the route word, `next` the first path component
// after it (nothing when there is none). Words are compared exactly.
std::optional<Action> action(const QString& word, const std::optional<QString>& next);

} // namespace RecordingRoutes
