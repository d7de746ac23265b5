// Focusing real windows and hearing of their changes: window focus and the window events on the
// X11 backend, against an X server (Xvfb) and a window manager of the test's own.
#include "platform/input_event.h"
#include "platform/linux/absent_event_stream.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/ax.h"
#include "windows/mover_test_support.h"
#include "windows/window_events.h"
#include "windows/window_focus.h"
#include "windows/x11_window_services.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

using namespace std::chrono_literals;
using platform::X11Windows;

namespace {

// The windows stand for another program: this process is never observed nor recorded. No
// process has this id, so the program is gone once its windows are.
constexpr qint64 otherPid = 0x3FFF'FF01;
// The manager acts on its own time.
constexpr auto bound = testing_support::managerBound;

class X11FocusTest : public testing_support::X11SessionTest {
protected:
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
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    void TearDown() override
    {
        events_.reset();
        if (connection_) {
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            xcb_ewmh_request_change_current_desktop(&ewmh_, 0, 0, XCB_CURRENT_TIME);
            xcb_flush(connection_);
            // The next test's connection may get the same window ids: the manager lets go of
            // these first.
            if (windows_) {
                EXPECT_TRUE(testing_support::waitUntil([&] {
                    const QList<QVariantMap> listed =
                        windows_->windowServer().copyWindowInfo(false);
                    return std::none_of(listed.begin(), listed.end(), [&](const auto& entry) {
                        return opened_.contains(xcb_window_t(
                            entry.value(QStringLiteral("kCGWindowNumber")).toLongLong()));
                    });
                }));
            }
        }
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
        if (connection_) {
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
        moverPrefs().setConfig(AppPrefs());
    }

    // A managed window of the other program, focused once the manager took it.
    xcb_window_t openWindow(const char* title)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 400,
                          300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        opened_.append(window);
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, uint32_t(qstrlen(title)),
                              title);
        const char wmClass[] = "other\0Other\0";
        xcb_icccm_set_wm_class(connection_, window, sizeof wmClass - 1, wmClass);
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(otherPid));
        // The session's manager is past its start-up: it takes the window, in its own time.
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window))
            << "the window was not managed";
        // The manager does not always give a new window the focus: ask for it.
        const bool focused = testing_support::waitUntil(
            [&] { return isActive(window) || (windows_->activate(otherPid) && false); }, bound);
        EXPECT_TRUE(focused) << "the window was not focused";
        return window;
    }
    bool isActive(xcb_window_t window)
    {
        const std::optional<platform::AXElement> front = AX::focusedWindow(otherPid);
        return front && front->handle == X11Windows::windowHandle(window);
    }
    quint32 currentDesktop()
    {
        uint32_t desktop = 0;
        xcb_ewmh_get_current_desktop_reply(&ewmh_, xcb_ewmh_get_current_desktop(&ewmh_, 0),
                                           &desktop, nullptr);
        return desktop;
    }
    void advance(platform::Duration by) { desktop_->manualScheduler().advance(by); }

    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    std::shared_ptr<X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    std::unique_ptr<WindowEvents> events_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11FocusTest, FocusBringsTheWindowBehindToTheFront)
{
    const xcb_window_t back = openWindow("Back");
    const xcb_window_t front = openWindow("Front");
    ASSERT_TRUE(testing_support::waitUntil([&] { return isActive(front); }, bound));

    WindowFocus::focus(qint32(otherPid), back);
    EXPECT_TRUE(testing_support::waitUntil([&] { return isActive(back); }, bound));
}

