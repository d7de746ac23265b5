#include "core/menu_key_mode.h"

#include "core/seam.h"

MenuKeyMode& MenuKeyMode::shared()
{
    return Seam<MenuKeyMode>::current();
}

void MenuKeyMode::install(MenuKeyMode* instance)
{
    Seam<MenuKeyMode>::install(instance);
}

AtomicFlag& MenuKeyMode::active()
{
    static AtomicFlag flag{false};
    return flag;
}

void MenuKeyMode::start()
{
    seamNotAvailable("Menu keys");
}

void MenuKeyMode::cancel()
{
    seamNotAvailable("Menu keys");
}
