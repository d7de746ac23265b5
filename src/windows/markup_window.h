#pragma once

class QWindow;

// The markup editor's windows among the program's own: the window list shows them with the
// screenshot editor's icon. The editor marks each window it makes (core's MarkupWindowsWatch).
namespace MarkupWindow {

void mark(QWindow& window);
bool isMarkupWindow(const QWindow& window);

} // namespace MarkupWindow
