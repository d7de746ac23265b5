#include "platform/application_policy.h"

#include <QCoreApplication>
#include <QVariant>

namespace platform {

void ApplicationPolicy::applyToApplication(ActivationPolicy policy)
{
    // A property of the GUI application object; a console application has no windows to close.
    if (QCoreApplication* application = QCoreApplication::instance();
        application && application->inherits("QGuiApplication")) {
        application->setProperty("quitOnLastWindowClosed", policy == ActivationPolicy::regular);
    }
}

} // namespace platform
