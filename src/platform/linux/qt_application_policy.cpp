#include "platform/linux/qt_application_policy.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform {

void QtApplicationPolicy::setActivationPolicy(ActivationPolicy policy)
{
    policy_ = policy;
    applyToApplication(policy);
}

void QtApplicationPolicy::keepOutOfWindowLists(QWindow& panel)
{
    if (!keepOut_ || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The native window is made now, so that its state is set before it is first mapped.
    const WId window = panel.winId();
    if (window != 0 && window <= 0xFFFFFFFFu)
        keepOut_(quint32(window));
}

} // namespace platform
