#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The caption languages: a wanted language turned into one of the recognition locales at hand,
// their names and their order in the language menu. Identifiers are locale identifiers such as
// en-US, fr_FR or zh-Hans-CN; an empty one means automatic.
namespace RecordingCaptionLanguages {

// The region a bare language most often means ("en" gives "US"; a language not in the table
// gives its own code upper-cased).
QString usualRegion(const QString& language);
// One identifier of `available` (as the list spells it) for `wanted`, or none. An empty
// `wanted` takes the first of `preferred` (the user's preferred languages when none are
// given), else the current locale's.
std::optional<QString> resolve(const QString& wanted, const QStringList& available,
                               const QStringList& preferred = {});
// The language the program's texts are shown in: French or English (English when the system's
// language has no texts of its own).
QLocale interfaceLocale();
// The identifier's name in `display` (the interface's language by default), its first letter a
// capital: the locale's own name where it is written in the display language, else its English
// name; the identifier itself when neither is known.
QString name(const QString& identifier, const QLocale& display = interfaceLocale());
// The identifiers in menu order: by name, without regard to case, digits as numbers, equal
// names in the order given.
QStringList sorted(const QStringList& identifiers, const QLocale& display = interfaceLocale());

} // namespace RecordingCaptionLanguages

// Where the caption language picked by the user is remembered between editor windows.
struct RecordingCaptionLanguageMemory {
    std::function<QString()> load;
    std::function<void(const QString&)> save;

    // In the user defaults under "TavelinCaptureCaptionLanguage"; nothing stored loads as "".
    static RecordingCaptionLanguageMemory defaults();
};
