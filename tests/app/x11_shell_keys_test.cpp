// The shell's keys moving and focusing real windows: keys typed through XTest as a person would
// type them, taken by the shell's event tap on the X11 stream, carried out by the shell's action
// dispatcher, and done by the window mover and the switcher on the X11 window backend, against
// an X server (Xvfb) and a window manager of the test's own. Where the manager binds a chord
// itself, the user gets the manager's behaviour, the shell says the chord is not available and
// does nothing more with it. The start menu opens on the Win key's tap, above the bar, and
// starts a desktop entry of the test's own.
#include "app/actions.h"
#include "core/action_sink.h"
#include "core/app_role.h"
#include "input/event_tap.h"
#include "platform/key_codes.h"
#include "platform/linux/desktop_entry_applications.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/manual_scheduler.h"
#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_view.h"
#include "startmenu/app_index.h"
#include "startmenu/launcher_model.h"
#include "startmenu/ui/launcher_controller.h"
#include "startmenu/ui/launcher_view.h"
#include "taskbar/bar_geometry.h"
#include "taskbar/ui/taskbar_controller.h"
#include "windows/ui/keyable_panel.h"
#include "windows/alt_tab_controller.h"
#include "windows/fill_suggest.h"
#include "windows/focus_history.h"
#include "windows/window_mover.h"
#include "windows/window_snapper.h"
#include "windows/x11_panel_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <xcb/xtest.h>

using platform::X11Windows;
using namespace x11_panel_testing;

namespace {

constexpr int panelHeight = 30;
const QString terminalProgram = QStringLiteral("/usr/bin/xterm");

// X key codes of the keys the tests type (evdev).
constexpr std::uint8_t superKeyX = 133;
constexpr std::uint8_t altKeyX = 64;
constexpr std::uint8_t tabKeyX = 23;
constexpr std::uint8_t leftKeyX = 113;
constexpr std::uint8_t upKeyX = 111;
constexpr std::uint8_t f4KeyX = 70;
constexpr std::uint8_t escapeKeyX = 9;

namespace key = platform::key_code;
namespace flag = platform::event_flags;
constexpr platform::KeyChord winLeftChord{key::leftArrow, flag::command};
constexpr platform::KeyChord winUpChord{key::upArrow, flag::command};
constexpr platform::KeyChord altTabChord{key::tab, flag::alternate};
constexpr platform::KeyChord winTabChord{key::tab, flag::command};
constexpr platform::KeyChord altF4Chord{key::f4, flag::alternate};

// The shell's dispatcher, as the application installs it; it notes each action it carries out.
class ShellDispatcher final : public ActionSink {
public:
    ShellDispatcher() { install(this); }
    ~ShellDispatcher() override { install(nullptr); }
    bool carriedOut(Action::Kind kind)
    {
        std::lock_guard lock(mutex_);
        return performed_.contains(kind);
    }
    QList<Action::Kind> performed()
    {
        std::lock_guard lock(mutex_);
        return performed_;
    }

protected:
    void carryOut(const Action& action) override
    {
        {
            std::lock_guard lock(mutex_);
            performed_.append(action.kind());
        }
        Actions::perform(action, AppRole::shell);
    }

private:
    std::mutex mutex_;
    QList<Action::Kind> performed_;
};

class X11ShellKeysTest : public X11PanelSession {
protected:
    void SetUp() override
    {
        X11PanelSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The same desktop with the X11 event stream in it.
        installation_.reset();
        platform_.reset();
        stream_ = std::make_shared<platform::X11EventStream>(session().display());
        ASSERT_TRUE(stream_->isAvailable());
        platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
        services.displays = std::make_shared<WorkAreaDisplays>(windows_);
        services.eventStream = stream_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        FocusHistory::shared().clear();

        tap_ = std::make_unique<EventTap>();
        EventTap::install(tap_.get());
        AltTabController::shared().bindTapFlags({
            .active = []() -> AtomicFlag& { return EventTap::shared().altTabActive; },
            .searching = []() -> AtomicFlag& { return EventTap::shared().altTabSearching; },
        });
        tap_->start();
        ASSERT_TRUE(tap_->isInstalled());
        // The owner the snapped window claims (the shell never moves its own windows): a process
        // that waits until the test ends it.
        owner_.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(owner_.waitForStarted());
    }

