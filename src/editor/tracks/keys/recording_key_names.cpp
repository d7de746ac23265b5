/*
 * Turns key codes, held modifiers and typed text into the words and symbols shown for keystrokes.
 * Two fixed tables, one for function keys and one for other special keys, feed the name lookups,
 * and the chosen naming picks the Mac or the PC column at the moment of each lookup. Text for
 * ordinary keys comes from what the press reported or, failing that, from a keyboard layout, asked
 * of the platform first for Shift and Option and then of built-in tables. The caps step joins both
 * results: it merges strokes into runs of typing and key labels, then shortens the list. The
 * naming and the current layout are shared by the whole process, the first atomic and the second
 * behind a mutex.
 */
#include "editor/tracks/keys/recording_key_names.h"

#include "platform/keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>

#include <array>
#include <atomic>

namespace {

// The tables carry both sets of names and this is read at lookup, so a change shows in the next
// label built; labels already returned keep their old names.
std::atomic<RecordingKeyNames::Naming> chosenNaming{RecordingKeyNames::Naming::pc};

// Guards openedLayout, a QString that can't be read while another thread assigns it. The mutex
// isn't recursive: don't call current() or setCurrent() while holding it.
QMutex keyLayoutLock;
QString openedLayout;

// The tables hold untranslated text that is only marked for translation, and it is translated here
// on each use. The context must stay the one named in the QT_TRANSLATE_NOOP marks, or the lookup
// falls back to the source text.
QString keyWord(const char* text)
{
    return QCoreApplication::translate("RecordingKeys", text);
}

// Maps a key code to its function key number. The map is built once, on first use.
const QHash<qint64, int>& functionKeyCodes()
{
    static const QHash<qint64, int> keys = [] {
        // The position gives the number: the first entry, 122, is F1 and the last, 90, is F20.
        // Reordering the list renames keys, and its length must match the loop's limit of 20.
        const int codes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                             103, 111, 105, 107, 113, 106, 64, 79, 80, 90};
        QHash<qint64, int> map;
        for (int number = 1; number <= 20; ++number)
            map.insert(codes[number - 1], number);
        return map;
    }();
    return keys;
}

// One modifier in both namings. There is no PC symbol because symbols() writes the PC word
// followed by a plus sign instead.
struct ModifierKey {
    std::uint64_t bit;
    const char* macSymbol;
    const char* macWord;
    const char* pcWord;
};

// In the order symbols and words are listed.
const ModifierKey modifierKeys[] = {
    {RecordingKeyModifiers::control, "\u2303", QT_TRANSLATE_NOOP("RecordingKeys", "Ctrl"),
     QT_TRANSLATE_NOOP("RecordingKeys", "Ctrl")},
    {RecordingKeyModifiers::option, "\u2325", QT_TRANSLATE_NOOP("RecordingKeys", "Option"),
     QT_TRANSLATE_NOOP("RecordingKeys", "Alt")},
    {RecordingKeyModifiers::shift, "\u21E7", QT_TRANSLATE_NOOP("RecordingKeys", "Shift"),
     QT_TRANSLATE_NOOP("RecordingKeys", "Shift")},
    {RecordingKeyModifiers::command, "\u2318", QT_TRANSLATE_NOOP("RecordingKeys", "Cmd"),
     QT_TRANSLATE_NOOP("RecordingKeys", "Win")},
};

bool pcNames()
{
    return RecordingKeyNames::naming() == RecordingKeyNames::Naming::pc;
}

// How one special key reads in both namings. A null symbol on either side makes special() use that
// side's word, as code 114 does: "Help" on a Mac, "Insert" on a PC.
struct SpecialKeyEntry {
    const char* macSymbol;
    const char* macWord;
    const char* pcSymbol; // null: a word, the PC word
    const char* pcWord;
    bool shortcut;
    bool modifier;
};

