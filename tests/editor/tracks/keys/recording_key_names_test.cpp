// Naming recorded key presses: the special keys, modifier sets, the text of a press on US,
// French and German layouts, and the labels of a segment's caps.
#include "editor/tracks/keys/recording_key_names.h"

#include "platform/key_codes.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"

#include "key_values.h"

#include <gtest/gtest.h>

namespace key = platform::key_code;
namespace tables = platform::keyboard_tables;

using namespace key_values;

// Each test names the keys as the desktop it is about does.
class KeyNaming : public ::testing::Test {
protected:
    void use(RecordingKeyNames::Naming naming) { RecordingKeyNames::setNaming(naming); }
    void TearDown() override
    {
        RecordingKeyNames::setNaming(RecordingKeyNames::Naming::pc);
        RecordingKeyboardLayouts::setCurrent(QString());
    }
};

namespace {

RecordingKeysTrack::Press pressOf(qint64 code, std::uint64_t modifiers = 0, QString characters = {},
                                  std::optional<QString> typed = std::nullopt)
{
    RecordingKeysTrack::Press press;
    press.code = code;
    press.modifiers = modifiers;
    press.characters = std::move(characters);
    press.typed = std::move(typed);
    press.down = true;
    return press;
}

RecordingKeyStroke strokeOf(qint64 code, std::uint64_t modifiers = 0, QString text = {})
{
    RecordingKeyStroke stroke;
    stroke.t = 0;
    stroke.code = code;
    stroke.modifiers = modifiers;
    stroke.text = std::move(text);
    return stroke;
}

std::vector<RecordingKeyStroke> typing(const QString& text)
{
    std::vector<RecordingKeyStroke> strokes;
    for (QChar character : text)
        strokes.push_back(character == QLatin1Char(' ') ? strokeOf(key::space) : strokeOf(key::a, 0, QString(character)));
    return strokes;
}

QString const thin = QStringLiteral("\u2009");

} // namespace

TEST_F(KeyNaming, theSpecialKeysOfTheMac)
{
    use(RecordingKeyNames::Naming::mac);
    EXPECT_EQ(RecordingKeyNames::special(36), (RecordingKeyNames::Special{"\u21A9", "Return", true, false}));
    EXPECT_EQ(RecordingKeyNames::special(55), RecordingKeyNames::special(54));
    EXPECT_EQ(RecordingKeyNames::special(55)->word, "Cmd");
    EXPECT_TRUE(RecordingKeyNames::special(55)->modifier);
    EXPECT_FALSE(RecordingKeyNames::special(key::a));
    EXPECT_FALSE(RecordingKeyNames::special(key::function));
    EXPECT_EQ(RecordingKeyNames::special(96), (RecordingKeyNames::Special{"F5", "F5", true, false}));
    EXPECT_EQ(RecordingKeyNames::special(90)->word, "F20");
    EXPECT_EQ(RecordingKeyNames::special(114)->symbol, "Help");
    EXPECT_FALSE(RecordingKeyNames::special(49)->shortcut);

    EXPECT_EQ(RecordingKeyModifiers::symbols(0x1E0000), "\u2303\u2325\u21E7\u2318");
    EXPECT_EQ(RecordingKeyModifiers::symbols(0x10000), QString());
    EXPECT_EQ(RecordingKeyModifiers::words(control | shift | command), (QStringList{"Ctrl", "Shift", "Cmd"}));
}

TEST_F(KeyNaming, thisDesktopNamesKeysAsAPcKeyboardDoes)
{
    use(RecordingKeyNames::Naming::pc);
    EXPECT_EQ(RecordingKeyNames::special(36)->word, "Enter");
    EXPECT_EQ(RecordingKeyNames::special(51)->word, "Backspace");
    EXPECT_EQ(RecordingKeyNames::special(117)->word, "Delete");
    EXPECT_EQ(RecordingKeyNames::special(55)->symbol, "Win");
    EXPECT_EQ(RecordingKeyNames::special(58)->word, "Alt");
    EXPECT_EQ(RecordingKeyModifiers::words(control | option | command), (QStringList{"Ctrl", "Alt", "Win"}));

    RecordingKeysLook look;
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::s, control, "S")}, look), QStringList{"Ctrl+S"});
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::digit4, control | shift, "4")}, look),
              QStringList{"Ctrl+Shift+4"});
    look.modifierSymbols = false;
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::tab, control | shift)}, look),
              QStringList{"Ctrl + Shift + \u21E5"});

    // Enter and Shift in words, as the keys are labelled, whatever the look.
    const RecordingKeysLook fresh;
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::returnKey)}, fresh), QStringList{"Enter"});
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::returnKey, control)}, fresh), QStringList{"Ctrl+Enter"});
}

