#pragma once

#include "core/action.h"

#include <QChar>
#include <QtGlobal>

#include <cstdint>

// A horizontal direction; `none` for the middle third.
enum class MoveDirection : std::uint8_t { none, left, right };
// The zones a window can toggle into.
enum class LayoutZone : std::uint8_t { leftHalf, rightHalf, maximize };

// Moves, snaps and carries the focused window. Until the feature exists, the stand-in logs "Window
// mover: not available yet" and answers with nothing. Main thread only.
class WindowMover {
public:
    WindowMover() = default;
    virtual ~WindowMover() = default;
    Q_DISABLE_COPY_MOVE(WindowMover)

    // The installed instance, else the stand-in.
    static WindowMover& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(WindowMover* instance);

    virtual void snapFocused(Action::Kind action);
    virtual void moveFocused(MoveDirection toDisplay);
    virtual bool moveQuarter(QChar direction);
    virtual void toggleHalf(LayoutZone zone);
    virtual void restoreFocused();
    virtual void toggleShowDesktop();
    virtual void hideAllWindows();
    virtual bool carry(qint64 window, int desktops);
    virtual void cycleThird(MoveDirection direction);
};
