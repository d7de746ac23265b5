/*
 * Forwards both the marking and the test to MarkupWindowsWatch, keeping no state here.
 */
#include "windows/markup_window.h"

#include "core/markup_windows_watch.h"

namespace MarkupWindow {

void mark(QWindow& window)
{
    MarkupWindowsWatch::mark(window);
}

bool isMarkupWindow(const QWindow& window)
{
    return MarkupWindowsWatch::isMarked(window);
}

} // namespace MarkupWindow
