#pragma once

namespace platform::LocalSocket {

// A new local (Unix domain) stream socket, close-on-exec from its creation where the system can
// do that in one step, so a tool that another thread starts meanwhile never inherits it; -1 on
// failure (errno tells why).
int open();

// The next connection waiting on `listener`, close-on-exec from its creation likewise; -1 when
// there is none or on failure (errno tells why).
int accept(int listener);

} // namespace platform::LocalSocket
