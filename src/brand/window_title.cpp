#include "brand/window_title.h"

#include <QGuiApplication>
#include <QWidget>

namespace WindowTitle {

void setExactly(QWidget& window, const QString& title)
{
    window.setWindowTitle(title);
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || !title.contains(name) || window.testAttribute(Qt::WA_WState_Created))
        return;
    // The toolkit writes the title out when the native window is made; made while the
    // program's name reads empty, it adds nothing.
    QGuiApplication::setApplicationDisplayName(QString());
    (void)window.winId();
    QGuiApplication::setApplicationDisplayName(name);
}

} // namespace WindowTitle
