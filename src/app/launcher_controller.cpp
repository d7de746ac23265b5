#include "app/launcher_controller.h"

#include "core/seam.h"

LauncherController& LauncherController::shared()
{
    return Seam<LauncherController>::current();
}

void LauncherController::install(LauncherController* instance)
{
    Seam<LauncherController>::install(instance);
}

void LauncherController::toggle(bool)
{
    seamNotAvailable("Launcher");
}
