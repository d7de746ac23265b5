#include "windows/markup_window.h"

#include <QVariant>
#include <QWindow>

namespace MarkupWindow {

void mark(QWindow& window)
{
    window.setProperty(property, true);
}

bool isMarkupWindow(const QWindow& window)
{
    return window.property(property).toBool();
}

} // namespace MarkupWindow
