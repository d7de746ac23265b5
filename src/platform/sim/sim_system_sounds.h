#pragma once

#include "platform/system_sounds.h"

#include <vector>

namespace platform {

// The simulated desktop's sounds: nothing is heard, every sound asked for is recorded in order.
class SimSystemSounds final : public SystemSounds {
public:
    void play(Sound sound) override { played_.push_back(sound); }

    const std::vector<Sound>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    std::vector<Sound> played_;
};

} // namespace platform
