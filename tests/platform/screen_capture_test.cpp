// The simulated desktop's window pictures: what it shares, what it draws, and its failures.
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"

using platform::PrivacyAccess;
using platform::ShareableWindow;
using platform::SimScreenCapture;
using platform::SimWindow;

namespace {

// A desktop with screen recording granted and one application, pid 42, that owns the windows the
// tests add. Without the grant, listing and capturing both fail, as the last test shows by
// withdrawing it.
class SimScreenCaptureTest : public testing_support::SimDesktopTest {
protected:
    SimScreenCaptureTest()
    {
        desktop().privacy().setGranted(PrivacyAccess::screenRecording, true);
        platform::SimApplication editor;
        editor.pid = 42;
        editor.name = QStringLiteral("Editor");
        desktop().windows().addApplication(editor);
    }
    SimScreenCapture& capture() { return desktop().screenCapture(); }
    // Adds a window of the editor and returns its number. The change runs after the common fields
    // are set and before the desktop receives the window, so it can override any of them; an empty
    // one is skipped, since calling it would throw.
    quint32 addWindow(QString title, QRectF frame, std::function<void(SimWindow&)> change = {})
    {
        SimWindow window;
        window.pid = 42;
        window.title = std::move(title);
        window.frame = frame;
        if (change)
            change(window);
        return desktop().windows().addWindow(window);
    }
    // Asks for the list anew on each call, so it reflects the desktop as it is now. The result is
    // empty when the number is not listed; check it before dereferencing.
    std::optional<ShareableWindow> shared(quint32 number)
    {
        for (const ShareableWindow& window : capture().shareableContent().windows)
            if (window.windowID == number)
                return window;
        return std::nullopt;
    }
};

TEST_F(SimScreenCaptureTest, SharesEveryWindowWithWhetherItIsOnScreen)
{
    const quint32 shown = addWindow(QStringLiteral("Notes"), {10, 20, 300, 200});
    const quint32 minimised =
        addWindow(QStringLiteral("Old"), {0, 0, 50, 50}, [](SimWindow& w) { w.minimized = true; });
    // Space 1 is the current one. The window put in space 2 is still listed but off screen, while
    // Notes, added without naming a space, stays on screen.
    desktop().windows().setSpaces({1, 2}, 1);
    const quint32 elsewhere =
        addWindow(QStringLiteral("Far"), {0, 0, 50, 50}, [](SimWindow& w) { w.space = 2; });

    const std::optional<ShareableWindow> notes = shared(shown);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->frame, QRectF(10, 20, 300, 200));
    EXPECT_EQ(notes->ownerPid, 42);
    EXPECT_EQ(notes->ownerName, QStringLiteral("Editor"));
    EXPECT_EQ(notes->title, QStringLiteral("Notes"));
    EXPECT_TRUE(notes->onScreen);
    ASSERT_TRUE(shared(minimised));
    EXPECT_FALSE(shared(minimised)->onScreen);
    ASSERT_TRUE(shared(elsewhere));
    EXPECT_FALSE(shared(elsewhere)->onScreen);

    // Hiding the application takes its windows off screen but not out of the list: the lookup
    // below still finds Notes.
    desktop().windows().hideApplication(42, true);
    EXPECT_FALSE(shared(shown)->onScreen);
}

TEST_F(SimScreenCaptureTest, DrawsTheWindowInItsColourAtTheSizeAsked)
{
    const quint32 number = addWindow(QStringLiteral("Notes"), {0, 0, 400, 300});
    const platform::WindowCapture taken = capture().captureWindow(number, 200, 150);
    ASSERT_TRUE(taken.ok()) << taken.error.toStdString();
    EXPECT_EQ(taken.image.size(), QSize(200, 150));
    // The last pixel of a 200 by 150 picture, so the window's colour reaches the far corner.
    EXPECT_EQ(QColor(taken.image.pixel(199, 149)), SimScreenCapture::colorOf(number));
    // The title band: 22 points, 11 pixels at half size.
    EXPECT_NE(QColor(taken.image.pixel(100, 5)), SimScreenCapture::colorOf(number));
    // Row 12 lies just below the band, which covers rows 0 to 10.
    EXPECT_EQ(QColor(taken.image.pixel(100, 12)), SimScreenCapture::colorOf(number));
    // The same request gives an identical picture, and it is recorded again: hence two equal
    // entries in captures() below.
    EXPECT_EQ(capture().captureWindow(number, 200, 150).image, taken.image);
    EXPECT_NE(SimScreenCapture::colorOf(number), SimScreenCapture::colorOf(number + 1));
    EXPECT_EQ(capture().captures(),
              (QList<SimScreenCapture::Capture>{{number, 200, 150}, {number, 200, 150}}));
}

TEST_F(SimScreenCaptureTest, FailsWhereNoPictureCanBeTaken)
{
    const quint32 number = addWindow(QStringLiteral("Notes"), {0, 0, 400, 300});
    // Only one window exists here, so this number belongs to none.
    EXPECT_FALSE(capture().captureWindow(number + 50, 10, 10).ok()) << "no such window";
    EXPECT_FALSE(capture().captureWindow(number, 0, 10).ok());

    capture().setContentError(QStringLiteral("declined"));
    EXPECT_EQ(capture().shareableContent().error, QStringLiteral("declined"));
    // An empty optional clears the error; it would otherwise hold for later requests.
    capture().setContentError(std::nullopt);
    EXPECT_TRUE(capture().shareableContent().ok());

    // This error is tied to one window number, unlike the content error above.
    capture().setCaptureError(number, QStringLiteral("gone"));
    EXPECT_EQ(capture().captureWindow(number, 10, 10).error, QStringLiteral("gone"));
    capture().setCaptureError(number, std::nullopt);
    EXPECT_TRUE(capture().captureWindow(number, 10, 10).ok());

    // The grant is looked at on each request, so withdrawing it midway takes effect at once.
    desktop().privacy().setGranted(PrivacyAccess::screenRecording, false);
    EXPECT_FALSE(capture().shareableContent().ok());
    EXPECT_TRUE(capture().shareableContent().windows.isEmpty());
    EXPECT_FALSE(capture().captureWindow(number, 10, 10).ok());
    // One request with the error set, one after clearing it and two without the grant: failed
    // requests count as well.
    EXPECT_EQ(capture().contentRequests(), 4);
    capture().clearRecords();
    EXPECT_EQ(capture().contentRequests(), 0);
    EXPECT_TRUE(capture().captures().isEmpty());
}

} // namespace
