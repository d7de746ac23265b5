// The simulated displays: the screens a test sets, and the main one.
#include "platform/sim/sim_windows.h"

namespace platform {

SimDisplays::SimDisplays()
{
    Display primary;
    primary.frame = QRectF(0, 0, 1440, 900);
    primary.visibleFrame = QRectF(0, 0, 1440, 875);
    primary.number = 1;
    primary.name = QStringLiteral("Built-in Display");
    primary.scale = 2;
    primary.builtIn = true;
    screens_ = {primary};
}

std::optional<Display> SimDisplays::mainScreen() const
{
    if (screens_.isEmpty())
        return std::nullopt;
    return screens_.value(main_, screens_.first());
}

void SimDisplays::setScreens(QList<Display> screens, int main)
{
    screens_ = std::move(screens);
    main_ = main;
    emit screensChanged();
}

} // namespace platform