    void TearDown() override
    {
        if (tap_)
            tap_->stop();
        AltTabController::shared().bindTapFlags({});
        EventTap::install(nullptr);
        tap_.reset();
        for (QProcess* terminal : std::as_const(terminals_)) {
            terminal->kill();
            terminal->waitForFinished(5000);
        }
        qDeleteAll(terminals_);
        terminals_.clear();
        // The manager lets the windows go before the next test opens its own.
        if (windows_) {
            testing_support::waitUntil(
                [&] {
                    QList<qint64> pids = windows_->pids();
                    pids.removeAll(QCoreApplication::applicationPid());
                    pids.removeAll(owner_.processId());
                    // The test's own panel says no process: the window list names such a
                    // window's client by a number below zero. It goes with the session below.
                    pids.removeIf([](qint64 pid) { return pid < 0; });
                    return pids.isEmpty();
                },
                testing_support::managerBound);
        }
        FocusHistory::shared().clear();
        X11PanelSession::TearDown();
        stream_.reset();
        if (owner_.state() != QProcess::NotRunning) {
            owner_.kill();
            owner_.waitForFinished();
        }
    }

    void fake(std::uint8_t type, std::uint8_t detail)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen->root, 0, 0,
                            XCB_NONE);
        xcb_flush(connection_);
    }
    void press(std::uint8_t k) { fake(XCB_KEY_PRESS, k); }
    void release(std::uint8_t k) { fake(XCB_KEY_RELEASE, k); }
    void tap(std::uint8_t modifier, std::uint8_t k)
    {
        press(modifier);
        press(k);
        release(k);
        release(modifier);
    }
    // A chord the manager holds, typed as a person types it: the modifier stays down until the
    // manager has acted on the key (moved the focus, or shown a window of its own, such as its
    // switching list). A manager's switching takes the keyboard at the key and ends at the
    // modifier's release: let go of before that, the release is never seen and the manager keeps
    // the keyboard. False when the manager did nothing within the bound.
    bool tapManagersChord(std::uint8_t modifier, std::uint8_t k)
    {
        const xcb_window_t focusBefore = activeWindow();
        const std::vector<xcb_window_t> shownBefore = shownOverrideWindows();
        press(modifier);
        press(k);
        const bool acted = testing_support::waitUntil(
            [&] {
                if (activeWindow() != focusBefore)
                    return true;
                const std::vector<xcb_window_t> shown = shownOverrideWindows();
                return std::any_of(shown.begin(), shown.end(), [&](xcb_window_t window) {
                    return std::find(shownBefore.begin(), shownBefore.end(), window) ==
                           shownBefore.end();
                });
            },
            testing_support::managerBound);
        release(k);
        release(modifier);
        return acted;
    }
    xcb_window_t activeWindow()
    {
        xcb_window_t active = XCB_NONE;
        if (!xcb_ewmh_get_active_window_reply(&ewmh_, xcb_ewmh_get_active_window(&ewmh_, 0),
                                              &active, nullptr))
            return XCB_NONE;
        return active;
    }
    // The mapped override-redirect windows at the top of the tree (menus, popups, lists).
    std::vector<xcb_window_t> shownOverrideWindows()
    {
        std::vector<xcb_window_t> shown;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen->root), nullptr);
        if (!tree)
            return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            if (attributes && attributes->override_redirect &&
                attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                shown.push_back(children[i]);
            std::free(attributes);
        }
        std::free(tree);
        return shown;
    }
    // Win+Up (filling the window in front), a chord the shell holds under every manager, carried
    // out after the keys typed before it: once it is, whatever the shell made of those has been
    // done.
    bool shellCaughtUp()
    {
        EXPECT_FALSE(session().managerHolds(winUpChord));
        tap(superKeyX, upKeyX);
        return testing_support::waitUntil([&] { return dispatcher_.carriedOut(Action::snapUp); },
                                          testing_support::managerBound);
    }
    bool reportedUnavailable(platform::KeyChord chord) const
    {
        const std::vector<platform::KeyChord> unavailable = stream_->unavailableChords();
        return std::find(unavailable.begin(), unavailable.end(), chord) != unavailable.end();
    }
    // The desktop the manager shows the window on.
    std::optional<std::uint32_t> desktopOf(xcb_window_t window)
    {
        std::uint32_t desktop = 0;
        if (!xcb_ewmh_get_wm_desktop_reply(&ewmh_, xcb_ewmh_get_wm_desktop(&ewmh_, window),
                                           &desktop, nullptr))
            return std::nullopt;
        return desktop;
    }

    // A plain window of the owner, mapped, managed and focused.
    xcb_window_t openSnappedWindow()
    {
        const qint64 pid = owner_.processId();
        const char wmClass[] = "snapped\0Snapped\0";
        const xcb_window_t window =
            makeWindow("Snapped", QByteArray(wmClass, sizeof wmClass - 1), pid);
        const bool focused = mapUntil(window, [&] {
            const auto front = AX::focusedWindow(pid);
            return front && front->handle == X11Windows::windowHandle(window) &&
                   windows_->activePid() == pid;
        });
        EXPECT_TRUE(focused) << "the window was not managed and focused";
        // The manager sets its decorations' extents as it takes the window.
        EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window));
        EXPECT_TRUE(testing_support::waitUntil([&] { return snappedFrame(window).height() > 400; },
                                               testing_support::managerBound));
        return window;
    }
    QRectF snappedFrame(xcb_window_t window) { return frame(owner_.processId(), window); }

    // A terminal of its own process, titled, managed and in front; its process id.
    qint64 openTerminal(const QString& title, QPoint at)
    {
        auto* terminal = new QProcess;
        terminals_.append(terminal);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        terminal->setProcessEnvironment(environment);
        terminal->start(terminalProgram,
                        {QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                         QStringLiteral("50x15+%1+%2").arg(at.x()).arg(at.y()),
                         QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("600")});
        EXPECT_TRUE(terminal->waitForStarted(5000));
        const qint64 pid = terminal->processId();
        const bool managed = testing_support::waitUntil(
            [&] {
                return !AX::attr<QList<AX::AXElement>>(AX::application(pid),
                                                       QStringLiteral("AXWindows"))
                            .value_or(QList<AX::AXElement>())
                            .isEmpty();
            },
            testing_support::managerBound);
        EXPECT_TRUE(managed) << "the terminal " << title.toStdString() << " was not managed";
        // The manager does not always give a new window the focus: ask for it.
        EXPECT_TRUE(inFront(pid) || (windows_->activate(pid) && inFront(pid)))
            << "the terminal " << title.toStdString() << " did not come to the front";
        return pid;
    }
    // Waits until the program's window has the focus.
    // Snap Assist offered after a snap, for as long as it lives; it closes the panel at its end.
    struct SnapAssistOn {
        SnapAssistOn() : before(PrefsStore::shared().config())
        {
            PrefsStore::shared().update([](AppPrefs& config) {
                config.pcMode = true;
                config.snapping.fillSuggestions = true;
            });
        }
        ~SnapAssistOn()
        {
            FillSuggest::shared().dismiss();
            PrefsStore::shared().setConfig(before);
        }
        Q_DISABLE_COPY_MOVE(SnapAssistOn)
        AppPrefs before;
    };
    // Types Win+Left and waits for Snap Assist, whose offer is made in a task of the
    // (simulated) scheduler's.
    bool offeredAfterWinLeft()
    {
        tap(superKeyX, leftKeyX);
        return testing_support::waitUntil(
            [&] {
                desktop_->manualScheduler().advance(std::chrono::milliseconds(0));
                return FillSuggest::shared().isShown();
            },
            testing_support::managerBound);
    }
    bool inFront(qint64 pid)
    {
        return testing_support::waitUntil([&] { return windows_->activePid() == pid; },
                                          testing_support::managerBound);
    }
    // Waits until the switcher has closed and the tap holds the keyboard no more.
    bool switcherClosed()
    {
        return testing_support::waitUntil(
            [&] { return !tap_->altTabActive.value() && !stream_->holdsKeyboard(); },
            testing_support::managerBound);
    }

    std::shared_ptr<platform::X11EventStream> stream_;
    std::unique_ptr<EventTap> tap_;
    ShellDispatcher dispatcher_;
    QList<QProcess*> terminals_;
    QProcess owner_;
};

