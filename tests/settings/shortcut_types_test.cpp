/*
 * Checks the building blocks of shortcuts: modifier sets, hot keys, key names and the layout
 * lookup beneath them. A hot key stores a key code and perhaps a letter; the letter is looked up
 * in the current layout and the code serves as the fallback. Tests that depend on the layout use
 * the fixture, which starts from US ANSI, and the others use plain TEST.
 */
#include "platform/keyboard_tables.h"
#include "settings/hot_key.h"
#include "settings/json_coding.h"
#include "settings/key_layout.h"
#include "settings/key_names.h"
#include "settings/mods.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace {

using testing_support::json;
namespace tables = platform::keyboard_tables;

class ShortcutTypes : public testing_support::SettingsTest {};

// The order given in the braces has no effect on the output, so equal sets encode to equal JSON
// and whole objects can be compared. Mods::win is stored as "cmd".
TEST(Mods, EncodeInTheFixedOrder)
{
    EXPECT_EQ(encodeJson(Mods{Mods::win, Mods::shift}), json(R"(["shift", "cmd"])"));
    EXPECT_EQ(encodeJson(Mods{Mods::ctrl, Mods::alt}), json(R"(["ctrl", "alt"])"));
    EXPECT_EQ(encodeJson(Mods{}), json("[]"));
    EXPECT_EQ(encodeJson(Mods{Mods::win, Mods::alt, Mods::ctrl, Mods::shift}),
              json(R"(["ctrl", "alt", "shift", "cmd"])"));
}

// Unknown strings are dropped, but an element that is not a string fails the whole list, as
// [&quot;cmd&quot;, 1] does.
TEST(Mods, DecodeIgnoresUnknownAndRepeatedNames)
{
    EXPECT_EQ(decodeJson<Mods>(json(R"(["cmd", "ctrl", "foo", "cmd"])")),
              (Mods{Mods::win, Mods::ctrl}));
    EXPECT_EQ(decodeJson<Mods>(json("[]")), Mods{});
    for (const char* bad : {"5", R"("cmd")", R"(["cmd", 1])", "null", R"({"cmd": true})"})
        EXPECT_FALSE(decodeJson<Mods>(json(bad))) << bad;
}

TEST(Mods, LabelsInDisplayOrder)
{
    EXPECT_EQ((Mods{Mods::win, Mods::alt, Mods::ctrl, Mods::shift}).label(),
              QStringLiteral("Ctrl+Alt+Shift+Win"));
    EXPECT_EQ(Mods{}.label(), QString());
    // The raw value is a set of bits: 6 is 2 + 4, one bit for each of the two modifiers.
    EXPECT_EQ(Mods::fromRawValue(6), (Mods{Mods::ctrl, Mods::alt}));
}

