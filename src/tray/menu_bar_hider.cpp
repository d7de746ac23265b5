#include "app/menu_bar_hider.h"

#include "core/seam.h"

MenuBarHider& MenuBarHider::shared()
{
    return Seam<MenuBarHider>::current();
}

void MenuBarHider::install(MenuBarHider* instance)
{
    Seam<MenuBarHider>::install(instance);
}

bool MenuBarHider::expanded()
{
    return false;
}

void MenuBarHider::setExpanded(bool)
{
    seamNotAvailable("Menu-bar hider");
}