TEST(RecordingKeyText, printable)
{
    EXPECT_TRUE(RecordingKeyText::printable(QStringLiteral("é")));
    EXPECT_TRUE(RecordingKeyText::printable(QString()));
    EXPECT_FALSE(RecordingKeyText::printable(QString(QChar(0xF700))));
    EXPECT_FALSE(RecordingKeyText::printable(QString(QChar(0x03))));
    EXPECT_FALSE(RecordingKeyText::printable(QString(QChar(0x7F))));
}

TEST_F(KeyNaming, theTextOfAPressOnEachLayout)
{
    const QString us = tables::usAnsi;
    const QString french = tables::french;
    const QString german = tables::german;
    const struct {
        const char* what;
        RecordingKeysTrack::Press press;
        std::optional<QString> layout;
        QString text;
    } cases[] = {
        {"Cmd+S with its character", pressOf(key::s, command, "s"), us, "S"},
        {"Ctrl+A, the key's own character a control one", pressOf(key::a, control, "\u0001"), us, "A"},
        {"Cmd+Q without characters on French", pressOf(key::q, command), french, "A"},
        {"Cmd+A without characters on French", pressOf(key::a, command), french, "Q"},
        {"Cmd+Y without characters on German", pressOf(key::y, command), german, "Z"},
        {"Ctrl+Shift+Z on US", pressOf(key::z, control | shift), us, "Z"},
        {"a typed", pressOf(key::a, 0, "a", "a"), us, "a"},
        {"A typed with Shift", pressOf(key::a, shift, "a", "A"), us, "A"},
        {"é typed on French", pressOf(key::digit2, 0, "é", "é"), french, "é"},
        {"a key on French without anything recorded", pressOf(key::q), french, "a"},
        {"Shift and a key on German without anything recorded", pressOf(key::y, shift), german, "Z"},
        {"a German ß", pressOf(key::minus), german, "ß"},
        {"Option and a key without typed text: its plain character", pressOf(key::e, option, "e"), us, "e"},
        {"Shift and a letter whose event typed nothing: the capital", pressOf(key::h, shift, "h"), us, "H"},
        {"Shift and a letter on French with an empty typed text", pressOf(key::q, shift, "a", ""), french, "A"},
        {"Return, whatever it typed", pressOf(key::returnKey, 0, "\r", "\r"), us, ""},
        {"a dead key alone", pressOf(key::leftBracket), french, ""},
        {"an unknown layout reads as US", pressOf(key::q), QStringLiteral("xkb:dvorak"), "q"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(RecordingKeyText::text(each.press, each.layout), each.text) << each.what;

    // The press's own layout beats the file's; presses naming none fall back to the layout
    // current when the project opened.
    RecordingKeysTrack::Press own = pressOf(key::q);
    own.layout = french;
    EXPECT_EQ(RecordingKeyText::text(own, us), "a");
    RecordingKeyboardLayouts::setCurrent(german);
    EXPECT_EQ(RecordingKeyText::text(pressOf(key::y), std::nullopt), "z");
    // A recorded layout this system doesn't know reads as the one in use.
    EXPECT_EQ(RecordingKeyText::text(pressOf(key::y), QStringLiteral("xkb:dvorak")), "z");
    EXPECT_TRUE(RecordingKeyboardLayouts::known(german));
    EXPECT_FALSE(RecordingKeyboardLayouts::known(QStringLiteral("xkb:dvorak")));
}

// The tables hold what keys type alone: what they type with Shift or Option the desktop's
// keyboard says.
class KeyNamingOnADesktop : public testing_support::SimDesktopTest {};

TEST_F(KeyNamingOnADesktop, shiftAndOptionTypeWhatTheKeyboardSays)
{
    const QString us = tables::usAnsi;
    const QString french = tables::french;
    const QString german = tables::german;
    platform::FixedKeyboardLayouts& keyboard = desktop().keyboardLayouts();
    keyboard.setKeyText(us, key::digit1, true, false, "!");
    keyboard.setKeyText(us, key::e, false, true, "´");
    keyboard.setKeyText(french, key::e, false, true, "€");
    keyboard.setKeyText(french, key::digit4, true, true, "");
    const struct {
        const char* what;
        RecordingKeysTrack::Press press;
        QString layout;
        QString text;
    } cases[] = {
        {"Shift+1 with nothing recorded", pressOf(key::digit1, shift), us, "!"},
        {"Shift+1 where the keyboard can't tell", pressOf(key::digit1, shift), german, ""},
        {"Option+E on French", pressOf(key::e, option), french, "€"},
        {"Option+E, a dead key on US: the accent itself", pressOf(key::e, option), us, "´"},
        {"Option+E whose typed text was recorded", pressOf(key::e, option, "e", "é"), us, "é"},
        {"Option+E where the keyboard can't tell", pressOf(key::e, option, "e"), german, "e"},
        {"Shift+1 with its plain character and no typed text", pressOf(key::digit1, shift, "1"), us, "!"},
        {"Shift+1 with its plain character where the keyboard can't tell", pressOf(key::digit1, shift, "1"), german, "1"},
        {"a control character from the keyboard", pressOf(key::digit4, shift | option), french, ""},
        {"Shift+A: the tables' capital", pressOf(key::a, shift), german, "A"},
        {"Ctrl+Shift+1: the shifted key", pressOf(key::digit1, control | shift), us, "!"},
        {"Ctrl+Shift+4, unknown with Shift: the key itself", pressOf(key::digit4, control | shift), us, "4"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(RecordingKeyText::text(each.press, each.layout), each.text) << each.what;
}

TEST_F(KeyNaming, capLabels)
{
    use(RecordingKeyNames::Naming::mac);
    RecordingKeysLook look;
    const QString command_ = QStringLiteral("\u2318");
    const std::vector<RecordingKeyStroke> undo = {strokeOf(key::z, command, "Z")};
    const std::vector<RecordingKeyStroke> redo = {strokeOf(key::y, command, "Y")};
    const auto joined = [](std::initializer_list<std::vector<RecordingKeyStroke>> parts) {
        std::vector<RecordingKeyStroke> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    std::vector<RecordingKeyStroke> eight;
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7})
        eight.push_back(strokeOf(code, command, QString(QChar('A' + code))));

    const struct {
        const char* what;
        std::vector<RecordingKeyStroke> strokes;
        QStringList labels;
    } cases[] = {
        {"typed words", typing("hi you"), {"hi you"}},
        {"a trailing space", typing("hi "), {"hi"}},
        {"one shortcut three times", joined({undo, undo, undo}), {command_ + "Z \u00D73"}},
        {"only neighbours merge", joined({undo, redo, undo}), {command_ + "Z", command_ + "Y", command_ + "Z"}},
        {"30 characters", typing("abcdefghijklmnopqrstuvwxyz1234"), {"\u2026hijklmnopqrstuvwxyz1234"}},
        {"eight shortcuts", eight, {command_ + "C", command_ + "D", command_ + "E", command_ + "F", command_ + "G", command_ + "H"}},
        {"space alone", {strokeOf(key::space)}, {"\u2423"}},
        {"shift and a digit", {strokeOf(key::digit4, shift | command, "4")}, {"\u21E7\u2318" "4"}},
        {"a function key", {strokeOf(96, command)}, {command_ + "F5"}},
        {"shift tab", {strokeOf(key::tab, shift)}, {"\u21E7\u21E5"}},
        {"shift space after typing", joined({typing("ab"), {strokeOf(key::space, shift)}, typing("c")}), {"ab c"}},
        {"typing then a shortcut", joined({typing("ab"), undo}), {"ab", command_ + "Z"}},
        {"nothing", {}, {}},
        {"only nameless strokes", {strokeOf(key::capsLock)}, {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(RecordingKeyLabels::caps(each.strokes, look), each.labels) << each.what;

    look.specialSymbols = false;
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::space)}, look), QStringList{"Space"});
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::returnKey, command)}, look), QStringList{command_ + thin + "Return"});
    look.modifierSymbols = false;
    EXPECT_EQ(RecordingKeyLabels::caps(undo, look), QStringList{"Cmd + Z"});
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::tab, control | shift)}, look), QStringList{"Ctrl + Shift + Tab"});
    look.specialSymbols = true;
    EXPECT_EQ(RecordingKeyLabels::caps({strokeOf(key::returnKey, command)}, look), QStringList{"Cmd + \u21A9"});
}
