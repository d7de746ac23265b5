/*
 * Looks up and installs the shared instance through Seam<SystemUI>; both base actions only call
 * seamNotAvailable with one label.
 */
#include "app/system_ui.h"

#include "core/seam.h"

SystemUI& SystemUI::shared()
{
    return Seam<SystemUI>::current();
}

void SystemUI::install(SystemUI* instance)
{
    Seam<SystemUI>::install(instance);
}

void SystemUI::beep()
{
    seamNotAvailable("System interface");
}

void SystemUI::orderFrontCharacterPalette()
{
    seamNotAvailable("System interface");
}
