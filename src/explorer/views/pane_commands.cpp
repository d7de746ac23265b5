#include "explorer/views/pane_commands.h"

#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QPointer>

PaneCommands PaneCommands::forWindow(WindowState& window)
{
    QPointer<WindowState> state = &window;
    PaneCommands commands;
    commands.quickLook = [state] {
        if (state)
            state->quickLook();
    };
    commands.showProperties = [state] {
        if (state)
            state->showProperties();
    };
    commands.open = [state](const QStringList& urls, std::shared_ptr<PaneState> pane) {
        if (state)
            state->open(urls, std::move(pane));
    };
    commands.trashSelection = [state] {
        if (state)
            state->trashSelection();
    };
    commands.askDeletePermanently = [state] {
        if (state)
            state->askDeletePermanently();
    };
    commands.beginRename = [state](const QString& url) {
        if (state)
            state->beginRename(url);
    };
    commands.commitRename = [state] {
        if (state)
            state->commitRename();
    };
    commands.cancelRename = [state] {
        if (state)
            state->cancelRename();
    };
    return commands;
}

bool PaneCommands::isRenamingInline(const WindowState& state, const QString& url,
                                    const PaneState& pane)
{
    return state.isRenamingInline(url, &pane);
}
