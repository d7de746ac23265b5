#pragma once

#include <memory>

class QMenuBar;

// The roles' main menus. Items that act on the focused text field or window carry the name of
// their action (such as "undo:") as their data.
namespace MainMenu {

// The shell's: the application menu (About, Settings…, Quit), the only way to the settings
// and out of the program where the desktop has no tray; and the Edit menu, there for its
// shortcuts.
std::unique_ptr<QMenuBar> make();
// The capture role's: application menu, File, Edit and Window.
std::unique_ptr<QMenuBar> makeCapture();
// Makes the key equivalents of `bar`'s items work in every window of the program, shown now
// or later, for as long as the bar lives. The bar itself (and any other menu bar) gets no
// items of its own.
void shareKeysWithEveryWindow(QMenuBar& bar);

} // namespace MainMenu
