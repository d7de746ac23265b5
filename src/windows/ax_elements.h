#pragma once

#include <QtGlobal>

#include <optional>

// Accessibility elements of other programs' windows, as the actions reach them: a focused window
// by its window number, closing a window through its close button, and the history items of the
// menus, through AX. Presses of elements by reference are not there yet: they log
// "Accessibility: not available yet". Tests install a fake. Main thread only.
class AXElements {
public:
    AXElements() = default;
    virtual ~AXElements() = default;
    Q_DISABLE_COPY_MOVE(AXElements)

    // The installed instance, else the stand-in.
    static AXElements& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(AXElements* instance);

    // The window number of the program's focused window.
    virtual std::optional<qint64> focusedWindow(qint64 pid);
    // Presses the close button of the program's window with that number, as a click would.
    // False when there is no such window or button, or the press failed.
    virtual bool closeWindow(qint64 pid, qint64 window);
    virtual void press(qint64 element);
    virtual void pressHistoryItem(qint64 pid, bool forward);
};
