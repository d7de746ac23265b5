#pragma once

#include "core/markup_windows_watch.h"
#include "settings/bar_prefs.h"
#include "taskbar/taskbar_app.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QWindow;

// The suite's own tools on the taskbar: the screenshot editor, whose windows live in the shell
// (never a candidate of the workspace's list), gets an entry with its drawn icon while one of its
// windows is open, and so does the shell for its other windows (the settings window); the explorer
// shows the icon the user chose for it, read from the file the explorer writes (AppIcon::filePath)
// when its modification date moved. Main thread only.
class TaskbarOwnEntries final {
public:
    TaskbarOwnEntries();

    // The picture that replaces the application's own icon: the explorer's chosen one, read
    // again only when the file's modification date changed (each reading or clearing bumps the
    // version). None for any other application, or while the explorer has its default icon.
    std::optional<QImage> chosenIcon(const std::optional<QString>& bundleIdentifier);
    qint64 explorerIconVersion() const { return explorerIconVersion_; }
    // The explorer's application identifier, made once.
    const QString& explorerIdentifier() const { return explorer_; }

    // The screenshot editor's open windows (shown or minimised), in the order they were made.
    static QList<QWindow*> editorWindows();
    // The editor's entry; none while no editor window is open. With `trackDisplays`, the
    // displays of its windows that are not minimised.
    static std::optional<TaskbarApp> snapEntry(bool trackDisplays);
    // A click on the editor's entry: minimises its key window when the entry is active and the
    // click minimises; otherwise restores every editor window, brings them forward in order and
    // makes the key one (or the last) key again.
    static void clickSnap(const TaskbarApp& app, BarClickAction action);

    // The shell's other windows with a title bar (the settings window...), shown or minimised,
    // in the order they were made: not its panels, menus or dialogs over another window, nor
    // the editor's.
    static QList<QWindow*> shellWindows();
    // The shell's entry (its identifier, name and icon) while one of them is open; none
    // otherwise.
    static std::optional<TaskbarApp> shellEntry(bool trackDisplays);
    // Whether the entry is the shell's own (its process is this one).
    static bool isShellEntry(const TaskbarApp& app);
    // A click on it, as on the editor's entry over the shell's windows.
    static void clickShell(const TaskbarApp& app, BarClickAction action);

private:
    const QString explorer_;
    std::optional<QImage> explorerIcon_;
    std::optional<QDateTime> explorerIconDate_;
    qint64 explorerIconVersion_ = 0;
};

// The taskbar's ear for the editor's windows: each change refreshes the taskbar once the code
// that opened or closed the window has returned.
class SnapWindowsRefresh final : public MarkupWindowsWatch {
public:
    void changed() override;
};
