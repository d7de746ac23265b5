#pragma once

#include "platform/screen_lock.h"

#include <optional>

namespace platform {

// The simulated desktop's locker: counts the locks asked for, or refuses them with a scripted
// reason.
class SimScreenLock final : public ScreenLock {
public:
    bool lock(QString* reason) override
    {
        if (failure_) {
            if (reason)
                *reason = *failure_;
            return false;
        }
        ++locks_;
        return true;
    }

    // Scripting: every lock fails with that reason; nothing to lock again.
    void setFailure(std::optional<QString> reason) { failure_ = std::move(reason); }
    int locks() const { return locks_; }

private:
    std::optional<QString> failure_;
    int locks_ = 0;
};

} // namespace platform
