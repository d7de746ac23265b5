/*
 * Derives fonts from a base font by changing size, weight or family. The named styles first bring
 * the base to 13 pixels and then apply a text style.
 */
#include "brand/brand_fonts.h"

#include "brand/text_styles.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace BrandFonts {

QFont system(double size, QFont::Weight weight, QFont base)
{
    // Rounds to whole pixels, so 12.5 gives 13; the floor of 1 is there because Qt refuses a pixel
    // size of 0 or less.
    base.setPixelSize(std::max(1, int(std::lround(size))));
    base.setWeight(weight);
    return base;
}

// The named styles are taken over a body of 13.
QFont headline(QFont base)
{
    return TextStyles::font(TextStyle::headline, system(13, QFont::Normal, std::move(base)));
}

QFont caption(QFont base)
{
    return TextStyles::font(TextStyle::caption, system(13, QFont::Normal, std::move(base)));
}

QFont monospaced(const QFont& font)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pixelSize() is -1 for a font set in points, so the size is copied in the unit it was given
    // in.
    if (font.pixelSize() > 0)
        fixed.setPixelSize(font.pixelSize());
    else
        fixed.setPointSizeF(font.pointSizeF());
    fixed.setWeight(font.weight());
    return fixed;
}

QFont equalDigits(const QFont& font)
{
    // Compares 1 to 9 with the width of 0; a difference above 0.01 brings in the fixed font.
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01)
            return monospaced(font);
    return font;
}

} // namespace BrandFonts
