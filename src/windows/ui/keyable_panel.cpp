#include "windows/ui/keyable_panel.h"

#include "platform/application_policy.h"
#include "platform/platform.h"

#include <QWindow>

KeyablePanel::KeyablePanel(Qt::WindowFlags flags, QWidget* parent) : QWidget(parent, flags)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KeyablePanel::makeKeyAndOrderFront()
{
    if (!keptOutOfWindowLists_ && isWindow() && platform::Platform::isInstalled()) {
        keptOutOfWindowLists_ = true;
        // The window exists from here on; its state is set before it is first shown.
        winId();
        if (QWindow* window = windowHandle())
            platform::Platform::current().applicationPolicy().keepOutOfWindowLists(*window);
    }
    show();
    raise();
    activateWindow();
    if (!focusWidget())
        setFocus(Qt::ActiveWindowFocusReason);
}
