#pragma once

#include <QString>

// Reveals an item in the file manager: its folder's window with the item selected where the
// file manager can do that, else the item's folder opened (`platform::Workspace::reveal`).
// Returns at once; the reveals run one after another on the shell's queue, and one that could
// do neither is logged.
namespace FinderReveal {

void show(const QString& path);

} // namespace FinderReveal
