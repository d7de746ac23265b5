#include "app/layout_picker.h"

#include "app/seam.h"

LayoutPicker& LayoutPicker::shared()
{
    return Seam<LayoutPicker>::current();
}

void LayoutPicker::install(LayoutPicker* instance)
{
    Seam<LayoutPicker>::install(instance);
}

void LayoutPicker::toggle()
{
    seamNotAvailable("Layout picker");
}
