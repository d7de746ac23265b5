#include "explorer/views/pane_commands.h"

#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/file_undo_action.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QFileInfo>
#include <QPointer>

namespace {

void endRename(WindowState& state)
{
    state.setRenameInline(false);
    state.setRenameTarget(std::nullopt);
    state.setRenameText(QString());
}

} // namespace

PaneCommands PaneCommands::forWindow(WindowState& window)
{
    QPointer<WindowState> state = &window;
    PaneCommands commands;
    commands.quickLook = [state] {
        if (state)
            state->quickLook();
    };
    commands.showProperties = [state] {
        if (!state)
            return;
        const PaneState& pane = *state->activePane();
        QStringList urls = pane.selectedURLs();
        if (urls.isEmpty())
            urls = {pane.currentURL()};
        state->setProperties(URLList{.urls = urls});
    };
    commands.open = [state](const QStringList& urls, std::shared_ptr<PaneState> pane) {
        if (state)
            state->open(urls, std::move(pane));
    };
    // The Trash command belongs to the window's file commands; until a window puts it here,
    // Delete keys do nothing.
    commands.trashSelection = [] {};
    commands.askDeletePermanently = [state] {
        if (!state || state->refuseInArchive())
            return;
        const QStringList urls = state->activePane()->selectedURLs();
        if (!urls.isEmpty())
            state->setConfirmDelete(URLList{.urls = urls});
    };
    commands.beginRename = [state](const QString& url) {
        if (!state || state->refuseInArchive(url))
            return;
        state->setRenameText(QFileInfo(url).fileName());
        state->setRenameInline(true);
        state->setRenameTarget(url);
    };
    commands.commitRename = [state] {
        if (!state || !state->renameTarget())
            return;
        const QString from = *state->renameTarget();
        const QString text = state->renameText();
        endRename(*state);
        if (text.trimmed() == QFileInfo(from).fileName())
            return;
        const FileResult<QString> renamed = FileOps::rename(from, text);
        if (!renamed) {
            state->setErrorMessage(renamed.error().localizedDescription());
            return;
        }
        FileUndo::shared().record(QStringLiteral("Rename"),
                                  FileUndoAction::moving({FilePair{renamed.value(), from}}));
        const std::shared_ptr<PaneState>& pane = state->activePane();
        pane->setPendingSelection(renamed.value());
        pane->reload();
    };
    commands.cancelRename = [state] {
        if (state)
            endRename(*state);
    };
    return commands;
}

bool PaneCommands::isRenamingInline(const WindowState& state, const QString& url,
                                    const PaneState& pane)
{
    return state.renameInline() && state.renameTarget() == url && state.activePane().get() == &pane;
}
