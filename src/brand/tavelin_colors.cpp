#include "brand/tavelin_colors.h"

#include <QPalette>
#include <QWidget>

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

QColor secondary(QColor ink)
{
    ink.setAlphaF(ink.alphaF() * secondaryOpacity);
    return ink;
}

QColor tertiary(QColor ink)
{
    ink.setAlphaF(ink.alphaF() * tertiaryOpacity);
    return ink;
}

QColor secondary(const QPalette& palette, QPalette::ColorRole role)
{
    return secondary(palette.color(role));
}

QColor tertiary(const QPalette& palette, QPalette::ColorRole role)
{
    return tertiary(palette.color(role));
}

void inkSecondary(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    widget->setPalette(palette);
}

} // namespace TavelinColors
