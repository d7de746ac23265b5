/*
 * Picks each of the switcher's colours afresh from the palette passed in, so a change of
 * appearance shows at the next paint.
 */
#include "windows/ui/alt_tab_style.h"

#include "brand/tavelin_colors.h"

#include <QPalette>

namespace AltTabStyle {

QColor primary(const QPalette& palette)
{
    return TavelinColors::isDark(palette) ? QColor(245, 245, 247) : QColor(29, 29, 31);
}

QColor secondary(const QPalette& palette)
{
    return TavelinColors::secondary(primary(palette));
}

// An alpha of 240 out of 255 lets about 6 percent of what lies behind through.
QColor regularMaterial(const QPalette& palette)
{
    return TavelinColors::isDark(palette) ? QColor(38, 38, 42, 240) : QColor(242, 242, 245, 240);
}

QColor thinMaterial(const QPalette& palette)
{
    // More see-through than the panel's ground: about 82 percent opaque in dark, 78 in light.
    return TavelinColors::isDark(palette) ? QColor(60, 60, 66, 210) : QColor(255, 255, 255, 200);
}

QColor edge(const QPalette& palette)
{
    return TavelinColors::isDark(palette) ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40);
}

} // namespace AltTabStyle
