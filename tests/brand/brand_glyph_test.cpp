/*
 * Renders the menu bar glyph once on and once off at scale 4 and reads single pixels back,
 * comparing their opacity with a table of expected values. Sample points are in the 18-point space
 * of the glyph and are multiplied by 4 to reach pixels, so 15.12, 6.21 reads pixel 60, 25.
 */
#include "brand/brand_glyph.h"
#include "screenshot.h"

#include <gtest/gtest.h>

namespace {

// Opacity (0-255) at the centre of each shape: two dim windows, the full window, the bar.
struct Expected {
    bool on;
    int dimWindow;
    int window;
    int bar;
};

TEST(BrandGlyph, ShapesAndStrengthOnAndOff)
{
    // At 18 points: windows 5.04 x 9 at x 0.36, 6.48, 12.6, y 1.71; bar 17.28 x 3.42 at y 12.87.
    const QPointF dimCentres[] = {{2.88, 6.21}, {9.0, 6.21}};
    const QPointF windowCentre(15.12, 6.21);
    const QPointF barCentre(9.0, 14.58);
    const QPointF gaps[] = {{5.94, 6.21}, {9.0, 11.6}, {9.0, 0.5}, {9.0, 17.6}};

    // The off row is the on row at 45 %: 255 becomes 115 and 140 becomes 63, so the dim windows
    // stay at 55 % of the full one.
    for (const Expected& e : {Expected{true, 140, 255, 255}, Expected{false, 63, 115, 115}}) {
        const QImage image = BrandGlyph::menuBarImage(e.on, 4);
        ASSERT_EQ(image.size(), QSize(72, 72));
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(18, 18));
        const auto alpha = [&](QPointF p) { return qAlpha(image.pixel((p * 4).toPoint())); };
        for (QPointF centre : dimCentres)
            EXPECT_NEAR(alpha(centre), e.dimWindow, 1) << e.on;
        EXPECT_NEAR(alpha(windowCentre), e.window, 1) << e.on;
        EXPECT_NEAR(alpha(barCentre), e.bar, 1) << e.on;
        for (QPointF gap : gaps)
            EXPECT_EQ(alpha(gap), 0) << e.on << " at " << gap.x() << "," << gap.y();
        EXPECT_EQ(QColor::fromRgba(image.pixel((barCentre * 4).toPoint())).black(), 255)
            << "drawn in black, for the menu bar to tint";
        brand_testing::save(image, e.on ? "glyph-on" : "glyph-off");
    }
}

} // namespace
