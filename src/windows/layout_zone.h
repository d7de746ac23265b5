#pragma once

#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The twelve snap zones of a display, in their declaration order (the order the zone test tries
// them in). Each is a rectangle given as fractions of the display's usable frame, top-left
// corner first, y measured down from the top.
enum class LayoutZone : std::uint8_t {
    leftHalf,
    rightHalf,
    maximize,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    leftThird,
    centerThird,
    rightThird,
    leftTwoThirds,
    rightTwoThirds,
};

namespace LayoutZones {

inline constexpr std::array<LayoutZone, 12> allCases{
    LayoutZone::leftHalf,    LayoutZone::rightHalf,     LayoutZone::maximize,
    LayoutZone::topLeft,     LayoutZone::topRight,      LayoutZone::bottomLeft,
    LayoutZone::bottomRight, LayoutZone::leftThird,     LayoutZone::centerThird,
    LayoutZone::rightThird,  LayoutZone::leftTwoThirds, LayoutZone::rightTwoThirds,
};

// The case name ("leftHalf").
QString rawValue(LayoutZone zone);
// Exactly the twelve case names; anything else gives nothing.
std::optional<LayoutZone> fromRawValue(const QString& raw);
// The zone's fractions of the usable frame: (x, y, width, height).
QRectF fractions(LayoutZone zone);
// The zone that fills the rest of the display beside it (the halves and the thirds of one side
// with the two thirds of the other).
std::optional<LayoutZone> complement(LayoutZone zone);
// Whether the zone is one of the four quarters.
bool isQuarter(LayoutZone zone);

} // namespace LayoutZones
