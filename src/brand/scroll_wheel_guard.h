#pragma once

class QObject;
class QWidget;

// The wheel over a panel that scrolls: a control the wheel changes (a slider, a number, a
// drop-down, a dial, a row of tabs) inside a scroll area changes only while it has the
// keyboard; without it the wheel goes on to the panel, which scrolls. Such a control is never
// given the keyboard by the wheel. One watch for the whole application, on the main thread.
namespace ScrollWheelGuard {

// Watches every window of the application from now on; later calls do nothing. Needs the
// application object.
void install();

// Whether the wheel over `widget` is the panel's rather than the control's while it lacks the
// keyboard.
bool guards(const QWidget* widget);

} // namespace ScrollWheelGuard
