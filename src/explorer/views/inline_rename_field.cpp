#include "explorer/views/inline_rename_field.h"

#include "explorer/window/window_state.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

InlineRenameField::InlineRenameField(WindowState& state, const PaneCommands& commands,
                                     bool centered, QWidget* parent)
    : QLineEdit(parent), state_(&state), commands_(commands)
{
    setObjectName(QStringLiteral("inlineRenameField"));
    setAlignment(centered ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    setText(state.renameText());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (state_)
            state_->setRenameText(text);
    });
}

int InlineRenameField::baseNameLength(const QString& name, bool isFolder)
{
    if (isFolder)
        return int(name.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? int(dot) : int(name.size());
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
    const bool isFolder =
        state_ && state_->renameTarget() && QFileInfo(*state_->renameTarget()).isDir();
    QTimer::singleShot(0, this,
                       [this, isFolder] { setSelection(0, baseNameLength(text(), isFolder)); });
}

void InlineRenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        finish(true);
}

void InlineRenameField::finish(bool commit)
{
    if (finished_)
        return;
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
    const bool hadFocus = field->hasFocus();
    field->hide();
    field->deleteLater();
    field = nullptr;
    if (hadFocus)
        view->setFocus(Qt::OtherFocusReason);
}
