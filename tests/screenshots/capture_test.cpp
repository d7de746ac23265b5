// Pictures of the simulated desktop's displays, areas and windows through Capture, at the
// displays' full pixel resolution, and the window list it offers.
#include "platform/privacy.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_windows.h"
#include "screenshots/capture.h"
#include "support/test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using platform::GrabDisplay;
using platform::SimScreenCapture;

namespace {

// Puts windows, displays and a pointer on a simulated desktop, then compares what Capture returns
// with sizes and colours worked out by hand. The fixture grants recording access and registers one
// program before each test body runs, so a test only adds the windows it needs and keeps the ids
// it is given. Those ids lead back to a window's fill colour and to its place in the window list.
// Frames are in points and pictures in pixels, so expected values carry the display's scale.
class CaptureTest : public testing_support::SimDesktopTest {
protected:
    CaptureTest()
    {
        // Without this grant Capture hands back no picture, as the access test shows by taking it
        // away again.
        desktop().privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        addProgram(501, "Notes");
    }
    void addProgram(qint64 pid, const QString& name)
    {
        platform::SimApplication program;
        program.pid = pid;
        program.name = name;
        desktop().windows().addApplication(program);
    }
    // The default pid is the program registered in the constructor. The returned id is what
    // Capture::window and colorOf take.
    quint32 addWindow(QRectF frame, qint64 layer = 0, qint64 pid = 501)
    {
        platform::SimWindow window;
        window.pid = pid;
        window.title = "Window";
        window.frame = frame;
        window.layer = layer;
        return desktop().windows().addWindow(window);
    }
};

TEST_F(CaptureTest, ADisplayIsTakenWholeAtItsPixelResolution)
{
    const quint32 notes = addWindow({100, 200, 300, 150});
    platform::Display screen;
    screen.frame = QRectF(0, 0, 1440, 900);
    const std::optional<QImage> picture = Capture::display(screen, 900, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(2880, 1800));
    // The window spans x 100 to 400 and y 200 to 350, so (250, 275) is its centre and is doubled
    // to pixel (500, 550). The next check is at x 90, ten points left of the window.
    EXPECT_EQ(picture->pixel(2 * 250, 2 * 275), SimScreenCapture::colorOf(notes).rgb());
    EXPECT_NE(picture->pixel(2 * 90, 2 * 275), SimScreenCapture::colorOf(notes).rgb());
}

TEST_F(CaptureTest, AnAreaIsCutFromTheDisplayThatHoldsMostOfIt)
{
    // A second display to the right, at scale 1.
    desktop().screenCapture().setGrabDisplays(
        {{QRectF(0, 0, 1440, 900), 2}, {QRectF(1440, 0, 1920, 1080), 1}});
    struct Case {
        QRectF area;
        QSize size; // nothing: no picture
    };
    // The second area has 40 points on the first display and 160 on the second, so it gives 160
    // pixels at scale 1. The third has 100 points on the first, giving 200 at scale 2. The
    // fractional one runs from pixel 200.5 to 220.5 across, widened to 200 to 221, and from 201 to
    // 221 down: 21 by 20.
    const Case cases[] = {
        {{100, 100, 200, 100}, {400, 200}},  // on the first, at its scale
        {{1400, 100, 200, 100}, {160, 100}}, // most on the second: its part alone
        {{1340, 100, 120, 100}, {200, 200}}, // most on the first: its part alone
        {{100.25, 100.5, 10, 10}, {21, 20}}, // whole pixels outward
        {{100, 100, 0, 50}, {}},             // zero-sized
        {{5000, 5000, 10, 10}, {}},          // on no display
    };
    for (const Case& c : cases) {
        const std::optional<QImage> picture = Capture::rect(c.area, false);
        if (c.size.isEmpty()) {
            EXPECT_FALSE(picture);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), c.size) << c.area.x() << ", " << c.area.y();
    }
}

TEST_F(CaptureTest, ThePointerIsDrawnAtItsHotSpotOnlyWhenAsked)
{
    desktop().pointer().warp({500, 400});
    const QRectF area(490, 390, 40, 40);
    const std::optional<QImage> with = Capture::rect(area, true);
    const std::optional<QImage> without = Capture::rect(area, false);
    ASSERT_TRUE(with && without);
    // The hot spot (10, 10) points in, at scale 2; the mark is black inside a white edge.
    EXPECT_EQ(with->pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(with->pixel(24, 24), qRgb(0, 0, 0));
    // One point up and left of the hot spot the mark has not begun, so both pictures must agree
    // there.
    EXPECT_EQ(with->pixel(18, 18), without->pixel(18, 18));
    EXPECT_NE(without->pixel(24, 24), qRgb(0, 0, 0));
}

TEST_F(CaptureTest, NothingWithoutScreenRecordingAccess)
{
    desktop().privacy().setGranted(platform::PrivacyAccess::screenRecording, false);
    platform::Display screen;
    screen.frame = QRectF(0, 0, 1440, 900);
    EXPECT_FALSE(Capture::display(screen, 900, false));
    EXPECT_FALSE(Capture::rect({0, 0, 10, 10}, false));
}

TEST_F(CaptureTest, AWindowIsTakenAtTheLargestScaleAndAGoneOneGivesNothing)
{
    const quint32 notes = addWindow({10, 20, 300, 200});
    // The window lies wholly on the display at scale 1, yet its 300 x 200 points come out as 600 x
    // 400 pixels: the larger scale among the displays counts, not that of the display beneath.
    desktop().screenCapture().setGrabDisplays(
        {{QRectF(0, 0, 1440, 900), 1}, {QRectF(1440, 0, 1440, 900), 2}});
    const std::optional<QImage> picture = Capture::window(notes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(600, 400));
    desktop().windows().removeWindow(notes);
    EXPECT_FALSE(Capture::window(notes));
}

TEST_F(CaptureTest, TheWindowListHoldsOtherProgramsNormalWindowsAboveFortyPoints)
{
    // Registering this process as a program leaves the owner as the one difference between its
    // window and the kept one.
    addProgram(QCoreApplication::applicationPid(), "Us");
    const quint32 kept = addWindow({0, 0, 300, 200});
    addWindow({0, 0, 40, 200});                                         // too narrow
    addWindow({0, 0, 300, 40});                                         // too low
    addWindow({0, 0, 300, 200}, 25);                                    // a panel's layer
    addWindow({0, 0, 300, 200}, 0, QCoreApplication::applicationPid()); // our own
    // One point over the limit both ways, where exactly 40 is refused. Added last, it comes first
    // in the list.
    const quint32 front = addWindow({50, 60, 41, 41});
    EXPECT_EQ(Capture::windowRects(),
              (QList<Capture::WindowEntry>{{front, {50, 60, 41, 41}}, {kept, {0, 0, 300, 200}}}));
}

} // namespace
