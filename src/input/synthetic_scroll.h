#pragma once

#include "platform/input_event.h"

// The program's synthetic scrolling: continuous pixel scrolls of two wheels, as a trackpad
// makes them, each carrying the own-event marker so that the program's tap lets it pass.
namespace SyntheticScroll {

// A scroll of `wheel1` pixels vertically (positive scrolls up) and `wheel2` horizontally
// (positive scrolls left), made from the devices' state, continuous, marked as the program's.
platform::InputEvent make(int wheel1, int wheel2);
// Posts it at the session level through the installed platform; nothing without one. Any
// thread.
void post(int wheel1, int wheel2);

} // namespace SyntheticScroll
