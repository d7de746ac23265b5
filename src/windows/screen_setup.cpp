/*
 * Describes the attached displays as one id and one name, read from the platform's display list at
 * each call. Each display's part of the id comes from the installed DisplayUUIDs first; the base
 * class knows none, so with it the placement or the display number decides.
 */
#include "windows/screen_setup.h"

#include "core/seam.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "windows/coords.h"

#include <QStringList>

#include <algorithm>

DisplayUUIDs& DisplayUUIDs::shared()
{
    return Seam<DisplayUUIDs>::current();
}

void DisplayUUIDs::install(DisplayUUIDs* instance)
{
    Seam<DisplayUUIDs>::install(instance);
}

std::optional<QUuid> DisplayUUIDs::uuid(quint32)
{
    return std::nullopt;
}

QString ScreenSetup::uuid(quint32 display)
{
    const std::optional<QUuid> known = DisplayUUIDs::shared().uuid(display);
    if (known)
        return known->toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("display-") + QString::number(display);
}

QString ScreenSetup::identity(const platform::Display& screen)
{
    const quint32 display = Coords::displayID(screen);
    // With neither a UUID nor a placement, uuid() falls back on the number: display 7 gives
    // "display-7".
    if (DisplayUUIDs::shared().uuid(display) || screen.placement.isEmpty())
        return uuid(display);
    return screen.placement;
}

ScreenSetup ScreenSetup::current()
{
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    QStringList ids;
    QStringList names;
    for (const platform::Display& screen : screens) {
        ids.append(identity(screen));
        names.append(screen.name);
    }
    // Only the ids are sorted; the names keep the order of the list.
    std::sort(ids.begin(), ids.end());
    return {ids.join(QLatin1Char('|')), names.join(QLatin1String(" + "))};
}
