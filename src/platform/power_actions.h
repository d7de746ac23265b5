#pragma once

#include <QString>

namespace platform {

// What the start menu's power menu asks of the system.
enum class PowerAction { lock, sleep, restart, shutDown, logOut };

// Locking the session, sleeping, restarting, shutting down and logging out. The caller asks the
// user first where that is due; the system may still refuse (a policy, another user logged in).
// Main thread.
class PowerActions {
public:
    PowerActions() = default;
    PowerActions(const PowerActions&) = delete;
    PowerActions& operator=(const PowerActions&) = delete;
    virtual ~PowerActions() = default;

    // True once the system took the request; false with why it did not in `reason`, in words
    // for the user.
    virtual bool perform(PowerAction action, QString* reason) = 0;
};

} // namespace platform
