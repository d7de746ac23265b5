/*
 * Turns a stored font name and a weight between -1 and 1 into a font that can be drawn, and
 * supplies the names and weights to choose from. A name is either one of a few system keys, the
 * empty string among them, or an installed family. Installed families go through `faces`, which
 * reads the upright, normal-width styles from the font database and keeps the result for later
 * calls. `font`, `weights` and `substitute` all build on that list, so they agree on which
 * families are usable; where it is empty, the system font and the standard weights step in.
 */
#include "editor/tracks/text/recording_text_fonts.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The font database's weights beside the standard weights of the -1…1 scale.
constexpr std::pair<int, double> weightSteps[] = {{1, -1},     {100, -0.8}, {200, -0.6}, {300, -0.4},
                                                  {400, 0},    {500, 0.23}, {600, 0.3},  {700, 0.4},
                                                  {800, 0.56}, {900, 0.62}, {1000, 1}};

// Guards the map below. It is handed out by reference, so the lock must be held for as long as the
// map or an iterator into it is in use.
std::mutex facesLock;
QHash<QString, std::vector<RecordingTextFonts::Face>>& facesKept()
{
    static QHash<QString, std::vector<RecordingTextFonts::Face>> kept;
    return kept;
}

// Matches parts of words in any case, so "SemiCondensed Bold" counts as narrow.
bool narrowOrWide(const QString& style)
{
    static const char* const words[] = {"Condensed", "Narrow", "Compressed", "Expanded", "Extended", "Wide"};
    return std::any_of(std::begin(words), std::end(words),
                       [&style](const char* word) { return style.contains(QLatin1String(word), Qt::CaseInsensitive); });
}

} // namespace

