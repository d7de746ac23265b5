/*
 * Looks up the name, label and colour of an accent choice in one table, indexed by the enum's
 * value.
 */
#include "explorer/accent_choice.h"

namespace {

// The index is not checked, so a new case needs its row at the same place here, and both this
// array and `all` have to grow with it.
struct AccentRow {
    const char* raw;
    const char* label;
    QRgb rgb; // 0 for the system's accent
};

// In the order of the cases; the standard colours of the Mac's palette.
constexpr std::array<AccentRow, 7> accentRows = {{
    {"system", "System", 0},
    {"blue", "Blue", qRgb(0, 122, 255)},
    {"purple", "Purple", qRgb(175, 82, 222)},
    {"pink", "Pink", qRgb(255, 45, 85)},
    {"orange", "Orange", qRgb(255, 149, 0)},
    {"green", "Green", qRgb(40, 205, 65)},
    {"graphite", "Graphite", qRgb(142, 142, 147)},
}};

} // namespace

QString AccentChoice::rawValue(Value choice)
{
    return QString::fromLatin1(accentRows[choice].raw);
}

std::optional<AccentChoice::Value> AccentChoice::fromRawValue(const QString& raw)
{
    for (const Value choice : all) {
        if (raw == QLatin1String(accentRows[choice].raw))
            return choice;
    }
    return std::nullopt;
}

QString AccentChoice::label(Value choice)
{
    return QString::fromLatin1(accentRows[choice].label);
}

std::optional<QColor> AccentChoice::color(Value choice)
{
    // The system's row holds 0, which `QColor` would turn into black, so it is never passed on.
    if (choice == system)
        return std::nullopt;
    return QColor(accentRows[choice].rgb);
}
