/*
 * Answers from the platform's display list, asked again at each call, so no copy here can go stale
 * when a screen is attached or removed. The methods are virtual and reached through shared(),
 * which lets an installed instance answer instead.
 */
#include "windows/screens.h"

#include "core/seam.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "windows/coords.h"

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
    QList<ScreenInfo> screens;
    for (const platform::Display& display : platform::Platform::current().displays().screens())
        screens.append({display.number, display.frame.size(), display.scale});
    return screens;
}

quint32 Screens::mainDisplay()
{
    return platform::Platform::current().displays().mainDisplayID();
}

bool Screens::isBuiltIn(quint32 display)
{
    for (const platform::Display& screen : platform::Platform::current().displays().screens()) {
        if (Coords::displayID(screen) == display)
            return screen.builtIn;
    }
    // A number that matches no attached screen counts as not built in.
    return false;
}
