#pragma once

#include <QWidget>

// The top-level panel of the floating pop-ups that take the keyboard without a title bar (the
// fill suggestions, the snap layouts picker, and later the start menu, the taskbar's cards, the
// tray's flyouts...). It keeps exactly the window flags it is made with; each user chooses
// them, and its level, translucency and contents. As a panel it stays out of the desktop's task
// lists and pagers. Main thread.
class KeyablePanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyablePanel(Qt::WindowFlags flags, QWidget* parent = nullptr);

    // Shows the panel in front and gives it the keyboard, activating this program.
    void makeKeyAndOrderFront();

private:
    bool keptOutOfWindowLists_ = false;
};
