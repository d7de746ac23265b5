/*
 * Reaches the installed panel drawer through one replaceable Seam slot.
 */
#include "windows/snap_panels.h"

#include "core/seam.h"

SnapPanels& SnapPanels::shared()
{
    return Seam<SnapPanels>::current();
}

void SnapPanels::install(SnapPanels* instance)
{
    Seam<SnapPanels>::install(instance);
}
