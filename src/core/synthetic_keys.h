#pragma once

#include "platform/event_stream.h"

#include <cstdint>

// The program's synthetic key presses. Each carries the own-event marker in its source
// user-data field, so that the program's own event tap lets it pass untouched.
namespace SyntheticKeys {

// Written into the source user-data field of every synthetic event the program makes.
inline constexpr std::int64_t ownEventMarker = 0x5456'4C4E;

// Posts one key press (down, then up) of `keyCode` (0 to 65,535) with the event flags `flags`
// at `tap`, through the installed platform's event stream. Nothing without a platform or with
// a key code out of range. Any thread.
void post(int keyCode, std::uint64_t flags, platform::EventTapLocation tap);

} // namespace SyntheticKeys
