#pragma once

#include <QCoreApplication>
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

// "Open With": the applications that can open `url`, the user's default first, at most
// `limit`; choosing one opens the file with it.
struct OpenWithMenu {
    Q_DECLARE_TR_FUNCTIONS(OpenWithMenu)
public:
    static constexpr int limit = 20;
    static QMenu* make(const QString& url, QWidget* parent);
};

// "Tags": the tags of `urls` with check marks; `onChange` runs after every change. A tag is
// checked when every item has it (names compared exactly); choosing it adds it to every item,
// or removes it from every item when it was checked.
struct TagsMenu {
    Q_DECLARE_TR_FUNCTIONS(TagsMenu)
public:
    static QMenu* make(const QStringList& urls, std::function<void()> onChange, QWidget* parent);
};

// "Send To": the usual folders and the sharing services, for `urls` shown in `pane`. Sending
// copies the items into the folder as a transfer; a sharing service this system lacks is shown
// disabled (and there is no AirDrop here at all).
struct SendToMenu {
    Q_DECLARE_TR_FUNCTIONS(SendToMenu)
public:
    // The names `WindowState::share` takes.
    static constexpr const char* mailService = "composeEmail";
    static constexpr const char* messagesService = "composeMessage";
    static QMenu* make(const QStringList& urls, PaneState& pane, WindowState& state,
                       QWidget* parent);
};

// The entries that make a new folder and new documents, appended to `menu`.
struct NewMenuItems {
    Q_DECLARE_TR_FUNCTIONS(NewMenuItems)
public:
    static void addTo(QMenu* menu, WindowState& state);
};

// The sorting entries of `pane`, appended to `menu`: the four columns and the two directions
// (choices: choosing the checked one sorts again the same way), and "Folders First".
struct SortMenuItems {
    Q_DECLARE_TR_FUNCTIONS(SortMenuItems)
public:
    static void addTo(QMenu* menu, PaneState& pane);
};
