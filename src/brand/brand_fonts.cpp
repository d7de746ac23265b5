#include "brand/brand_fonts.h"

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
    return system(13, QFont::Bold, std::move(base));
}

QFont caption(QFont base)
{
    return system(10, QFont::Normal, std::move(base));
}

} // namespace BrandFonts
