/*
 * Ties each icon style to its stored text and its translatable label through one table, read by
 * index in both directions.
 */
#include "explorer/app_icon_style.h"

#include <QCoreApplication>

namespace {

struct IconStyleRow {
    const char* raw;
    const char* label;
};

// Rows follow the order of AppIconStyle::Value, because a style's number is its index: custom is 2
// and must find the third row.
constexpr std::array<IconStyleRow, 4> iconStyleRows = {{
    {"tavelin", QT_TRANSLATE_NOOP("AppIconStyle", "Tavelin")},
    {"windows", QT_TRANSLATE_NOOP("AppIconStyle", "Windows yellow")},
    {"custom", QT_TRANSLATE_NOOP("AppIconStyle", "My colour")},
    {"gradient", QT_TRANSLATE_NOOP("AppIconStyle", "Gradient")},
}};

} // namespace

QString AppIconStyle::rawValue(Value style)
{
    return QString::fromLatin1(iconStyleRows[style].raw);
}

std::optional<AppIconStyle::Value> AppIconStyle::fromRawValue(const QString& raw)
{
    for (const Value style : all) {
        if (raw == QLatin1String(iconStyleRows[style].raw))
            return style;
    }
    return std::nullopt;
}

QString AppIconStyle::label(Value style)
{
    return QCoreApplication::translate("AppIconStyle", iconStyleRows[style].label);
}
