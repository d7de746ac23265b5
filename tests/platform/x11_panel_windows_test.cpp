// The X11 panel service on a real X server (Xvfb) and window manager: what it writes on a panel's
// window, and each panel's band on a desktop of two monitors of unequal height side by side in a
// root window wider and taller than both.
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_panel_windows.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QRect>

#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace {

constexpr int rootWidth = 2600;
constexpr int rootHeight = 1100;
const QRect leftMonitor(0, 0, 1280, 1024);
const QRect rightMonitor(1280, 0, 1280, 800);

class X11PanelWindowsTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({rootWidth, rootHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        panels_ =
            std::make_unique<platform::X11PanelWindows>(session().display(), [] { return true; });
    }

    void TearDown() override
    {
        panels_.reset();
        if (!connection_)
            return;
        for (const xcb_window_t window : std::as_const(opened_))
            xcb_destroy_window(connection_, window);
        xcb_flush(connection_);
        if (ewmh_.connection)
            xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(connection_);
    }

    xcb_window_t create(const QRect& geometry)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        // Made on the server before the service, on a connection of its own, speaks of it.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        opened_.append(window);
        return window;
    }
    QList<quint32> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        QList<quint32> result;
        auto reply = platform::x11Reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 64), nullptr));
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                result.append(data[i]);
        }
        return result;
    }
    QList<quint32> partialStrut(xcb_window_t window)
    {
        return values(window, ewmh_._NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL);
    }
    QList<quint32> strut(xcb_window_t window)
    {
        return values(window, ewmh_._NET_WM_STRUT, XCB_ATOM_CARDINAL);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    std::unique_ptr<platform::X11PanelWindows> panels_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11PanelWindowsTest, APanelIsADockOnEveryDesktopThatTakesNoFocus)
{
    const xcb_window_t window = create({0, 1000, 1280, 48});
    // The state a toolkit put there before is kept.
    xcb_atom_t modal = ewmh_._NET_WM_STATE_MODAL;
    std::free(
        xcb_request_check(connection_, xcb_ewmh_set_wm_state_checked(&ewmh_, window, 1, &modal)));
    panels_->makePanel(window);
    EXPECT_EQ(values(window, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
              QList<quint32>({ewmh_._NET_WM_WINDOW_TYPE_DOCK}));
    EXPECT_EQ(values(window, ewmh_._NET_WM_DESKTOP, XCB_ATOM_CARDINAL),
              QList<quint32>({0xFFFFFFFFu}));
    EXPECT_EQ(values(window, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM),
              QList<quint32>({modal, ewmh_._NET_WM_STATE_STICKY, ewmh_._NET_WM_STATE_ABOVE,
                              ewmh_._NET_WM_STATE_SKIP_TASKBAR, ewmh_._NET_WM_STATE_SKIP_PAGER}));
    xcb_icccm_wm_hints_t hints{};
    ASSERT_TRUE(xcb_icccm_get_wm_hints_reply(
        connection_, xcb_icccm_get_wm_hints(connection_, window), &hints, nullptr));
    EXPECT_TRUE(hints.flags & XCB_ICCCM_WM_HINT_INPUT);
    EXPECT_EQ(hints.input, 0);

    // Shown, the manager takes it as a dock.
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return testing_support::isManaged(connection_, window); },
                                   testing_support::managerBound));
    EXPECT_EQ(values(window, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
              QList<quint32>({ewmh_._NET_WM_WINDOW_TYPE_DOCK}));
}

// A pinned picture's window, asked before it shows and after: the manager keeps it on every
// desktop and above the others (openbox says the first through the desktop alone, without the
// sticky state).
TEST_F(X11PanelWindowsTest, AWindowKeptOnEveryDesktopIsOnAllOfThemAndAboveForTheManager)
{
    const auto onEveryDesktop = [&](xcb_window_t window) {
        const QList<quint32> states = values(window, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM);
        return values(window, ewmh_._NET_WM_DESKTOP, XCB_ATOM_CARDINAL) ==
                   QList<quint32>({0xFFFFFFFFu}) &&
               states.contains(ewmh_._NET_WM_STATE_ABOVE) &&
               !states.contains(ewmh_._NET_WM_STATE_SKIP_TASKBAR);
    };
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "asked once shown" : "asked before it shows");
        const xcb_window_t window = create({200, 200, 300, 200});
        if (!shownFirst)
            panels_->keepOnEveryDesktop(window);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return testing_support::isManaged(connection_, window); },
            testing_support::managerBound));
        if (shownFirst)
            panels_->keepOnEveryDesktop(window);
        EXPECT_TRUE(testing_support::waitUntil([&] { return onEveryDesktop(window); },
                                               testing_support::managerBound))
            << "desktop " << values(window, ewmh_._NET_WM_DESKTOP, XCB_ATOM_CARDINAL).value(0);
        EXPECT_NE(values(window, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
                  QList<quint32>({ewmh_._NET_WM_WINDOW_TYPE_DOCK}));
    }
}

