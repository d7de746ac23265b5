/*
 * Checks that a text style is the body font with its size scaled and, for the headline, set bold,
 * while the family stays as it was.
 */
#include "brand/text_styles.h"

#include <gtest/gtest.h>

namespace {

TEST(TextStyles, EachStyleIsTheBodyFontAtItsSize)
{
    QFont body(QStringLiteral("Sans"));
    body.setPointSizeF(10);
    const struct {
        TextStyle style;
        qreal points;
        bool bold;
    } cases[] = {
        {TextStyle::largeTitle, 20, false}, {TextStyle::title, 17, false},
        {TextStyle::title3, 11.5, false},   {TextStyle::headline, 10, true},
        {TextStyle::body, 10, false},       {TextStyle::callout, 9.2, false},
        {TextStyle::caption, 8.5, false},   {TextStyle::smallCaption, 7.7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TextStyles::scale(c.style));
        const QFont font = TextStyles::font(c.style, body);
        EXPECT_NEAR(font.pointSizeF(), c.points, 0.01);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.family(), body.family());
    }
    // A font sized in pixels keeps pixels.
    QFont pixels = body;
    // Caption turns 10 points into 8.5, a factor of 0.85, so 13 pixels come to 11.05, which as a
    // whole number of pixels is 11.
    pixels.setPixelSize(13);
    EXPECT_EQ(TextStyles::font(TextStyle::caption, pixels).pixelSize(), 11);
}

} // namespace
