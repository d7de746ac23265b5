// The shell's keys moving and focusing real windows: keys typed through XTest as a person would
// type them, taken by the shell's event tap on the X11 stream, carried out by the shell's action
// dispatcher, and done by the window mover and the switcher on the X11 window backend, against
// an X server (Xvfb) and a window manager (openbox) of the test's own.
#include "app/actions.h"
#include "core/action_sink.h"
#include "core/app_role.h"
#include "input/event_tap.h"
#include "platform/key_codes.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/manual_scheduler.h"
#include "windows/alt_tab_controller.h"
#include "windows/focus_history.h"
#include "windows/window_mover.h"
#include "windows/x11_panel_session.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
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
constexpr std::uint8_t f4KeyX = 70;

// The shell's dispatcher, as the application installs it; it notes each action it carries out.
class ShellDispatcher final : public ActionSink {
public:
    ShellDispatcher() { install(this); }
    ~ShellDispatcher() override { install(nullptr); }
    QList<Action::Kind> performed;

protected:
    void carryOut(const Action& action) override
    {
        performed.append(action.kind());
        Actions::perform(action, AppRole::shell);
    }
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
                    return pids.isEmpty();
                },
                std::chrono::seconds(5));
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
        EXPECT_TRUE(testing_support::waitUntil([&] { return snappedFrame(window).height() > 400; },
                                               std::chrono::seconds(10)));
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
            std::chrono::seconds(10));
        EXPECT_TRUE(managed) << "the terminal " << title.toStdString() << " was not managed";
        // The manager does not always give a new window the focus: ask for it.
        EXPECT_TRUE(inFront(pid) || (windows_->activate(pid) && inFront(pid)))
            << "the terminal " << title.toStdString() << " did not come to the front";
        return pid;
    }
    // Waits until the program's window has the focus.
    bool inFront(qint64 pid)
    {
        return testing_support::waitUntil([&] { return windows_->activePid() == pid; },
                                          std::chrono::seconds(10));
    }
    // Waits until the switcher has closed and the tap holds the keyboard no more.
    bool switcherClosed()
    {
        return testing_support::waitUntil(
            [&] { return !tap_->altTabActive.value() && !stream_->holdsKeyboard(); },
            std::chrono::seconds(10));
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
    ASSERT_NE(snappedFrame(window),
              QRectF(usable.x(), usable.y(), usable.width() / 2, usable.height()));

    tap(superKeyX, leftKeyX);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            return snappedFrame(window) ==
                   QRectF(usable.x(), usable.y(), usable.width() / 2, usable.height());
        },
        std::chrono::seconds(10)))
        << testing::PrintToString(snappedFrame(window)) << " in " << testing::PrintToString(usable);
    EXPECT_EQ(snappedFrame(window), QRectF(0, 30, 640, 994));
}

// Alt+Tab, the shell's on this server (nothing is reported unavailable); where the window
// manager keeps it, Win+Tab opens the switcher the same way.
TEST_F(X11ShellKeysTest, AltTabTabAndReleaseFocusesTheSecondWindowBackAndAQuickTapGoesBack)
{
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const qint64 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const qint64 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    const qint64 three = openTerminal(QStringLiteral("Term three"), {40, 400});
    ASSERT_TRUE(inFront(three));
    ASSERT_TRUE(stream_->unavailableChords().empty());

    // Held: the switcher preselects "Term two", Tab moves on to "Term one".
    press(altKeyX);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return AltTabController::shared().items().size() == 3 &&
               AltTabController::shared().selected() == 1;
    }));
    EXPECT_EQ(AltTabController::shared().items().at(1).pid, two);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return AltTabController::shared().selected() == 2; }));
    release(altKeyX);
    EXPECT_TRUE(switcherClosed());
    EXPECT_TRUE(inFront(one)) << windows_->activePid().value_or(0);

    // A quick tap goes back to the window in front before.
    tap(altKeyX, tabKeyX);
    EXPECT_TRUE(switcherClosed());
    EXPECT_TRUE(inFront(three)) << windows_->activePid().value_or(0);
    // Past the double tap's time: the next quick tap goes back again.
    desktop_->manualScheduler().advance(std::chrono::seconds(1));
    tap(altKeyX, tabKeyX);
    EXPECT_TRUE(switcherClosed());
    EXPECT_TRUE(inFront(one)) << windows_->activePid().value_or(0);
}

TEST_F(X11ShellKeysTest, AltF4ClosesTheFocusedWindowOfAnotherProgram)
{
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const qint64 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const qint64 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    ASSERT_TRUE(inFront(two));
    ASSERT_TRUE(stream_->unavailableChords().empty());

    tap(altKeyX, f4KeyX);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !windows_->pids().contains(two); }))
        << "the window in front was not closed";
    EXPECT_TRUE(windows_->pids().contains(one));
    EXPECT_EQ(dispatcher_.performed, QList<Action::Kind>{Action::closeWindow});
}

// The window manager's own key bindings, as it runs by default: the chords it holds are its
// own, and the shell acts on none of them.
class X11ShellKeysBesideManagerBindingsTest : public X11ShellKeysTest {
protected:
    static void SetUpTestSuite()
    {
        startSession({screenWidth, screenHeight}, {},
                     testing_support::X11Session::ManagerKeys::system);
    }
};

TEST_F(X11ShellKeysBesideManagerBindingsTest, ChordsTheManagerHoldsAreLeftWhollyToIt)
{
    if (!QFileInfo(terminalProgram).isExecutable())
        GTEST_SKIP() << "no xterm to open windows with";
    const qint64 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const qint64 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    ASSERT_TRUE(inFront(two));
    const std::vector<platform::KeyChord> unavailable = stream_->unavailableChords();
    namespace flag = platform::event_flags;
    for (const platform::KeyChord chord : {
             platform::KeyChord{platform::key_code::tab, flag::alternate},
             platform::KeyChord{platform::key_code::tab, flag::alternate | flag::shift},
             platform::KeyChord{platform::key_code::f4, flag::alternate},
         }) {
        EXPECT_NE(std::find(unavailable.begin(), unavailable.end(), chord), unavailable.end())
            << "key " << chord.keyCode << " with 0x" << std::hex << chord.modifiers;
    }

    // Alt+Tab is the manager's switch alone: the shell opens no second switcher (below).
    // openbox's cycling does not always act on a tap typed this quickly through XTest, so
    // either window may be in front after it.
    tap(altKeyX, tabKeyX);
    // Alt+F4 is the manager's close alone: the window in front goes, and only that one.
    tap(altKeyX, f4KeyX);
    const auto oneWindowClosed = [&] {
        const QList<qint64> pids = windows_->pids();
        return pids.contains(one) != pids.contains(two);
    };
    EXPECT_TRUE(testing_support::waitUntil(oneWindowClosed))
        << "the manager did not close the window";
    // A chord the shell holds still acts, after the keys before it.
    X11PanelSession::openPanel(Edge::top, panelHeight);
    openSnappedWindow();
    tap(superKeyX, leftKeyX);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return dispatcher_.performed.contains(Action::snapLeft); }));
    EXPECT_EQ(dispatcher_.performed, QList<Action::Kind>{Action::snapLeft});
    EXPECT_FALSE(tap_->altTabActive.value());
    EXPECT_FALSE(stream_->holdsKeyboard());
}

} // namespace
