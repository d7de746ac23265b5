// Keyboard snapping of a real window: the window mover on the X11 backend, against an X server
// (Xvfb) and a window manager of the test's own, with a panel that reserves a band at the top of
// the screen. The windows have a border of their own, as terminals do, and the manager's
// decorations around them: the frames asked for are the frames on the screen.
#include "platform/linux/linux_workspace.h"
#include "windows/window_mover.h"
#include "windows/x11_panel_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

using platform::X11Windows;
using namespace x11_panel_testing;

namespace {

constexpr int panelHeight = 30;

class X11SnapTest : public X11PanelSession {
protected:
    void SetUp() override
    {
        X11PanelSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The owner the windows claim: a process that waits until the test ends it.
        const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleeper.isEmpty());
        owner_.start(sleeper, {QStringLiteral("600")});
        ASSERT_TRUE(owner_.waitForStarted());
    }

    void TearDown() override
    {
        X11PanelSession::TearDown();
        for (QProcess* process : {&owner_, &terminal_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void openPanel() { X11PanelSession::openPanel(Edge::top, panelHeight); }

    // A plain window of `pid` (the owner's by default) with a border of 1, mapped, managed and
    // focused; with `increments`, it asks for sizes in whole steps of 6 by 13 pixels from a base
    // of 4 by 4, as a terminal does, and its own size of 500 by 400 lies off those steps.
    xcb_window_t openWindow(std::optional<qint64> owner = std::nullopt, bool increments = false)
    {
        const qint64 pid = owner.value_or(owner_.processId());
        const char wmClass[] = "snapped\0Snapped\0";
        const xcb_window_t window =
            makeWindow("Snapped", QByteArray(wmClass, sizeof wmClass - 1), pid, 1);
        if (increments) {
            xcb_size_hints_t hints{};
            xcb_icccm_size_hints_set_base_size(&hints, 4, 4);
            xcb_icccm_size_hints_set_min_size(&hints, 10, 17);
            xcb_icccm_size_hints_set_resize_inc(&hints, 6, 13);
            xcb_icccm_set_wm_normal_hints(connection_, window, &hints);
        }
        const bool focused = mapUntil(window, [&] {
            const auto front = AX::focusedWindow(pid);
            return front && front->handle == X11Windows::windowHandle(window) &&
                   windows_->activePid() == pid;
        });
        EXPECT_TRUE(focused) << "the window was not managed and focused";
        // The manager sets its decorations' extents as it takes the window, and may place it
        // more than once.
        EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window));
        EXPECT_TRUE(settles(pid, window, [](const QRectF& frame) { return frame.height() > 400; }))
            << testing::PrintToString(X11PanelSession::frame(pid, window));
        return window;
    }

    // An xterm of its own process, 60 x 21 characters (and half a line where the manager allows
    // it), managed and focused: its process and window.
    std::pair<qint64, xcb_window_t> openTerminal()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xterm"));
        if (program.isEmpty()) {
            ADD_FAILURE() << "xterm is not installed";
            return {};
        }
        terminal_.setProgram(program);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        terminal_.setProcessEnvironment(environment);
        terminal_.setArguments({QStringLiteral("-geometry"), QStringLiteral("60x20+150+150"),
                                QStringLiteral("-e"), QStringLiteral("sleep"),
                                QStringLiteral("600")});
        terminal_.start();
        [&] { ASSERT_TRUE(terminal_.waitForStarted()); }();
        const qint64 pid = terminal_.processId();
        std::optional<platform::AXElement> front;
        const bool focused = testing_support::waitUntil(
            [&] {
                front = AX::focusedWindow(pid);
                return (front && windows_->activePid() == pid) ||
                       (windows_->activate(pid) && false);
            },
            testing_support::managerBound);
        [&] { ASSERT_TRUE(focused) << "the terminal was not managed and focused"; }();
        if (!front)
            return {};
        const auto window = xcb_window_t(front->handle);
        EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window));
        // A line and a half taller, as the terminal's own request: a manager that keeps to the
        // whole lines makes it one line taller, the others half a line more.
        xcb_size_hints_t hints{};
        xcb_icccm_get_wm_normal_hints_reply(
            connection_, xcb_icccm_get_wm_normal_hints(connection_, window), &hints, nullptr);
        const int line = std::max(hints.height_inc, 2);
        const QRectF whole = settledFrame(pid, window);
        auto* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!geometry) {
            ADD_FAILURE() << "the terminal's size cannot be read";
            return {};
        }
        const uint32_t height[] = {uint32_t(geometry->height + line + line / 2)};
        std::free(geometry);
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_HEIGHT, height);
        xcb_flush(connection_);
        EXPECT_TRUE(settles(pid, window,
                            [&](const QRectF& frame) { return frame.height() > whole.height(); }))
            << "the terminal did not grow: " << testing::PrintToString(whole);
        return {pid, window};
    }

    QRectF frame(xcb_window_t window) { return X11PanelSession::frame(owner_.processId(), window); }
    // The part of the manager's work area from (x, y) that is w wide and h high, each a share of
    // the area's width or height: the frame a zone of that share lands on.
    QRectF share(double x, double y, double w, double h) const
    {
        const QRectF area(managerArea());
        return {area.x() + x * area.width(), area.y() + y * area.height(), w * area.width(),
                h * area.height()};
    }
    // Waits until the window's frame settles at exactly `expected`.
    bool framed(xcb_window_t window, const QRectF& expected)
    {
        return settles(owner_.processId(), window,
                       [&](const QRectF& frame) { return frame == expected; });
    }
    // Waits until the window settles in the zone.
    bool landsIn(xcb_window_t window, std::optional<LayoutZone> zone)
    {
        const platform::Display display = screen();
        const platform::AXElement element{owner_.processId(), X11Windows::windowHandle(window), 0};
        return settles(owner_.processId(), window, [&](const QRectF& frame) {
            return WindowMover::currentRegion(element, frame, display) == zone;
        });
    }
    // Waits until the manager keeps the window maximised and its frame, borders and all, has
    // settled over the whole work area: the fill zone.
    bool filled(qint64 pid, xcb_window_t window)
    {
        const QRectF area(managerArea());
        return settles(pid, window, [&](const QRectF& frame) {
            return maximised(window) && frame.contains(area);
        });
    }
    bool filled(xcb_window_t window) { return filled(owner_.processId(), window); }

    QProcess owner_;
    QProcess terminal_;
};