namespace RecordingTextFonts {

// Interpolates linearly between neighbouring steps: 650 lies halfway from 600 (0.3) to 700 (0.4)
// and gives 0.35. Values below 1 give -1, values above 1000 give 1. Both columns of the table must
// rise strictly, or the search picks a wrong step or the division here or in `qtWeight` is by
// zero.
double weightOf(int qt)
{
    for (std::size_t i = 1; i < std::size(weightSteps); ++i) {
        const auto [high, to] = weightSteps[i];
        if (qt <= high) {
            const auto [low, from] = weightSteps[i - 1];
            return from + (to - from) * double(std::max(qt, low) - low) / double(high - low);
        }
    }
    return 1;
}

// The inverse of `weightOf`, rounded to a whole number: 0.35 gives 650 and 0.1 gives 443. A weight
// that isn't finite counts as 0, which is 400.
int qtWeight(double weight)
{
    weight = std::isfinite(weight) ? std::clamp(weight, -1.0, 1.0) : 0.0;
    for (std::size_t i = 1; i < std::size(weightSteps); ++i) {
        const auto [high, to] = weightSteps[i];
        if (weight <= to) {
            const auto [low, from] = weightSteps[i - 1];
            return int(std::lround(low + (high - low) * (weight - from) / (to - from)));
        }
    }
    return 1000;
}

const QStringList& families()
{
    // Built on the first call and kept for the life of the program, so families added later don't
    // appear.
    static const QStringList list = [] {
        QStringList names;
        for (const QString& name : QFontDatabase::families())
            if (!name.startsWith(u'.') && !names.contains(name))
                names.append(name);
        QCollator collator;
        // Compares digits as numbers, placing "Font 2" before "Font 10".
        collator.setNumericMode(true);
        std::stable_sort(names.begin(), names.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return names;
    }();
    return list;
}

const QStringList& systemFonts()
{
    static const QStringList keys{QString(), QStringLiteral("system-serif"), QStringLiteral("system-rounded"),
                                  QStringLiteral("system-monospaced")};
    return keys;
}

const std::vector<double>& systemWeights()
{
    // Ascending, and in step with the names in `weightLabel`, which are looked up by the same
    // index.
    static const std::vector<double> list{-0.8, -0.6, -0.4, 0, 0.23, 0.3, 0.4, 0.56, 0.62};
    return list;
}

std::vector<Face> faces(const QString& family)
{
    if (systemFonts().contains(family) || family.isEmpty())
        return {};
    {
        // Held only for the lookup, not while the font database is read. Two threads may therefore
        // both build the list for one family; the later insert simply replaces the earlier.
        const std::lock_guard<std::mutex> hold(facesLock);
        const auto found = facesKept().constFind(family);
        if (found != facesKept().constEnd())
            return *found;
    }
    std::vector<Face> list;
    if (QFontDatabase::hasFamily(family) && families().contains(family)) {
        for (const QString& style : QFontDatabase::styles(family)) {
            if (QFontDatabase::italic(family, style) || narrowOrWide(style))
                continue;
            const double weight = weightOf(QFontDatabase::weight(family, style));
            // Of several styles with the same weight, the first one the database lists stays, so
            // each weight stands for one face.
            if (std::any_of(list.begin(), list.end(),
                            [weight](const Face& kept) { return std::abs(kept.weight - weight) < 0.01; }))
                continue;
            list.push_back({style, weight, style});
        }
        std::stable_sort(list.begin(), list.end(), [](const Face& a, const Face& b) { return a.weight < b.weight; });
    }
    const std::lock_guard<std::mutex> hold(facesLock);
    // An empty list is kept as well, so a missing family isn't searched for again.
    facesKept().insert(family, list);
    return list;
}

// Picks the nearest real face of an installed family, or else sets the weight on a system font.
// Sizes are in points and at least 1; one that isn't finite becomes 12.
QFont font(const QString& family, double weight, double size)
{
    if (!std::isfinite(size))
        size = 12;
    size = std::max(size, 1.0);
    const bool pseudo = systemFonts().contains(family);
    QFont made;
    const std::vector<Face> mine = pseudo ? std::vector<Face>{} : faces(family);
    if (!mine.empty()) {
        const Face* chosen = &mine.front();
        // Faces run from light to heavy and only a strictly nearer one replaces the choice, so a
        // tie goes to the lighter: 0.2 between faces at 0 and 0.4 takes 0.
        for (const Face& face : mine)
            if (std::abs(face.weight - weight) < std::abs(chosen->weight - weight))
                chosen = &face;
        made = QFontDatabase::font(family, chosen->style, 12);
        // The database call takes whole points only, so its 12 is a placeholder and the exact size
        // is set here.
        made.setPointSizeF(size);
        return made;
    }
    if (family == QLatin1String("system-monospaced")) {
        made = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    } else if (family == QLatin1String("system-serif")) {
        made = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        made.setFamilies({QStringLiteral("serif")});
        made.setStyleHint(QFont::Serif);
    } else {
        // Reached by the empty key, "system-rounded" and any family without usable faces.
        made = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    }
    made.setStyle(QFont::StyleNormal);
    made.setWeight(QFont::Weight(qtWeight(weight)));
    made.setPointSizeF(size);
    return made;
}

// The name of the family drawn in place of one that has no usable faces, or none when no
// replacement is needed. A family with only italic or narrow styles counts as missing too.
std::optional<QString> substitute(const QString& family)
{
    if (systemFonts().contains(family) || !faces(family).empty())
        return std::nullopt;
    return QFontInfo(font(QString(), 0, 12)).family();
}

QString label(const QString& family)
{
    if (family.isEmpty())
        return QCoreApplication::translate("RecordingText", "System font");
    if (family == QLatin1String("system-serif"))
        return QCoreApplication::translate("RecordingText", "System font, serif");
    if (family == QLatin1String("system-rounded"))
        return QCoreApplication::translate("RecordingText", "System font, rounded");
    if (family == QLatin1String("system-monospaced"))
        return QCoreApplication::translate("RecordingText", "System font, monospaced");
    return family;
}

std::vector<std::pair<QString, double>> weights(const QString& family)
{
    std::vector<std::pair<QString, double>> list;
    if (!systemFonts().contains(family))
        for (const Face& face : faces(family))
            list.emplace_back(face.name, face.weight);
    // System keys and families without usable faces offer the standard weights, which `font` can
    // ask of the system font.
    if (list.empty())
        for (double weight : systemWeights())
            list.emplace_back(weightLabel(weight), weight);
    return list;
}

// Names the nearest standard weight: 0.5 is 0.06 from Heavy and 0.1 from Bold, so it reads Heavy.
QString weightLabel(double weight)
{
    // Only marked for translation here; the lookup happens on each call, so the label follows the
    // language in use at that moment.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("RecordingText", "Ultralight"), QT_TRANSLATE_NOOP("RecordingText", "Thin"),
        QT_TRANSLATE_NOOP("RecordingText", "Light"),      QT_TRANSLATE_NOOP("RecordingText", "Regular"),
        QT_TRANSLATE_NOOP("RecordingText", "Medium"),     QT_TRANSLATE_NOOP("RecordingText", "Semibold"),
        QT_TRANSLATE_NOOP("RecordingText", "Bold"),       QT_TRANSLATE_NOOP("RecordingText", "Heavy"),
        QT_TRANSLATE_NOOP("RecordingText", "Black")};
    const std::vector<double>& standard = systemWeights();
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < standard.size(); ++i)
        if (std::abs(standard[i] - weight) < std::abs(standard[nearest] - weight))
            nearest = i;
    return QCoreApplication::translate("RecordingText", names[nearest]);
}

} // namespace RecordingTextFonts
