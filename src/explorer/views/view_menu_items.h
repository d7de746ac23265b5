#pragma once

#include "explorer/panes/file_item.h"

#include <QCoreApplication>
#include <QString>

#include <array>

class PaneState;
class QMenu;
class QWidget;
class WindowState;

// The content of the explorer's "View" menu: the eight layouts of a pane, the pane switches and
// the "Show" submenu, for the active pane of one window. Main thread only.
// The eight layouts are `ViewChoice::all()`.
struct ViewMenuItems {
    Q_DECLARE_TR_FUNCTIONS(ViewMenuItems)
public:
    // Applies layout `index` (of `ViewChoice::all()`) to the active pane of `state`: its icon
    // size first when it has one, then the pane's view mode (which the pane remembers for its
    // folder). An index outside the table does nothing.
    static void apply(int index, WindowState& state);
    // Appends the menu's entries to `menu`: the layouts (the one matching the active pane
    // checked, the "Columns" submenu after "Details"), the navigation pane, details pane and
    // dual pane switches, and the "Show" submenu.
    static void addTo(QMenu* menu, WindowState& state);
    // Whether layout `index` is the one `pane` shows (mode, and icon size where it has one: the
    // shared setting's, or `iconSize`).
    static bool isShown(int index, const PaneState& pane);
    static bool isShown(int index, const PaneState& pane, double iconSize);
    // The symbol of the layout `pane` shows; by mode alone when no layout has its icon size.
    static QString symbol(const PaneState& pane);
    static QString symbol(const PaneState& pane, double iconSize);
};

// "Columns": shows or hides the optional columns of the Details table.
struct ColumnsMenu {
    Q_DECLARE_TR_FUNCTIONS(ColumnsMenu)
public:
    struct Column {
        const char* id;
        const char* title; // English source text, translated in the context "ColumnsMenu"
    };
    // The switchable columns in menu order; the name column is always shown.
    static const std::array<Column, 6>& optional();
    // Whether the Details table shows the column now: as the user set it, else shown unless it
    // is one of the media columns.
    static bool isVisible(const QString& id);
    static QMenu* make(QWidget* parent);
};
