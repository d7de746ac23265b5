#include "app/menu_keys.h"

#include "core/seam.h"

MenuKeys& MenuKeys::shared()
{
    return Seam<MenuKeys>::current();
}

void MenuKeys::install(MenuKeys* instance)
{
    Seam<MenuKeys>::install(instance);
    MenuKeyMode::install(instance);
}

QList<MenuKeyItem> MenuKeys::items()
{
    seamNotAvailable("Menu keys");
    return {};
}

void MenuKeys::start()
{
    seamNotAvailable("Menu keys");
}

void MenuKeys::cancel()
{
    seamNotAvailable("Menu keys");
}
