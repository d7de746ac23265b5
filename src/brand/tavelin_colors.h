#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Colours of the suite's shared kit that follow the light or dark appearance. The appearance
// is read from the palette a view is drawn with: dark when its window colour is dark.
namespace TavelinColors {

bool isDark(const QPalette& palette);

// The accent for text: the brand violet in the light appearance, a lighter violet (167, 144,
// 255) in the dark one, where the brand violet would be too dim.
QColor accentText(const QPalette& palette);
QColor accentText(bool dark);

// The label colours the views name beside the primary one: secondary (details, captions,
// subtitles) and tertiary (placeholders, faint marks). Each is a text colour at a lower
// opacity, so it follows the appearance: `ink` itself, or the palette's colour of `role`.
inline constexpr float secondaryOpacity = 0.55f;
inline constexpr float tertiaryOpacity = 0.3f;
QColor secondary(QColor ink);
QColor tertiary(QColor ink);
QColor secondary(const QPalette& palette, QPalette::ColorRole role = QPalette::WindowText);
QColor tertiary(const QPalette& palette, QPalette::ColorRole role = QPalette::WindowText);
// Draws the widget's text (a label's) in the secondary colour of the palette around it, and
// keeps it so when that palette changes (the light or dark appearance).
void inkSecondary(QWidget* widget);

} // namespace TavelinColors
