#pragma once

#include <QColor>

class QPalette;

// Colours of the suite's shared kit that follow the light or dark appearance. The appearance
// is read from the palette a view is drawn with: dark when its window colour is dark.
namespace TavelinColors {

bool isDark(const QPalette& palette);

// The accent for text: the brand violet in the light appearance, a lighter violet (167, 144,
// 255) in the dark one, where the brand violet would be too dim.
QColor accentText(const QPalette& palette);
QColor accentText(bool dark);

} // namespace TavelinColors
