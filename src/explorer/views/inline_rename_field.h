#pragma once

#include "explorer/views/pane_commands.h"

#include <QLineEdit>
#include <QPointer>

class WindowState;

// The field that edits an item's name in place, in a Details cell or a grid cell: it edits the
// window's rename text, selects the name without its extension when it takes focus, renames on
// Return or when it loses focus, and gives up on Escape.
class InlineRenameField final : public QLineEdit {
    Q_OBJECT

public:
    InlineRenameField(WindowState& state, const PaneCommands& commands, bool centered,
                      QWidget* parent);

    // Closes `field` (nothing when none), handing the keyboard back to `view` when the field
    // had it.
    static void dismiss(QPointer<InlineRenameField>& field, QWidget* view);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finish(bool commit);

    QPointer<WindowState> state_;
    PaneCommands commands_;
    bool finished_ = false;
};
