/*
 * Keeps each zone's name, rectangle and complement in one constant table and answers the lookups
 * from it. A zone's numeric value is its row number, so the table's order must follow the
 * enumeration: a row out of place would give one zone the name and rectangle of another. The way
 * back from a name walks allCases and compares names, so it needs no table of its own.
 */
#include "windows/layout_zone.h"

namespace LayoutZones {

namespace {

struct ZoneRow {
    const char* name;
    double x, y, width, height;
    // Goes both ways where set: leftThird names rightTwoThirds and rightTwoThirds names leftThird.
    // A new pair needs both rows changed.
    std::optional<LayoutZone> complement;
};

constexpr double third = 1.0 / 3.0;
constexpr double twoThirds = 2.0 / 3.0;

// In declaration order, indexed by the enumeration's value.
const std::array<ZoneRow, 12> zoneRows{{
    {"leftHalf", 0, 0, 0.5, 1, LayoutZone::rightHalf},
    {"rightHalf", 0.5, 0, 0.5, 1, LayoutZone::leftHalf},
    {"maximize", 0, 0, 1, 1, std::nullopt},
    {"topLeft", 0, 0, 0.5, 0.5, std::nullopt},
    {"topRight", 0.5, 0, 0.5, 0.5, std::nullopt},
    {"bottomLeft", 0, 0.5, 0.5, 0.5, std::nullopt},
    {"bottomRight", 0.5, 0.5, 0.5, 0.5, std::nullopt},
    {"leftThird", 0, 0, third, 1, LayoutZone::rightTwoThirds},
    {"centerThird", third, 0, third, 1, std::nullopt},
    {"rightThird", twoThirds, 0, third, 1, LayoutZone::leftTwoThirds},
    {"leftTwoThirds", 0, 0, twoThirds, 1, LayoutZone::rightThird},
    {"rightTwoThirds", third, 0, twoThirds, 1, LayoutZone::leftThird},
}};

const ZoneRow& row(LayoutZone zone)
{
    // The index is not checked, so the zone must be one of the twelve declared values.
    return zoneRows[std::size_t(zone)];
}

} // namespace

QString rawValue(LayoutZone zone)
{
    return QString::fromLatin1(row(zone).name);
}

std::optional<LayoutZone> fromRawValue(const QString& raw)
{
    for (const LayoutZone zone : allCases) {
        if (raw == QLatin1String(row(zone).name))
            return zone;
    }
    return std::nullopt;
}

QRectF fractions(LayoutZone zone)
{
    const ZoneRow& r = row(zone);
    return QRectF(r.x, r.y, r.width, r.height);
}

std::optional<LayoutZone> complement(LayoutZone zone)
{
    return row(zone).complement;
}

bool isQuarter(LayoutZone zone)
{
    return zone == LayoutZone::topLeft || zone == LayoutZone::topRight ||
           zone == LayoutZone::bottomLeft || zone == LayoutZone::bottomRight;
}

} // namespace LayoutZones
