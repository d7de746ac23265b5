#pragma once

#include "explorer/window/window_seed.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ExplorerMainWindow;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class WindowState;

// The menu bar of an explorer window: "File", "Edit", "View", "Go" and "Tools", every item with
// its key. Each command reads the window it acts on when it runs (the target); a command that
// needs a window does nothing without one, and none is ever disabled or checked. The items that
// share a key with a standard text action (undo, redo, cut, copy, paste, select all, the two
// deletes) hand that action to a focused text field, or to a dialog open over the window,
// instead of acting on files. Main thread only.
class AppCommands final : public QObject {
    Q_OBJECT

public:
    // The window state the commands act on; none when there is no window to act on.
    using Target = std::function<WindowState*()>;
    // Opens a new explorer window for a seed.
    using OpenWindow = std::function<void(const WindowSeed&)>;

    // Fills `bar` (which owns the result) with the menus.
    AppCommands(QMenuBar& bar, Target target, OpenWindow openWindow);

    // Gives an explorer window its menu bar, acting on the window's own state.
    static AppCommands* install(ExplorerMainWindow& window);

    // The standard text actions the edit items hand on.
    enum class TextAction : std::uint8_t {
        undo,
        redo,
        cut,
        copy,
        paste,
        selectAll,
        deleteToBeginningOfLine,
    };
    // Hands `action` to the focused text object, or to whatever has the focus when there is
    // no window to act on or a dialog is open over it; true when it did (the command then does
    // nothing else), false when the command is to act on the window's files.
    bool forwardToText(TextAction action) const;
    // Sends a text action to a widget as a text field understands it; others are left alone,
    // except that a select-all reaches any widget that has one (a list in a dialog).
    static void sendTextAction(QWidget* widget, TextAction action);

    // The icon size one step bigger or smaller (kept between 32 and 512 points); the active
    // pane of `state`, when there is one, shows icons.
    static void resizeIcons(WindowState* state, double step);

    // The top-level menus.
    QMenu* fileMenu() const { return file_; }
    QMenu* editMenu() const { return edit_; }
    QMenu* viewMenu() const { return view_; }
    QMenu* goMenu() const { return go_; }
    QMenu* toolsMenu() const { return tools_; }

private:
    void buildFile();
    void buildEdit();
    void buildView();
    void buildGo();
    void buildTools();
    void showUndoTitles();
    void showHiddenTitle();
    void renewColumns();
    // An item of `menu` that runs `run` with the target window (not at all without one).
    QAction* add(QMenu* menu, const QString& title, const QKeySequence& key,
                 std::function<void(WindowState&)> run);
    // An item that runs `run` whether or not there is a window.
    QAction* addAlways(QMenu* menu, const QString& title, const QKeySequence& key,
                       std::function<void()> run);
    // An item that hands `action` to a text object first.
    QAction* addText(QMenu* menu, const QString& title, const QKeySequence& key, TextAction action,
                     std::function<void(WindowState&)> run);
    // An item that shows one of the user's folders as the platform names it, read when the
    // item runs; none for the home folder itself.
    QAction* addUserFolder(const QString& title, std::optional<platform::Folder> folder,
                           const QKeySequence& key);

    Target target_;
    OpenWindow openWindow_;
    QMenu* file_ = nullptr;
    QMenu* edit_ = nullptr;
    QMenu* view_ = nullptr;
    QMenu* go_ = nullptr;
    QMenu* tools_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* hidden_ = nullptr;
    QAction* columnsAfter_ = nullptr;
    QPointer<QMenu> columns_;
};
