#pragma once

#include <QString>

// Reveals an item in the file manager: its folder's window with the item selected. Returns at
// once; the reveals run one after another on the shell's queue. Where the file manager's "open"
// tool cannot be started, the item's folder is opened the way the desktop opens folders.
namespace FinderReveal {

void show(const QString& path);

} // namespace FinderReveal
