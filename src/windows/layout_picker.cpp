#include "windows/layout_picker.h"

#include "core/seam.h"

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