TEST_F(X11SnapTest, KeyboardSnappingLandsARealWindowInItsZone)
{
    openPanel();
    // Below the panel, and within whatever else the manager's work area leaves out (its own
    // bars): the work area holds every band.
    const QRectF usable(managerArea());
    EXPECT_EQ(usable.y(), panelHeight);
    EXPECT_EQ(WindowMover::usableFrame(screen()), usable);

    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    ASSERT_FALSE(WindowMover::currentRegion(before, screen()));
    WindowMover mover;

    mover.snapFocused(Action::snapLeft);
    ASSERT_TRUE(landsIn(window, LayoutZone::leftHalf)) << testing::PrintToString(frame(window));
    // Exactly, whatever the manager's decorations.
    EXPECT_TRUE(framed(window, QRectF(usable.x(), usable.y(), usable.width() / 2, usable.height())))
        << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapUp);
    EXPECT_TRUE(landsIn(window, LayoutZone::topLeft)) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapRight);
    EXPECT_TRUE(landsIn(window, LayoutZone::topRight)) << testing::PrintToString(frame(window));
    mover.cycleThird(std::nullopt);
    EXPECT_TRUE(landsIn(window, LayoutZone::centerThird)) << testing::PrintToString(frame(window));
    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(landsIn(window, LayoutZone::maximize)) << testing::PrintToString(frame(window));
    EXPECT_TRUE(filled(window)) << testing::PrintToString(frame(window));
    // Back to where the manager first put it.
    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(framed(window, before)) << testing::PrintToString(frame(window)) << " instead of "
                                        << testing::PrintToString(before);
}

TEST_F(X11SnapTest, EachZoneIsTheExactFrameAndTheSameKeyPutsBackTheExactOldFrame)
{
    openPanel();
    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    ASSERT_FALSE(WindowMover::currentRegion(before, screen()));
    WindowMover mover;
    const struct {
        LayoutZone zone;
        QRectF expected;
    } cases[] = {
        {LayoutZone::leftHalf, share(0, 0, 0.5, 1)},
        {LayoutZone::rightHalf, share(0.5, 0, 0.5, 1)},
        {LayoutZone::maximize, share(0, 0, 1, 1)},
        {LayoutZone::topLeft, share(0, 0, 0.5, 0.5)},
        {LayoutZone::bottomRight, share(0.5, 0.5, 0.5, 0.5)},
    };
    for (const auto& c : cases) {
        const std::string name = LayoutZones::rawValue(c.zone).toStdString();
        mover.toggleHalf(c.zone);
        // The fill is the manager's maximised frame.
        EXPECT_TRUE(c.zone == LayoutZone::maximize ? filled(window) : framed(window, c.expected))
            << name << ": " << testing::PrintToString(frame(window));
        mover.toggleHalf(c.zone);
        EXPECT_TRUE(framed(window, before))
            << name << ": " << testing::PrintToString(frame(window)) << " instead of "
            << testing::PrintToString(before);
    }
}

