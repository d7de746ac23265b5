// The taskbar's bars as the window manager sees them, against an X server (Xvfb) and a manager
// of the test's own: a program shows the bars on the display (tests/taskbar/ui/x11_bar_peer),
// and the test reads what the manager made of them.
#include "platform/linux/x11_connection.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QProcess>
#include <QRect>

#include <algorithm>

#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xtest.h>

namespace {

const QString barPeerProgram = testing_support::buildPath(u"bin/x11_bar_peer");
constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
// The full-width bar's thickness with the default settings.
constexpr int barThickness = 48;

class X11BarPanelsTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({screenWidth, screenHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        before_ = workArea();
    }

    void TearDown() override
    {
        for (QProcess* process : {&peer_, &terminal_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        // The next test starts from the manager's own work area.
        if (connection_) {
            testing_support::waitUntil([&] { return workArea() == before_; },
                                       testing_support::managerBound);
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
    }

    // Starts the bars; their windows once the program has built them.
    QList<xcb_window_t> startBars()
    {
        peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer_.start(barPeerProgram, {QString::fromLatin1(session().display())});
        EXPECT_TRUE(peer_.waitForStarted(5000));
        QList<xcb_window_t> bars;
        const bool told = testing_support::waitUntil(
            [&] {
                while (peer_.canReadLine()) {
                    const QList<QByteArray> words = peer_.readLine().trimmed().split(' ');
                    if (words.value(0) != "bars")
                        continue;
                    bars.clear();
                    for (qsizetype i = 1; i < words.size(); ++i)
                        bars.append(xcb_window_t(words.at(i).toULongLong()));
                }
                return !bars.isEmpty() || peer_.state() == QProcess::NotRunning;
            },
            testing_support::managerBound);
        EXPECT_TRUE(told) << "the bars were not built";
        return bars;
    }

    // Reads the bar program's lines up to the next "released".
    bool released()
    {
        while (peer_.canReadLine())
            if (peer_.readLine().trimmed() == "released")
                return true;
        return false;
    }
    // The top-level window holding the keyboard focus.
    xcb_window_t focusedTopLevel()
    {
        auto focus = platform::x11Reply(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return XCB_NONE;
        return platform::topLevelWindow(connection_, focus->focus);
    }
    // Returns once the manager handled every event that reached it before: it answers a request
    // for a new window's frame extents in turn. At once where the manager does not say it
    // answers such requests, or once it left one unanswered (fluxbox answers only for its own
    // clients). Only a later focus check hangs on it: a late answer makes no test fail.
    void managerCaughtUp()
    {
        if (!managerAnswers_)
            return;
        xcb_ewmh_get_atoms_reply_t supported;
        bool answers = false;
        if (xcb_ewmh_get_supported_reply(&ewmh_, xcb_ewmh_get_supported(&ewmh_, 0), &supported,
                                         nullptr)) {
            for (uint32_t i = 0; i < supported.atoms_len; ++i)
                answers = answers || supported.atoms[i] == ewmh_._NET_REQUEST_FRAME_EXTENTS;
            xcb_ewmh_get_atoms_reply_wipe(&supported);
        }
        if (!answers) {
            managerAnswers_ = false;
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t probe = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_ewmh_request_frame_extents(&ewmh_, 0, probe);
        xcb_flush(connection_);
        managerAnswers_ = testing_support::waitUntil(
            [&] {
                xcb_ewmh_get_extents_reply_t extents;
                return xcb_ewmh_get_frame_extents_reply(
                           &ewmh_, xcb_ewmh_get_frame_extents(&ewmh_, probe), &extents, nullptr) !=
                       0;
            },
            std::chrono::seconds(5));
        xcb_destroy_window(connection_, probe);
        xcb_flush(connection_);
    }

    QRect workArea()
    {
        xcb_ewmh_get_workarea_reply_t reply;
        if (!xcb_ewmh_get_workarea_reply(&ewmh_, xcb_ewmh_get_workarea(&ewmh_, 0), &reply, nullptr))
            return {};
        QRect area;
        if (reply.workarea_len > 0)
            area = QRect(int(reply.workarea[0].x), int(reply.workarea[0].y),
                         int(reply.workarea[0].width), int(reply.workarea[0].height));
        xcb_ewmh_get_workarea_reply_wipe(&reply);
        return area;
    }
    // The manager's work area with the bottom `band` of the screen left out too.
    QRect areaWithout(int band) const
    {
        QRect expected = before_;
        expected.setBottom(std::min(expected.bottom(), screenHeight - band - 1));
        return expected;
    }

    QList<xcb_atom_t> atoms(xcb_window_t window, xcb_atom_t property)
    {
        QList<xcb_atom_t> result;
        auto reply = platform::x11Reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ATOM, 0, 64),
            nullptr));
        if (reply && reply->format == 32) {
            const auto* values =
                static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                result.append(values[i]);
        }
        return result;
    }
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property)
    {
        QList<quint32> result;
        auto reply = platform::x11Reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, property, XCB_ATOM_CARDINAL, 0, 64), nullptr));
        if (reply && reply->format == 32) {
            const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                result.append(values[i]);
        }
        return result;
    }
    // The frame around a client: its top-level window's geometry.
    QRect frameOf(xcb_window_t window)
    {
        const xcb_window_t frame = platform::topLevelWindow(connection_, window);
        auto geometry = platform::x11Reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, frame), nullptr));
        if (!geometry)
            return {};
        return {geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                geometry->height + 2 * geometry->border_width};
    }
    // Where a client's own window lies on the root.
    QRect clientArea(xcb_window_t window)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        auto geometry = platform::x11Reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        auto place = platform::x11Reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen->root, 0, 0),
            nullptr));
        if (!geometry || !place)
            return {};
        return {place->dst_x, place->dst_y, geometry->width, geometry->height};
    }
    // The manager's client that process `pid` owns.
    xcb_window_t clientOf(qint64 pid)
    {
        xcb_ewmh_get_windows_reply_t list;
        xcb_window_t found = XCB_NONE;
        if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, 0), &list,
                                            nullptr))
            return found;
        for (uint32_t i = 0; i < list.windows_len && found == XCB_NONE; ++i) {
            uint32_t owner = 0;
            if (xcb_ewmh_get_wm_pid_reply(&ewmh_, xcb_ewmh_get_wm_pid(&ewmh_, list.windows[i]),
                                          &owner, nullptr) &&
                qint64(owner) == pid)
                found = list.windows[i];
        }
        xcb_ewmh_get_windows_reply_wipe(&list);
        return found;
    }
    // For a failure: the windows down to the root's grandchildren that reserve a strip, each
    // with its reservation, and the bar if it still exists.
    std::string strutsText(xcb_window_t bar, bool* reserved = nullptr, bool* barExists = nullptr)
    {
        std::string text;
        if (reserved)
            *reserved = false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        QList<xcb_window_t> windows{screen->root};
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const xcb_window_t window = windows.at(i);
            for (const xcb_atom_t property : {ewmh_._NET_WM_STRUT, ewmh_._NET_WM_STRUT_PARTIAL}) {
                const QList<quint32> strut = cardinals(window, property);
                if (strut.isEmpty() || std::all_of(strut.begin(), strut.end(),
                                                   [](quint32 value) { return value == 0; }))
                    continue;
                if (reserved)
                    *reserved = true;
                text += "\nwindow " + std::to_string(window) + " (pid " +
                        std::to_string(cardinals(window, ewmh_._NET_WM_PID).value(0)) +
                        ") reserves " + testing::PrintToString(strut);
            }
            if (i > 0 && platform::topLevelWindow(connection_, window) != window)
                continue;
            auto tree = platform::x11Reply(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.append(QList<xcb_window_t>(children,
                                               children + xcb_query_tree_children_length(tree.get())));
        }
        auto geometry = platform::x11Reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, bar), nullptr));
        text += geometry ? "\nthe bar's window still exists" : "\nthe bar's window is gone";
        if (barExists)
            *barExists = bool(geometry);
        return text;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    QRect before_;
    QProcess peer_;
    QProcess terminal_;
    bool managerAnswers_ = true;
};