TEST_F(X11ShellKeysTest, WinLeftSnapsTheFocusedWindowToTheLeftHalf)
{
    X11PanelSession::openPanel(Edge::top, panelHeight);
    const xcb_window_t window = openSnappedWindow();
    const QRectF usable = WindowMover::usableFrame(screen());
    const QRectF half(usable.x(), usable.y(), usable.width() / 2, usable.height());
    const QRectF before = snappedFrame(window);
    ASSERT_NE(before, half);

    tap(superKeyX, leftKeyX);
    if (session().managerHolds(winLeftChord)) {
        // The manager's: it sends the window to the desktop before (fluxbox), and the shell
        // neither snaps it nor claims the chord.
        EXPECT_TRUE(testing_support::waitUntil([&] { return desktopOf(window).value_or(0) != 0; },
                                               testing_support::managerBound))
            << "the manager did not act on Win+Left";
        EXPECT_TRUE(reportedUnavailable(winLeftChord));
        ASSERT_TRUE(shellCaughtUp());
        EXPECT_EQ(dispatcher_.performed(), QList<Action::Kind>{Action::snapUp})
            << session().manager().key << " holds Win+Left, yet the shell acted on it too";
        return;
    }
    EXPECT_TRUE(testing_support::waitUntil([&] { return snappedFrame(window) == half; },
                                           testing_support::managerBound))
        << testing::PrintToString(snappedFrame(window)) << " in " << testing::PrintToString(usable);
    // The manager's work area below the panel (and without the manager's own bars), exactly,
    // whatever the manager's decorations.
    EXPECT_EQ(usable, QRectF(managerArea()));
    EXPECT_EQ(usable.y(), panelHeight);
    EXPECT_EQ(desktopOf(window), 0u);
}

