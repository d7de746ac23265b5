#pragma once

#include <QColor>

class QPalette;

// The switcher's colours in the light and dark appearance, read from the palette a view is
// drawn with: text in the primary and secondary styles, and the two translucent grounds, the
// panel's (regular) and the badges' (thin).
namespace AltTabStyle {

QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor regularMaterial(const QPalette& palette);
QColor thinMaterial(const QPalette& palette);
// The hairline around the panel.
QColor edge(const QPalette& palette);

} // namespace AltTabStyle
