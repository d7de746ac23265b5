#include "core/osd.h"

#include "core/seam.h"

OSD& OSD::shared()
{
    return Seam<OSD>::current();
}

void OSD::install(OSD* instance)
{
    Seam<OSD>::install(instance);
}

void OSD::showVolume()
{
    seamNotAvailable("OSD");
}

void OSD::setLevel(double)
{
    seamNotAvailable("OSD");
}