// A person drags a real terminal by its title bar to the left edge, then to the top edge, and
// lets go there: the window takes the left half, then the whole work area. openbox moves to the
// next desktop when a dragged window rests 0.4 s at a side edge; the button comes up with the
// last move here, as a person's quick drag does, before that.
TEST_F(X11ShellKeysTest, ADragByTheTitleToTheLeftAndTopEdgesSnapsARealTerminal)
{
    const testing_support::WindowManager manager = session().manager().manager;
    if (manager != testing_support::WindowManager::openbox &&
        manager != testing_support::WindowManager::bareOpenbox)
        GTEST_SKIP() << "the drags are tried under openbox";
    // Two terminals, each dragged from where it opened.
    const qint64 leftPid = openTerminal(QStringLiteral("Dragged left"), QPoint(500, 300));
    const std::optional<AX::AXElement> leftWindow = AX::focusedWindow(leftPid);
    ASSERT_TRUE(leftWindow.has_value());
    const qint64 topPid = openTerminal(QStringLiteral("Dragged up"), QPoint(800, 520));
    const std::optional<AX::AXElement> topWindow = AX::focusedWindow(topPid);
    ASSERT_TRUE(topWindow.has_value());
    const QRectF usable = WindowMover::usableFrame(screen());
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const auto moveTo = [&](QPointF point) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                            std::int16_t(point.x()), std::int16_t(point.y()), XCB_NONE);
        xcb_flush(connection_);
    };
    const auto button = [&](bool down) {
        fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1);
    };
    // Presses in the title band, moves in steps until the manager moves the window with the
    // pointer, and lets go at `edge` right after the last move, as a quick drag does.
    const auto drag = [&](const AX::AXElement& window, QPointF edge) {
        const std::optional<QRectF> start = AX::frame(window);
        ASSERT_TRUE(start.has_value());
        QPointF at(start->left() + 120, start->top() + 8);
        moveTo(at);
        // The manager has the pointer over the title (it asks for the focus and the raise at
        // the press only over a window it has seen the pointer enter).
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(
                    connection_, xcb_query_pointer(connection_, screen->root), nullptr);
                const bool there = pointer && pointer->root_x == int(at.x()) &&
                                   pointer->root_y == int(at.y()) && pointer->child != XCB_NONE;
                std::free(pointer);
                return there;
            },
            testing_support::managerBound));
        button(true);
        // The shell has taken the press in the title band before the hand moves on (its main
        // thread is this test's, which reads its queue only while it waits).
        ASSERT_TRUE(testing_support::waitUntil([] { return WindowSnapper::shared().armed(); },
                                               testing_support::managerBound))
            << "the press in the title did not arm the drag";
        const QPointF step = (edge - at) / 6;
        for (int i = 0; i < 5; ++i) {
            at += step;
            moveTo(at);
        }
        // The hand goes on moving a little until the manager's move has begun, as a person's
        // does: the moves the manager saw before it grabbed the pointer for its move are lost.
        double nudge = 1;
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                nudge = -nudge;
                moveTo(at + QPointF(nudge, 0));
                return AX::frame(window).value_or(*start).topLeft() != start->topLeft();
            },
            testing_support::managerBound))
            << "the manager did not move the window with the pointer";
        moveTo(edge);
        button(false);
    };

    // A terminal grows by whole character cells: it fills its zone but for less than a cell.
    const auto fills = [&](const AX::AXElement& window, const QRectF& zone) {
        const QRectF frame = AX::frame(window).value_or(QRectF());
        return frame.topLeft() == zone.topLeft() && frame.width() <= zone.width() &&
               frame.height() <= zone.height() && frame.width() > zone.width() - 20 &&
               frame.height() > zone.height() - 20;
    };
    drag(*leftWindow, QPointF(0, 500));
    const QRectF half(usable.x(), usable.y(), usable.width() / 2, usable.height());
    EXPECT_TRUE(testing_support::waitUntil([&] { return fills(*leftWindow, half); },
                                           testing_support::managerBound))
        << testing::PrintToString(AX::frame(*leftWindow).value_or(QRectF())) << " instead of "
        << testing::PrintToString(half);
    EXPECT_EQ(desktopOf(xcb_window_t(leftWindow->handle)), 0u) << "openbox changed desktops";

    drag(*topWindow, QPointF(900, 0));
    EXPECT_TRUE(testing_support::waitUntil([&] { return fills(*topWindow, usable); },
                                           testing_support::managerBound))
        << testing::PrintToString(AX::frame(*topWindow).value_or(QRectF())) << " instead of "
        << testing::PrintToString(usable);
}

