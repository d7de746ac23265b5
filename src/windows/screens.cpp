#include "windows/screens.h"

#include "core/seam.h"

Screens& Screens::shared()
{
    return Seam<Screens>::current();
}

void Screens::install(Screens* instance)
{
    Seam<Screens>::install(instance);
}

QList<ScreenInfo> Screens::list()
{
    seamNotAvailable("Screens");
    return {};
}

quint32 Screens::mainDisplay()
{
    seamNotAvailable("Screens");
    return 0;
}

bool Screens::isBuiltIn(quint32)
{
    seamNotAvailable("Screens");
    return false;
}
