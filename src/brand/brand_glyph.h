#pragma once

#include <QImage>
#include <QRectF>

#include <array>

// The status item's glyph, drawn in code: three windows side by side over a taskbar, in black
// with opacities, meant as a template picture the menu bar tints. The programs' icon draws the
// same shapes (BrandIcon).
namespace BrandGlyph {

// One filled rounded rectangle of the glyph.
struct Shape {
    QRectF rect;
    qreal radius = 0;
    // At full strength: 0.55 for the two dim windows, 1 for the third window and the bar.
    qreal opacity = 1;
};

// The three windows, left to right, then the bar, laid out in a square of `side` points.
std::array<Shape, 4> shapes(qreal side);

// 18 by 18 points at `devicePixelRatio`; full strength while `on`, 45 % otherwise.
QImage menuBarImage(bool on, qreal devicePixelRatio = 1);

} // namespace BrandGlyph