// Alt+F4 closes the window in front (another program's), once: the shell's close, or the
// manager's alone where it binds the chord.
TEST_F(X11ShellKeysTest, AltF4ClosesTheFocusedWindowOfAnotherProgramOnly)
{
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const qint64 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const qint64 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    ASSERT_TRUE(inFront(two));
    const bool managers = session().managerHolds(altF4Chord);
    EXPECT_EQ(reportedUnavailable(altF4Chord), managers);
    if (session().manager().heldChords.empty()) {
        EXPECT_TRUE(stream_->unavailableChords().empty());
    }

    tap(altKeyX, f4KeyX);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !windows_->pids().contains(two); },
                                           testing_support::managerBound))
        << "Term two is still open after Alt+F4";
    ASSERT_TRUE(shellCaughtUp());
    const QList<Action::Kind> expected =
        managers ? QList<Action::Kind>{Action::snapUp}
                 : QList<Action::Kind>{Action::closeWindow, Action::snapUp};
    EXPECT_EQ(dispatcher_.performed(), expected);
    EXPECT_TRUE(windows_->pids().contains(one)) << "Term one was closed too";
}

// Alt+Tab: the shell's switcher; where the manager keeps Alt+Tab, the manager's own switching,
// and Win+Tab opens the shell's switcher the same way.
TEST_F(X11ShellKeysTest, AltTabTabAndReleaseFocusesTheSecondWindowBackAndAQuickTapGoesBack)
{
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const qint64 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const qint64 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    const qint64 three = openTerminal(QStringLiteral("Term three"), {40, 400});
    ASSERT_TRUE(inFront(three));

    std::uint8_t modifier = altKeyX;
    if (session().managerHolds(altTabChord)) {
        EXPECT_TRUE(reportedUnavailable(altTabChord));
        // The manager's switching brings the window used before to the front, and the shell's
        // switcher stays closed.
        EXPECT_TRUE(tapManagersChord(altKeyX, tabKeyX))
            << session().manager().key << " did nothing at Alt+Tab";
        EXPECT_TRUE(inFront(two)) << windows_->activePid().value_or(0) << " in front; one " << one
                                  << ", two " << two << ", three " << three;
        ASSERT_TRUE(shellCaughtUp());
        EXPECT_FALSE(dispatcher_.carriedOut(Action::altTabStart))
            << session().manager().key << " holds Alt+Tab, yet the shell's switcher opened";
        EXPECT_TRUE(AltTabController::shared().items().isEmpty());
        if (session().managerHolds(winTabChord))
            return;
        modifier = superKeyX;
        // Back to the order the rest expects.
        ASSERT_TRUE(windows_->activate(three) && inFront(three));
    }
    ASSERT_FALSE(
        reportedUnavailable({key::tab, modifier == altKeyX ? flag::alternate : flag::command}));

    // Held: the switcher preselects "Term two", Tab moves on to "Term one".
    press(modifier);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return AltTabController::shared().items().size() == 3 &&
                   AltTabController::shared().selected() == 1;
        },
        testing_support::managerBound));
    EXPECT_EQ(AltTabController::shared().items().at(1).pid, two);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return AltTabController::shared().selected() == 2; }, testing_support::managerBound));
    release(modifier);
    EXPECT_TRUE(switcherClosed());
    EXPECT_TRUE(inFront(one)) << windows_->activePid().value_or(0);

    // A quick tap goes back to the window in front before.
    tap(modifier, tabKeyX);
    EXPECT_TRUE(switcherClosed());
    EXPECT_TRUE(inFront(three)) << windows_->activePid().value_or(0);
    // Past the double tap's time: the next quick tap goes back again.
    desktop_->manualScheduler().advance(std::chrono::seconds(1));
    tap(modifier, tabKeyX);
    EXPECT_TRUE(switcherClosed());
    EXPECT_TRUE(inFront(one)) << windows_->activePid().value_or(0);
}

