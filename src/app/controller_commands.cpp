#include "app/controller_commands.h"

#include "core/seam.h"

ControllerCommands& ControllerCommands::shared()
{
    return Seam<ControllerCommands>::current();
}

void ControllerCommands::install(ControllerCommands* instance)
{
    Seam<ControllerCommands>::install(instance);
}

void ControllerCommands::setWindowsMode(bool, bool)
{
    seamNotAvailable("Application controller");
}

void ControllerCommands::showSettings(const std::optional<QString>&)
{
    seamNotAvailable("Application controller");
}

void ControllerCommands::setOpenedByLink(bool)
{
    seamNotAvailable("Application controller");
}

void ControllerCommands::terminate()
{
    seamNotAvailable("Application controller");
}
