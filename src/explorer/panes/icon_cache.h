#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The icon of a file or folder from the desktop's icon theme, by its type: the type's own icon,
// else its generic one, else a plain drawn page (or folder), so there is always an icon.
// Remembered per path, and the theme's answer per type, for the life of the process. Main
// thread only.
namespace IconCache {

// The icon of the item at `path`. An item on disk is typed by its contents and name; one that
// is not there (an entry inside an archive) by its name: a folder when the path ends in "/".
QIcon icon(const QString& path);
// The theme icon names tried for that item, in order.
QStringList themeNames(const QString& path);
// The drawn icon used when the theme has none.
QIcon fallback(bool isFolder);
// Forgets every icon (after the icon theme changed).
void clear();

} // namespace IconCache
