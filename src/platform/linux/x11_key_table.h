#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace platform::x11_key_table {

// The fixed translation between X key codes (the kernel's evdev codes plus 8, as every X server
// on Linux numbers them) and the Mac's virtual key codes of key_codes.h: where a key sits, not
// what the layout makes it type. PC keys without a Mac twin get the Mac's usual stand-ins
// (Insert: Help, Print Screen: F13, Scroll Lock: F14, Pause: F15, Num Lock: keypad Clear).
std::optional<int> macKeyCode(std::uint32_t xKeyCode);
// The X key code that types `macKeyCode`, for posting; nothing when no key of the table does.
std::optional<std::uint8_t> xKeyCode(int macKeyCode);

// The key's name as a PC keyboard prints it, on the US layout ("A", "2", "F4", "Tab", "Left",
// "Print Screen"...), for the log; "key <code>" for a code no key has.
QByteArray keyName(int macKeyCode);

// The flags a press of the key carries besides the modifiers: numeric-pad for the keypad and the
// arrows, secondary-function for the arrows, the navigation block and the function keys.
std::uint64_t keyFlags(int macKeyCode);

// A modifier key: the flag it holds while down and the device bit telling its side.
struct ModifierKey {
    std::uint64_t flag = 0;
    std::uint64_t device = 0;
};
// Nothing for a key that is no modifier. Caps Lock is one (it toggles alphaShift).
std::optional<ModifierKey> modifierKey(int macKeyCode);

} // namespace platform::x11_key_table
