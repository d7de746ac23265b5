#pragma once

#include "platform/event_stream.h"
#include "platform/input_event.h"

#include <optional>

namespace platform {

// Recognises, in a stream of events in their order, the ones with which the system switches
// the desktop: Control+Left/Right from the keyboard (entering at the HID level, with the arrow
// keys' numeric-pad and secondary-function bits and no other modifier), and a completed
// desktop swipe (the gesture event of phase 4 directly followed by its frame event). Not
// thread-safe: one recogniser follows one stream.
class DesktopSwitchEvents final {
public:
    // -1 (left) or 1 (right) when this event switches the desktop.
    std::optional<int> see(const InputEvent& event, EventTapLocation enteredAt);

private:
    std::optional<int> pendingSwipe_;
};

} // namespace platform
