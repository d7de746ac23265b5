#pragma once

#include <QRectF>
#include <QSize>

struct BarPrefs;

// Where the toast's card rests and how tall it is, in points. Pure.
namespace ToastGeometry {

inline constexpr double cardWidth = 340;
inline constexpr double margin = 16;
// The card's height without a picture.
inline constexpr double textOnlyHeight = 70;
// A card with a picture: the picture's height at the card's inner width, held between these,
// plus the padding, spacing and text line around it.
inline constexpr double pictureWidth = 324;
inline constexpr double pictureMinimum = 90;
inline constexpr double pictureMaximum = 240;
inline constexpr double aroundPicture = 42;

// The card's height for a picture of that size (in pixels; an empty or zero-width size: none).
double cardHeight(QSize picture);
// How far above the screen's bottom edge the taskbar reaches: the bar's thickness or its icons
// with their room, whichever is larger, and 10 more when it floats; 0 when it is off.
double taskbarClearance(const BarPrefs& bar);
// The card's resting frame in the global top-left space (y down) on a screen whose full frame
// is `screen` in that space: against the right edge, above the taskbar.
QRectF shownFrame(const QRectF& screen, double height, double clearance);

} // namespace ToastGeometry
