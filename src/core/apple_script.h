#pragma once

#include "platform/clock.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// Runs a script text with the system's script runner ("/usr/bin/osascript -e <source>", the
// source passed as one argument, never through a command interpreter) and returns its result.
// A script that fails leaves one error line beginning "AppleScript: " in the log and gives
// nothing; a script without a result gives nothing and logs nothing. Blocking: for background
// threads; main-thread callers use runAsync.
namespace AppleScript {

std::optional<QString> run(const QString& source,
                           platform::Duration timeout = std::chrono::seconds(30));
void runAsync(const QString& source, QObject* context,
              std::function<void(const std::optional<QString>&)> done);

} // namespace AppleScript