// Under a manager with its default key bindings, every chord it holds is its own: reported not
// available, and the shell acts on none of them (no second switcher, no second close), while the
// chords the shell holds still act.
TEST_F(X11ShellKeysTest, ChordsTheManagerHoldsAreLeftWhollyToIt)
{
    if (session().manager().heldChords.empty())
        GTEST_SKIP() << session().manager().key << " holds none of the shell's chords";
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const qint64 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const qint64 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    ASSERT_TRUE(inFront(two));
    // Those it holds among the shell's switch and close chords are reported not available.
    for (const platform::KeyChord chord :
         {altTabChord, platform::KeyChord{key::tab, flag::alternate | flag::shift}, altF4Chord}) {
        if (session().managerHolds(chord)) {
            EXPECT_TRUE(reportedUnavailable(chord))
                << testing_support::describeChords({chord}) << " under "
                << session().manager().key;
        }
    }

    // The manager's switch alone: the shell opens no second switcher (below).
    qint64 front = two;
    if (session().managerHolds(altTabChord)) {
        EXPECT_TRUE(tapManagersChord(altKeyX, tabKeyX))
            << session().manager().key << " did nothing at Alt+Tab";
        ASSERT_TRUE(inFront(one)) << windows_->activePid().value_or(0);
        front = one;
    }
    if (session().managerHolds(altF4Chord)) {
        // The manager's close alone: the window in front goes, and only that one.
        tap(altKeyX, f4KeyX);
        const auto oneWindowClosed = [&] {
            const QList<qint64> pids = windows_->pids();
            return pids.contains(one) != pids.contains(two);
        };
        EXPECT_TRUE(testing_support::waitUntil(oneWindowClosed, testing_support::managerBound))
            << "the manager did not close exactly one window";
        EXPECT_FALSE(windows_->pids().contains(front)) << "the window in front stayed open";
    }
    // A chord the shell holds still acts, after the keys before it, and it is all the shell did.
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(dispatcher_.performed(), QList<Action::Kind>{Action::snapUp});
    EXPECT_FALSE(tap_->altTabActive.value());
    EXPECT_FALSE(stream_->holdsKeyboard());
}


