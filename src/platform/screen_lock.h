#pragma once

#include <QString>

namespace platform {

// Locking the user's session at once, through the system's own locker. Optional: where the
// platform has none, the system locks on its own key chord, which the caller posts instead.
// Main thread.
class ScreenLock {
public:
    ScreenLock() = default;
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;
    virtual ~ScreenLock() = default;

    // Asks the system to lock the session now. True once a locker accepted the request; false
    // with why nothing could lock it in `reason`, in words for the user.
    virtual bool lock(QString* reason) = 0;
};

} // namespace platform
