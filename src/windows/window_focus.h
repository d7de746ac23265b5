#pragma once

#include <QtGlobal>

#include <optional>

class QWindow;

// Where a window's desktop lies in the desktop list of the display that holds it, and which of
// that list is shown now; both from 0.
struct DesktopPosition {
    int index = 0;
    int current = 0;
    bool operator==(const DesktopPosition&) const = default;
};

// Brings one window of another program to the front, walking the desktops towards it first
// when it lies on another one. Main thread only; the effect completes later, on the
// platform's scheduler.
class WindowFocus final {
public:
    WindowFocus() = delete;

    static void focus(qint32 pid, quint32 windowID);
    // Nothing when the platform has no desktop calls or the window is on no known desktop.
    static std::optional<DesktopPosition> desktop(quint32 windowID);
    // Unminimises, unhides, activates, raises and focuses the window on the current desktop.
    static void raiseVisible(qint32 pid, quint32 windowID);
    // The front-process path for windows the accessibility interface does not list.
    static void skylightFocus(qint32 pid, quint32 windowID);
    // Brings one of the program's own windows to the front in the state it had. A minimised one
    // comes back through the window manager's activation, as another program's window does:
    // some managers keep a maximised window's state to themselves while it is minimised.
    static void bringOwnForward(QWindow& window);
    // Minimises one of the program's own windows through the window manager, as another
    // program's window is minimised, keeping the state it had (maximised) for its return.
    static void minimiseOwn(QWindow& window);
};