// A screenshot key the manager binds itself (openbox's Print Screen) is its, not the shell's: the
// Snap page says so on the key's own row.
TEST_F(X11ShellKeysTest, AScreenshotKeyTheManagerHoldsIsMarkedOnItsRow)
{
    const platform::KeyChord printScreen{key::f13, 0};
    if (!session().managerHolds(printScreen))
        GTEST_SKIP() << session().manager().key << " leaves Print Screen to the shell";
    ASSERT_TRUE(reportedUnavailable(printScreen));
    SettingsNavigator navigator;
    SettingsView view(PrefsStore::shared(), nullptr, navigator, {});
    navigator.setSection(SettingsPane::capture);
    auto* row = view.page()->findChild<HotKeyRow*>(QStringLiteral("printScreenKey"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->offReason(), SettingsPages::heldReason());
}

// Snap Assist, offered after Win+Left, closes at Escape although the panel does not take the
// keyboard from the window manager: the key is heard wherever it goes.
TEST_F(X11ShellKeysTest, SnapAssistClosesAtEscape)
{
    if (session().managerHolds(winLeftChord))
        GTEST_SKIP() << session().manager().key << " keeps Win+Left";
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const SnapAssistOn snapAssist;
    QList<qint64> terminals;
    for (int i = 0; i < 2; ++i)
        terminals << openTerminal(QStringLiteral("Term %1").arg(i), {500 + 40 * i, 100 + 40 * i});
    FillSuggest& assist = FillSuggest::shared();
    ASSERT_TRUE(windows_->activate(terminals[0]) && inFront(terminals[0]));
    ASSERT_TRUE(offeredAfterWinLeft()) << "no Snap Assist after Win+Left";
    press(escapeKeyX);
    release(escapeKeyX);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !assist.isShown(); },
                                           testing_support::managerBound))
        << "Escape left Snap Assist open";
}

// Snap Assist offers the space beside the window just snapped: it closes once that window
// leaves it, minimised or filling the screen, as the manager's own keys and drags may do.
TEST_F(X11ShellKeysTest, SnapAssistClosesWhenTheWindowBesideItsSpaceGoes)
{
    if (session().managerHolds(winLeftChord))
        GTEST_SKIP() << session().manager().key << " keeps Win+Left";
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const SnapAssistOn snapAssist;
    FillSuggest& assist = FillSuggest::shared();
    const struct {
        const char* name;
        std::function<void(const AX::AXElement&)> change;
    } cases[] = {
        {"minimised",
         [](const AX::AXElement& window) {
             platform::Platform::current().accessibility().setAttributeValue(
                 window, QStringLiteral("AXMinimized"), true);
         }},
        {"filling the screen",
         [this](const AX::AXElement& window) {
             AX::setFrame(window, WindowMover::usableFrame(screen()));
         }},
    };
    // A terminal of its own for each, snapped from where it opened, and one more to offer.
    QList<qint64> terminals;
    for (int i = 0; i <= int(std::size(cases)); ++i)
        terminals << openTerminal(QStringLiteral("Term %1").arg(i), {500 + 40 * i, 100 + 40 * i});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(windows_->activate(terminals[qsizetype(i)]) &&
                    inFront(terminals[qsizetype(i)]));
        const std::optional<AX::AXElement> window = AX::focusedWindow(terminals[qsizetype(i)]);
        ASSERT_TRUE(window.has_value());
        ASSERT_TRUE(offeredAfterWinLeft()) << "no Snap Assist after Win+Left";
        c.change(*window);
        EXPECT_TRUE(testing_support::waitUntil([&] { return !assist.isShown(); },
                                               testing_support::managerBound))
            << "Snap Assist stayed over a space that is gone";
        assist.dismiss();
    }
}

