#pragma once

#include <cstdint>

namespace platform {

// Short sounds the program plays for its own events (a countdown's tick, a recording's start
// and stop). Playing a sound that still plays starts it over instead of overlapping two copies.
// Nothing is reported: a sound that cannot be played is simply not heard. Main thread.
class SystemSounds {
public:
    // A light, high click, and a soft low knock.
    enum class Sound : std::uint8_t { tink, pop };

    SystemSounds() = default;
    SystemSounds(const SystemSounds&) = delete;
    SystemSounds& operator=(const SystemSounds&) = delete;
    virtual ~SystemSounds() = default;

    virtual void play(Sound sound) = 0;
};

} // namespace platform
