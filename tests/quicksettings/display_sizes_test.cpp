/*
 * Compares the size list that DisplaySizes builds from display modes, and the labels of the
 * keyboard light menu, with fixed expected results. Modes are made by a small helper and chosen
 * sizes are reduced to "WIDTHxHEIGHT" keys, so one comparison covers both which sizes are kept and
 * their order. The larger tests are tables whose rows are independent of each other, and a failing
 * row prints its description or input.
 */
#include "quicksettings/display_sizes.h"
#include "quicksettings/keyboard_light_choices.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using platform::DisplayMode;

namespace {

// A pixelWidth of 0 makes a plain mode, with as many pixels as points. Otherwise the pixel height
// keeps the shape: 1440 × 900 with 2880 pixels across gives 900 * 2880 / 1440 = 1800. The product
// is taken before the division, so the integer arithmetic loses nothing here.
DisplayMode sizeMode(qint64 width, qint64 height, double hz = 60, qint64 pixelWidth = 0,
                     bool usable = true)
{
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.pixelWidth = pixelWidth ? pixelWidth : width;
    mode.pixelHeight = pixelWidth ? height * pixelWidth / width : height;
    mode.refreshRate = hz;
    mode.usableForDesktop = usable;
    // Built from the point size and the truncated rate, so 1280 × 800 at 60 Hz gives 128008060.
    // The pixel width has no part in it: a plain mode and a HiDPI one of the same size and rate
    // share an id.
    mode.id = quint64(width * 100000 + height * 10 + qint64(hz));
    return mode;
}

QStringList sizeKeys(const QList<DisplaySizes::Size>& sizes)
{
    QStringList keys;
    for (const DisplaySizes::Size& size : sizes)
        keys.append(size.identity());
    return keys;
}

TEST(DisplaySizesTest, TheListFollowsTheCurrentModesKindRateAndShape)
{
    const DisplayMode hiDpi1440 = sizeMode(1440, 900, 60, 2880);
    // Shape is height over width. With a 1280 × 800 current mode (0.625), 1440 × 900 (0.625) beats
    // 1440 × 960 (0.667) for the width 1440. Without a current mode the same 0.625 is the target,
    // so 1280 × 800 beats 1280 × 1024 (0.8) despite its 30 Hz.
    const struct Case {
        const char* what;
        QList<DisplayMode> modes;
        std::optional<DisplayMode> current;
        QStringList expected;
    } cases[] = {
        {"sorted by width, whatever the order met",
         {sizeMode(1920, 1200), sizeMode(1024, 640), sizeMode(1440, 900)},
         sizeMode(1440, 900),
         {"1024x640", "1440x900", "1920x1200"}},
        {"a HiDPI current mode keeps only HiDPI modes",
         {sizeMode(1280, 800, 60, 2560), sizeMode(1280, 800), hiDpi1440, sizeMode(1680, 1050)},
         hiDpi1440,
         {"1280x800", "1440x900"}},
        {"a plain current mode leaves HiDPI duplicates out",
         {sizeMode(1280, 800, 60, 2560), sizeMode(1680, 1050)},
         sizeMode(1680, 1050),
         {"1680x1050"}},
        {"rates within 1 Hz of 60 pass, 58.9 and 120 do not",
         {sizeMode(1000, 625, 59.0), sizeMode(1100, 687, 61.0), sizeMode(1200, 750, 58.9),
          sizeMode(1300, 812, 120)},
         sizeMode(1440, 900, 60),
         {"1000x625", "1100x687"}},
        {"a current mode at 0 Hz lets every rate pass",
         {sizeMode(1000, 625, 30), sizeMode(1200, 750, 144)},
         sizeMode(1440, 900, 0),
         {"1000x625", "1200x750"}},
        {"the shape closest to the current one wins a width, in either order",
         {sizeMode(1440, 960), sizeMode(1440, 900)},
         sizeMode(1280, 800),
         {"1440x900"}},
        {"... the other way round too",
         {sizeMode(1440, 900), sizeMode(1440, 960)},
         sizeMode(1280, 800),
         {"1440x900"}},
        {"modes not for the desktop are left out",
         {sizeMode(800, 500, 60, 0, false), sizeMode(1024, 640)},
         sizeMode(1024, 640),
         {"1024x640"}},
        {"no current mode: plain modes, shape 0.625, any rate",
         {sizeMode(1280, 1024, 75), sizeMode(1280, 800, 30), sizeMode(1440, 900, 60, 2880)},
         std::nullopt,
         {"1280x800"}},
        {"no modes at all", {}, sizeMode(1024, 768), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeKeys(DisplaySizes::sizes(c.modes, c.current)), c.expected) << c.what;
}

TEST(DisplaySizesTest, SameShapeGoesToTheLargerPixelWidthElseTheFirstMet)
{
    // Two HiDPI modes of one width and shape.
    const DisplayMode current = sizeMode(1440, 900, 60, 2880);
    DisplayMode small = sizeMode(1280, 800, 60, 2560);
    DisplayMode large = sizeMode(1280, 800, 60, 3840);
    // Both modes would otherwise carry the same id, as they differ in pixel width alone.
    large.id = 2;
    const QList<DisplaySizes::Size> chosen = DisplaySizes::sizes({small, large}, current);
    // Stops the test here if the list is empty, since the next line indexes it.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].mode.pixelWidth, 3840);
    const QList<DisplaySizes::Size> reversed = DisplaySizes::sizes({large, small}, current);
    EXPECT_EQ(reversed[0].mode.pixelWidth, 3840);
    DisplayMode twin = small;
    // The twin differs from the first mode in its id alone. 99 is the smaller id, so the
    // expectation also shows that a tie isn't settled by the lowest id.
    twin.id = 99;
    EXPECT_EQ(DisplaySizes::sizes({small, twin}, current)[0].mode.id, small.id);
}

TEST(DisplaySizesTest, TextsOfSizesAndOfNoCurrentMode)
{
    EXPECT_EQ(DisplaySizes::currentText(sizeMode(1512, 982)), "1512 × 982");
    EXPECT_EQ(DisplaySizes::currentText(std::nullopt), "—");
}

TEST(KeyboardLightChoicesTest, TheMenuLabelAndItsCheckmark)
{
    // An index of -1 means that no choice gets the checkmark. 30.4 and 299.6 count as the choices
    // 30 and 300, while 7.9 is near none and its fraction is dropped. NaN reads as 0 seconds yet
    // doesn't match "Never".
    const struct {
        double seconds;
        const char* label;
        int checked;
    } cases[] = {
        {30, "After 30 seconds", 2}, {30.4, "After 30 seconds", 2}, {45, "After 45 seconds", -1},
        {0, "Never", 5},             {60, "After 1 minute", 3},     {299.6, "After 5 minutes", 4},
        {7.9, "After 7 seconds", -1}, {qQNaN(), "After 0 seconds", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyboardLightChoices::label(c.seconds), c.label) << c.seconds;
        EXPECT_EQ(KeyboardLightChoices::checkedIndex(c.seconds), c.checked) << c.seconds;
    }
    QList<double> seconds;
    for (const KeyboardLightChoices::Choice& choice : KeyboardLightChoices::offAfter())
        seconds.append(choice.seconds);
    // The order matters as well as the values: checkedIndex counts positions in this list, which
    // is why 0, "Never", is expected at 5 above.
    EXPECT_EQ(seconds, (QList<double>{5, 10, 30, 60, 300, 0}));
}

} // namespace