TEST_F(X11BarPanelsTest, TheBarIsADockOnEveryDesktopThatReservesItsStrip)
{
    const QList<xcb_window_t> bars = startBars();
    ASSERT_EQ(bars.size(), 1);
    const xcb_window_t bar = bars.first();
    EXPECT_TRUE(testing_support::waitUntil([&] { return workArea() == areaWithout(barThickness); },
                                           testing_support::managerBound))
        << "work area " << testing::PrintToString(workArea()) << " instead of "
        << testing::PrintToString(areaWithout(barThickness));

    EXPECT_EQ(atoms(bar, ewmh_._NET_WM_WINDOW_TYPE),
              QList<xcb_atom_t>({ewmh_._NET_WM_WINDOW_TYPE_DOCK}));
    EXPECT_EQ(cardinals(bar, ewmh_._NET_WM_DESKTOP), QList<quint32>({0xFFFFFFFFu}));
    EXPECT_EQ(cardinals(bar, ewmh_._NET_WM_STRUT_PARTIAL),
              QList<quint32>({0, 0, 0, barThickness, 0, 0, 0, 0, 0, 0, 0, screenWidth - 1}));
    EXPECT_EQ(cardinals(bar, ewmh_._NET_WM_STRUT), QList<quint32>({0, 0, 0, barThickness}));
    xcb_icccm_wm_hints_t hints{};
    ASSERT_TRUE(xcb_icccm_get_wm_hints_reply(connection_, xcb_icccm_get_wm_hints(connection_, bar),
                                             &hints, nullptr));
    EXPECT_TRUE(hints.flags & XCB_ICCCM_WM_HINT_INPUT);
    EXPECT_EQ(hints.input, 0);
    // fluxbox, whose toolbar holds the bottom edge, places a dock where it likes first and, on
    // a loaded machine, has been seen to keep it at its own place (framed, or at the top), so
    // the bar's frame is checked under the other managers only.
    if (session().manager().key == QLatin1String("fluxbox"))
        return;
    const QRect place(0, screenHeight - barThickness, screenWidth, barThickness);
    EXPECT_TRUE(testing_support::waitUntil([&] { return frameOf(bar) == place; },
                                           testing_support::managerBound))
        << "frame " << testing::PrintToString(frameOf(bar));
}

