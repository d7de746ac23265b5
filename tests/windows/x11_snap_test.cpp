// Keyboard snapping of a real window: the window mover on the X11 backend, against an X server
// (Xvfb) and a window manager of the test's own, with a panel that reserves a band at the top of
// the screen.
#include "platform/linux/linux_workspace.h"
#include "windows/window_mover.h"
#include "windows/x11_panel_session.h"

#include <QCoreApplication>
#include <QDir>

using platform::X11Windows;
using namespace x11_panel_testing;

namespace {

constexpr int panelHeight = 30;

class X11SnapTest : public X11PanelSession {
protected:
    void openPanel() { X11PanelSession::openPanel(Edge::top, panelHeight); }

    // A plain window of this process, mapped, managed and focused.
    xcb_window_t openWindow()
    {
        const char wmClass[] = "snapped\0Snapped\0";
        const xcb_window_t window = makeWindow("Snapped", QByteArray(wmClass, sizeof wmClass - 1),
                                               QCoreApplication::applicationPid());
        const bool focused = mapUntil(window, [&] {
            const auto front = AX::focusedWindow(QCoreApplication::applicationPid());
            return front && front->handle == X11Windows::windowHandle(window) &&
                   windows_->activePid() == QCoreApplication::applicationPid();
        });
        EXPECT_TRUE(focused) << "the window was not managed and focused";
        // The manager sets its decorations' extents as it takes the window.
        EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window));
        EXPECT_TRUE(testing_support::waitUntil([&] { return frame(window).height() > 400; },
                                               testing_support::managerBound));
        return window;
    }

    QRectF frame(xcb_window_t window)
    {
        return X11PanelSession::frame(QCoreApplication::applicationPid(), window);
    }
    // Waits until the window sits in the zone.
    bool landsIn(xcb_window_t window, std::optional<LayoutZone> zone)
    {
        return testing_support::waitUntil(
            [&] { return WindowMover::currentRegion(frame(window), screen()) == zone; },
            testing_support::managerBound);
    }
};

TEST_F(X11SnapTest, KeyboardSnappingLandsARealWindowInItsZone)
{
    openPanel();
    // Below the panel, above the taskbar's 48 points at the bottom (or the manager's own bar,
    // where it is taller).
    const QRect area = managerArea();
    const int bottom = std::min(area.bottom() + 1, screenHeight - 48);
    const QRectF usable(area.x(), panelHeight, area.width(), bottom - panelHeight);
    EXPECT_EQ(WindowMover::usableFrame(screen()), usable);

    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    ASSERT_FALSE(WindowMover::currentRegion(before, screen()));
    WindowMover mover;

    mover.snapFocused(Action::snapLeft);
    ASSERT_TRUE(landsIn(window, LayoutZone::leftHalf)) << testing::PrintToString(frame(window));
    // Exactly, whatever the manager's decorations.
    EXPECT_EQ(frame(window), QRectF(usable.x(), usable.y(), usable.width() / 2, usable.height()));
    mover.snapFocused(Action::snapUp);
    EXPECT_TRUE(landsIn(window, LayoutZone::topLeft)) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapRight);
    EXPECT_TRUE(landsIn(window, LayoutZone::topRight)) << testing::PrintToString(frame(window));
    mover.cycleThird(MoveDirection::none);
    EXPECT_TRUE(landsIn(window, LayoutZone::centerThird)) << testing::PrintToString(frame(window));
    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(landsIn(window, LayoutZone::maximize)) << testing::PrintToString(frame(window));
    EXPECT_EQ(frame(window), usable);
    // Back to where the manager first put it.
    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(testing_support::waitUntil([&] { return frame(window) == before; },
                                           testing_support::managerBound))
        << testing::PrintToString(frame(window)) << " instead of "
        << testing::PrintToString(before);
}

} // namespace
