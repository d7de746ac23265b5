/*
 * Maps the editor's keys to actions and runs them. Pressing a key activates its QShortcut, which
 * calls trigger; that checks the model's state and then either calls the model or emits a signal
 * for the host. The enabled states are refreshed from the model's signals, because a disabled
 * QShortcut lets its key through to the focused widget. The table, the enum and the shortcuts_
 * list share one order.
 */
#include "markup/ui/markup_shortcuts.h"

#include "markup/markup_model.h"

#include <QShortcut>
#include <QWidget>

namespace MarkupKeys {

// The order must match MarkupKeyAction, since shortcuts are looked up by the action's number:
// zoomInPlus is 11 and must stay the twelfth entry. A new action needs a row at the same place and
// a larger array size.
const std::array<MarkupKey, 15>& table()
{
    using A = MarkupKeyAction;
    static const std::array<MarkupKey, 15> keys{{
        {QKeySequence(Qt::CTRL | Qt::Key_Z), A::undo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), A::redo},
        {QKeySequence(Qt::CTRL | Qt::Key_C), A::copy},
        {QKeySequence(Qt::CTRL | Qt::Key_S), A::save},
        {QKeySequence(Qt::CTRL | Qt::Key_B), A::bold},
        {QKeySequence(Qt::CTRL | Qt::Key_I), A::italic},
        {QKeySequence(Qt::CTRL | Qt::Key_U), A::underline},
        {QKeySequence(Qt::Key_Backspace), A::deleteBackward},
        {QKeySequence(Qt::Key_Delete), A::deleteForward},
        {QKeySequence(Qt::Key_A), A::selectTool},
        {QKeySequence(Qt::CTRL | Qt::Key_D), A::duplicate},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), A::zoomInPlus},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), A::zoomInEquals},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), A::zoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), A::zoomToFit},
    }};
    return keys;
}

bool enabled(MarkupKeyAction action, const MarkupModel& model)
{
    // While a text is edited these keys belong to the text field, so Backspace removes a letter
    // and not the annotation.
    const bool typing = model.editing().has_value();
    const bool selected = !model.allSelected().isEmpty();
    switch (action) {
    case MarkupKeyAction::undo:
    case MarkupKeyAction::redo:
    case MarkupKeyAction::copy:
    case MarkupKeyAction::selectTool:
        return !typing;
    case MarkupKeyAction::bold:
    case MarkupKeyAction::italic:
    case MarkupKeyAction::underline:
        return model.showsTextControls();
    case MarkupKeyAction::deleteBackward:
    case MarkupKeyAction::deleteForward:
    case MarkupKeyAction::duplicate:
        return selected && !typing;
    case MarkupKeyAction::save:
    case MarkupKeyAction::zoomInPlus:
    case MarkupKeyAction::zoomInEquals:
    case MarkupKeyAction::zoomOut:
    case MarkupKeyAction::zoomToFit:
        return true;
    }
    // Reached only by a value outside the enum, since the switch covers each action.
    return false;
}

} // namespace MarkupKeys

MarkupShortcuts::MarkupShortcuts(MarkupModel& model, QWidget& host)
    : QObject(&host), model_(model)
{
    for (const MarkupKey& key : MarkupKeys::table()) {
        auto* shortcut = new QShortcut(key.key, &host);
        // Limits the keys to when the focus is in the host or a child of it, so other widgets in
        // the window keep theirs.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Holding a key runs its action once; otherwise a held Ctrl+D would go on duplicating.
        shortcut->setAutoRepeat(false);
        const MarkupKeyAction action = key.action;
        connect(shortcut, &QShortcut::activated, this, [this, action] { trigger(action); });
        shortcuts_.append(shortcut);
    }
    // One loop can connect these because the signals share one type. Together they report changes
    // to the editing, selection and tool state that enabled reads.
    for (auto signal : {&MarkupModel::textChanged, &MarkupModel::selectionChanged,
                        &MarkupModel::toolChanged, &MarkupModel::annotationsChanged})
        connect(&model_, signal, this, &MarkupShortcuts::refresh);
    refresh();
}

QShortcut* MarkupShortcuts::shortcut(MarkupKeyAction action) const
{
    // Gives null for a number outside the list.
    return shortcuts_.value(qsizetype(action));
}

bool MarkupShortcuts::trigger(MarkupKeyAction action)
{
    // Checked again here because trigger is public and can be called without a shortcut.
    if (!MarkupKeys::enabled(action, model_))
        return false;
    switch (action) {
    case MarkupKeyAction::undo:
        model_.undo();
        break;
    case MarkupKeyAction::redo:
        model_.redo();
        break;
    case MarkupKeyAction::copy:
        emit copyRequested();
        break;
    case MarkupKeyAction::save:
        emit saveRequested();
        break;
    case MarkupKeyAction::bold:
        model_.toggleBold();
        break;
    case MarkupKeyAction::italic:
        model_.toggleItalic();
        break;
    case MarkupKeyAction::underline:
        model_.toggleUnderline();
        break;
    case MarkupKeyAction::deleteBackward:
    case MarkupKeyAction::deleteForward:
        model_.deleteSelection();
        break;
    case MarkupKeyAction::selectTool:
        model_.setTool(MarkupTool::select);
        break;
    case MarkupKeyAction::duplicate:
        model_.duplicateSelection();
        break;
    case MarkupKeyAction::zoomInPlus:
    case MarkupKeyAction::zoomInEquals:
        emit zoomRequested(1);
        break;
    case MarkupKeyAction::zoomOut:
        emit zoomRequested(-1);
        break;
    case MarkupKeyAction::zoomToFit:
        // No zoom value stands for fitting the window, so this needs no step from the host.
        model_.setZoom(std::nullopt);
        break;
    }
    return true;
}

void MarkupShortcuts::refresh()
{
    for (const MarkupKey& key : MarkupKeys::table())
        shortcuts_.at(qsizetype(key.action))->setEnabled(MarkupKeys::enabled(key.action, model_));
}
