#pragma once

#include <QString>

// Reveals an item in the file manager: its folder's window with the item selected where the
// file manager can do that, else the item's folder opened (`platform::Workspace::reveal`).
// Returns at once; the reveals run one after another on their own "Tavelin.FinderReveal"
// queue, so a slow outside tool elsewhere never holds them up, and one that could do neither
// is logged.
namespace FinderReveal {

void show(const QString& path);

// Waits until the reveals asked for so far have run. Called once the event loop has ended,
// before the platform they use goes away.
void drain();

} // namespace FinderReveal
