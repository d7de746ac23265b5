#include "core/menu_bar_pointer.h"

#include "core/seam.h"

MenuBarReveal& MenuBarReveal::shared()
{
    return Seam<MenuBarReveal>::current();
}

void MenuBarReveal::install(MenuBarReveal* instance)
{
    Seam<MenuBarReveal>::install(instance);
}

void MenuBarReveal::pointerMoved(QPointF) {}

MenuBarCommandDrag& MenuBarCommandDrag::shared()
{
    return Seam<MenuBarCommandDrag>::current();
}

void MenuBarCommandDrag::install(MenuBarCommandDrag* instance)
{
    Seam<MenuBarCommandDrag>::install(instance);
}

void MenuBarCommandDrag::commandDrag(bool, QPointF) {}
