// Keyboard snapping of a real window: the window mover on the X11 backend, against an X server
// (Xvfb) and a window manager (openbox) of the test's own, with a panel that reserves a band at
// the top of the screen.
#include "platform/displays.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/ax.h"
#include "windows/mover_test_support.h"
#include "windows/window_mover.h"
#include "windows/x11_window_services.h"

#include <QCoreApplication>
#include <QDir>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

using platform::X11Windows;

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
constexpr int panelHeight = 30;

// The root window as the one screen, its visible frame the manager's work area, as the
// program's own displays narrow theirs.
class RootDisplays final : public platform::Displays {
public:
    explicit RootDisplays(std::shared_ptr<X11Windows> windows) : windows_(std::move(windows)) {}

    QList<platform::Display> screens() const override
    {
        const QRect root(0, 0, screenWidth, screenHeight);
        const QRect visible = windows_->workArea().value_or(root) & root;
        platform::Display screen;
        screen.frame = root;
        screen.visibleFrame = QRectF(visible.x(), screenHeight - (visible.y() + visible.height()),
                                     visible.width(), visible.height());
        screen.number = 1;
        return {screen};
    }
    std::optional<platform::Display> mainScreen() const override { return screens().first(); }
    quint32 mainDisplayID() const override { return 1; }

private:
    std::shared_ptr<X11Windows> windows_;
};

class X11SnapTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({screenWidth, screenHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        moverPrefs().setConfig(AppPrefs());
        const QByteArray display = session().display();
        connection_ = xcb_connect(display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        windows_ = std::make_shared<X11Windows>(display);
        ASSERT_TRUE(windows_->isAvailable());

        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
        services.displays = std::make_shared<RootDisplays>(windows_);
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    void TearDown() override
    {
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
        if (connection_) {
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            xcb_flush(connection_);
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
        moverPrefs().setConfig(AppPrefs());
    }

    xcb_window_t create(QRect geometry)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        opened_.append(window);
        return window;
    }

    // A panel along the top edge that reserves its height; waits until the manager's work area
    // leaves it out.
    void openPanel()
    {
        const xcb_window_t panel = create({0, 0, screenWidth, panelHeight});
        xcb_ewmh_set_wm_window_type(&ewmh_, panel, 1, &ewmh_._NET_WM_WINDOW_TYPE_DOCK);
        xcb_ewmh_wm_strut_partial_t strut{};
        strut.top = panelHeight;
        strut.top_end_x = screenWidth - 1;
        xcb_ewmh_set_wm_strut_partial(&ewmh_, panel, strut);
        xcb_ewmh_set_wm_strut(&ewmh_, panel, 0, 0, panelHeight, 0);
        // A manager that has just started may miss the first map: map again if so.
        bool reserved = false;
        for (int attempt = 0; attempt < 3 && !reserved; ++attempt) {
            xcb_unmap_window(connection_, panel);
            xcb_map_window(connection_, panel);
            xcb_flush(connection_);
            reserved = testing_support::waitUntil(
                [&] { return windows_->workArea().value_or(QRect()).top() == panelHeight; },
                std::chrono::seconds(4));
        }
        EXPECT_TRUE(reserved) << "the manager did not reserve the panel's band";
    }

    // A plain window of this process, mapped, managed and focused.
    xcb_window_t openWindow()
    {
        const xcb_window_t window = create({200, 200, 500, 400});
        const char title[] = "Snapped";
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, sizeof title - 1, title);
        const char wmClass[] = "snapped\0Snapped\0";
        xcb_icccm_set_wm_class(connection_, window, sizeof wmClass - 1, wmClass);
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(QCoreApplication::applicationPid()));
        // A manager that has just started may miss the first map: map again if so.
        bool focused = false;
        for (int attempt = 0; attempt < 3 && !focused; ++attempt) {
            xcb_unmap_window(connection_, window);
            xcb_map_window(connection_, window);
            xcb_flush(connection_);
            focused = testing_support::waitUntil(
                [&] {
                    const auto front = AX::focusedWindow(QCoreApplication::applicationPid());
                    return front && front->handle == X11Windows::windowHandle(window) &&
                           windows_->activePid() == QCoreApplication::applicationPid();
                },
                std::chrono::seconds(4));
        }
        EXPECT_TRUE(focused) << "the window was not managed and focused";
        // The manager sets its decorations' extents as it takes the window.
        EXPECT_TRUE(testing_support::waitUntil([&] { return frame(window).height() > 400; },
                                               std::chrono::seconds(10)));
        return window;
    }

    QRectF frame(xcb_window_t window)
    {
        return AX::frame({QCoreApplication::applicationPid(), X11Windows::windowHandle(window), 0})
            .value_or(QRectF());
    }
    platform::Display screen() { return *platform_->displays().mainScreen(); }
    // Waits until the window sits in the zone.
    bool landsIn(xcb_window_t window, std::optional<LayoutZone> zone)
    {
        return testing_support::waitUntil(
            [&] { return WindowMover::currentRegion(frame(window), screen()) == zone; },
            std::chrono::seconds(10));
    }

    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    std::shared_ptr<X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11SnapTest, KeyboardSnappingLandsARealWindowInItsZone)
{
    openPanel();
    // Below the panel, above the taskbar's 48 points at the bottom.
    EXPECT_EQ(WindowMover::usableFrame(screen()),
              QRectF(0, panelHeight, screenWidth, screenHeight - panelHeight - 48));

    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    ASSERT_FALSE(WindowMover::currentRegion(before, screen()));
    WindowMover mover;

    mover.snapFocused(Action::snapLeft);
    ASSERT_TRUE(landsIn(window, LayoutZone::leftHalf)) << testing::PrintToString(frame(window));
    EXPECT_EQ(frame(window), QRectF(0, 30, 640, 946));
    mover.snapFocused(Action::snapUp);
    EXPECT_TRUE(landsIn(window, LayoutZone::topLeft)) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapRight);
    EXPECT_TRUE(landsIn(window, LayoutZone::topRight)) << testing::PrintToString(frame(window));
    mover.cycleThird(MoveDirection::none);
    EXPECT_TRUE(landsIn(window, LayoutZone::centerThird)) << testing::PrintToString(frame(window));
    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(landsIn(window, LayoutZone::maximize)) << testing::PrintToString(frame(window));
    EXPECT_EQ(frame(window), QRectF(0, 30, 1280, 946));
    // Back to where the manager first put it.
    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(testing_support::waitUntil([&] { return frame(window) == before; }))
        << testing::PrintToString(frame(window)) << " instead of "
        << testing::PrintToString(before);
}

} // namespace
