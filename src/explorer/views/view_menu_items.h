#pragma once

#include "explorer/panes/file_item.h"

class QMenu;
class QWidget;
class WindowState;

// The content of the explorer's "View" menu: the eight layouts of a pane, the pane switches and
// the "Show" submenu, for the active pane of one window. Main thread only.
// The eight layouts are `ViewChoice::all()`.
struct ViewMenuItems {
    // Applies layout `index` (of `ViewChoice::all()`) to the active pane of `state`.
    static void apply(int index, WindowState& state);
    // Appends the menu's entries to `menu`.
    static void addTo(QMenu* menu, WindowState& state);
};

// "Columns": shows or hides the optional columns of the Details table.
struct ColumnsMenu {
    static QMenu* make(QWidget* parent);
};
