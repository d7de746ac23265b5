#pragma once

#include <QImage>

// The status item's glyph, drawn in code: three windows side by side over a taskbar, in black
// with opacities, meant as a template picture the menu bar tints.
namespace BrandGlyph {

// 18 by 18 points at `devicePixelRatio`; full strength while `on`, 45 % otherwise.
QImage menuBarImage(bool on, qreal devicePixelRatio = 1);

} // namespace BrandGlyph
