/*
 * Maps each text style to a size factor and applies it to a body font, keeping whichever unit,
 * pixels or points, that font uses.
 */
#include "brand/text_styles.h"

namespace TextStyles {

qreal scale(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle: return 2.0;
    case TextStyle::title: return 1.7;
    case TextStyle::title2: return 1.3;
    case TextStyle::title3: return 1.15;
    case TextStyle::headline: return 1.0;
    case TextStyle::subheadline: return 0.85;
    case TextStyle::body: return 1.0;
    case TextStyle::callout: return 0.92;
    case TextStyle::footnote: return 0.85;
    case TextStyle::caption: return 0.85;
    case TextStyle::smallCaption: return 0.77;
    }
    return 1.0;
}

QFont font(TextStyle style, const QFont& body)
{
    QFont font = body;
    const qreal factor = scale(style);
    if (factor != 1.0) {
        // Pixel sizes are whole: 13 at 1.3 gives 17. Point sizes keep fractions, and 10 stands in
        // when the body has neither size.
        if (body.pixelSize() > 0)
            font.setPixelSize(qMax(1, qRound(body.pixelSize() * factor)));
        else
            font.setPointSizeF((body.pointSizeF() > 0 ? body.pointSizeF() : 10) * factor);
    }
    if (style == TextStyle::headline)
        font.setWeight(QFont::Bold);
    return font;
}

} // namespace TextStyles
