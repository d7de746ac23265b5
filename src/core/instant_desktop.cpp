/*
 * Access goes through the Seam; the base class's own post only reports that the switch is not
 * available.
 */
#include "core/instant_desktop.h"

#include "core/seam.h"

InstantDesktop& InstantDesktop::shared()
{
    return Seam<InstantDesktop>::current();
}

void InstantDesktop::install(InstantDesktop* instance)
{
    Seam<InstantDesktop>::install(instance);
}

void InstantDesktop::post(int, double, double)
{
    seamNotAvailable("Instant desktop switch");
}