TEST(HotKey, TypedKeepsOnlyASingleAsciiLetter)
{
    struct Case {
        std::optional<QString> characters;
        std::optional<QString> letter;
    };
    // Capitals are lowered, so "V" gives "v". A single letter outside ASCII, such as "é", is
    // refused like a digit or a pair, and the hot key then rests on its code alone.
    const Case cases[] = {
        {QStringLiteral("V"), QStringLiteral("v")},
        {QStringLiteral("v"), QStringLiteral("v")},
        {QStringLiteral("é"), std::nullopt},
        {QStringLiteral("7"), std::nullopt},
        {QStringLiteral("ab"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const HotKey key = HotKey::typed(9, Mods{Mods::ctrl}, c.characters);
        EXPECT_EQ(key.letter, c.letter)
            << c.characters.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(key.keyCode, 9);
    }
}

TEST(HotKey, CodingWritesTheLetterOnlyWhenSet)
{
    const HotKey plain{9, Mods{Mods::ctrl, Mods::alt}, std::nullopt};
    EXPECT_EQ(encodeJson(plain), json(R"({"key": 9, "with": ["ctrl", "alt"]})"));
    const HotKey lettered{9, Mods{Mods::ctrl, Mods::alt}, QStringLiteral("v")};
    EXPECT_EQ(encodeJson(lettered), json(R"({"key": 9, "with": ["ctrl", "alt"], "letter": "v"})"));
    EXPECT_EQ(decodeJson<HotKey>(encodeJson(lettered)), lettered);
    // A null letter reads the same as an absent one, although the encoder leaves the key out.
    EXPECT_EQ(decodeJson<HotKey>(json(R"({"key": 9, "with": ["ctrl", "alt"], "letter": null})")),
              plain);
    // The letter is taken as stored.
    EXPECT_EQ(decodeJson<HotKey>(json(R"({"key": 9, "with": [], "letter": "Ab"})"))->letter,
              QStringLiteral("Ab"));
}

TEST(HotKey, DecodingIsStrict)
{
    // Both key and with are required, even for a shortcut without modifiers, and the code must be
    // a whole number: 9.5 fails and is not rounded.
    const char* bad[] = {
        R"({"with": ["ctrl"]})",
        R"({"key": 9})",
        R"({"key": "9", "with": []})",
        R"({"key": 9.5, "with": []})",
        R"({"key": 9, "with": 4})",
        R"({"key": 9, "with": [], "letter": 1})",
        R"([9, []])",
    };
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(decodeJson<HotKey>(json(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(ShortcutTypes, LetterShortcutsFollowTheLayout)
{
    // One object is used across the layout switches, which shows that the code is worked out at
    // each call and not fixed at construction.
    const HotKey key{6, Mods{Mods::win}, QStringLiteral("z")};
    EXPECT_EQ(key.currentKeyCode(), 6);
    useLayout(QString::fromLatin1(tables::german)); // "z" on key 16
    EXPECT_EQ(key.currentKeyCode(), 16);
    EXPECT_TRUE(key.label().endsWith(QStringLiteral("+Z")));
    useLayout(QString()); // no layout: the stored code
    EXPECT_EQ(key.currentKeyCode(), 6);
    // The French layout has no key for this letter, so the stored 6 is returned, just as with no
    // layout.
    const HotKey unknown{6, Mods{Mods::win}, QStringLiteral("ж")};
    useLayout(QString::fromLatin1(tables::french));
    EXPECT_EQ(unknown.currentKeyCode(), 6);
}

TEST_F(ShortcutTypes, Labels)
{
    EXPECT_EQ((HotKey{9, Mods{Mods::ctrl, Mods::alt}, QStringLiteral("v")}).label(),
              QStringLiteral("Ctrl+Alt+V"));
    EXPECT_EQ((HotKey{1, Mods{Mods::win, Mods::shift}, QStringLiteral("s")}).label(),
              QStringLiteral("Shift+Win+S"));
    // With no letter the label takes its last part from the key code, and without modifiers it has
    // no leading plus sign.
    EXPECT_EQ((HotKey{123, Mods{Mods::win}, std::nullopt}).label(), QStringLiteral("Win+←"));
    EXPECT_EQ((HotKey{105, Mods{}, std::nullopt}).label(), QStringLiteral("PrtScn"));
}

TEST_F(ShortcutTypes, KeyNames)
{
    EXPECT_EQ(KeyNames::name(53), QStringLiteral("Esc"));
    EXPECT_EQ(KeyNames::name(0), QStringLiteral("A"));
    // A code without a name is shown as its number, so a label is never blank for it.
    EXPECT_EQ(KeyNames::name(110), QStringLiteral("#110"));
    EXPECT_EQ(KeyNames::characters(12), QStringLiteral("q"));
    // Codes beyond the table must give no characters instead of reading past its end.
    EXPECT_EQ(KeyNames::characters(70000), std::nullopt);
    useLayout(QString::fromLatin1(tables::french));
    EXPECT_EQ(KeyNames::name(0), QStringLiteral("Q"));
    EXPECT_EQ(KeyNames::characters(33), std::nullopt); // a dead key
}

TEST_F(ShortcutTypes, KeyLayoutTakesTheLowestCodeOfACharacter)
{
    // The second argument is returned when no key types the character. 99 differs from the
    // expected codes, so a failed lookup can't pass for a hit.
    EXPECT_EQ(KeyLayout::code(QStringLiteral("a"), 99), 0);
    EXPECT_EQ(KeyLayout::code(QStringLiteral("1"), 99), 18); // not keypad 83
    EXPECT_EQ(KeyLayout::code(QStringLiteral("ж"), 99), 99);
    useLayout(QString::fromLatin1(tables::french));
    // The fallback here is the US code of the same letter, 0, while the French layout gives 12, so
    // tables left over from the previous layout would fail the test.
    EXPECT_EQ(KeyLayout::code(QStringLiteral("a"), 0), 12);
    EXPECT_EQ(KeyLayout::code(QStringLiteral("z"), 6), 13);
    EXPECT_EQ(KeyLayout::code(QStringLiteral("w"), 13), 6);
    EXPECT_EQ(KeyLayout::code(QStringLiteral(","), 43), 46);
}

TEST(KeyboardTables, ChooseByLocale)
{
    // The region doesn't have to be that of the layout: fr_CA still gets French and de_AT German.
    EXPECT_EQ(tables::forLocale(QStringLiteral("fr_CA")), QLatin1String(tables::french));
    EXPECT_EQ(tables::forLocale(QStringLiteral("de_AT")), QLatin1String(tables::german));
    EXPECT_EQ(tables::forLocale(QStringLiteral("en_GB")), QLatin1String(tables::usAnsi));
    // Each table holds 128 entries, one for each key code from 0 to 127.
    for (const QString& layout : tables::known())
        EXPECT_EQ(tables::table(layout).size(), 128);
}

} // namespace
