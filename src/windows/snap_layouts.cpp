#include "windows/snap_layouts.h"

#include "core/seam.h"

SnapLayouts& SnapLayouts::shared()
{
    return Seam<SnapLayouts>::current();
}

void SnapLayouts::install(SnapLayouts* instance)
{
    Seam<SnapLayouts>::install(instance);
}

void SnapLayouts::toggle()
{
    seamNotAvailable("Snap layouts");
}