TEST_F(X11BarPanelsTest, AMaximisedTerminalEndsAboveTheBar)
{
    ASSERT_EQ(startBars().size(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return workArea() == areaWithout(barThickness); },
                                           testing_support::managerBound));
    terminal_.start(QStringLiteral("/usr/bin/xterm"),
                    {QStringLiteral("-display"), QString::fromLatin1(session().display())});
    ASSERT_TRUE(terminal_.waitForStarted(5000));
    xcb_window_t window = XCB_NONE;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return (window = clientOf(terminal_.processId())) != XCB_NONE; },
        testing_support::managerBound))
        << "the terminal was not managed";
    xcb_ewmh_request_change_wm_state(
        &ewmh_, 0, window, XCB_EWMH_WM_STATE_ADD, ewmh_._NET_WM_STATE_MAXIMIZED_VERT,
        ewmh_._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(connection_);
    // Maximised: its content down to the bottom of the work area, which ends where the bar
    // begins, less the frame's border (a manager may leave the border out of sight past the work
    // area's edges, as icewm does).
    const QRect area = areaWithout(barThickness);
    // Its frame: borders, and a title bar above.
    constexpr int border = 16;
    constexpr int titleBar = 40;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const QRect client = clientArea(window);
            return client.bottom() <= area.bottom() && client.bottom() >= area.bottom() - border &&
                   client.height() >= area.height() - border - titleBar;
        },
        testing_support::managerBound))
        << "the terminal is " << testing::PrintToString(clientArea(window)) << " in the work area "
        << testing::PrintToString(area);
}

// A click on the bar, on a button or beside the buttons, leaves the keyboard focus with the
// window that had it.
TEST_F(X11BarPanelsTest, AClickOnTheBarLeavesTheFocusWithTheClient)
{
    ASSERT_EQ(startBars().size(), 1);
    terminal_.start(QStringLiteral("/usr/bin/xterm"),
                    {QStringLiteral("-display"), QString::fromLatin1(session().display())});
    ASSERT_TRUE(terminal_.waitForStarted(5000));
    xcb_window_t window = XCB_NONE;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return (window = clientOf(terminal_.processId())) != XCB_NONE; },
        testing_support::managerBound))
        << "the terminal was not managed";
    const xcb_window_t frame = platform::topLevelWindow(connection_, window);
    // Focused as the manager maps it, or else as asked.
    if (!testing_support::waitUntil([&] { return focusedTopLevel() == frame; },
                                    testing_support::managerBound)) {
        xcb_ewmh_request_change_active_window(&ewmh_, 0, window,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_NONE);
        xcb_flush(connection_);
        ASSERT_TRUE(testing_support::waitUntil([&] { return focusedTopLevel() == frame; },
                                               testing_support::managerBound))
            << "the terminal never had the focus";
    }

    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const struct {
        const char* name;
        int x;
    } spots[] = {{"the middle, where the centred start buttons stand", screenWidth / 2},
                 {"beside the buttons", 100}};
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        const int y = screenHeight - barThickness / 2;
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                            int16_t(spot.x), int16_t(y), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, screen->root, 0,
                            0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, screen->root,
                            0, 0, 0);
        xcb_flush(connection_);
        ASSERT_TRUE(testing_support::waitUntil([&] { return released(); },
                                               testing_support::managerBound))
            << "the bar did not get the click";
        managerCaughtUp();
        EXPECT_EQ(focusedTopLevel(), frame);
    }
}

TEST_F(X11BarPanelsTest, EndingTheProgramGivesTheStripBack)
{
    const QList<xcb_window_t> bars = startBars();
    ASSERT_EQ(bars.size(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return workArea() == areaWithout(barThickness); },
                                           testing_support::managerBound));
    peer_.kill();
    ASSERT_TRUE(peer_.waitForFinished(5000));
    if (testing_support::waitUntil([&] { return workArea() == before_; },
                                   testing_support::managerBound))
        return;
    bool reserved = false;
    bool barExists = false;
    const std::string struts = strutsText(bars.first(), &reserved, &barExists);
    const std::string area = "work area " + testing::PrintToString(workArea()) + " instead of " +
                             testing::PrintToString(before_) + struts;
    // The bar's window gone and no window reserving a strip: the strip is the manager's own
    // bookkeeping (seen rarely under fluxbox on a loaded machine), not something left of ours.
    if (!reserved && !barExists)
        GTEST_SKIP() << "the window manager kept the strip of a window that is gone: " << area;
    ADD_FAILURE() << area;
}

} // namespace
