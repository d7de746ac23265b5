/*
 * Compares locale identifiers by splitting them into a language and a region, so that spellings
 * such as fr_FR and fr-fr meet. The choice of an identifier goes from an exact match to the same
 * language in the wanted region, then in its usual region, then to the first by spelling. The menu
 * order is built from the display names, which rest on the same split. The remembered language
 * goes through the platform's user defaults, and does without them when no platform is installed.
 */
#include "editor/tracks/captions/recording_caption_languages.h"

#include "core/app_language.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "platform/user_defaults.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

struct Parsed {
    QString language;
    QString region;
};

// "zh-Hans-CN" gives zh and CN, as the loop passes over the four letters of Hans. A first part
// that isn't two or three characters long is no language code: the whole identifier, lower-cased,
// then stands as the language and the region stays empty.
Parsed parsed(const QString& identifier)
{
    const QString dashed = QString(identifier).replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList parts = dashed.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    Parsed result;
    if (parts.isEmpty() || parts.front().size() < 2 || parts.front().size() > 3) {
        result.language = dashed.toLower();
        return result;
    }
    result.language = parts.front().toLower();
    // The region is the first later part of two letters or three digits (after a script).
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const bool letters = part.size() == 2 && part.at(0).isLetter() && part.at(1).isLetter();
        const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        if (letters || digits) {
            result.region = part.toUpper();
            break;
        }
    }
    return result;
}

QString normalised(const QString& identifier)
{
    return QString(identifier).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

const char* const defaultsKey = "TavelinCaptureCaptionLanguage";

} // namespace

namespace RecordingCaptionLanguages {

QString usualRegion(const QString& language)
{
    static const QHash<QString, QString> table = {
        {"en", "US"}, {"es", "ES"}, {"pt", "BR"}, {"zh", "CN"}, {"da", "DK"}, {"cs", "CZ"},
        {"ar", "SA"}, {"ko", "KR"}, {"ja", "JP"}, {"sv", "SE"}, {"nb", "NO"}, {"ms", "MY"},
        {"uk", "UA"}, {"el", "GR"}, {"he", "IL"}, {"hi", "IN"}, {"vi", "VN"}, {"ca", "ES"}};
    // Languages whose code is also their country's need no entry: "fr" falls through to "FR" and
    // "de" to "DE".
    const QString lower = language.toLower();
    return table.value(lower, lower.toUpper());
}

QLocale interfaceLocale()
{
    // The code is empty both when no platform is installed and when AppLanguage names no locale;
    // either way the system's languages decide.
    QString code = platform::Platform::isInstalled() ? AppLanguage::localeName(AppLanguage::running()) : QString();
    // Left to the system, the texts are French when any of its languages is (as the program's
    // translation is found), else the English they are written in.
    if (code.isEmpty()) {
        const QStringList languages = QLocale().uiLanguages();
        code = std::any_of(languages.begin(), languages.end(),
                           [](const QString& language) { return language.startsWith(QLatin1String("fr")); })
                   ? QStringLiteral("fr")
                   : QStringLiteral("en");
    }
    return QLocale(code);
}

std::optional<QString> resolve(const QString& given, const QStringList& available, const QStringList& preferred)
{
    QString wanted = given;
    if (wanted.isEmpty()) {
        QStringList languages = preferred;
        if (languages.isEmpty() && platform::Platform::isInstalled())
            languages = platform::Platform::current().systemInfo().preferredLanguages();
        wanted = languages.value(0, QLocale().name());
    }
    // The exact match has to come first because the split below drops the script: zh-Hans-CN and
    // zh-Hant-CN would count as equal there.
    const QString exact = normalised(wanted);
    for (const QString& candidate : available)
        if (normalised(candidate) == exact)
            return candidate;
    const Parsed want = parsed(wanted);
    QStringList candidates;
    for (const QString& candidate : available)
        if (parsed(candidate).language == want.language)
            candidates.append(candidate);
    // Sorted so that the result doesn't depend on the order of `available`, neither between two
    // candidates of one region nor for the last resort at the end.
    std::sort(candidates.begin(), candidates.end());
    if (candidates.isEmpty())
        return std::nullopt;
    auto withRegion = [&candidates](const QString& region) -> std::optional<QString> {
        for (const QString& candidate : candidates)
            if (parsed(candidate).region == region)
                return candidate;
        return std::nullopt;
    };
    if (!want.region.isEmpty())
        if (std::optional<QString> found = withRegion(want.region))
            return found;
    // With en-GB and en-US at hand, "en-AU" finds no AU and gets en-US, just as a bare "en" does.
    if (std::optional<QString> found = withRegion(usualRegion(want.language)))
        return found;
    return candidates.front();
}

QString name(const QString& identifier, const QLocale& display)
{
    const QLocale locale(QString(identifier).replace(QLatin1Char('-'), QLatin1Char('_')));
    const Parsed wanted = parsed(identifier);
    QString text;
    // An unknown identifier makes a C locale, and comparing the codes keeps out a locale of any
    // language but the one asked for. In both cases the text stays empty and the identifier is
    // shown instead.
    if (locale.language() != QLocale::C && QLocale::languageToCode(locale.language()) == wanted.language) {
        const bool ownLanguage = locale.language() == display.language();
        const QString language = ownLanguage ? locale.nativeLanguageName() : QLocale::languageToString(locale.language());
        text = language;
        // QLocale fills in a territory by itself, so the region is named only when the identifier
        // spells one; otherwise "en" would read as the English of one country.
        if (!wanted.region.isEmpty()) {
            const QString territory = ownLanguage ? locale.nativeTerritoryName()
                                                  : QLocale::territoryToString(locale.territory());
            if (!territory.isEmpty())
                text += QStringLiteral(" (") + territory + QLatin1Char(')');
        }
    }
    if (text.isEmpty())
        text = identifier;
    if (!text.isEmpty())
        text = display.toUpper(text.left(1)) + text.mid(1);
    return text;
}

QStringList sorted(const QStringList& identifiers, const QLocale& display)
{
    QCollator collator(display);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList names;
    for (const QString& identifier : identifiers)
        names.append(name(identifier, display));
    // Positions are sorted instead of names, so each name is made once and still leads back to its
    // identifier.
    std::vector<qsizetype> order(std::size_t(identifiers.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return collator.compare(names.at(a), names.at(b)) < 0;
    });
    QStringList result;
    for (qsizetype i : order)
        result.append(identifiers.at(i));
    return result;
}

} // namespace RecordingCaptionLanguages

RecordingCaptionLanguageMemory RecordingCaptionLanguageMemory::defaults()
{
    // Both functions look the platform up when they are called, not when the pair is made. With
    // none installed, loading gives an empty string and saving does nothing.
    return {[] {
                platform::Platform* system = platform::Platform::currentIfInstalled();
                return system ? system->defaults().value(QLatin1String(defaultsKey)).toString() : QString();
            },
            [](const QString& language) {
                if (platform::Platform* system = platform::Platform::currentIfInstalled())
                    system->defaults().setValue(QLatin1String(defaultsKey), language);
            }};
}
