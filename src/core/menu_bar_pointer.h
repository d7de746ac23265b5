#pragma once

#include <QPointF>
#include <QtGlobal>

// What the menu bar's features see of the pointer through the event tap. Points are global
// (origin at the top left of the main display, y down). Until the menu bar installs its own,
// the stand-ins do nothing.

// Shows the hidden menu bar when the pointer reaches the top of the screen.
class MenuBarReveal {
public:
    MenuBarReveal() = default;
    virtual ~MenuBarReveal() = default;
    Q_DISABLE_COPY_MOVE(MenuBarReveal)

    // The installed instance, else the stand-in.
    static MenuBarReveal& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Before the tap
    // runs.
    static void install(MenuBarReveal* instance);

    // Event tap thread: every pointer move. Returns at once.
    virtual void pointerMoved(QPointF point);
};

// The menu-bar icon hider's part in Command-drags of menu-bar icons: the start of a left press
// with Command held and the release that ends it.
class MenuBarCommandDrag {
public:
    MenuBarCommandDrag() = default;
    virtual ~MenuBarCommandDrag() = default;
    Q_DISABLE_COPY_MOVE(MenuBarCommandDrag)

    // The installed instance, else the stand-in.
    static MenuBarCommandDrag& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(MenuBarCommandDrag* instance);

    // Main thread: a Command-press began (true) or a left release ended it (false) at `point`.
    virtual void commandDrag(bool began, QPointF point);
};
