#include "brand/tavelin_colors.h"

#include <QPalette>

namespace TavelinColors {

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor accentText(const QPalette& palette)
{
    return accentText(isDark(palette));
}

QColor accentText(bool dark)
{
    static const QColor light = QColor::fromRgbF(0.45f, 0.30f, 0.98f);
    static const QColor darkText = QColor(167, 144, 255);
    return dark ? darkText : light;
}

} // namespace TavelinColors
