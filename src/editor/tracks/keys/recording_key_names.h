#pragma once

#include "editor/tracks/keys/recording_keys.h"
#include "recorder/recording_pointer_tracks.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Names of recorded key presses: modifier sets, the special keys, the text a character key
// shows, and the labels of a segment's caps. Key codes are the platform's (key_codes.h); the
// modifier bits are its event flags (control 0x40000, option 0x80000, shift 0x20000, command
// 0x100000).

namespace RecordingKeyNames {

// On this desktop keys carry PC names (Ctrl, Alt, Win, Enter, Backspace); the simulated
// desktop keeps the Mac's (Cmd, Option, Return, Delete) and their symbols.
enum class Naming { pc, mac };
Naming naming();
void setNaming(Naming naming);

struct Special {
    QString symbol;
    QString word;
    // The key alone counts as a shortcut.
    bool shortcut = false;
    // A modifier key: drawn by the look's modifier option rather than the special one.
    bool modifier = false;
    bool operator==(const Special&) const = default;
};

// The named key of a code, or none (letters, digits, punctuation, Caps Lock, fn...).
std::optional<Special> special(qint64 code);
// Whether the code has a special entry, and whether that key alone counts as a shortcut; quick,
// without the texts.
bool named(qint64 code);
bool shortcutKey(qint64 code);
// The function-key number of a code (F1…F20), or none.
std::optional<int> functionKey(qint64 code);

} // namespace RecordingKeyNames

namespace RecordingKeyModifiers {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
// The symbols of the modifiers held, in the order control, option, shift, command.
QString symbols(std::uint64_t modifiers);
// Their words, in the same order.
QStringList words(std::uint64_t modifiers);
} // namespace RecordingKeyModifiers

// The keyboard layouts a recording's presses are read with. A layout the suite has no table
// for reads as US ANSI.
namespace RecordingKeyboardLayouts {
// The layout current when the project was opened, used for presses that name none (presses
// recorded on X11 carry no layout).
QString current();
void setCurrent(const QString& layout);
// Whether the suite knows the layout's characters.
bool known(const QString& layout);
// What the key types on that layout with shift and option as given, asked of the desktop's
// keyboard first (the tables know only what keys type alone, and letters with Shift); none
// when it types nothing known. Codes 0…127 only.
std::optional<QString> character(qint64 code, bool shift, bool option, const QString& layout);
} // namespace RecordingKeyboardLayouts

namespace RecordingKeyText {
// No control character, U+007F or U+F700…U+F8FF; an empty text is printable.
bool printable(const QString& text);
// What a press shows of its own: "" for a named key; a shortcut's key in capitals; typed
// text as typed. `layout` is used for a press that names none.
QString text(const RecordingKeysTrack::Press& press, const std::optional<QString>& layout);
} // namespace RecordingKeyText

namespace RecordingKeyLabels {
// The labels of at most six caps for a segment's strokes, oldest first: typed text joined into
// one cap, repeats of one shortcut counted (⌘Z ×3).
QStringList caps(const std::vector<RecordingKeyStroke>& strokes, const RecordingKeysLook& look);
} // namespace RecordingKeyLabels
