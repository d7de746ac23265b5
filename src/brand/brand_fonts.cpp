#include "brand/brand_fonts.h"

#include "brand/text_styles.h"

#include <algorithm>
#include <cmath>

namespace BrandFonts {

QFont system(double size, QFont::Weight weight, QFont base)
{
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

} // namespace BrandFonts
