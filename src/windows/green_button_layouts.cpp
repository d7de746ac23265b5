#include "windows/green_button_layouts.h"

#include "core/seam.h"

GreenButtonLayouts& GreenButtonLayouts::shared()
{
    return Seam<GreenButtonLayouts>::current();
}

void GreenButtonLayouts::install(GreenButtonLayouts* instance)
{
    Seam<GreenButtonLayouts>::install(instance);
}

void GreenButtonLayouts::pointerMoved(QPointF) {}
