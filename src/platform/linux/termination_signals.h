#pragma once

#include <functional>

namespace platform::TerminationSignals {

// Catches SIGTERM and SIGINT from now on and keeps them until install() runs, so a signal that
// arrives while the program starts is handled then instead of killing it half-started. Call
// first thing in main. (No signal mask is used: children would inherit it.)
void holdUntilInstalled();

// Calls `onTerminate` on the main thread's event loop when the process receives SIGTERM or
// SIGINT, including one held back since holdUntilInstalled(). Install once, after the Qt
// application object exists.
void install(std::function<void(int signal)> onTerminate);

} // namespace platform::TerminationSignals
