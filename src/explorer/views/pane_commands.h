#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PaneState;
class WindowState;

// The window commands the pane views and keys call. `forWindow` wires each to the window's
// state; a window may put its own command in place of any of them.
struct PaneCommands {
    std::function<void()> quickLook;      // the preview of the selection, on or off
    std::function<void()> showProperties; // the properties of the selection
    std::function<void(const QStringList& urls, std::shared_ptr<PaneState> pane)> open;
    std::function<void()> trashSelection;
    std::function<void()> askDeletePermanently;
    // Starts renaming the item in place (refused inside an archive).
    std::function<void(const QString& url)> beginRename;
    // Renames the item being renamed to the window's rename text, then ends the rename.
    std::function<void()> commitRename;
    // Ends the rename without renaming.
    std::function<void()> cancelRename;

    // The commands of the window `state`.
    static PaneCommands forWindow(WindowState& state);
    // Whether `url` is being renamed in place in `pane`, the active pane of the selected tab.
    static bool isRenamingInline(const WindowState& state, const QString& url,
                                 const PaneState& pane);
};
