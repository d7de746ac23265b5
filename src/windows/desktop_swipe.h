#pragma once

#include "core/instant_desktop.h"

#include <cstdint>

// The instant desktop switch: a synthetic, completed desktop-swipe gesture posted as two events
// at the session level, the gesture (B) before its frame (A), both marked as the program's own.
// Callers post the phase 1 pair (progress 0, velocity 0), then the phase 4 pair with progress
// -2 and velocity -400 for the desktop on the left, or 2 and 400 for the one on the right. No
// state; any thread.
class DesktopSwipe final : public InstantDesktop {
public:
    // The event fields the gesture fills, by number.
    static constexpr std::uint16_t eventType = 55;
    static constexpr std::uint16_t gestureKind = 110;
    static constexpr std::uint16_t swipeDirection = 123;
    static constexpr std::uint16_t swipeProgress = 124;
    static constexpr std::uint16_t velocityX = 129;
    static constexpr std::uint16_t velocityY = 130;
    static constexpr std::uint16_t phase = 132;
    // The event types of the frame (A) and of the gesture (B), and the desktop-swipe kind.
    static constexpr std::uint32_t frameType = 29;
    static constexpr std::uint32_t gestureType = 30;
    static constexpr std::int64_t desktopSwipeKind = 23;

    void post(int phase, double progress, double velocity) override;
};
