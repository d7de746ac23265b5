/*
 * Turns key presses into pane navigation or into the commands handed in, and tells the caller
 * through handle()'s result whether the key was used. handle() first refuses everything during an
 * inline rename, then switches on the key, and passes plain Right and Left on to expand() and
 * collapse(). Nothing is remembered between keys: each decision reads the pane, tab and settings
 * as they are at that moment.
 */
#include "explorer/views/pane_keyboard.h"

#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

// The modifiers that count, without the keypad flag.
Qt::KeyboardModifiers keyModifiers(const QKeyEvent& event)
{
    // Arrow keys carry the keypad flag on macOS. Left in, it would make the == comparisons with
    // AltModifier and NoModifier in handle() fail.
    return event.modifiers() & ~Qt::KeypadModifier;
}

} // namespace

PaneKeyboard::PaneKeyboard(std::shared_ptr<PaneState> pane, WindowState& state,
                           PaneCommands commands, std::function<void()> onSwitchPane)
    : pane_(std::move(pane)), state_(state), commands_(std::move(commands)),
      onSwitchPane_(std::move(onSwitchPane))
{}

bool PaneKeyboard::isEditingName() const
{
    return state_.renameTarget().has_value() && state_.renameInline();
}

bool PaneKeyboard::handle(const QKeyEvent& event) const
{
    if (isEditingName())
        return false;
    const Qt::KeyboardModifiers modifiers = keyModifiers(event);
    switch (event.key()) {
    case Qt::Key_Space:
        commands_.quickLook();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::AltModifier)
            commands_.showProperties();
        else
            commands_.open(state_.activePane()->selectedURLs(), nullptr);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // In a tab with one pane the key is declined, so that Tab can still do its usual work.
        if (!state_.currentTab().isDualPane())
            return false;
        onSwitchPane_();
        return true;
    case Qt::Key_Backspace:
        if (event.modifiers() != Qt::NoModifier)
            return false;
        if (AppSettings::shared().deleteKeyBehavior() == DeleteKeyAction::navigateBack)
            state_.activePane()->goBack();
        else
            commands_.trashSelection();
        return true;
    case Qt::Key_Delete:
        if (modifiers & Qt::ShiftModifier)
            commands_.askDeletePermanently();
        else
            commands_.trashSelection();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
        if (modifiers == Qt::AltModifier) {
            if (event.key() == Qt::Key_Left)
                pane_->goBack();
            else if (event.key() == Qt::Key_Right)
                pane_->goForward();
            else
                pane_->goUp();
            return true;
        }
        if (event.key() == Qt::Key_Right && modifiers == Qt::NoModifier)
            return expand();
        if (event.key() == Qt::Key_Left && modifiers == Qt::NoModifier)
            return collapse();
        // Arrows with other modifiers, and plain Up, are left to the view, which moves the
        // selection with them.
        return false;
    default:
        return false;
    }
}

bool PaneKeyboard::expand() const
{
    if (pane_->viewMode() != ViewMode::list || pane_->selection().size() != 1)
        return false;
    const QList<FileItem> items = pane_->selectedItems();
    if (items.isEmpty())
        return false;
    const FileItem& item = items.first();
    if (!item.isDirectory || item.isPackage || pane_->isRecursiveResult())
        return false;
    // A folder that is already open still uses up the key.
    if (!pane_->expanded().contains(item.url))
        pane_->setExpanded(item, true);
    return true;
}

// Works in two steps: Left on an open folder closes it, and Left on a closed folder or a file
// selects the parent row. With "/a/b" expanded and "/a/b/c.txt" selected, the selection moves to
// "/a/b".
bool PaneKeyboard::collapse() const
{
    if (pane_->viewMode() != ViewMode::list || pane_->selection().size() != 1)
        return false;
    const QList<FileItem> items = pane_->selectedItems();
    if (items.isEmpty())
        return false;
    const FileItem& item = items.first();
    if (item.isDirectory && !item.isPackage && pane_->expanded().contains(item.url)) {
        pane_->setExpanded(item, false);
        return true;
    }
    const QString parent = QDir::cleanPath(QFileInfo(item.url).path());
    // A top-level row's parent is normally not among the expanded folders; the selection then
    // stays, and the key still counts as used.
    if (pane_->expanded().contains(parent))
        pane_->setSelection({parent});
    return true;
}
