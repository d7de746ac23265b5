// The tray's flyouts on a real display, against an X server (Xvfb) and a window manager of the
// test's own: a program shows the bars with their tray (tests/taskbar/ui/x11_tray_peer), the
// test clicks through XTest and reads what the program says of its flyouts.
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QProcess>
#include <QRect>

#include <xcb/xcb_ewmh.h>
#include <xcb/xtest.h>

namespace {

const QString trayPeerProgram = testing_support::buildPath(u"bin/x11_tray_peer");
constexpr int trayScreenWidth = 1280;
constexpr int trayScreenHeight = 1024;
// The bar's thickness with the default settings, and the show-desktop corner at its end.
constexpr int trayBarThickness = 48;
constexpr int showDesktopCorner = 8;

class X11TrayTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession({trayScreenWidth, trayScreenHeight}); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    void TearDown() override
    {
        for (QProcess* process : {&peer_, &terminal_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        if (connection_) {
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
    }

    // Waits for a line of the peer's that starts with `word`; its other words.
    std::optional<QList<QByteArray>> waitForLine(const QByteArray& word)
    {
        std::optional<QList<QByteArray>> found;
        testing_support::waitUntil(
            [&] {
                while (!found && peer_.canReadLine()) {
                    const QList<QByteArray> words = peer_.readLine().trimmed().split(' ');
                    if (words.value(0) == word)
                        found = words.mid(1);
                }
                return found.has_value() || peer_.state() == QProcess::NotRunning;
            },
            testing_support::managerBound);
        return found;
    }

    void click(int x, int y)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(x),
                            int16_t(y), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
    }

    // The process that owns the active window; 0 for none.
    qint64 activeOwner()
    {
        xcb_window_t active = XCB_NONE;
        if (!xcb_ewmh_get_active_window_reply(&ewmh_, xcb_ewmh_get_active_window(&ewmh_, 0),
                                              &active, nullptr) ||
            active == XCB_NONE)
            return 0;
        uint32_t owner = 0;
        if (!xcb_ewmh_get_wm_pid_reply(&ewmh_, xcb_ewmh_get_wm_pid(&ewmh_, active), &owner,
                                       nullptr))
            return 0;
        return qint64(owner);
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

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    xcb_window_t root_ = XCB_NONE;
    QProcess peer_;
    QProcess terminal_;
};

TEST_F(X11TrayTest, TheClockOpensTheCalendarAboveTheBarAndAClickInAnotherWindowClosesIt)
{
    // A terminal in the top left corner, managed before the bar comes.
    terminal_.start(QStringLiteral("/usr/bin/xterm"),
                    {QStringLiteral("-display"), QString::fromLatin1(session().display()),
                     QStringLiteral("-geometry"), QStringLiteral("60x20+40+40")});
    ASSERT_TRUE(terminal_.waitForStarted(5000));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return clientOf(terminal_.processId()) != XCB_NONE; }, testing_support::managerBound))
        << "the terminal was not managed";

    peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer_.start(trayPeerProgram, {QString::fromLatin1(session().display())});
    ASSERT_TRUE(peer_.waitForStarted(5000));
    const std::optional<QList<QByteArray>> bars = waitForLine("bars");
    ASSERT_TRUE(bars && !bars->isEmpty()) << "the bars were not built";
    const xcb_window_t bar = xcb_window_t(bars->first().toULongLong());
    // The bar on screen at the bottom edge before the click.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            auto attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, bar), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            auto place = xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, bar, root_, 0, 0), nullptr);
            const bool placed = place && place->dst_y == trayScreenHeight - trayBarThickness;
            free(place);
            return viewable && placed;
        },
        testing_support::managerBound))
        << "the bar did not show";

    // The clock is the bar's last item, just before the show-desktop corner.
    const int clockX = trayScreenWidth - showDesktopCorner - 20;
    const int barMiddle = trayScreenHeight - trayBarThickness / 2;
    click(clockX, barMiddle);
    const std::optional<QList<QByteArray>> opened = waitForLine("opened");
    ASSERT_TRUE(opened) << "the clock opened nothing";
    ASSERT_EQ(opened->size(), 4);
    const QRect frame(opened->at(0).toInt(), opened->at(1).toInt(), opened->at(2).toInt(),
                      opened->at(3).toInt());
    // The calendar: 340 × 440, 12 points in from the right edge and above the bar.
    EXPECT_EQ(frame, QRect(trayScreenWidth - 12 - 340, trayScreenHeight - 48 - 12 - 440, 340, 440));

    // The flyout takes the focus from the terminal (the toolkit counting it active, not only
    // the window manager); a click there takes it back.
    ASSERT_TRUE(waitForLine("active")) << "the flyout did not become the active window";
    ASSERT_TRUE(testing_support::waitUntil([&] { return activeOwner() == peer_.processId(); },
                                           testing_support::managerBound))
        << "the flyout did not take the focus";
    click(200, 150); // in the terminal
    EXPECT_TRUE(waitForLine("closed")) << "a click in the terminal left the flyout open";
}

} // namespace
