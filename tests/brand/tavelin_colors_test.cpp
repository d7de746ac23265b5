/*
 * Pins down the palette-dependent text colours and the fixed brand colours and gradients. Light or
 * dark is decided from the palette passed in, so the tests hand over both palettes and compare the
 * results, once through a widget that is really painted.
 */
#include "brand/brand.h"
#include "brand/tavelin_colors.h"
#include "screenshot.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TavelinColors, AccentTextFollowsTheAppearanceAndTheBrandDoesNot)
{
    const QPalette light = brand_testing::lightPalette();
    const QPalette dark = brand_testing::darkPalette();
    EXPECT_FALSE(TavelinColors::isDark(light));
    EXPECT_TRUE(TavelinColors::isDark(dark));
    EXPECT_EQ(TavelinColors::accentText(light), Brand::violet());
    EXPECT_EQ(TavelinColors::accentText(dark), QColor(167, 144, 255));
    // Brand and TavelinColors both offer accent text, and the two must agree.
    EXPECT_EQ(Brand::accentText(dark), TavelinColors::accentText(dark));
    EXPECT_EQ(Brand::accent(), Brand::violet());
    // Comparing rgb() values works at 8 bits a channel, so finer differences in the stored floats
    // don't count.
    EXPECT_EQ(Brand::violet().rgb(), QColor::fromRgbF(0.45f, 0.30f, 0.98f).rgb());
}

// A view drawing accent text picks the other colour as soon as its palette changes.
class AccentSwatch final : public QWidget {
protected:
    // The colour is looked up from palette() on each paint instead of being kept, which is what
    // lets a palette change show in the next picture.
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), TavelinColors::accentText(palette()));
    }
};

TEST(TavelinColors, AViewRedrawsWithTheOtherAppearance)
{
    AccentSwatch swatch;
    swatch.resize(4, 4);
    swatch.setPalette(brand_testing::lightPalette());
    EXPECT_EQ(brand_testing::render(swatch).pixel(1, 1), Brand::violet().rgb());
    swatch.setPalette(brand_testing::darkPalette());
    EXPECT_EQ(brand_testing::render(swatch).pixel(1, 1), qRgb(167, 144, 255));
}

TEST(TavelinColors, SecondaryAndTertiaryAreTheTextColourFainterInEitherAppearance)
{
    for (const QPalette& palette : {brand_testing::lightPalette(), brand_testing::darkPalette()}) {
        const QColor text = palette.color(QPalette::WindowText);
        const QColor secondary = TavelinColors::secondary(palette);
        const QColor tertiary = TavelinColors::tertiary(palette);
        // rgb() leaves alpha out, so these two lines check the hue alone and the alpha checks
        // below cover the faintness.
        EXPECT_EQ(secondary.rgb(), text.rgb());
        EXPECT_EQ(tertiary.rgb(), text.rgb());
        EXPECT_NEAR(secondary.alphaF(), 0.55, 0.001);
        EXPECT_NEAR(tertiary.alphaF(), 0.3, 0.001);
        // With a role given, the ink is that role's colour instead of WindowText.
        EXPECT_EQ(TavelinColors::secondary(palette, QPalette::Text).rgb(),
                  palette.color(QPalette::Text).rgb());
    }
    // An ink that is already faint grows fainter still.
    EXPECT_NEAR(TavelinColors::secondary(QColor(0, 0, 0, 128)).alphaF(), 128 / 255.0 * 0.55,
                0.001);
}

// For this 100 by 40 rectangle the plain gradient runs from (0, 0) to (100, 40). Right to left,
// the leading corner is the top right one, so it runs from (100, 0) to (0, 40).
TEST(Brand, GradientsRunFromTheTopLeadingCorner)
{
    const QRectF rect(0, 0, 100, 40);
    const QLinearGradient leftToRight = Brand::gradient(rect);
    EXPECT_EQ(leftToRight.start(), rect.topLeft());
    EXPECT_EQ(leftToRight.finalStop(), rect.bottomRight());
    EXPECT_EQ(leftToRight.stops().first().second, Brand::violet());
    EXPECT_EQ(leftToRight.stops().last().second, Brand::pink());

    const QLinearGradient rightToLeft = Brand::startGradient(rect, Qt::RightToLeft);
    EXPECT_EQ(rightToLeft.start(), rect.topRight());
    EXPECT_EQ(rightToLeft.finalStop(), rect.bottomLeft());
}

} // namespace
