#pragma once

#include <QString>

#include <optional>

namespace platform::xkb_key_text {

// What a key (a Mac key code of key_codes.h, placed on the PC keyboard by x11_key_table) types
// on an XKB layout and variant ("fr", "azerty"; an empty variant: the layout's own), with Shift
// and the third level (AltGr) held as given and Caps Lock off, from the keymap the system's XKB
// rules compile for a pc105 keyboard. A dead key types its own spacing character (the acute
// accent "´" for dead_acute). None when the layout can't be compiled or the key types nothing
// printable there. Keymaps are compiled once a layout and answers are kept; any thread.
std::optional<QString> text(const QString& layout, const QString& variant, int macKeyCode, bool shift,
                            bool levelThree);

} // namespace platform::xkb_key_text
