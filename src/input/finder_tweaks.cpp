#include "input/finder_tweaks.h"

#include "core/seam.h"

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
