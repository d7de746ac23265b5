#include "core/markup_windows_watch.h"

#include "core/seam.h"

#include <QVariant>
#include <QWindow>

MarkupWindowsWatch& MarkupWindowsWatch::shared()
{
    return Seam<MarkupWindowsWatch>::current();
}

void MarkupWindowsWatch::install(MarkupWindowsWatch* instance)
{
    Seam<MarkupWindowsWatch>::install(instance);
}

void MarkupWindowsWatch::changed() {}

void MarkupWindowsWatch::mark(QWindow& window)
{
    window.setProperty(property, true);
}

bool MarkupWindowsWatch::isMarked(const QWindow& window)
{
    return window.property(property).toBool();
}
