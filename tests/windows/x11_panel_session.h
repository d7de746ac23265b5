#pragma once

// A fixture for window-layer tests on real windows: the suite's own X server and window manager,
// the X11 window backend beside the simulated desktop's other services, a display whose visible
// frame follows the manager's work area, and a panel that reserves a band of the screen. The
// manager's own bars may reserve bands of their own: expected frames come from its work area.
#include "platform/displays.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/ax.h"
#include "windows/mover_test_support.h"
#include "windows/x11_window_services.h"

#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace x11_panel_testing {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;

// The root window as the one screen, its visible frame the manager's work area for it, as the
// program's own displays take theirs; panels reserve their bands with the desktop.
class WorkAreaDisplays final : public platform::Displays {
public:
    explicit WorkAreaDisplays(std::shared_ptr<platform::X11Windows> windows)
        : windows_(std::move(windows))
    {}

    QList<platform::Display> screens() const override
    {
        const QRect root(0, 0, screenWidth, screenHeight);
        const QRect visible = windows_->workArea(root).value_or(root) & root;
        platform::Display screen;
        screen.frame = root;
        screen.visibleFrame = QRectF(visible.x(), screenHeight - (visible.y() + visible.height()),
                                     visible.width(), visible.height());
        screen.number = 1;
        return {screen};
    }
    std::optional<platform::Display> mainScreen() const override { return screens().first(); }
    quint32 mainDisplayID() const override { return 1; }
    bool visibleFramesHoldPanels() const override { return true; }

private:
    std::shared_ptr<platform::X11Windows> windows_;
};

class X11PanelSession : public testing_support::X11SessionTest {
protected:
    enum class Edge { top, bottom };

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
        windows_ = std::make_shared<platform::X11Windows>(display);
        ASSERT_TRUE(windows_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
        services.displays = std::make_shared<WorkAreaDisplays>(windows_);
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

    // A window of that geometry, with a border `border` wide of its own as terminals have.
    xcb_window_t create(QRect geometry, int border = 0)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), uint16_t(border),
                          XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        opened_.append(window);
        return window;
    }

    // Maps the window and waits until `done` holds (the session's manager is past its start-up,
    // so it hears the map; it may still take its time).
    bool mapUntil(xcb_window_t window, const std::function<bool()>& done)
    {
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        return testing_support::waitUntil(done, testing_support::managerBound);
    }

    // The manager's work area before any panel of the test's: its own bars (icewm's taskbar,
    // fluxbox's toolbar) already left out.
    QRect managerArea() const
    {
        return windows_->workArea().value_or(QRect(0, 0, screenWidth, screenHeight));
    }

    // A dock along the edge that reserves `thickness`; waits until the manager's work area leaves
    // it out as well as the manager's own bars.
    void openPanel(Edge edge, int thickness)
    {
        const bool top = edge == Edge::top;
        QRect expected = managerArea();
        if (top)
            expected.setTop(std::max(expected.top(), thickness));
        else
            expected.setBottom(std::min(expected.bottom(), screenHeight - thickness - 1));
        const xcb_window_t panel =
            create({0, top ? 0 : screenHeight - thickness, screenWidth, thickness});
        xcb_ewmh_set_wm_window_type(&ewmh_, panel, 1, &ewmh_._NET_WM_WINDOW_TYPE_DOCK);
        xcb_ewmh_wm_strut_partial_t strut{};
        if (top) {
            strut.top = uint32_t(thickness);
            strut.top_end_x = screenWidth - 1;
        } else {
            strut.bottom = uint32_t(thickness);
            strut.bottom_end_x = screenWidth - 1;
        }
        xcb_ewmh_set_wm_strut_partial(&ewmh_, panel, strut);
        xcb_ewmh_set_wm_strut(&ewmh_, panel, 0, 0, top ? thickness : 0, top ? 0 : thickness);
        const bool reserved = mapUntil(panel, [&] { return windows_->workArea() == expected; });
        EXPECT_TRUE(reserved) << "the manager did not reserve the panel's band: "
                              << testing::PrintToString(windows_->workArea().value_or(QRect()))
                              << " instead of " << testing::PrintToString(expected);
    }

    // A window of `title` that says process `pid` owns it, not mapped yet.
    xcb_window_t makeWindow(const char* title, const QByteArray& wmClass, qint64 pid,
                            int border = 0)
    {
        const xcb_window_t window = create({200, 200, 500, 400}, border);
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, uint32_t(qstrlen(title)),
                              title);
        xcb_icccm_set_wm_class(connection_, window, uint32_t(wmClass.size()), wmClass.constData());
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(pid));
        return window;
    }

    QRectF frame(qint64 pid, xcb_window_t window)
    {
        return AX::frame({pid, platform::X11Windows::windowHandle(window), 0}).value_or(QRectF());
    }
    // Waits until the window's frame has settled where `done` accepts it: the server gives the
    // same frame in reads that span `settleSpan`, each accepted (a manager may show a frame for
    // a moment on its way to the last one). Bounded by managerBound; false when it never did.
    static constexpr std::chrono::milliseconds settleSpan{60};
    bool settles(qint64 pid, xcb_window_t window, const std::function<bool(const QRectF&)>& done)
    {
        std::optional<QRectF> steady;
        QElapsedTimer since;
        return testing_support::waitUntil(
            [&] {
                const QRectF now = frame(pid, window);
                if (!done(now)) {
                    steady.reset();
                    return false;
                }
                if (steady != now) {
                    steady = now;
                    since.start();
                    return false;
                }
                return std::chrono::milliseconds(since.elapsed()) >= settleSpan;
            },
            testing_support::managerBound);
    }
    // The window's frame once it has settled (see settles), whatever it is.
    QRectF settledFrame(qint64 pid, xcb_window_t window)
    {
        settles(pid, window, [](const QRectF&) { return true; });
        return frame(pid, window);
    }
    platform::Display screen() { return *platform_->displays().mainScreen(); }

    // Whether the window's _NET_WM_STATE holds both maximised states, read from the server.
    bool maximised(xcb_window_t window)
    {
        xcb_ewmh_get_atoms_reply_t states{};
        if (!xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &states,
                                         nullptr))
            return false;
        bool vertical = false;
        bool horizontal = false;
        for (uint32_t i = 0; i < states.atoms_len; ++i) {
            vertical = vertical || states.atoms[i] == ewmh_._NET_WM_STATE_MAXIMIZED_VERT;
            horizontal = horizontal || states.atoms[i] == ewmh_._NET_WM_STATE_MAXIMIZED_HORZ;
        }
        xcb_ewmh_get_atoms_reply_wipe(&states);
        return vertical && horizontal;
    }
    // Waits until the window's maximised state is `on`, and its frame has settled.
    bool staysMaximised(qint64 pid, xcb_window_t window, bool on)
    {
        return settles(pid, window, [&](const QRectF&) { return maximised(window) == on; });
    }
    // Maximises the window or ends it as the manager's own button does: a pager's request.
    void maximiseByTheManager(xcb_window_t window, bool on)
    {
        xcb_ewmh_request_change_wm_state(
            &ewmh_, 0, window, on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
            ewmh_._NET_WM_STATE_MAXIMIZED_VERT, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ,
            XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        xcb_flush(connection_);
    }

    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    std::shared_ptr<platform::X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    QList<xcb_window_t> opened_;
};

} // namespace x11_panel_testing
