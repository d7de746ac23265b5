#include "windows/window_focus.h"

void WindowFocus::focus(qint32 pid, quint32 windowID)
{
    raiseVisible(pid, windowID);
}

std::optional<DesktopPosition> WindowFocus::desktop(quint32 windowID)
{
    Q_UNUSED(windowID);
    return std::nullopt;
}

void WindowFocus::raiseVisible(qint32 pid, quint32 windowID)
{
    Q_UNUSED(pid);
    Q_UNUSED(windowID);
}

void WindowFocus::skylightFocus(qint32 pid, quint32 windowID)
{
    Q_UNUSED(pid);
    Q_UNUSED(windowID);
}
