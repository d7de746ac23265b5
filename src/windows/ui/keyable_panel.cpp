#include "windows/ui/keyable_panel.h"

KeyablePanel::KeyablePanel(Qt::WindowFlags flags, QWidget* parent) : QWidget(parent, flags)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KeyablePanel::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
    if (!focusWidget())
        setFocus(Qt::ActiveWindowFocusReason);
}
