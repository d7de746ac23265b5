#include "app/finder_tweaks.h"

#include "app/seam.h"

FinderTweaks& FinderTweaks::shared()
{
    return Seam<FinderTweaks>::current();
}

void FinderTweaks::install(FinderTweaks* instance)
{
    Seam<FinderTweaks>::install(instance);
}

void FinderTweaks::newTextFile()
{
    seamNotAvailable("Finder tweaks");
}
