#pragma once

#include <QtGlobal>

#include <optional>

// Accessibility elements of other programs' windows, as the actions reach them: a focused window
// by its window number, and the history items of the menus, through AX. Close buttons and
// presses by reference are not there yet: they log "Accessibility: not available yet" and
// answer with nothing. Tests install a fake. Main thread only.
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
    virtual std::optional<qint64> closeButton(qint64 window);
    virtual void press(qint64 element);
    virtual void pressHistoryItem(qint64 pid, bool forward);
};
