#pragma once

#include <QString>

class QWidget;

namespace WindowTitle {

// Titles a top-level window with `title` exactly as given. The toolkit adds the program's name
// after every title ("Settings — Tavelin"); a title that already names the program ("Tavelin
// Taskbar") would carry it twice, so such a window takes its title without it. Call it before
// the window is first shown, and only once. Main thread.
void setExactly(QWidget& window, const QString& title);

} // namespace WindowTitle