// The Win key tapped alone opens the start menu above the bar; the name of a desktop entry typed
// into it and Return start the entry's program (without a shell: the marker's name holds a
// semicolon), while an entry whose command cannot be read is not offered; Escape closes it and
// gives the keyboard back to the window that had it. The panel itself is drawn off screen, so
// the keyboard moving to it is played by another window taking the focus meanwhile.
TEST_F(X11ShellKeysTest, TheWinKeyOpensTheStartMenuWhichStartsAnEntryAndGivesTheFocusBack)
{

    // The desktop's entries: the test's own only.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir().mkpath(data.filePath("applications")));
    const QString marker = data.filePath("started; touch other");
    const auto writeEntry = [&](const char* id, const QByteArray& keys) {
        QFile file(data.filePath(QStringLiteral("applications/%1.desktop").arg(id)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + keys);
    };
    writeEntry("org.example.Marker",
               "Name=Marker Maker\nExec=/usr/bin/touch \"" + marker.toUtf8() + "\" %U\n");
    writeEntry("org.example.Broken", "Name=Marker Broken\nExec=\"/usr/bin/touch unclosed\n");
    writeEntry("org.example.Missing", "Name=Marker Missing\nExec=/nowhere/marker-missing\n");
    const platform::DesktopApplications::Folders folders{{}, {data.path()}, {}};
    installation_.reset();
    platform_.reset();
    platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
    auto workspace = std::make_shared<platform::LinuxWorkspace>(
        QCoreApplication::applicationDirPath(), windows_);
    workspace->setApplicationFolders(folders);
    services.workspace = workspace;
    services.installedApplications = std::make_shared<platform::DesktopEntryApplications>(folders);
    services.displays = std::make_shared<WorkAreaDisplays>(windows_);
    services.eventStream = stream_;
    platform_ = std::make_unique<platform::Platform>(std::move(services));
    installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);

    PrefsStore& store = PrefsStore::shared();
    const AppPrefs before = store.config();
    store.update([](AppPrefs& config) {
        config.pcMode = true;
        config.launcher.enabled = true;
        config.launcher.commandTapOpens = true;
        config.launcher.recent.clear();
        config.taskbar.enabled = true;
        config.taskbar.centered = true;
        config.taskbar.floating = false;
    });
    AppIndex index;
    AppIndex::install(&index);
    LauncherController launcher(store, index);
    LauncherController::install(&launcher);
    TaskbarController::shared().apply();
    struct Restore {
        PrefsStore& store;
        AppPrefs config;
        ~Restore()
        {
            LauncherController::install(nullptr);
            AppIndex::install(nullptr);
            TaskbarController::shared().teardown();
            // The retired bars go now, while the platform their clocks time on is still there.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            store.setConfig(config);
        }
    } restore{store, before};
    index.rebuild();
    ASSERT_TRUE(testing_support::waitUntil([&] { return index.rebuilds() > 0; }));

    const qint64 first = openTerminal(QStringLiteral("First"), {40, 40});
    const qint64 second = openTerminal(QStringLiteral("Second"), {600, 40});
    windows_->activate(first);
    ASSERT_TRUE(inFront(first));

    // The Win key alone, as a person taps it.
    press(superKeyX);
    release(superKeyX);
    ASSERT_TRUE(testing_support::waitUntil([&] { return launcher.isOpen(); },
                                           testing_support::managerBound))
        << "the Win key's tap did not open the start menu";
    ASSERT_EQ(launcher.previousApp().value_or(platform::RunningApplication{}).processId, first);
    const QRect panel = launcher.panel()->geometry();
    ASSERT_FALSE(TaskbarController::shared().shownFrames().isEmpty());
    const QRectF bar = TaskbarController::shared().shownFrames().first();
    EXPECT_EQ(panel.size(), QSize(640, 620));
    EXPECT_EQ(panel.x() + panel.width() / 2, int(bar.center().x()));
    EXPECT_EQ(panel.y() + panel.height() + 12, int(bar.top()))
        << "12 points above the bar at " << bar.top();

    QLineEdit* field = launcher.view()->searchField();
    QTest::keyClicks(field, QStringLiteral("Marker"));
    launcher.model().flushSearch();
    QStringList titles;
    for (const LaunchItem& row : launcher.model().all())
        titles << row.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Marker Maker"))) << titles.join(", ").toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("Marker Broken")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Marker Missing")));
    ASSERT_EQ(launcher.model().all().value(0).title, QStringLiteral("Marker Maker"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(launcher.isOpen());
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFile::exists(marker); }))
        << "the entry's program did not start";
    EXPECT_FALSE(QFile::exists(data.filePath("other"))) << "a shell split the command";

    // Once more, and Escape: the window that had the keyboard gets it back.
    windows_->activate(first);
    ASSERT_TRUE(inFront(first));
    press(superKeyX);
    release(superKeyX);
    ASSERT_TRUE(testing_support::waitUntil([&] { return launcher.isOpen(); },
                                           testing_support::managerBound));
    windows_->activate(second);
    ASSERT_TRUE(inFront(second));
    QTest::keyClick(launcher.view()->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(launcher.isOpen());
    EXPECT_TRUE(inFront(first)) << "the focus did not come back to the first window";
}

} // namespace
