/*
 * Holds the fixed table of Ctrl shortcuts and resolves each one to key codes for the current
 * layout. A chord names its keys by character, KeyLayout turns the character into a code, and a
 * stored fallback code is passed along for layouts without that character. targetKeyCode()
 * searches the same table to find the fallback of a key that differs from the trigger.
 */
#include "settings/chord.h"

#include "settings/key_layout.h"

#include <QCoreApplication>

QString Chord::title() const
{
    // Looked up on each call, so the label follows the current language. The context "Chord" has
    // to match the one in the table's QT_TRANSLATE_NOOP entries.
    return QCoreApplication::translate("Chord", titleSource);
}

int Chord::triggerKeyCode() const
{
    return KeyLayout::code(character, fallback);
}

int Chord::targetKeyCode() const
{
    if (!targetChar)
        return triggerKeyCode();
    // Without layout data the target is on its ANSI key too (the fallback of the chord that
    // types it), never on the trigger key: Command+H would hide the application.
    int fallback = triggerKeyCode();
    // Ctrl+H has the target "y", so the row for Ctrl+Y supplies code 16; Ctrl+Y has the target "z"
    // and gets 6 from the row for Ctrl+Z. A target character that no chord types would keep the
    // trigger's code, so a new target needs a row of its own.
    for (const Chord& chord : all()) {
        if (chord.character == *targetChar)
            fallback = chord.fallback;
    }
    return KeyLayout::code(*targetChar, fallback);
}

const std::vector<Chord>& Chord::all()
{
    // Built once, on first use, and the returned reference stays valid until the program ends. The
    // initializer must not call targetKeyCode(), which would enter all() again while the list is
    // still being built.
    static const std::vector<Chord> chords = [] {
        struct Row {
            const char* id;
            const char* title;
            const char* character;
            int fallback;
            const char* targetChar;
            Mods targetExtra;
        };
        // A fallback of 0 is a real key code, that of "a", and not a mark for a missing one.
        static const Row rows[] = {
            {"ctrl-a", QT_TRANSLATE_NOOP("Chord", "Select all (Ctrl+A)"), "a", 0, nullptr, {}},
            {"ctrl-b", QT_TRANSLATE_NOOP("Chord", "Bold (Ctrl+B)"), "b", 11, nullptr, {}},
            {"ctrl-c", QT_TRANSLATE_NOOP("Chord", "Copy (Ctrl+C)"), "c", 8, nullptr, {}},
            {"ctrl-d", QT_TRANSLATE_NOOP("Chord", "Bookmark (Ctrl+D)"), "d", 2, nullptr, {}},
            {"ctrl-f", QT_TRANSLATE_NOOP("Chord", "Find (Ctrl+F)"), "f", 3, nullptr, {}},
            {"ctrl-h", QT_TRANSLATE_NOOP("Chord", "History (Ctrl+H)"), "h", 4, "y", {}},
            {"ctrl-i", QT_TRANSLATE_NOOP("Chord", "Italic (Ctrl+I)"), "i", 34, nullptr, {}},
            {"ctrl-l", QT_TRANSLATE_NOOP("Chord", "Address bar (Ctrl+L)"), "l", 37, nullptr, {}},
            {"ctrl-n", QT_TRANSLATE_NOOP("Chord", "New (Ctrl+N)"), "n", 45, nullptr, {}},
            {"ctrl-o", QT_TRANSLATE_NOOP("Chord", "Open (Ctrl+O)"), "o", 31, nullptr, {}},
            {"ctrl-p", QT_TRANSLATE_NOOP("Chord", "Print (Ctrl+P)"), "p", 35, nullptr, {}},
            {"ctrl-r", QT_TRANSLATE_NOOP("Chord", "Reload (Ctrl+R)"), "r", 15, nullptr, {}},
            {"ctrl-s", QT_TRANSLATE_NOOP("Chord", "Save (Ctrl+S)"), "s", 1, nullptr, {}},
            {"ctrl-t", QT_TRANSLATE_NOOP("Chord", "New tab (Ctrl+T)"), "t", 17, nullptr, {}},
            {"ctrl-u", QT_TRANSLATE_NOOP("Chord", "Underline (Ctrl+U)"), "u", 32, nullptr, {}},
            {"ctrl-v", QT_TRANSLATE_NOOP("Chord", "Paste (Ctrl+V)"), "v", 9, nullptr, {}},
            {"ctrl-w", QT_TRANSLATE_NOOP("Chord", "Close tab (Ctrl+W)"), "w", 13, nullptr, {}},
            {"ctrl-x", QT_TRANSLATE_NOOP("Chord", "Cut (Ctrl+X)"), "x", 7, nullptr, {}},
            {"ctrl-y", QT_TRANSLATE_NOOP("Chord", "Redo (Ctrl+Y)"), "y", 16, "z", Mods::shift},
            {"ctrl-z", QT_TRANSLATE_NOOP("Chord", "Undo (Ctrl+Z)"), "z", 6, nullptr, {}},
            {"ctrl-comma",
             QT_TRANSLATE_NOOP("Chord", "Preferences (Ctrl+,)"),
             ",",
             43,
             nullptr,
             {}},
            {"ctrl-minus", QT_TRANSLATE_NOOP("Chord", "Zoom out (Ctrl+-)"), "-", 27, nullptr, {}},
            {"ctrl-0", QT_TRANSLATE_NOOP("Chord", "Reset zoom (Ctrl+0)"), "0", 29, nullptr, {}},
            {"ctrl-plus", QT_TRANSLATE_NOOP("Chord", "Zoom in (Ctrl+=)"), "=", 24, nullptr, {}},
            {"ctrl-enter", QT_TRANSLATE_NOOP("Chord", "Send (Ctrl+Enter)"), "\r", 36, nullptr, {}},
        };
        std::vector<Chord> list;
        for (const Row& row : rows) {
            // The title stays a bare pointer, which works because string literals live as long as
            // the program. The null test on targetChar matters: converting a null pointer would
            // give an optional holding an empty string, and targetKeyCode() would take that for a
            // real target.
            list.push_back(Chord{QString::fromLatin1(row.id), row.title,
                                 QString::fromLatin1(row.character), row.fallback,
                                 row.targetChar
                                     ? std::optional<QString>(QString::fromLatin1(row.targetChar))
                                     : std::nullopt,
                                 row.targetExtra});
        }
        return list;
    }();
    return chords;
}
