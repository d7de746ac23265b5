#pragma once

#include "platform/clock.h"

#include <QString>
#include <QStringList>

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
// The same with `arguments` handed to the script's run handler (`on run argv`) as they are:
// values that come from outside never become part of the script's text.
std::optional<QString> run(const QString& source, const QStringList& arguments,
                           platform::Duration timeout = std::chrono::seconds(30));
void runAsync(const QString& source, QObject* context,
              std::function<void(const std::optional<QString>&)> done);
void runAsync(const QString& source, const QStringList& arguments, QObject* context,
              std::function<void(const std::optional<QString>&)> done);

} // namespace AppleScript