TEST_F(X11PanelWindowsTest, EachMonitorsPanelReservesItsOwnColumnsFromTheRootsBottom)
{
    const QList<QRect> monitors{leftMonitor, rightMonitor};
    const xcb_window_t left = create({0, 976, 1280, 48});
    const xcb_window_t right = create({1280, 752, 1280, 48});
    panels_->makePanel(left);
    panels_->makePanel(right);
    panels_->reserveBottom(left, leftMonitor, monitors, 48);
    panels_->reserveBottom(right, rightMonitor, monitors, 58);
    // The root is 1100 high: 76 below the left monitor, 300 below the right one.
    EXPECT_EQ(partialStrut(left), QList<quint32>({0, 0, 0, 124, 0, 0, 0, 0, 0, 0, 0, 1279}));
    EXPECT_EQ(strut(left), QList<quint32>({0, 0, 0, 124}));
    EXPECT_EQ(partialStrut(right), QList<quint32>({0, 0, 0, 358, 0, 0, 0, 0, 0, 0, 1280, 2559}));
    EXPECT_EQ(strut(right), QList<quint32>({0, 0, 0, 358}));

    // A band that cannot be had takes back the one before; so does releasing it.
    panels_->reserveBottom(left, leftMonitor, monitors, 0);
    EXPECT_TRUE(partialStrut(left).isEmpty());
    EXPECT_TRUE(strut(left).isEmpty());
    panels_->release(right);
    EXPECT_TRUE(partialStrut(right).isEmpty());
    EXPECT_TRUE(strut(right).isEmpty());
    // A window already gone is no fault.
    xcb_destroy_window(connection_, right);
    xcb_flush(connection_);
    opened_.removeAll(right);
    panels_->reserveBottom(right, rightMonitor, monitors, 48);
    panels_->release(right);
}

// Translucent parts are blended while a compositing manager runs, and only then.
TEST_F(X11PanelWindowsTest, TranslucencyIsBlendedWhileACompositingManagerRuns)
{
    const QString compositor = QStringLiteral("/usr/bin/xcompmgr");
    if (!QFileInfo(compositor).isExecutable())
        GTEST_SKIP() << "xcompmgr is not installed";
    EXPECT_FALSE(panels_->blendsTranslucency());
    QProcess running;
    running.start(compositor, {QStringLiteral("-d"), QString::fromLatin1(session().display())});
    ASSERT_TRUE(running.waitForStarted(5000));
    EXPECT_TRUE(testing_support::waitUntil([&] { return panels_->blendsTranslucency(); },
                                           testing_support::managerBound));
    running.kill();
    running.waitForFinished(5000);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !panels_->blendsTranslucency(); },
                                           testing_support::managerBound));
}

// The follower hears of a compositing manager that starts and of one that stops, through the
// selection's events, without asking.
TEST_F(X11PanelWindowsTest, TheFollowerHearsACompositingManagerStartAndStop)
{
    const QString compositor = QStringLiteral("/usr/bin/xcompmgr");
    if (!QFileInfo(compositor).isExecutable())
        GTEST_SKIP() << "xcompmgr is not installed";
    QList<bool> told;
    panels_->followBlending([&] { told.append(panels_->blendsTranslucency()); });
    QProcess running;
    running.start(compositor, {QStringLiteral("-d"), QString::fromLatin1(session().display())});
    ASSERT_TRUE(running.waitForStarted(5000));
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !told.isEmpty(); }, testing_support::managerBound));
    EXPECT_EQ(told, QList<bool>({true}));
    running.kill();
    running.waitForFinished(5000);
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return told.size() >= 2; }, testing_support::managerBound));
    EXPECT_EQ(told, QList<bool>({true, false}));

    // Stopped: a manager starting again is not told.
    panels_->followBlending({});
    running.start(compositor, {QStringLiteral("-d"), QString::fromLatin1(session().display())});
    ASSERT_TRUE(running.waitForStarted(5000));
    EXPECT_TRUE(testing_support::waitUntil([&] { return panels_->blendsTranslucency(); },
                                           testing_support::managerBound));
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 2);
    running.kill();
    running.waitForFinished(5000);
}

} // namespace

namespace {

// A manager that starts (or restarts) names its check window on the root: the follower hears of
// each, never of the name taken away, and nothing once it stops.
TEST_F(X11PanelWindowsTest, TheFollowerHearsAWindowManagerStart)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_window_t running = XCB_NONE;
    ASSERT_TRUE(xcb_ewmh_get_supporting_wm_check_reply(
        &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, screen->root), &running, nullptr));
    int told = 0;
    panels_->followManager([&] { ++told; });
    const auto announce = [&](xcb_window_t check) {
        if (check == XCB_NONE)
            xcb_delete_property(connection_, screen->root, ewmh_._NET_SUPPORTING_WM_CHECK);
        else
            xcb_ewmh_set_supporting_wm_check(&ewmh_, screen->root, check);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    };
    const auto waitTold = [&](int count) {
        return testing_support::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return told >= count;
            },
            testing_support::managerBound);
    };

    announce(create(QRect(0, 0, 1, 1)));
    EXPECT_TRUE(waitTold(1));
    // The same window named again, as a manager restarted in place does.
    announce(running);
    EXPECT_TRUE(waitTold(2));
    announce(running);
    EXPECT_TRUE(waitTold(3));
    EXPECT_EQ(told, 3);

    // A name taken away is no manager's start: an announcement after it is the next told.
    announce(XCB_NONE);
    announce(running);
    EXPECT_TRUE(waitTold(4));
    EXPECT_EQ(told, 4);

    panels_->followManager({});
    announce(running);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 4);
}

} // namespace
