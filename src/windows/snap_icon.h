#pragma once

#include <QImage>

// The screenshot editor's icon: 64 x 64 points (128 x 128 pixels at a pixel ratio of 2), drawn
// once on first use and shared. The taskbar shows it for the editor; the window list gives it
// to the markup editor's windows.
namespace SnapIcon {

inline constexpr int side = 64;
// The square the white "camera.viewfinder" symbol fills, centred on the picture: its strokes
// span about 29 points, the size of the symbol at 30 points.
inline constexpr qreal symbolSide = 36;

const QImage& image();

} // namespace SnapIcon
