#pragma once

#include <QtGlobal>

// Hides menu-bar icons behind one. Until the feature exists, the stand-in's commands log "Menu-bar
// hider: not available yet" and its answers are false. Main thread only.
class MenuBarHider {
public:
    MenuBarHider() = default;
    virtual ~MenuBarHider() = default;
    Q_DISABLE_COPY_MOVE(MenuBarHider)

    // The installed instance, else the stand-in.
    static MenuBarHider& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(MenuBarHider* instance);

    virtual bool expanded();
    virtual void setExpanded(bool expanded);
};
