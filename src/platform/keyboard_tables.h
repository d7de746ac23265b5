#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The character tables of the keyboard layouts the suite knows by heart, for the simulated
// desktop and for machines whose layout cannot be asked for.
namespace keyboard_tables {

inline constexpr const char* usAnsi = "com.apple.keylayout.US";
inline constexpr const char* french = "com.apple.keylayout.French";
inline constexpr const char* german = "com.apple.keylayout.German";

// The identifiers above, in that order.
QStringList known();
// The table of a known layout (128 entries, see KeyboardLayouts::characterTable); empty for
// any other identifier.
QStringList table(const QString& layout);
// The known layout that fits a locale name such as "fr_FR" or "de_CH"; US ANSI otherwise.
QString forLocale(const QString& localeName);

} // namespace keyboard_tables

} // namespace platform
