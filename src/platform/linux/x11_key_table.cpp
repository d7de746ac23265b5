/*
 * Translates key codes between X and the Mac numbering used by the rest of the program, and gives
 * a Mac code its printed name, its event flags and its modifier bits. One list of pairs is the
 * source for both directions; it is turned at compile time into two arrays, so a translation is a
 * bounds check and one lookup. Names come from a separate list that is searched in order, flags
 * and modifiers from switches. Everything is constant, so the functions keep no state and need no
 * order of calls. Unknown codes give an empty optional, a made-up name or 0.
 */
#include "platform/linux/x11_key_table.h"

#include "platform/input_event.h"
#include "platform/key_codes.h"

#include <QByteArray>

#include <array>
#include <utility>

namespace platform::x11_key_table {

namespace {

namespace key = key_code;

// X key code, Mac key code. Where two X keys give one Mac code, the first is the one posted.
constexpr std::pair<std::uint8_t, int> keyTable[] = {
    {9, key::escape},
    {10, key::digit1},
    {11, key::digit2},
    {12, key::digit3},
    {13, key::digit4},
    {14, key::digit5},
    {15, key::digit6},
    {16, key::digit7},
    {17, key::digit8},
    {18, key::digit9},
    {19, key::digit0},
    {20, key::minus},
    {21, key::equal},
    {22, key::deleteKey},
    {23, key::tab},
    {24, key::q},
    {25, key::w},
    {26, key::e},
    {27, key::r},
    {28, key::t},
    {29, key::y},
    {30, key::u},
    {31, key::i},
    {32, key::o},
    {33, key::p},
    {34, key::leftBracket},
    {35, key::rightBracket},
    {36, key::returnKey},
    {37, key::control},
    {38, key::a},
    {39, key::s},
    {40, key::d},
    {41, key::f},
    {42, key::g},
    {43, key::h},
    {44, key::j},
    {45, key::k},
    {46, key::l},
    {47, key::semicolon},
    {48, key::quote},
    {49, key::grave},
    {50, key::shift},
    {51, key::backslash},
    {52, key::z},
    {53, key::x},
    {54, key::c},
    {55, key::v},
    {56, key::b},
    {57, key::n},
    {58, key::m},
    {59, key::comma},
    {60, key::period},
    {61, key::slash},
    {62, key::rightShift},
    {63, key::keypadMultiply},
    {64, key::option},
    {65, key::space},
    {66, key::capsLock},
    {67, key::f1},
    {68, key::f2},
    {69, key::f3},
    {70, key::f4},
    {71, key::f5},
    {72, key::f6},
    {73, key::f7},
    {74, key::f8},
    {75, key::f9},
    {76, key::f10},
    {77, key::keypadClear}, // Num Lock
    {78, key::f14},         // Scroll Lock
    {79, key::keypad7},
    {80, key::keypad8},
    {81, key::keypad9},
    {82, key::keypadMinus},
    {83, key::keypad4},
    {84, key::keypad5},
    {85, key::keypad6},
    {86, key::keypadPlus},
    {87, key::keypad1},
    {88, key::keypad2},
    {89, key::keypad3},
    {90, key::keypad0},
    {91, key::keypadDecimal},
    {94, key::isoSection}, // the key beside the left Shift on ISO keyboards
    {95, key::f11},
    {96, key::f12},
    {104, key::keypadEnter},
    {105, key::rightControl},
    {106, key::keypadDivide},
    {107, key::f13}, // Print Screen
    {108, key::rightOption},
    {110, key::home},
    {111, key::upArrow},
    {112, key::pageUp},
    {113, key::leftArrow},
    {114, key::rightArrow},
    {115, key::end},
    {116, key::downArrow},
    {117, key::pageDown},
    {118, key::help}, // Insert
    {119, key::forwardDelete},
    {121, key::mute},
    {122, key::volumeDown},
    {123, key::volumeUp},
    {125, key::keypadEquals},
    {127, key::f15}, // Pause
    {133, key::command},
    {134, key::rightCommand},
    {191, key::f13},
    {192, key::f14},
    {193, key::f15},
    {194, key::f16},
    {195, key::f17},
    {196, key::f18},
    {197, key::f19},
    {198, key::f20},
};

// Mac codes run from 0 to 127 here. A keyTable entry outside that range would index past toX while
// the tables are built at compile time, and so would not compile.
constexpr int macCodeCount = 128;

// Both arrays are indexed by the code to translate from and hold the code to translate to. The
// elements are int so that -1 can mark a code with no partner.
struct Tables {
    std::array<int, 256> toMac{};
    std::array<int, macCodeCount> toX{};
};

// Builds both directions from keyTable. The arrays are filled with -1 first because 0 can be a
// real Mac key code and so cannot stand for a missing one.
constexpr Tables makeTables()
{
    Tables tables;
    tables.toMac.fill(-1);
    tables.toX.fill(-1);
    // Every X key gets its Mac code, but a Mac code keeps the first X key listed for it. 107 and
    // 191 both give f13, and f13 is posted as 107, so going from X to Mac and back need not return
    // the same key. The order of keyTable therefore matters wherever a Mac code appears twice.
    for (const auto& [x, mac] : keyTable) {
        tables.toMac[x] = mac;
        if (tables.toX[std::size_t(mac)] < 0)
            tables.toX[std::size_t(mac)] = x;
    }
    return tables;
}

// Being constexpr, the tables exist before any code runs, so other static initialisers can use
// them.
constexpr Tables tables = makeTables();

// Mac key code, the key's name as a PC keyboard prints it (US layout).
constexpr std::pair<int, const char*> nameTable[] = {
    {key::a, "A"},
    {key::s, "S"},
    {key::d, "D"},
    {key::f, "F"},
    {key::h, "H"},
    {key::g, "G"},
    {key::z, "Z"},
    {key::x, "X"},
    {key::c, "C"},
    {key::v, "V"},
    {key::isoSection, "<"},
    {key::b, "B"},
    {key::q, "Q"},
    {key::w, "W"},
    {key::e, "E"},
    {key::r, "R"},
    {key::y, "Y"},
    {key::t, "T"},
    {key::digit1, "1"},
    {key::digit2, "2"},
    {key::digit3, "3"},
    {key::digit4, "4"},
    {key::digit6, "6"},
    {key::digit5, "5"},
    {key::equal, "="},
    {key::digit9, "9"},
    {key::digit7, "7"},
    {key::minus, "-"},
    {key::digit8, "8"},
    {key::digit0, "0"},
    {key::rightBracket, "]"},
    {key::o, "O"},
    {key::u, "U"},
    {key::leftBracket, "["},
    {key::i, "I"},
    {key::p, "P"},
    {key::returnKey, "Enter"},
    {key::l, "L"},
    {key::j, "J"},
    {key::quote, "'"},
    {key::k, "K"},
    {key::semicolon, ";"},
    {key::backslash, "\\"},
    {key::comma, ","},
    {key::slash, "/"},
    {key::n, "N"},
    {key::m, "M"},
    {key::period, "."},
    {key::tab, "Tab"},
    {key::space, "Space"},
    {key::grave, "`"},
    {key::deleteKey, "Backspace"},
    {key::escape, "Esc"},
    {key::rightCommand, "Right Win"},
    {key::command, "Win"},
    {key::shift, "Shift"},
    {key::capsLock, "Caps Lock"},
    {key::option, "Alt"},
    {key::control, "Ctrl"},
    {key::rightShift, "Right Shift"},
    {key::rightOption, "Right Alt"},
    {key::rightControl, "Right Ctrl"},
    {key::f17, "F17"},
    {key::keypadDecimal, "Keypad ."},
    {key::keypadMultiply, "Keypad *"},
    {key::keypadPlus, "Keypad +"},
    {key::keypadClear, "Num Lock"},
    {key::volumeUp, "Volume Up"},
    {key::volumeDown, "Volume Down"},
    {key::mute, "Mute"},
    {key::keypadDivide, "Keypad /"},
    {key::keypadEnter, "Keypad Enter"},
    {key::keypadMinus, "Keypad -"},
    {key::f18, "F18"},
    {key::f19, "F19"},
    {key::keypadEquals, "Keypad ="},
    {key::keypad0, "Keypad 0"},
    {key::keypad1, "Keypad 1"},
    {key::keypad2, "Keypad 2"},
    {key::keypad3, "Keypad 3"},
    {key::keypad4, "Keypad 4"},
    {key::keypad5, "Keypad 5"},
    {key::keypad6, "Keypad 6"},
    {key::keypad7, "Keypad 7"},
    {key::f20, "F20"},
    {key::keypad8, "Keypad 8"},
    {key::keypad9, "Keypad 9"},
    {key::f5, "F5"},
    {key::f6, "F6"},
    {key::f7, "F7"},
    {key::f3, "F3"},
    {key::f8, "F8"},
    {key::f9, "F9"},
    {key::f11, "F11"},
    {key::f13, "Print Screen"},
    {key::f16, "F16"},
    {key::f14, "Scroll Lock"},
    {key::f10, "F10"},
    {key::f12, "F12"},
    {key::f15, "Pause"},
    {key::help, "Insert"},
    {key::home, "Home"},
    {key::pageUp, "Page Up"},
    {key::forwardDelete, "Delete"},
    {key::f4, "F4"},
    {key::end, "End"},
    {key::f2, "F2"},
    {key::pageDown, "Page Down"},
    {key::f1, "F1"},
    {key::leftArrow, "Left"},
    {key::rightArrow, "Right"},
    {key::downArrow, "Down"},
    {key::upArrow, "Up"},
};

} // namespace

// The size is checked before the lookup, since X codes arrive as 32-bit values and the array has
// 256 entries. X key 38 gives key::a; 92, which is not in the table, gives nothing.
std::optional<int> macKeyCode(std::uint32_t xKeyCode)
{
    if (xKeyCode >= tables.toMac.size() || tables.toMac[xKeyCode] < 0)
        return std::nullopt;
    return tables.toMac[xKeyCode];
}

// The reverse lookup, used by post, which sends nothing for a code without an X key. Negative
// codes are refused before the cast to an unsigned index would turn them into huge ones. The
// narrowing at the end loses nothing, because the stored values came from 8-bit X codes.
std::optional<std::uint8_t> xKeyCode(int macKeyCode)
{
    if (macKeyCode < 0 || macKeyCode >= macCodeCount || tables.toX[std::size_t(macKeyCode)] < 0)
        return std::nullopt;
    return std::uint8_t(tables.toX[std::size_t(macKeyCode)]);
}

// Searches the name list from the start, which costs more than the array lookups above. A code
// without a name still gets a readable text: 200 becomes "key 200". Names follow the PC key in
// that place, so f13 is "Print Screen" and help is "Insert".
QByteArray keyName(int macKeyCode)
{
    for (const auto& [code, name] : nameTable) {
        if (code == macKeyCode)
            return name;
    }
    return "key " + QByteArray::number(macKeyCode);
}

// Gives the flags that belong to the key itself, whatever modifiers are held.
std::uint64_t keyFlags(int macKeyCode)
{
    namespace flag = event_flags;
    switch (macKeyCode) {
    case key::leftArrow:
    case key::rightArrow:
    case key::upArrow:
    case key::downArrow:
        // Arrows carry both flags, unlike the other navigation keys below, which have only
        // secondaryFn.
        return flag::numericPad | flag::secondaryFn;
    case key::home:
    case key::end:
    case key::pageUp:
    case key::pageDown:
    case key::forwardDelete:
    case key::help:
    case key::f1:
    case key::f2:
    case key::f3:
    case key::f4:
    case key::f5:
    case key::f6:
    case key::f7:
    case key::f8:
    case key::f9:
    case key::f10:
    case key::f11:
    case key::f12:
    case key::f13:
    case key::f14:
    case key::f15:
    case key::f16:
    case key::f17:
    case key::f18:
    case key::f19:
    case key::f20:
        return flag::secondaryFn;
    case key::keypad0:
    case key::keypad1:
    case key::keypad2:
    case key::keypad3:
    case key::keypad4:
    case key::keypad5:
    case key::keypad6:
    case key::keypad7:
    case key::keypad8:
    case key::keypad9:
    case key::keypadDecimal:
    case key::keypadMultiply:
    case key::keypadPlus:
    case key::keypadMinus:
    case key::keypadDivide:
    case key::keypadEnter:
    case key::keypadEquals:
    // The Num Lock key counts as part of the keypad here, not as a lock or a modifier.
    case key::keypadClear:
        return flag::numericPad;
    // Letters, digits, modifiers and the volume keys all end up here and add no flags.
    default:
        return 0;
    }
}

// Gives a modifier key two bits: one shared by both sides and one for its own side. Left and right
// Shift both give flag::shift and differ only in the second bit, so a reader can ask either
// whether Shift is held or which one. A key that is not a modifier gives nothing, which post uses
// to drop such a flagsChanged event.
std::optional<ModifierKey> modifierKey(int macKeyCode)
{
    namespace flag = event_flags;
    switch (macKeyCode) {
    case key::shift:
        return ModifierKey{flag::shift, flag::deviceLeftShift};
    case key::rightShift:
        return ModifierKey{flag::shift, flag::deviceRightShift};
    case key::control:
        return ModifierKey{flag::control, flag::deviceLeftControl};
    case key::rightControl:
        return ModifierKey{flag::control, flag::deviceRightControl};
    case key::option:
        return ModifierKey{flag::alternate, flag::deviceLeftAlternate};
    case key::rightOption:
        return ModifierKey{flag::alternate, flag::deviceRightAlternate};
    case key::command:
        return ModifierKey{flag::command, flag::deviceLeftCommand};
    case key::rightCommand:
        return ModifierKey{flag::command, flag::deviceRightCommand};
    case key::capsLock:
        // Caps Lock has no left or right, so its side bit is 0 and changes nothing when combined
        // with other flags.
        return ModifierKey{flag::alphaShift, 0};
    default:
        return std::nullopt;
    }
}

} // namespace platform::x11_key_table
