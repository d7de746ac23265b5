#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <array>

class MarkupModel;
class QShortcut;
class QWidget;

// The editor's keys that work without a visible control. Each key runs one action; a key whose
// action is disabled does nothing and passes on to the focused widget (so "a" types a letter
// while a text is being edited). Ctrl stands where other systems use Command.
enum class MarkupKeyAction {
    undo,
    redo,
    copy,
    save,
    bold,
    italic,
    underline,
    deleteBackward,
    deleteForward,
    selectTool,
    duplicate,
    zoomInPlus,
    zoomInEquals,
    zoomOut,
    zoomToFit,
};

struct MarkupKey {
    QKeySequence key;
    MarkupKeyAction action;
};

namespace MarkupKeys {

// The fifteen keys, one per action, in the order of MarkupKeyAction.
const std::array<MarkupKey, 15>& table();
// Whether the action's key works now: undo, redo, copy, "a" and both deletes not while a text
// is being edited; the text styles only while the text options show; delete and duplicate only
// with a selection; save and the zoom keys always.
bool enabled(MarkupKeyAction action, const MarkupModel& model);

} // namespace MarkupKeys

// Installs the keys on a host widget (the editor view) for the host and its children, and keeps
// their enabled states in step with the model. Model actions run here; copy, save and the zoom
// steps are the host's, asked for through the signals.
class MarkupShortcuts final : public QObject {
    Q_OBJECT

public:
    MarkupShortcuts(MarkupModel& model, QWidget& host);

    QShortcut* shortcut(MarkupKeyAction action) const;
    // Runs the action now when it is enabled; false when it is not.
    bool trigger(MarkupKeyAction action);

signals:
    void copyRequested();
    void saveRequested();
    // One zoom step in (+1) or out (-1).
    void zoomRequested(int steps);

private:
    void refresh();

    MarkupModel& model_;
    QList<QShortcut*> shortcuts_;
};
