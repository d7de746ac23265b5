#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The keyboard and mouse shortcuts of every explorer window, ahead of the window's own
// handling: Backspace goes back (or moves the selection to the Trash, as the settings say),
// Alt+Left, Alt+Right and Alt+Up go back, forward and up wherever the focus is in the window,
// Ctrl+Z and Ctrl+Shift+Z undo and redo file actions, Ctrl+W closes the selected tab while
// there are others, Space shows or closes the preview, and the mouse's back and forward
// buttons move the pane through its history. Keys are left to text fields and to a window while
// a dialog of its own (or one holding the whole application) is open; windows without an
// explorer state (the settings) are never acted on.
// Installed once on the application; main thread only.
class WindowShortcuts final : public QObject {
    Q_OBJECT

public:
    explicit WindowShortcuts(QObject* parent = nullptr);

    // What a key press in `window` does; none when it is not one of these shortcuts there.
    // A dialog is open over `window`: one of its own sheets, or one that holds the whole
    // application. A sheet of another window leaves this one free.
    static bool hasSheet(const QWidget* window);
    static std::function<void()> keyAction(QWidget* window, int key,
                                           Qt::KeyboardModifiers modifiers);
    // Handles a key press in `window`; true when it was taken (and the event must go no
    // further).
    static bool keyPressed(QWidget* window, int key, Qt::KeyboardModifiers modifiers);
    // Handles a mouse button press in `window`; true when it was taken.
    static bool mousePressed(QWidget* window, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