TEST_F(X11SnapTest, FillingAndPuttingBackAgainAndAgainNeverMovesTheWindow)
{
    openPanel();
    // A window that takes any size; one with size increments (a terminal's whole characters)
    // whose size lies off their steps, which managers that leave the steps to the programs
    // grant: a size worked out again from its frame in whole steps would land short of it.
    enum class Kind { plain, increments, terminal };
    for (const Kind kind : {Kind::plain, Kind::increments, Kind::terminal}) {
        const char* name = kind == Kind::plain        ? "plain window"
                           : kind == Kind::increments ? "window with size increments"
                                                      : "terminal";
        const auto [pid, window] =
            kind == Kind::terminal
                ? openTerminal()
                : std::pair{owner_.processId(), openWindow(std::nullopt, kind == Kind::increments)};
        if (HasFatalFailure() || window == 0)
            return;
        const QRectF before = X11PanelSession::frame(pid, window);
        WindowMover mover;
        for (int round = 1; round <= 4; ++round) {
            mover.snapFocused(Action::snapUp);
            // Maximised by the manager (a window with size steps may stop short of the area by
            // less than a step).
            EXPECT_TRUE(kind == Kind::plain ? filled(pid, window)
                                            : staysMaximised(pid, window, true))
                << name << ", round " << round << ": "
                << testing::PrintToString(X11PanelSession::frame(pid, window));
            mover.snapFocused(Action::snapDown);
            ASSERT_TRUE(settles(pid, window, [&](const QRectF& frame) { return frame == before; }))
                << name << ", round " << round << ": "
                << testing::PrintToString(X11PanelSession::frame(pid, window)) << " instead of "
                << testing::PrintToString(before);
        }
    }
}

// The fill is the manager's maximised state, whatever frame the manager gives it: Win+Up and the
// fill key ask for it; Win+Down, a snap elsewhere and the manager's own un-maximise end it, and a
// window the manager maximised itself counts as filled.
TEST_F(X11SnapTest, TheFillIsTheManagersMaximisedStateAndEachWayOutEndsIt)
{
    openPanel();
    const xcb_window_t window = openWindow();
    const qint64 pid = owner_.processId();
    const platform::AXElement element{pid, X11Windows::windowHandle(window), 0};
    const QRectF before = frame(window);
    WindowMover mover;
    // Maximised over the whole work area, and counted as filled whatever its frame.
    const auto filled = [&] {
        return this->filled(window) &&
               WindowMover::currentRegion(element, frame(window), screen()) == LayoutZone::maximize;
    };

    mover.snapFocused(Action::snapUp);
    ASSERT_TRUE(filled()) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapUp);
    EXPECT_TRUE(filled()) << "Win+Up again leaves it";
    mover.snapFocused(Action::snapDown);
    EXPECT_TRUE(staysMaximised(pid, window, false));
    EXPECT_TRUE(framed(window, before)) << testing::PrintToString(frame(window));

    // The manager's own un-maximise after the fill key puts back the same frame.
    mover.toggleHalf(LayoutZone::maximize);
    ASSERT_TRUE(filled()) << testing::PrintToString(frame(window));
    maximiseByTheManager(window, false);
    EXPECT_TRUE(staysMaximised(pid, window, false));
    EXPECT_TRUE(framed(window, before)) << testing::PrintToString(frame(window));

    // Maximised by the manager: Win+Down ends it.
    maximiseByTheManager(window, true);
    ASSERT_TRUE(filled()) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapDown);
    EXPECT_TRUE(staysMaximised(pid, window, false));
    EXPECT_TRUE(framed(window, before)) << testing::PrintToString(frame(window));

    // From the fill to a half: the state ends and the half's frame is exact.
    mover.snapFocused(Action::snapUp);
    ASSERT_TRUE(filled()) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapLeft);
    EXPECT_TRUE(staysMaximised(pid, window, false));
    EXPECT_TRUE(framed(window, share(0, 0, 0.5, 1))) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapRight);
    EXPECT_TRUE(framed(window, before)) << testing::PrintToString(frame(window));
}

TEST_F(X11SnapTest, WhileAPanelOfThisProgramHasTheKeyboardTheKeysMoveTheWindowBelowIt)
{
    openPanel();
    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    // This program's own panel comes in front and takes the keyboard, as the fill suggestions do.
    const qint64 own = QCoreApplication::applicationPid();
    const xcb_window_t panel = openWindow(own);
    const QRectF panelFrame = X11PanelSession::frame(own, panel);
    WindowMover mover;

    mover.toggleHalf(LayoutZone::maximize);
    EXPECT_TRUE(filled(window)) << testing::PrintToString(frame(window));
    mover.snapFocused(Action::snapDown);
    EXPECT_TRUE(framed(window, before)) << testing::PrintToString(frame(window));
    // Neither moved nor minimised, and still in front.
    EXPECT_EQ(X11PanelSession::frame(own, panel), panelFrame);
    EXPECT_FALSE(AX::attr<bool>({own, X11Windows::windowHandle(panel), 0},
                                QStringLiteral("AXMinimized"))
                     .value_or(true));
    EXPECT_EQ(windows_->activePid(), own);
}

} // namespace
