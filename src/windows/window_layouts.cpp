#include "windows/window_layouts.h"

#include "core/seam.h"

WindowLayouts& WindowLayouts::shared()
{
    return Seam<WindowLayouts>::current();
}

void WindowLayouts::install(WindowLayouts* instance)
{
    Seam<WindowLayouts>::install(instance);
}

void WindowLayouts::saveAll()
{
    seamNotAvailable("Window layouts");
}

void WindowLayouts::restoreAll(bool)
{
    seamNotAvailable("Window layouts");
}

void WindowLayouts::cycle()
{
    seamNotAvailable("Window layouts");
}

void WindowLayouts::saveFrontApp()
{
    seamNotAvailable("Window layouts");
}

void WindowLayouts::restoreFrontApp()
{
    seamNotAvailable("Window layouts");
}
