#include "windows/window_layouts.h"

#include "core/seam.h"
#include "windows/layout_store.h"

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

void WindowLayouts::saveNamed(const QString&)
{
    seamNotAvailable("Window layouts");
}

void WindowLayouts::restoreNamed(const WindowLayout&)
{
    seamNotAvailable("Window layouts");
}

QList<SavedWindow> WindowLayouts::capture(const std::optional<QString>&)
{
    seamNotAvailable("Window layouts");
    return {};
}

int WindowLayouts::restore(const QList<SavedWindow>&, const std::optional<QString>&, bool)
{
    seamNotAvailable("Window layouts");
    return 0;
}
