/*
 * Turns a Qt key event into a Mac key code with modifier flags, for layouts that have only Qt's
 * view of the key. The Qt key is tried against fixed tables first, keypad before named keys, and
 * then as a character, in the current layout before the US ANSI one. The first hit wins, so the
 * order of these steps decides the result. Nothing is cached: the character table is asked for
 * again at each press that gets that far.
 */
#include "platform/keyboard_layouts.h"

#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/keyboard_tables.h"

#include <QKeyEvent>

#include <initializer_list>
#include <utility>

namespace platform {

namespace {

namespace key = key_code;
using KeyPairs = std::initializer_list<std::pair<int, int>>;

// Keys whose code does not depend on the layout.
const KeyPairs namedKeys = {
    {Qt::Key_Escape, key::escape},
    {Qt::Key_Tab, key::tab},
    {Qt::Key_Backtab, key::tab},
    {Qt::Key_Backspace, key::deleteKey},
    {Qt::Key_Return, key::returnKey},
    {Qt::Key_Enter, key::keypadEnter},
    {Qt::Key_Insert, key::help},
    {Qt::Key_Help, key::help},
    {Qt::Key_Delete, key::forwardDelete},
    {Qt::Key_Home, key::home},
    {Qt::Key_End, key::end},
    {Qt::Key_PageUp, key::pageUp},
    {Qt::Key_PageDown, key::pageDown},
    {Qt::Key_Left, key::leftArrow},
    {Qt::Key_Right, key::rightArrow},
    {Qt::Key_Up, key::upArrow},
    {Qt::Key_Down, key::downArrow},
    {Qt::Key_Space, key::space},
    {Qt::Key_Print, key::f13},
    {Qt::Key_ScrollLock, key::f14},
    {Qt::Key_Pause, key::f15},
    {Qt::Key_NumLock, key::keypadClear},
    {Qt::Key_Clear, key::keypadClear},
    {Qt::Key_VolumeUp, key::volumeUp},
    {Qt::Key_VolumeDown, key::volumeDown},
    {Qt::Key_VolumeMute, key::mute},
    {Qt::Key_F1, key::f1},
    {Qt::Key_F2, key::f2},
    {Qt::Key_F3, key::f3},
    {Qt::Key_F4, key::f4},
    {Qt::Key_F5, key::f5},
    {Qt::Key_F6, key::f6},
    {Qt::Key_F7, key::f7},
    {Qt::Key_F8, key::f8},
    {Qt::Key_F9, key::f9},
    {Qt::Key_F10, key::f10},
    {Qt::Key_F11, key::f11},
    {Qt::Key_F12, key::f12},
    {Qt::Key_F13, key::f13},
    {Qt::Key_F14, key::f14},
    {Qt::Key_F15, key::f15},
    {Qt::Key_F16, key::f16},
    {Qt::Key_F17, key::f17},
    {Qt::Key_F18, key::f18},
    {Qt::Key_F19, key::f19},
    {Qt::Key_F20, key::f20},
};

// The numeric keypad's keys, when the event says it came from there.
const KeyPairs keypadKeys = {
    {Qt::Key_0, key::keypad0},         {Qt::Key_1, key::keypad1},
    {Qt::Key_2, key::keypad2},         {Qt::Key_3, key::keypad3},
    {Qt::Key_4, key::keypad4},         {Qt::Key_5, key::keypad5},
    {Qt::Key_6, key::keypad6},         {Qt::Key_7, key::keypad7},
    {Qt::Key_8, key::keypad8},         {Qt::Key_9, key::keypad9},
    {Qt::Key_Asterisk, key::keypadMultiply}, {Qt::Key_Plus, key::keypadPlus},
    {Qt::Key_Minus, key::keypadMinus}, {Qt::Key_Slash, key::keypadDivide},
    {Qt::Key_Period, key::keypadDecimal}, {Qt::Key_Comma, key::keypadDecimal},
    {Qt::Key_Equal, key::keypadEquals},
};

// What Shift makes the keys of the US ANSI layout type.
const std::initializer_list<std::pair<char, int>> usShifted = {
    {'!', key::digit1}, {'@', key::digit2}, {'#', key::digit3},       {'$', key::digit4},
    {'%', key::digit5}, {'^', key::digit6}, {'&', key::digit7},       {'*', key::digit8},
    {'(', key::digit9}, {')', key::digit0}, {'_', key::minus},        {'+', key::equal},
    {'{', key::leftBracket}, {'}', key::rightBracket}, {'|', key::backslash},
    {':', key::semicolon}, {'"', key::quote}, {'<', key::comma},      {'>', key::period},
    {'?', key::slash},  {'~', key::grave},
};

// Keys below this code are the main block; the keypad and the named keys come after.
constexpr int mainBlockEnd = 53;

// Scans from the front and returns the first match. The pairs work in one direction only, as
// several Qt keys may share a code: Print and F13 both give 105.
std::optional<int> find(const KeyPairs& pairs, int qtKey)
{
    for (const auto& [from, to] : pairs) {
        if (from == qtKey)
            return to;
    }
    return std::nullopt;
}

// Num Lock is left out on purpose of the lookup: it has a code of its own, keypadClear, and counts
// as a key press.
bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// The main-block key that types `character` (lower-case) in `table`.
std::optional<int> codeIn(const QStringList& table, const QString& character)
{
    // The second bound lets a short or empty table simply find nothing. When two keys type the
    // same character, the lower code wins.
    for (int code = 0; code < mainBlockEnd && code < table.size(); ++code) {
        if (table.at(code) == character)
            return code;
    }
    return std::nullopt;
}

// Looks the character up by position: where entry 12 of the current table is "a", as on a French
// layout, Qt::Key_A gives 12 and not the US position 0.
std::optional<int> characterKey(const KeyboardLayouts& layouts, int qtKey)
{
    // Qt numbers its non-character keys from 0x01000000 up, so the upper limit keeps them from
    // being cut down to 16 bits and taken for some unrelated character.
    if (qtKey <= 0 || qtKey > 0xFFFF || QChar::isSurrogate(char16_t(qtKey)))
        return std::nullopt;
    // Qt reports letters by their capital (Key_A is 0x41), while the tables hold what keys type
    // without Shift.
    const QString character = QString(QChar(char16_t(qtKey))).toLower();
    if (const std::optional<int> code = codeIn(layouts.characterTable(), character))
        return code;
    // Reached when the current layout has no plain key for the character. A French layout needs
    // Shift for "1", so the digit is found here, at 18.
    if (const std::optional<int> code =
            codeIn(keyboard_tables::table(QString::fromLatin1(keyboard_tables::usAnsi)), character))
        return code;
    // Shifted characters come last because a layout may type them plainly: with "&" at entry 18 of
    // the current table, the answer is 18, and only otherwise the US 26.
    for (const auto& [shifted, code] : usShifted) {
        if (character == QLatin1Char(shifted))
            return code;
    }
    return std::nullopt;
}

} // namespace

// The base class knows only the plain character table, which says nothing about Shift or Option.
std::optional<QString> KeyboardLayouts::keyText(int, bool, bool, const QString&) const
{
    return std::nullopt;
}

std::optional<WindowKeyPress> KeyboardLayouts::windowKeyPress(const QKeyEvent& event) const
{
    const int qtKey = event.key();
    if (isModifierKey(qtKey))
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    std::optional<int> code;
    // Has to come first, since the same Qt key stands for two places: Key_5 is 87 with the keypad
    // modifier and 23 on the US digit row. A keypad key missing from this table, such as Enter or
    // an arrow, goes on to the named keys.
    if (modifiers.testFlag(Qt::KeypadModifier))
        code = find(keypadKeys, qtKey);
    // Space is also a character (0x20), so asking here first gives it 49 whatever the layout's
    // table holds. Shift+Tab, which arrives as Backtab, gets Tab's code, and Shift stays visible
    // in the flags.
    if (!code)
        code = find(namedKeys, qtKey);
    // Passing the object itself lets the lookup read the backend's own characterTable.
    if (!code)
        code = characterKey(*this, qtKey);
    if (!code)
        return std::nullopt;
    return WindowKeyPress{*code, modifierFlags(event)};
}

// Builds the flags bit by bit: Shift with Control gives 0x20000 | 0x40000 = 0x60000. The
// device-dependent low bits stay 0, as Qt's modifiers don't tell left from right, and Caps Lock is
// not reported because Qt has no modifier for it.
std::uint64_t KeyboardLayouts::modifierFlags(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    std::uint64_t flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        flags |= event_flags::shift;
    if (modifiers.testFlag(Qt::ControlModifier))
        flags |= event_flags::control;
    if (modifiers.testFlag(Qt::AltModifier))
        flags |= event_flags::alternate;
    if (modifiers.testFlag(Qt::MetaModifier))
        flags |= event_flags::command;
    if (modifiers.testFlag(Qt::KeypadModifier))
        flags |= event_flags::numericPad;
    return flags;
}

} // namespace platform
