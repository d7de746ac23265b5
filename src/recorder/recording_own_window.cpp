#include "recorder/recording_own_window.h"

#include <QGuiApplication>
#include <QWindow>

#include <limits>

namespace RecordingOwnWindow {

QSet<quint32> ids()
{
    QSet<quint32> numbers;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return numbers;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        // Asking winId() of a window that does not exist yet would create it.
        if (!window->handle())
            continue;
        const quint64 number = quint64(window->winId());
        if (number != 0 && number <= std::numeric_limits<quint32>::max())
            numbers.insert(quint32(number));
    }
    return numbers;
}

} // namespace RecordingOwnWindow
