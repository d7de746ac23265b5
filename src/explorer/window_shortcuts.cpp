/*
 * Turns key and mouse presses, seen through an event filter, into actions on the state of the
 * window they were meant for. keyAction() only decides and returns the action as a function, empty
 * if the key is not taken. The filter asks it once for the shortcut override, to claim the key,
 * and again for the press, when keyPressed() runs the action. Since nothing is stored between the
 * two, the answer depends on the window's focus, dialogs and state at each moment.
 */
#include "explorer/window_shortcuts.h"

#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace {

// Masks out flags such as KeypadModifier, which arrow keys carry on macOS. Without it Alt+Left
// would not compare equal to AltModifier there.
constexpr Qt::KeyboardModifiers shortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A read-only text view does not count, so the keys still work while it has the focus. Line edits
// and spin boxes count in any case.
bool isTextInput(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

// No dialog is open over the window and no text is being typed in it.
bool isFreeForKeys(const QWidget* window)
{
    // focusWidget() may be null when nothing has the focus, which isTextInput() takes as no text
    // input.
    return !WindowShortcuts::hasSheet(window) && !isTextInput(window->focusWidget());
}

// The widget window a platform window shows.
QWidget* widgetOf(QObject* object)
{
    if (object->isWidgetType())
        return static_cast<QWidget*>(object)->window();
    // Events come to the platform window as well as to widgets, so it is traced back to the
    // top-level widget that owns it. Any other object gives null, for which no key or button is
    // taken.
    if (object->isWindowType()) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == object)
                return widget;
        }
    }
    return nullptr;
}

} // namespace

bool WindowShortcuts::hasSheet(const QWidget* window)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* other) {
        if (other == window || !other->isVisible() || !other->isModal())
            return false;
        // An application-modal dialog blocks all windows, whatever its parent. A window-modal one
        // counts only if its parent lies in this window, so a sheet over a second window leaves
        // the first one's keys working.
        if (other->windowModality() == Qt::ApplicationModal)
            return true;
        const QWidget* parent = other->parentWidget();
        return parent && parent->window() == window;
    });
}

WindowShortcuts::WindowShortcuts(QObject* parent) : QObject(parent) {}

// Has no effects of its own, so it can be asked without acting. The actions hold the state through
// a QPointer and look up the active pane when they run.
std::function<void()> WindowShortcuts::keyAction(QWidget* window, int key,
                                                 Qt::KeyboardModifiers modifiers)
{
    WindowState* state = window ? WindowState::state(window) : nullptr;
    if (!state)
        return {};
    const QPointer<WindowState> target(state);
    const Qt::KeyboardModifiers flags = modifiers & shortcutModifiers;
    // Backspace goes back, or moves the selection to the Trash, as the settings say.
    if (key == Qt::Key_Backspace && flags == Qt::NoModifier && isFreeForKeys(window)) {
        if (AppSettings::shared().deleteKeyBehavior() == DeleteKeyAction::navigateBack)
            return [target] { target->currentTab().activePane()->goBack(); };
        return [target] { target->trashSelection(); };
    }
    // Back, forward and up, wherever the focus is in the window (the sidebar, a button...).
    if (flags == Qt::AltModifier && isFreeForKeys(window)) {
        // Alt with another key falls through to the checks below, which all turn it down, so menu
        // mnemonics still work.
        switch (key) {
        case Qt::Key_Left:
            return [target] { target->currentTab().activePane()->goBack(); };
        case Qt::Key_Right:
            return [target] { target->currentTab().activePane()->goForward(); };
        case Qt::Key_Up:
            return [target] { target->currentTab().activePane()->goUp(); };
        default:
            break;
        }
    }
    if (key == Qt::Key_Space && flags == Qt::NoModifier && isFreeForKeys(window) &&
        !qobject_cast<const QAbstractButton*>(window->focusWidget()))
        return [target] { target->quickLook(); };
    // Escape ends the preview as Space does, wherever the focus stayed.
    if (key == Qt::Key_Escape && flags == Qt::NoModifier && state->previewURL() &&
        isFreeForKeys(window))
        return [target] { target->quickLook(); };
    // Shift is allowed here and sorted out per key. Control with Alt is excluded, as that is how
    // AltGr arrives on Windows when typing characters.
    const bool command = flags.testFlag(Qt::ControlModifier) && !flags.testFlag(Qt::AltModifier) &&
                         !flags.testFlag(Qt::MetaModifier);
    if (!command)
        return {};
    // While text is being typed the key is left to the field, which has its own undo.
    if (key == Qt::Key_Z && isFreeForKeys(window)) {
        const bool redo = flags.testFlag(Qt::ShiftModifier);
        return [target, redo] { target->runUndo(redo); };
    }
    // Needs exactly Control and at least two tabs; with a single tab the key is passed on. It
    // works while a text field has the focus too.
    if (key == Qt::Key_W && flags == Qt::ControlModifier && state->tabs().size() >= 2)
        return [target] { target->closeTab(); };
    return {};
}

bool WindowShortcuts::keyPressed(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    const std::function<void()> action = keyAction(window, key, modifiers);
    if (action)
        action();
    // An empty function means that the key was not taken, and the event goes on to its usual
    // receiver.
    return bool(action);
}

bool WindowShortcuts::mousePressed(QWidget* window, Qt::MouseButton button)
{
    WindowState* state = window ? WindowState::state(window) : nullptr;
    if (!state || (button != Qt::BackButton && button != Qt::ForwardButton))
        return false;
    PaneState& pane = *state->currentTab().activePane();
    if (button == Qt::BackButton)
        pane.goBack();
    else
        pane.goForward();
    // Taken even if the pane has nowhere to go, so the widget under the pointer never sees these
    // two buttons.
    return true;
}

bool WindowShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    // An event reaches the platform window first, then the widgets; one taken at either stops
    // there, and one passed on is decided the same way again.
    // A key taken here is claimed ahead of the window's shortcuts, so it arrives as a press.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (keyAction(widgetOf(watched), key->key(), key->modifiers())) {
            // An accepted override makes Qt send the key as an ordinary press instead of matching
            // it against shortcuts; the action runs on that press, not here.
            key->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return keyPressed(widgetOf(watched), key->key(), key->modifiers());
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mousePressed(widgetOf(watched), mouse->button());
    }
    return QObject::eventFilter(watched, event);
}
