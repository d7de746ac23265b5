#pragma once

#include "settings/coding_fwd.h"
#include "settings/mods.h"

#include <QString>

#include <optional>

// A keyboard shortcut as stored in the settings: a virtual key code, the modifiers that must be
// held, and for letter keys the lower-case letter, so that the shortcut follows the letter when
// the keyboard layout moves it.
struct HotKey {
    int keyCode = 0;
    Mods modifiers;
    std::optional<QString> letter;

    // The shortcut of a recorded key press: the letter is kept when the typed characters,
    // lower-cased, are exactly one ASCII letter.
    static HotKey typed(int keyCode, Mods modifiers, const std::optional<QString>& characters);
    // A default that names a letter: the key that types it in the current layout
    // (KeyLayout::code), else `fallback`, with the letter stored.
    static HotKey lettered(const QString& letter, int fallback, Mods modifiers);
    // A default on the key that types `character` now, else `fallback`, with no letter stored,
    // so that later layout changes do not move it.
    static HotKey onCharacter(const QString& character, int fallback, Mods modifiers);

    // The key that types `letter` in the current layout, else keyCode.
    int currentKeyCode() const;
    // "Ctrl+Alt+V", "Win+←"...
    QString label() const;

    friend bool operator==(const HotKey&, const HotKey&) = default;
};

size_t qHash(const HotKey& hotKey, size_t seed = 0);

// {"key": integer, "with": modifiers, "letter": string}; "letter" only when set.
TAVELIN_DECLARE_CODING(HotKey);
