#pragma once

#include "settings/mods.h"

#include <QString>

#include <optional>
#include <vector>

// A Ctrl+key shortcut of a PC that the Ctrl remapping turns into the Mac's Command shortcut,
// each with its own switch in the settings (named by `id`). The keys are named by the
// characters they type, so that they follow the keyboard layout.
struct Chord {
    QString id;
    // Untranslated label for the settings page; title() translates it.
    const char* titleSource = "";
    // The character whose key, with Ctrl, triggers the chord.
    QString character;
    // The trigger key when the layout has no key for `character` (the ANSI layout's key).
    int fallback = 0;
    // The character whose key is sent instead; none sends the trigger key itself.
    std::optional<QString> targetChar;
    // Added to the Command of the sent press.
    Mods targetExtra;

    // "Copy (Ctrl+C)"..., translated.
    QString title() const;
    // The key that triggers the chord in the current layout.
    int triggerKeyCode() const;
    // The key that is sent: the layout's key for targetChar (its ANSI key when the layout
    // has none), else the trigger key.
    int targetKeyCode() const;

    // The fixed, ordered list of the 25 chords.
    static const std::vector<Chord>& all();
};
