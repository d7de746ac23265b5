#pragma once

#include "core/atomic_flag.h"

#include <QtGlobal>

// Menu-key mode as the event tap sees it: whether the access-key letters show, and the two
// commands that show and end them. The menus' own class implements the commands and is installed
// by the application; until then the stand-in logs "Menu keys: not available yet".
class MenuKeyMode {
public:
    MenuKeyMode() = default;
    virtual ~MenuKeyMode() = default;
    Q_DISABLE_COPY_MOVE(MenuKeyMode)

    // The installed instance, else the stand-in.
    static MenuKeyMode& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(MenuKeyMode* instance);

    // Set while access keys show; written by whoever shows and ends them. Any thread.
    static AtomicFlag& active();

    // Main thread: shows the access keys of the program in front.
    virtual void start();
    // Main thread: ends menu-key mode.
    virtual void cancel();
};
