/*
 * Drives the volume overlay from two sides. Table tests call the static functions for frame,
 * symbol, percentage and fill with plain values, while the fixture tests install an overlay on the
 * simulated desktop and reach it through OSD::shared().showVolume(). That call takes level and
 * mute from the simulated output and places the overlay on the main screen. The phases run on
 * simulated time, so a test moves them on with advance().
 */
#include "core/osd.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_windows.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "tray/volume_overlay.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(VolumeOverlayPlace, TheBottomEdgeStandsFortyPointsAboveTheTaskbar)
{
    struct Case {
        const char* what;
        bool enabled;
        double height;
        double iconSize;
        bool floating;
        double aboveBottom;
    };
    // The bar counts as the larger of its height and the icon size plus 20: 28 + 20 ties with 48,
    // while 40 + 20 = 60 wins over it. Floating adds another 10, and a disabled bar adds nothing.
    const Case cases[] = {
        {"no taskbar", false, 48, 28, false, 40},
        {"the default bar", true, 48, 28, false, 40 + 48},
        {"icons taller than the bar", true, 48, 40, false, 40 + 60},
        {"a floating bar", true, 48, 32, true, 40 + 52 + 10},
    };
    // An origin away from zero shows that the screen's own corner is added: the middle is at 1440
    // + 960 = 2400, and half the width of 220 off that gives x = 2290.
    const QRectF screen(1440, -100, 1920, 1080);
    for (const Case& c : cases) {
        BarPrefs bar;
        bar.enabled = c.enabled;
        bar.height = c.height;
        bar.iconSize = c.iconSize;
        bar.floating = c.floating;
        EXPECT_EQ(VolumeOverlay::frameOn(screen, bar),
                  QRectF(1440 + 960 - 110, -100 + c.aboveBottom, 220, 52))
            << c.what;
    }
}

TEST(VolumeOverlayLook, SymbolNumberAndBarFollowTheLevel)
{
    struct Case {
        double level;
        bool muted;
        const char* symbol;
        int percent;
        double fill;
    };
    // The percentage is cut, not rounded (0.999 gives 99), yet 0.29 must give 29 although 0.29 *
    // 100 falls just short of 29 as a double. The symbol changes at exactly 0.33 and 0.66.
    const Case cases[] = {
        {0, false, "speaker.wave.1.fill", 0, 0},
        {0.3299, false, "speaker.wave.1.fill", 32, 0.3299},
        {0.33, false, "speaker.wave.2.fill", 33, 0.33},
        {0.29, false, "speaker.wave.1.fill", 29, 0.29},
        {0.6599, false, "speaker.wave.2.fill", 65, 0.6599},
        {0.66, false, "speaker.wave.3.fill", 66, 0.66},
        {0.999, false, "speaker.wave.3.fill", 99, 0.999},
        {1, false, "speaker.wave.3.fill", 100, 1},
        {0.8, true, "speaker.slash.fill", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeOverlay::symbol(c.level, c.muted), c.symbol) << c.level;
        EXPECT_EQ(VolumeOverlay::percent(c.level, c.muted), c.percent) << c.level;
        EXPECT_EQ(VolumeOverlay::fill(c.level, c.muted), c.fill) << c.level;
    }
}

class VolumeOverlayTest : public testing_support::SimDesktopTest {
protected:
    VolumeOverlayTest() { OSD::install(&overlay_); }

    VolumeOverlay overlay_{platform()};
};

TEST_F(VolumeOverlayTest, StaysUntilOneAndAHalfSecondsAfterTheLastChangeThenFades)
{
    desktop().outputVolume().setState(0.2, false);
    for (int press = 0; press < 5; ++press) {
        OSD::shared().showVolume();
        EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::shown);
        advance(200ms);
    }
    // 0.8 s after the first press: the fifth one counts.
    advance(1600ms - 200ms - 1ms);
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::shown);
    advance(1ms);
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::fading);
    advance(249ms);
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::fading);
    // A press during the fade shows it fully for another 1.6 s.
    OSD::shared().showVolume();
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::shown);
    // One jump crosses both the hold and the 250 ms fade, so the fade must start and end within a
    // single advance.
    advance(1600ms + 250ms);
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::hidden);
}

TEST_F(VolumeOverlayTest, ShowsWhatTheSystemSaysAndFollowsTheMainScreen)
{
    desktop().outputVolume().setState(0.7, true);
    OSD::shared().showVolume();
    EXPECT_EQ(overlay_.level(), 0.7);
    EXPECT_TRUE(overlay_.muted());
    // The default taskbar is 48 points high; the screen is 1440 x 900.
    EXPECT_EQ(overlay_.frame(), QRectF(610, 88, 220, 52));
    // The frame counts up from the bottom of the screen, the window geometry down from the top:
    // 900 - 88 - 52 = 760.
    EXPECT_EQ(overlay_.windowGeometry(), QRectF(610, 900 - 88 - 52, 220, 52));

    platform::Display second;
    second.frame = QRectF(1440, 0, 1920, 1080);
    second.visibleFrame = second.frame;
    second.number = 2;
    platform::Display first = desktop().displays().screens().first();
    desktop().displays().setScreens({first, second}, 1);
    OSD::shared().showVolume();
    EXPECT_EQ(overlay_.frame(), QRectF(1440 + 960 - 110, 88, 220, 52));

    // Writing the level keeps observers in step without showing anything.
    advance(2s);
    overlay_.setLevel(0.25);
    EXPECT_EQ(overlay_.level(), 0.25);
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::hidden);
}

TEST_F(VolumeOverlayTest, WithoutAScreenNothingShows)
{
    desktop().displays().setScreens({});
    OSD::shared().showVolume();
    EXPECT_EQ(overlay_.phase(), VolumeOverlay::Phase::hidden);
    EXPECT_EQ(overlay_.level(), 0.5);
}

} // namespace
