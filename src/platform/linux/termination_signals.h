#pragma once

#include <functional>

namespace platform::TerminationSignals {

// Calls `onTerminate` on the main thread's event loop when the process receives SIGTERM or
// SIGINT. Install once, after the Qt application object exists.
void install(std::function<void(int signal)> onTerminate);

} // namespace platform::TerminationSignals
