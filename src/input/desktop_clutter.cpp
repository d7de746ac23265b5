#include "input/desktop_clutter.h"

#include "core/seam.h"

DesktopClutter& DesktopClutter::shared()
{
    return Seam<DesktopClutter>::current();
}

void DesktopClutter::install(DesktopClutter* instance)
{
    Seam<DesktopClutter>::install(instance);
}

bool DesktopClutter::hidden()
{
    return false;
}

void DesktopClutter::setHidden(bool)
{
    seamNotAvailable("Desktop icons");
}
