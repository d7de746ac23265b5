/*
 * Builds lookup tables from a key code to the text that key types, one table for each of three
 * layouts. Each layout's list is written over the shared list by build(), and the result is an
 * ordinary string list indexed by key code. A caller usually picks an identifier with forLocale()
 * or known() and passes it to table(), which compares it exactly and gives an empty list for an
 * identifier it does not know. The tables are made afresh on each call, so there is no shared
 * state to guard.
 */
#include "platform/keyboard_tables.h"

#include "platform/keyboard_layouts.h"

#include <initializer_list>
#include <utility>

namespace platform::keyboard_tables {

namespace {

using Keys = std::initializer_list<std::pair<int, const char*>>;

// Keys that type the same on the three layouts: space and the numeric keypad.
const Keys shared = {
    {49, " "}, {65, "."}, {67, "*"}, {69, "+"}, {75, "/"}, {78, "-"},
    {81, "="}, {82, "0"}, {83, "1"}, {84, "2"}, {85, "3"}, {86, "4"},
    {87, "5"}, {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"},
};

// Codes left out of a list, such as 36 here, keep an empty string in the table, which reads as a
// key that types nothing.
const Keys usKeys = {
    {0, "a"},  {1, "s"},   {2, "d"},  {3, "f"},  {4, "h"},  {5, "g"},  {6, "z"},  {7, "x"},
    {8, "c"},  {9, "v"},   {10, "§"}, {11, "b"}, {12, "q"}, {13, "w"}, {14, "e"}, {15, "r"},
    {16, "y"}, {17, "t"},  {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"},
    {24, "="}, {25, "9"},  {26, "7"}, {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "o"},
    {32, "u"}, {33, "["},  {34, "i"}, {35, "p"}, {37, "l"}, {38, "j"}, {39, "'"}, {40, "k"},
    {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {45, "n"}, {46, "m"}, {47, "."}, {50, "`"},
};

// AZERTY. Keys 33 (^) and 42 (`) are dead keys: they type nothing on their own.
const Keys frenchKeys = {
    {0, "q"},  {1, "s"},  {2, "d"},  {3, "f"},  {4, "h"},   {5, "g"},  {6, "w"},  {7, "x"},
    {8, "c"},  {9, "v"},  {10, "@"}, {11, "b"}, {12, "a"},  {13, "z"}, {14, "e"}, {15, "r"},
    {16, "y"}, {17, "t"}, {18, "&"}, {19, "é"}, {20, "\""}, {21, "'"}, {22, "§"}, {23, "("},
    {24, "-"}, {25, "ç"}, {26, "è"}, {27, ")"}, {28, "!"},  {29, "à"}, {30, "$"}, {31, "o"},
    {32, "u"}, {34, "i"}, {35, "p"}, {37, "l"}, {38, "j"},  {39, "ù"}, {40, "k"}, {41, "m"},
    {43, ";"}, {44, "="}, {45, "n"}, {46, ","}, {47, ":"},  {50, "<"},
};

// QWERTZ. Keys 10 (^) and 24 (´) are dead keys. No key types ";" without Shift.
const Keys germanKeys = {
    {0, "a"},  {1, "s"},  {2, "d"},  {3, "f"},  {4, "h"},  {5, "g"},  {6, "y"},  {7, "x"},
    {8, "c"},  {9, "v"},  {11, "b"}, {12, "q"}, {13, "w"}, {14, "e"}, {15, "r"}, {16, "z"},
    {17, "t"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {25, "9"},
    {26, "7"}, {27, "ß"}, {28, "8"}, {29, "0"}, {30, "+"}, {31, "o"}, {32, "u"}, {33, "ü"},
    {34, "i"}, {35, "p"}, {37, "l"}, {38, "j"}, {39, "ä"}, {40, "k"}, {41, "ö"}, {42, "#"},
    {43, ","}, {44, "-"}, {45, "n"}, {46, "m"}, {47, "."}, {50, "<"},
};

// The layout's own keys are written after the shared ones, so a code in both lists takes the
// layout's text. Each code must be below KeyboardLayouts::keyCount, because the index is not
// checked against the table's size.
QStringList build(const Keys& keys)
{
    QStringList table(KeyboardLayouts::keyCount);
    // The source texts are UTF-8, so characters such as "é" or "ß" need fromUtf8; a Latin-1
    // reading would split them in two.
    for (const auto& [code, text] : shared)
        table[code] = QString::fromUtf8(text);
    for (const auto& [code, text] : keys)
        table[code] = QString::fromUtf8(text);
    return table;
}

} // namespace

QStringList known()
{
    return {QString::fromLatin1(usAnsi), QString::fromLatin1(french), QString::fromLatin1(german)};
}

QStringList table(const QString& layout)
{
    if (layout == QLatin1String(usAnsi))
        return build(usKeys);
    if (layout == QLatin1String(french))
        return build(frenchKeys);
    if (layout == QLatin1String(german))
        return build(germanKeys);
    return {};
}

QString forLocale(const QString& localeName)
{
    // Only the start of the name counts: "fr_CA" gives French, "de_CH" German, and "en_GB" or an
    // empty name falls through to US ANSI.
    if (localeName.startsWith(QLatin1String("fr")))
        return QString::fromLatin1(french);
    if (localeName.startsWith(QLatin1String("de")))
        return QString::fromLatin1(german);
    return QString::fromLatin1(usAnsi);
}

} // namespace platform::keyboard_tables
