/*
 * Passes typed text on to the window's rename state and ends the rename at most once, through the
 * commit or the cancel command. Return, Escape and the loss of focus all lead to finish(), while
 * dismiss() takes the field off its view.
 */
#include "explorer/views/inline_rename_field.h"

#include "explorer/window/window_state.h"

#include <QKeyEvent>
#include <QTimer>

InlineRenameField::InlineRenameField(WindowState& state, const PaneCommands& commands,
                                     bool centered, QWidget* parent)
    : QLineEdit(parent), state_(&state), commands_(commands)
{
    setObjectName(QStringLiteral("inlineRenameField"));
    setAlignment(centered ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    setText(state.renameText());
    // textEdited reports the user's typing but not setText(), so filling the field never writes
    // back to the window.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (state_)
            state_->setRenameText(text);
    });
}

void InlineRenameField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(true);
        return;
    case Qt::Key_Escape:
        finish(false);
        return;
    default:
        QLineEdit::keyPressEvent(event);
        // Every key stays in the field while it is open.
        event->accept();
    }
}

void InlineRenameField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The name without its extension, ready to be typed over; all of it for a folder or a name
    // without one.
    const std::optional<QString> target = state_ ? state_->renameTarget() : std::nullopt;
    const std::optional<qsizetype> base =
        target ? WindowState::baseNameLength(*target) : std::nullopt;
    // Waits for the next pass of the event loop, because a mouse press that gives the focus goes
    // on to place the cursor and would drop the selection. With a base length of 6, report.txt
    // gets "report" selected.
    QTimer::singleShot(0, this, [this, base] {
        if (base)
            setSelection(0, int(*base));
        else
            selectAll();
    });
}

void InlineRenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup, such as the field's own context menu, or a switch to another window leaves the
    // rename open.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        finish(true);
}

void InlineRenameField::finish(bool commit)
{
    if (finished_)
        return;
    // Set before the command runs: a command that closes the field makes it lose focus, which
    // leads back here and would commit a second time.
    finished_ = true;
    if (commit && commands_.commitRename)
        commands_.commitRename();
    else if (!commit && commands_.cancelRename)
        commands_.cancelRename();
}

void InlineRenameField::dismiss(QPointer<InlineRenameField>& field, QWidget* view)
{
    if (!field)
        return;
    // Read before hiding, since a hidden widget loses the focus.
    const bool hadFocus = field->hasFocus();
    field->hide();
    // Deletion is put off because this can run inside one of the field's own event handlers; the
    // caller's pointer is cleared at once all the same.
    field->deleteLater();
    field = nullptr;
    if (hadFocus)
        view->setFocus(Qt::OtherFocusReason);
}
