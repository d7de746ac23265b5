#pragma once

class QWidget;

// The two small pointer aids the event tap drives on the main thread: hiding the pointer
// while the user types, and a shrinking ring that shows where the pointer is.

// Hides the pointer while the user types. The tap asks for it on a key press, and shows the
// pointer again on the next mouse activity. Main thread only.
namespace PointerHider {

// Hides the pointer on the main display, unless it is hidden already or this desktop cannot
// hide it while another program is in front (decided once, on the first call).
void hide();
// Shows the pointer again when hide() hid it.
void showAgain();
// Whether hide() hid the pointer and it has not been shown again.
bool hidden();
// Forgets the state and the decision, for a desktop installed anew (tests).
void reset();

} // namespace PointerHider

// Shows a ring around the pointer that shrinks towards it and fades. Main thread only.
namespace PointerLocator {

// Shows the ring at the pointer; a second call while one shows starts a new one there. The
// panel goes 0.7 s after each call, even when a later call started a new ring meanwhile.
void show();
// The panel the ring shows in: made by the first show, then kept; null before.
QWidget* panel();
// Removes the panel, for a desktop installed anew (tests).
void reset();

} // namespace PointerLocator
