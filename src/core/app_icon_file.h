#pragma once

#include <QString>

// Where the explorer keeps the icon the user chose for it, and the announcement of a change:
// the explorer writes the file and posts the announcement, the taskbar reads the file when the
// announcement arrives. Any thread.
namespace AppIcon {

// The announcement's name: the suite prefix + ".explorer.iconChanged".
QString changed();
// Where the picture is written: Application Support + "/Tavelin/explorer-icon.png".
QString filePath();

} // namespace AppIcon
