#include "windows/window_mover.h"

#include "core/seam.h"

WindowMover& WindowMover::shared()
{
    return Seam<WindowMover>::current();
}

void WindowMover::install(WindowMover* instance)
{
    Seam<WindowMover>::install(instance);
}

void WindowMover::snapFocused(Action::Kind)
{
    seamNotAvailable("Window mover");
}

void WindowMover::moveFocused(MoveDirection)
{
    seamNotAvailable("Window mover");
}

bool WindowMover::moveQuarter(QChar)
{
    seamNotAvailable("Window mover");
    return false;
}

void WindowMover::toggleHalf(LayoutZone)
{
    seamNotAvailable("Window mover");
}

void WindowMover::restoreFocused()
{
    seamNotAvailable("Window mover");
}

void WindowMover::toggleShowDesktop()
{
    seamNotAvailable("Window mover");
}

void WindowMover::hideAllWindows()
{
    seamNotAvailable("Window mover");
}

bool WindowMover::carry(qint64, int)
{
    seamNotAvailable("Window mover");
    return false;
}

void WindowMover::cycleThird(MoveDirection)
{
    seamNotAvailable("Window mover");
}