TEST_F(X11FocusTest, FocusWalksToTheWindowsDesktop)
{
    xcb_ewmh_request_change_number_of_desktops(&ewmh_, 0, 3);
    const xcb_window_t away = openWindow("Away");
    openWindow("Here");
    xcb_ewmh_request_change_wm_desktop(&ewmh_, 0, away, 2, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(connection_);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return WindowFocus::desktop(away) == DesktopPosition{2, 0};
        },
        bound));

    WindowFocus::focus(qint32(otherPid), away);
    // Nothing yet: the raise waits for the desktop steps.
    EXPECT_EQ(currentDesktop(), 0u);
    advance(2 * 120ms + 450ms);
    EXPECT_TRUE(testing_support::waitUntil([&] { return isActive(away); }, bound));
    // The manager may tell the active window before its current desktop.
    EXPECT_TRUE(testing_support::waitUntil([&] { return currentDesktop() == 2u; }, bound))
        << currentDesktop();
}

TEST_F(X11FocusTest, PostedDesktopKeysAndSwipesSwitchTheManagersDesktop)
{
    // A managed window first: the manager is running, with its desktops.
    openWindow("Here");
    uint32_t count = 0;
    ASSERT_TRUE(xcb_ewmh_get_number_of_desktops_reply(
        &ewmh_, xcb_ewmh_get_number_of_desktops(&ewmh_, 0), &count, nullptr));
    ASSERT_GE(count, 2u);
    // Without an input backend the posted events reach no program, but the desktop switches
    // among them are carried out, as the platform's stream is made.
    platform::AbsentEventStream stream([this](int step) { windows_->stepDesktop(step); });
    namespace flag = platform::event_flags;
    const auto press = [&](int key) {
        for (const bool down : {true, false}) {
            platform::InputEvent event = platform::InputEvent::keyboard(nullptr, key, down);
            event.setFlags(flag::control | flag::numericPad | flag::secondaryFn);
            stream.post(event, platform::EventTapLocation::hid);
        }
    };
    const auto swipe = [&](double progress) {
        platform::InputEvent gesture{platform::InputEventType(30)};
        gesture.setIntegerField(platform::EventField(110), 23);
        gesture.setIntegerField(platform::EventField(132), 4);
        gesture.setDoubleField(platform::EventField(124), progress);
        stream.post(gesture, platform::EventTapLocation::session);
        stream.post(platform::InputEvent(platform::InputEventType(29)),
                    platform::EventTapLocation::session);
    };

    press(124);
    EXPECT_TRUE(testing_support::waitUntil([&] { return currentDesktop() == 1; }, bound));
    swipe(-2);
    EXPECT_TRUE(testing_support::waitUntil([&] { return currentDesktop() == 0; }, bound));
    EXPECT_FALSE(windows_->stepDesktop(-1)) << "there is none before the first";
    swipe(2);
    EXPECT_TRUE(testing_support::waitUntil([&] { return currentDesktop() == 1; }, bound));
    press(123);
    EXPECT_TRUE(testing_support::waitUntil([&] { return currentDesktop() == 0; }, bound));
    xcb_ewmh_request_change_current_desktop(&ewmh_, 0, count - 1, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    ASSERT_TRUE(testing_support::waitUntil([&] { return currentDesktop() == count - 1; }, bound));
    EXPECT_FALSE(windows_->stepDesktop(1)) << "there is none past the last";
}

TEST_F(X11FocusTest, ARealWindowComingAndGoingIsAWindowListChange)
{
    events_ = std::make_unique<WindowEvents>([] {});
    int changes = 0;
    events_->onWindowsChanged = [&] { ++changes; };
    events_->start();

    // The program shows its first window: it counts as launched, and is observed.
    const xcb_window_t window = openWindow("Coming");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return events_->observedPids().contains(qint32(otherPid)); }, bound));
    advance(120ms);
    EXPECT_GE(changes, 1);

    changes = 0;
    xcb_destroy_window(connection_, window);
    opened_.removeAll(window);
    xcb_flush(connection_);
    // Its last window went and no such process runs: it is forgotten.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !events_->observedPids().contains(qint32(otherPid)); }, bound));
    advance(120ms);
    EXPECT_EQ(changes, 1);
}

} // namespace
