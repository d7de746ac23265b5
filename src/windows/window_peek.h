#pragma once

#include "windows/window_item.h"

#include <QtGlobal>

// The taskbar's window peek: a large picture of one window while the pointer rests on its card.
// The switcher's cards ask for it and the switcher hides it as it closes. Until the taskbar
// installs its peek, the stand-in shows nothing and stays silent, since every switch asks it to
// hide. Main thread only.
class WindowPeek {
public:
    WindowPeek() = default;
    virtual ~WindowPeek() = default;
    Q_DISABLE_COPY_MOVE(WindowPeek)

    // The installed instance, else the stand-in.
    static WindowPeek& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(WindowPeek* instance);

    // Cancels a pending peek and takes a shown one away.
    virtual void hide() {}
    // The pointer entered the item's card: its peek follows shortly.
    virtual void hoverBegan(const WindowItem& item) { Q_UNUSED(item); }
    // The pointer left the item's card: its peek goes shortly, unless another came meanwhile.
    virtual void hoverEnded(const WindowItem& item) { Q_UNUSED(item); }
};