// Keyed by key code. codeKinds() uses these keys as indexes into an array of 128 without a check,
// so a new entry must lie between 0 and 127; the same goes for the function keys.
const QHash<qint64, SpecialKeyEntry>& specialKeyTable()
{
    static const QHash<qint64, SpecialKeyEntry> entries = {
        {36, {"\u21A9", QT_TRANSLATE_NOOP("RecordingKeys", "Return"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Enter"), true, false}},
        {48, {"\u21E5", QT_TRANSLATE_NOOP("RecordingKeys", "Tab"), "\u21E5", QT_TRANSLATE_NOOP("RecordingKeys", "Tab"), true, false}},
        {49, {"\u2423", QT_TRANSLATE_NOOP("RecordingKeys", "Space"), "\u2423", QT_TRANSLATE_NOOP("RecordingKeys", "Space"), false, false}},
        {51, {"\u232B", QT_TRANSLATE_NOOP("RecordingKeys", "Delete"), "\u232B", QT_TRANSLATE_NOOP("RecordingKeys", "Backspace"), false, false}},
        {53, {"\u238B", QT_TRANSLATE_NOOP("RecordingKeys", "Esc"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Esc"), true, false}},
        {54, {"\u2318", QT_TRANSLATE_NOOP("RecordingKeys", "Cmd"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Win"), true, true}},
        {55, {"\u2318", QT_TRANSLATE_NOOP("RecordingKeys", "Cmd"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Win"), true, true}},
        {56, {"\u21E7", QT_TRANSLATE_NOOP("RecordingKeys", "Shift"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Shift"), true, true}},
        {60, {"\u21E7", QT_TRANSLATE_NOOP("RecordingKeys", "Shift"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Shift"), true, true}},
        {58, {"\u2325", QT_TRANSLATE_NOOP("RecordingKeys", "Option"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Alt"), true, true}},
        {61, {"\u2325", QT_TRANSLATE_NOOP("RecordingKeys", "Option"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Alt"), true, true}},
        {59, {"\u2303", QT_TRANSLATE_NOOP("RecordingKeys", "Ctrl"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Ctrl"), true, true}},
        {62, {"\u2303", QT_TRANSLATE_NOOP("RecordingKeys", "Ctrl"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Ctrl"), true, true}},
        {71, {"\u2327", QT_TRANSLATE_NOOP("RecordingKeys", "Clear"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Num Lock"), false, false}},
        {76, {"\u2324", QT_TRANSLATE_NOOP("RecordingKeys", "Enter"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Enter"), true, false}},
        {114, {nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Help"), nullptr, QT_TRANSLATE_NOOP("RecordingKeys", "Insert"), false, false}},
        {115, {"\u2196", QT_TRANSLATE_NOOP("RecordingKeys", "Home"), "\u2196", QT_TRANSLATE_NOOP("RecordingKeys", "Home"), false, false}},
        {116, {"\u21DE", QT_TRANSLATE_NOOP("RecordingKeys", "Page Up"), "\u21DE", QT_TRANSLATE_NOOP("RecordingKeys", "Page Up"), false, false}},
        {117, {"\u2326", QT_TRANSLATE_NOOP("RecordingKeys", "Fwd Delete"), "\u2326", QT_TRANSLATE_NOOP("RecordingKeys", "Delete"), false, false}},
        {119, {"\u2198", QT_TRANSLATE_NOOP("RecordingKeys", "End"), "\u2198", QT_TRANSLATE_NOOP("RecordingKeys", "End"), false, false}},
        {121, {"\u21DF", QT_TRANSLATE_NOOP("RecordingKeys", "Page Down"), "\u21DF", QT_TRANSLATE_NOOP("RecordingKeys", "Page Down"), false, false}},
        {123, {"\u2190", QT_TRANSLATE_NOOP("RecordingKeys", "Left"), "\u2190", QT_TRANSLATE_NOOP("RecordingKeys", "Left"), true, false}},
        {124, {"\u2192", QT_TRANSLATE_NOOP("RecordingKeys", "Right"), "\u2192", QT_TRANSLATE_NOOP("RecordingKeys", "Right"), true, false}},
        {125, {"\u2193", QT_TRANSLATE_NOOP("RecordingKeys", "Down"), "\u2193", QT_TRANSLATE_NOOP("RecordingKeys", "Down"), true, false}},
        {126, {"\u2191", QT_TRANSLATE_NOOP("RecordingKeys", "Up"), "\u2191", QT_TRANSLATE_NOOP("RecordingKeys", "Up"), true, false}},
    };
    return entries;
}

bool holdsControlOrCommand(std::uint64_t modifiers)
{
    return (modifiers & (RecordingKeyModifiers::control | RecordingKeyModifiers::command)) != 0;
}

// printable() accepts empty text because it finds no bad character in it, so emptiness is tested
// here: an empty result must send the caller on to its next source.
bool printableKeyText(const QString& text)
{
    return !text.isEmpty() && RecordingKeyText::printable(text);
}

} // namespace

namespace RecordingKeyNames {

Naming naming()
{
    return chosenNaming.load();
}

void setNaming(Naming naming)
{
    chosenNaming.store(naming);
}

// Gives nothing for a code that isn't a function key; special() and caps() rely on that to tell
// the two apart.
std::optional<int> functionKey(qint64 code)
{
    const auto at = functionKeyCodes().constFind(code);
    if (at == functionKeyCodes().cend())
        return std::nullopt;
    return *at;
}

namespace {

// For each code below 128: bit 1 named, bit 2 a shortcut alone.
const std::array<std::uint8_t, 128>& codeKinds()
{
    // Flattens both tables into an array so that named() and shortcutKey() need no hash lookup. It
    // doesn't depend on the naming: Return gets 3 (named and a shortcut), Space gets 1 (named
    // only), and an ordinary key stays 0.
    static const std::array<std::uint8_t, 128> kinds = [] {
        std::array<std::uint8_t, 128> made{};
        for (auto at = functionKeyCodes().cbegin(); at != functionKeyCodes().cend(); ++at)
            made[size_t(at.key())] = 3;
        for (auto at = specialKeyTable().cbegin(); at != specialKeyTable().cend(); ++at)
            made[size_t(at.key())] = at->shortcut ? 3 : 1;
        return made;
    }();
    return kinds;
}

} // namespace

bool named(qint64 code)
{
    // The range test must come first: a negative code turned into size_t would index far past the
    // array.
    return code >= 0 && code < 128 && (codeKinds()[size_t(code)] & 1);
}

bool shortcutKey(qint64 code)
{
    return code >= 0 && code < 128 && (codeKinds()[size_t(code)] & 2);
}

// Function keys are answered first and read the same in both namings, "F5" being both symbol and
// word. Any other code goes through the table: 36 gives a symbol and "Return" for Mac names, but
// "Enter" twice for PC names, whose symbol is null.
std::optional<Special> special(qint64 code)
{
    if (const std::optional<int> number = functionKey(code)) {
        const QString name = QStringLiteral("F%1").arg(*number);
        return Special{name, name, true, false};
    }
    const auto at = specialKeyTable().constFind(code);
    if (at == specialKeyTable().cend())
        return std::nullopt;
    const SpecialKeyEntry& entry = *at;
    const QString spoken = keyWord(pcNames() ? entry.pcWord : entry.macWord);
    const char* symbol = pcNames() ? entry.pcSymbol : entry.macSymbol;
    return Special{symbol ? QString::fromUtf8(symbol) : spoken, spoken, entry.shortcut, entry.modifier};
}

} // namespace RecordingKeyNames

namespace RecordingKeyModifiers {

// The result is a prefix ready for a key name to follow directly, which is why the PC form ends in
// a plus sign. The order is the table's, whatever order the keys were pressed in.
QString symbols(std::uint64_t held)
{
    QString text;
    for (const ModifierKey& modifier : modifierKeys) {
        if (!(held & modifier.bit))
            continue;
        // PC keyboards have no symbols for their modifiers, only names: "Ctrl+Shift+".
        if (pcNames())
            text += keyWord(modifier.pcWord) + QLatin1Char('+');
        else
            text += QString::fromUtf8(modifier.macSymbol);
    }
    return text;
}

// Separate words without a separator, so that the caller can add the key's name and join them all
// alike.
QStringList words(std::uint64_t held)
{
    QStringList list;
    for (const ModifierKey& modifier : modifierKeys)
        if (held & modifier.bit)
            list.append(keyWord(pcNames() ? modifier.pcWord : modifier.macWord));
    return list;
}

} // namespace RecordingKeyModifiers

namespace RecordingKeyboardLayouts {

QString current()
{
    QMutexLocker locker(&keyLayoutLock);
    return openedLayout;
}

void setCurrent(const QString& layout)
{
    QMutexLocker locker(&keyLayoutLock);
    openedLayout = layout;
}

// Tests the named layout alone. character() may still answer for a layout that is unknown here,
// because it falls back to others.
bool known(const QString& layout)
{
    return !platform::keyboard_tables::table(layout).isEmpty();
}

// What a key types on a layout, or nothing when that isn't known. With Shift or Option the
// platform is asked first; if it has no answer, Option gives nothing, while Shift can still be
// worked out for letters from the tables.
std::optional<QString> character(qint64 code, bool shift, bool option, const QString& layout)
{
    if (code < 0 || code > 127)
        return std::nullopt;
    // The tables hold what a key types alone; the desktop's keyboard knows the other levels.
    if (shift || option)
        if (const platform::Platform* system = platform::Platform::currentIfInstalled())
            if (std::optional<QString> typed = system->keyboardLayouts().keyText(int(code), shift, option, layout))
                return typed;
    if (option)
        return std::nullopt;
    // The tables are built once a thread; an unknown one is kept empty.
    thread_local QHash<QString, QStringList> tables;
    // The reference points into the hash, and a later insert may move its contents. Each fallback
    // below therefore replaces the pointer with the newest result and never returns to an earlier
    // one.
    const auto tableOf = [](const QString& name) -> const QStringList& {
        auto found = tables.constFind(name);
        if (found == tables.cend())
            found = tables.insert(name, platform::keyboard_tables::table(name));
        return *found;
    };
    // A layout this system doesn't know reads as the one in use, else as US.
    const QStringList* table = &tableOf(layout);
    if (table->isEmpty())
        table = &tableOf(current());
    if (table->isEmpty())
        table = &tableOf(QString::fromLatin1(platform::keyboard_tables::usAnsi));
    const QStringList& keys = *table;
    if (code >= keys.size() || keys.at(code).isEmpty())
        return std::nullopt;
    const QString plain = keys.at(code);
    if (!shift)
        return plain;
    // The tables hold what a key types alone: with Shift only letters are known.
    if (plain.size() == 1 && plain.at(0).isLetter() && plain.toUpper() != plain)
        return plain.toUpper();
    return std::nullopt;
}

} // namespace RecordingKeyboardLayouts

namespace RecordingKeyText {

// Rejects control characters and the range from 0xF700 to 0xF8FF, and one such unit rejects the
// whole text. Surrogates lie outside these ranges, so characters written as a pair pass.
bool printable(const QString& text)
{
    // The private-use range lies in the basic plane: no surrogate pair reaches it.
    for (QChar unit : text) {
        const char16_t scalar = unit.unicode();
        if (scalar < 0x20 || (scalar >= 0x7F && scalar < 0xA0) || (scalar >= 0xF700 && scalar <= 0xF8FF))
            return false;
    }
    return true;
}

// The text to show for a press, empty when there is none. Named keys give empty text because
// special() names them. With Control or Command held the key itself is wanted, in upper case;
// otherwise the typed text is, from the best source that has it.
QString text(const RecordingKeysTrack::Press& press, const std::optional<QString>& layout)
{
    if (RecordingKeyNames::named(press.code))
        return {};
    // The press's own layout wins, then the caller's, then the current one. As a lambda it takes
    // the layout lock only when a lookup really needs it.
    const auto used = [&] {
        return press.layout ? *press.layout : layout ? *layout : RecordingKeyboardLayouts::current();
    };
    const bool shift = press.modifiers & RecordingKeyModifiers::shift;
    const bool option = press.modifiers & RecordingKeyModifiers::option;
    if (holdsControlOrCommand(press.modifiers)) {
        // Option is left out of the lookup so that the label keeps the key's own character. With
        // Shift and a "1" key, the shifted character is tried first; if that is unknown, the
        // second pass gives "1".
        if (printableKeyText(press.characters))
            return press.characters.toUpper();
        // The key itself when it types nothing known with Shift: a shortcut never loses its key.
        for (const bool shifted : {shift, false}) {
            const std::optional<QString> translated = RecordingKeyboardLayouts::character(press.code, shifted, false, used());
            if (translated && printableKeyText(*translated))
                return translated->toUpper();
        }
        return {};
    }
    if (press.typed && printableKeyText(*press.typed))
        return *press.typed;
    // The key's plain character is what was typed only when no modifier changed it: a press
    // whose event reported no text takes Shift and Option through the layout.
    if (!option && !shift && printableKeyText(press.characters))
        return press.characters;
    const std::optional<QString> translated = RecordingKeyboardLayouts::character(press.code, shift, option, used());
    if (translated && printableKeyText(*translated))
        return *translated;
    // Last resort: the plain character, even though a modifier may have changed it, rather than no
    // text at all.
    return printableKeyText(press.characters) ? press.characters : QString();
}

} // namespace RecordingKeyText

namespace RecordingKeyLabels {

// Builds at most six labels from strokes in order. Typed text grows into one piece until a key
// label interrupts it, and a label repeated directly after itself is counted instead of listed
// again.
QStringList caps(const std::vector<RecordingKeyStroke>& strokes, const RecordingKeysLook& look)
{
    struct Piece {
        QString text;
        bool typing = false;
        int count = 1;
    };
    std::vector<Piece> pieces;
    for (const RecordingKeyStroke& stroke : strokes) {
        const std::optional<RecordingKeyNames::Special> special = RecordingKeyNames::special(stroke.code);
        const bool lastTyping = !pieces.empty() && pieces.back().typing;
        // Shift and Option don't keep a stroke out of typing, because their effect is already in
        // its text. Control or Command makes it a key label.
        if (!special && !holdsControlOrCommand(stroke.modifiers) && !stroke.text.isEmpty()) {
            if (lastTyping)
                pieces.back().text += stroke.text;
            else
                pieces.push_back({stroke.text, true, 1});
            continue;
        }
        // Space is a special key, so the branch above never takes it. It joins typing already
        // under way, with or without Shift; without typing before it, or with another modifier, it
        // becomes a label of its own.
        if (stroke.code == 49 && (stroke.modifiers & ~RecordingKeyModifiers::shift) == 0 && lastTyping) {
            pieces.back().text += QLatin1Char(' ');
            continue;
        }
        QString name = stroke.text;
        if (special)
            name = (special->modifier ? look.modifierSymbols : look.specialSymbols) ? special->symbol : special->word;
        // A stroke without a name is dropped and doesn't break a run: the same shortcut before and
        // after it still counts as two.
        if (name.isEmpty())
            continue;
        QString label = name;
        if (stroke.modifiers != 0) {
            if (look.modifierSymbols) {
                // Mac symbols run straight into a word, so a thin space parts them from a name
                // such as "Help". Single characters, symbols and function keys follow directly,
                // and PC prefixes already end in a plus sign.
                const bool spaced = !pcNames() && name.size() > 1 && name.at(0).isLetter() &&
                                    !RecordingKeyNames::functionKey(stroke.code);
                label = RecordingKeyModifiers::symbols(stroke.modifiers) + (spaced ? QStringLiteral("\u2009") : QString()) + name;
            } else {
                label = (RecordingKeyModifiers::words(stroke.modifiers) << name).join(QStringLiteral(" + "));
            }
        }
        // The typing flag matters here: typed text that happens to equal a label is never counted
        // as a repeat of it.
        if (!pieces.empty() && !pieces.back().typing && pieces.back().text == label)
            ++pieces.back().count;
        else
            pieces.push_back({label, false, 1});
    }
    QStringList labels;
    // Keeps the latest pieces: with eight, the first two are skipped. The cut comes before blank
    // typing is dropped, so fewer than six labels may remain.
    const size_t from = pieces.size() > 6 ? pieces.size() - 6 : 0;
    for (size_t i = from; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (!piece.typing) {
            labels.append(piece.count == 1 ? piece.text : piece.text + QStringLiteral(" \u00D7%1").arg(piece.count));
            continue;
        }
        QString text = piece.text;
        // Trailing spaces go before the length is measured, so they neither cause the shortening
        // nor use up its room.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.isEmpty())
            continue;
        // Keeps the end, the part typed last: 30 characters become an ellipsis and the last 23,
        // which is 24 in all.
        labels.append(text.size() > 24 ? QStringLiteral("\u2026") + text.right(23) : text);
    }
    return labels;
}

} // namespace RecordingKeyLabels
