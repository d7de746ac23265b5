#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class PaneState;
class QMenu;
class QWidget;
class WindowState;

// Pieces of menu content that several menus of the explorer embed: the Open With, Tags and Send
// To submenus, the entries that make new folders and documents, and the sorting entries. Each
// builds its entries at the moment it is called (callers rebuild it whenever their menu opens),
// and each chosen entry runs one operation of the window state, the pane, the settings, the tag
// store or the desktop. Main thread only.

// "Open With": the applications that can open `url`, the user's default first.
struct OpenWithMenu {
    static QMenu* make(const QString& url, QWidget* parent);
};

// "Tags": the tags of `urls` with check marks; `onChange` runs after every change.
struct TagsMenu {
    static QMenu* make(const QStringList& urls, std::function<void()> onChange, QWidget* parent);
};

// "Send To": the usual folders and the sharing services, for `urls` shown in `pane`.
struct SendToMenu {
    static QMenu* make(const QStringList& urls, PaneState& pane, WindowState& state,
                       QWidget* parent);
};

// The entries that make a new folder and new documents, appended to `menu`.
struct NewMenuItems {
    static void addTo(QMenu* menu, WindowState& state);
};

// The sorting entries of `pane`, appended to `menu`.
struct SortMenuItems {
    static void addTo(QMenu* menu, PaneState& pane);
};
