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

QFont headline(QFont base)
{
    // The named style over a body of 13.
    return TextStyles::font(TextStyle::headline, system(13, QFont::Normal, std::move(base)));
}

QFont caption(QFont base)
{
    return system(10, QFont::Normal, std::move(base));
}

} // namespace BrandFonts
