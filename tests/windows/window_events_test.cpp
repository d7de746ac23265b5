// The window events: observers per program and the debounced signals, on the simulated desktop.
#include "core/jump_lists.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"
#include "windows/window_events.h"

#include <QCoreApplication>

#include <atomic>

using namespace std::chrono_literals;
using platform::ActivationPolicy;

namespace {

// These tests feed accessibility notifications from simulated programs to a WindowEvents object
// and check which programs it observes and when its callbacks run. Programs are registered with
// run(), start() or rebuild() attaches the observers, and a notification then has to be delivered
// from the Qt event queue before it can restart a timer. The timers run on the simulated clock, so
// advance() decides when they fire. The fixture notes the time of each callback, which lets the
// tests check the exact delay as well as the count.
constexpr qint64 firstPid = 71;

class WindowEventsTest : public testing_support::SimDesktopTest {
protected:
    // Accessibility access is granted up front because nothing is observed without it; the one
    // test about missing access takes it away again.
    WindowEventsTest()
    {
        moverPrefs().setConfig(AppPrefs());
        desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
        events_.onWindowsChanged = [this] { windowsChanged_.append(now()); };
        events_.onFrontWindowChanged = [this] { frontChanged_.append(now()); };
    }
    // The settings and the installed fetch-times receiver are not members of this fixture, so both
    // are put back here to keep one test from affecting the next.
    ~WindowEventsTest() override
    {
        moverPrefs().setConfig(AppPrefs());
        JumpListFetchTimes::install(nullptr);
    }

    // Counts the jump lists' forgetting.
    class CountedFetchTimes final : public JumpListFetchTimes {
    public:
        void forgetFetchTimes() override { ++forgotten; }
        // Atomic, so the count stays right whichever thread does the forgetting.
        std::atomic<int> forgotten{0};
    };

    platform::SimWindows& windows() { return desktop().windows(); }

    // A running program the simulated desktop can observe.
    qint64 run(qint64 pid, ActivationPolicy policy = ActivationPolicy::regular,
               QStringList refused = {})
    {
        platform::SimApplication application;
        application.pid = pid;
        application.name = QStringLiteral("Program %1").arg(pid);
        application.activationPolicy = policy;
        // Names the notifications this program will not report on its own element; the list is
        // empty by default.
        application.refusedNotifications = std::move(refused);
        // Once the events are started, this call also counts as a launch, and the observer is
        // there when it returns. Before that it merely puts the program where start() and
        // rebuild() find it.
        windows().addApplication(application);
        return pid;
    }
    // Lets queued notifications reach the events.
    void deliver() { QCoreApplication::sendPostedEvents(); }
    // Announces and delivers in one step, without moving the clock. Effects that do not wait for a
    // timer can be checked right after it.
    void announce(qint64 pid, const QString& name)
    {
        windows().announce(pid, 0, name);
        deliver();
    }
    std::chrono::milliseconds now()
    {
        // Read from the scheduler's clock, the one advance() moves, so recorded times can be
        // compared exactly.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            platform().scheduler().clock().now().time_since_epoch());
    }
    QList<qint32> pids(std::initializer_list<qint64> list)
    {
        QList<qint32> made;
        for (const qint64 pid : list)
            made.append(qint32(pid));
        return made;
    }

    int focusNotes_ = 0;
    // The constructor's callback is the focus history's look. It counts in focusNotes_, which is
    // declared first and so is ready before the events exist.
    WindowEvents events_{[this] { ++focusNotes_; }};
    QList<std::chrono::milliseconds> windowsChanged_;
    QList<std::chrono::milliseconds> frontChanged_;
};

TEST_F(WindowEventsTest, StartingTwiceObservesOnce)
{
    run(firstPid);
    run(firstPid + 1);
    events_.start();
    events_.start();
    EXPECT_TRUE(events_.isStarted());
    EXPECT_EQ(events_.observedPids(), pids({firstPid, firstPid + 1}));
    // Two programs and two observers: the second start() adds none, or the count would be 4.
    EXPECT_EQ(windows().observersMade(), 2);

    // One launch observer: a launch makes one observer.
    run(firstPid + 2);
    EXPECT_EQ(windows().observersMade(), 3);
}

TEST_F(WindowEventsTest, RebuildObservesTheRegularProgramsOnly)
{
    run(firstPid);
    run(firstPid + 1);
    run(firstPid + 2);
    run(firstPid + 3, ActivationPolicy::accessory);
    // Registered as a regular program like the first three, so its absence below is due to its pid
    // and not its policy.
    run(QCoreApplication::applicationPid()); // this program
    // Works without start(): a rebuild attaches observers to what is running now.
    events_.rebuild();
    EXPECT_EQ(events_.observedPids(), pids({firstPid, firstPid + 1, firstPid + 2}));
    EXPECT_EQ(windows().observersMade(), 3);

    // Again: the same programs, with new observers.
    events_.rebuild();
    EXPECT_EQ(events_.observedPids(), pids({firstPid, firstPid + 1, firstPid + 2}));
    // The counter covers all observers made so far, so 3 + 3 = 6 shows that the rebuild replaced
    // them and did not keep the old ones.
    EXPECT_EQ(windows().observersMade(), 6);
}

TEST_F(WindowEventsTest, ALaunchIsObservedWhateverItsPolicyUntilTheNextRebuild)
{
    events_.start();
    // A launch is observed without a look at the policy, while a rebuild goes by it and drops this
    // program.
    run(firstPid, ActivationPolicy::accessory);
    run(firstPid + 1);
    EXPECT_EQ(events_.observedPids(), pids({firstPid, firstPid + 1}));
    events_.rebuild();
    EXPECT_EQ(events_.observedPids(), pids({firstPid + 1}));
}

TEST_F(WindowEventsTest, WithoutAccessNothingIsObservedUntilARebuildAfterTheGrant)
{
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, false);
    run(firstPid);
    events_.start();
    // Launched after start(), so the path for new launches is tested without access too, not just
    // the first pass over running programs.
    run(firstPid + 1);
    EXPECT_TRUE(events_.observedPids().isEmpty());
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    events_.rebuild();
    EXPECT_EQ(events_.observedPids(), pids({firstPid, firstPid + 1}));
}

TEST_F(WindowEventsTest, ATerminatedProgramIsForgottenAndObservedAgainAtItsRelaunch)
{
    run(firstPid);
    run(firstPid + 1);
    events_.start();
    // The observer is gone as soon as this returns; no delivery is needed in between.
    windows().removeApplication(firstPid);
    EXPECT_EQ(events_.observedPids(), pids({firstPid + 1}));
    // Its notifications no longer arrive.
    windows().announce(firstPid, 0, QStringLiteral("AXWindowCreated"));
    deliver();
    // One second is far beyond both delays, so a timer that had been started would have fired.
    advance(1s);
    EXPECT_TRUE(windowsChanged_.isEmpty());

    // The same pid comes back, so nothing remembered from the first run may block the new
    // observer.
    run(firstPid);
    EXPECT_EQ(events_.observedPids(), pids({firstPid, firstPid + 1}));
    announce(firstPid, QStringLiteral("AXWindowCreated"));
    advance(1s);
    EXPECT_EQ(windowsChanged_.size(), 1);
}

// What one notification restarts: the 0.12 s window-list timer, the 0.25 s front timer, the
// focus history's look, the jump lists' fetch times.
struct Effect {
    const char* name;
    // For AXWindowMoved and AXWindowResized this holds only while the taskbar is limited to its
    // own display's programs; the test works that out in windowsTimer.
    bool windows;
    bool front;
    bool focus;
    bool jumpLists;
};

// The bool is the value of onlyThisDisplayApps, so each notification is tried with the setting off
// and on.
class WindowEventsEffect : public WindowEventsTest,
                           public testing::WithParamInterface<std::tuple<Effect, bool>> {};

TEST_P(WindowEventsEffect, EachNotificationRestartsItsTimers)
{
    const auto& [effect, perDisplay] = GetParam();
    // The init-capture makes a real variable of perDisplay, since a C++17 lambda cannot capture a
    // structured binding directly.
    moverPrefs().update([perDisplay = perDisplay](AppPrefs& config) { config.taskbar.onlyThisDisplayApps = perDisplay; });
    run(firstPid);
    events_.start();
    // Installed after start(), so the count covers the notification alone. It is a local object
    // and must be uninstalled before the test returns.
    CountedFetchTimes fetchTimes;
    JumpListFetchTimes::install(&fetchTimes);

    announce(firstPid, QString::fromLatin1(effect.name));
    // Checked before the clock moves: the focus history is told at once, without a delay.
    EXPECT_EQ(focusNotes_, effect.focus ? 1 : 0);
    EXPECT_EQ(fetchTimes.forgotten > 0, effect.jumpLists);
    JumpListFetchTimes::install(nullptr);
    const bool windowsTimer =
        effect.windows && (perDisplay || (QString::fromLatin1(effect.name) != "AXWindowMoved" &&
                                          QString::fromLatin1(effect.name) != "AXWindowResized"));
    // The steps stop 1 ms before each deadline and then on it: 119 and 120 ms for the window list,
    // 120 + 129 = 249 and 250 ms for the front window.
    advance(119ms);
    EXPECT_TRUE(windowsChanged_.isEmpty());
    advance(1ms);
    EXPECT_EQ(windowsChanged_.size(), windowsTimer ? 1 : 0);
    advance(129ms);
    EXPECT_TRUE(frontChanged_.isEmpty());
    advance(1ms);
    EXPECT_EQ(frontChanged_.size(), effect.front ? 1 : 0);
}

// Nine notifications times two settings give 18 tests.
INSTANTIATE_TEST_SUITE_P(
    Notifications, WindowEventsEffect,
    testing::Combine(testing::Values(Effect{"AXWindowCreated", true, false, false, true},
                                     Effect{"AXUIElementDestroyed", true, false, false, true},
                                     Effect{"AXTitleChanged", true, false, false, false},
                                     Effect{"AXWindowMiniaturized", true, false, false, false},
                                     Effect{"AXWindowDeminiaturized", true, true, false, false},
                                     Effect{"AXFocusedWindowChanged", true, true, true, false},
                                     Effect{"AXMainWindowChanged", true, true, true, false},
                                     Effect{"AXWindowMoved", true, true, false, false},
                                     Effect{"AXWindowResized", true, true, false, false}),
                     testing::Bool()),
    [](const auto& info) {
        // Drops the leading "AX" and marks the setting, as in WindowMoved and
        // WindowMovedPerDisplay. The suffix is needed because test names within a suite must
        // differ.
        return QString::fromLatin1(std::get<0>(info.param).name).mid(2).toStdString() +
               (std::get<1>(info.param) ? "PerDisplay" : "");
    });

TEST_F(WindowEventsTest, ABurstOfMovesGivesOneCallAfterTheLast)
{
    run(firstPid);
    events_.start();
    for (const bool perDisplay : {false, true}) {
        SCOPED_TRACE(perDisplay);
        moverPrefs().update(
            [&](AppPrefs& config) { config.taskbar.onlyThisDisplayApps = perDisplay; });
        // Both rounds share one fixture, so the times of the first must not count in the second.
        windowsChanged_.clear();
        frontChanged_.clear();
        const std::chrono::milliseconds start = now();
        // The moves come 50 ms apart, less than either delay, so each one restarts the timers
        // before they can fire.
        for (int i = 0; i < 10; ++i) {
            if (i > 0)
                advance(50ms);
            announce(firstPid, QStringLiteral("AXWindowMoved"));
        }
        // Ten moves have nine gaps, 9 * 50 = 450 ms. The front window's call is thus due 700 ms
        // after the start, and the window list's, where it applies, after 570 ms.
        const std::chrono::milliseconds last = start + 450ms;
        advance(1s);
        EXPECT_EQ(frontChanged_, QList<std::chrono::milliseconds>{last + 250ms});
        if (perDisplay)
            EXPECT_EQ(windowsChanged_, QList<std::chrono::milliseconds>{last + 120ms});
        else
            EXPECT_TRUE(windowsChanged_.isEmpty());
    }
}

TEST_F(WindowEventsTest, ATimerWithoutItsCallbackIsConsumed)
{
    run(firstPid);
    events_.start();
    // The callback is missing when the timer fires at 120 ms. Setting it afterwards must not bring
    // the lost call back.
    events_.onWindowsChanged = nullptr;
    announce(firstPid, QStringLiteral("AXTitleChanged"));
    advance(120ms);
    events_.onWindowsChanged = [this] { windowsChanged_.append(now()); };
    advance(1s);
    EXPECT_TRUE(windowsChanged_.isEmpty());
}

TEST_F(WindowEventsTest, RealWindowChangesOfTheSimulatedDesktopArrive)
{
    run(firstPid);
    events_.start();
    platform::SimWindow window;
    window.pid = firstPid;
    window.frame = QRectF(10, 10, 300, 200);
    // Here the notifications come from the change itself and are not announced by the test. They
    // are queued, hence the deliver() after each change.
    const quint32 number = windows().addWindow(window);
    deliver();
    windows().removeWindow(number);
    deliver();
    advance(1s);
    // Opening and closing happen at the same simulated time, so both restart one timer and give a
    // single call.
    EXPECT_EQ(windowsChanged_.size(), 1);
}

TEST_F(WindowEventsTest, WatchReportsClosingWindowsOfObservedProgramsOnly)
{
    // A program that does not report destroyed elements on its own element.
    run(firstPid, ActivationPolicy::regular, {QStringLiteral("AXUIElementDestroyed")});
    events_.start();
    platform::SimWindow window;
    window.pid = firstPid;
    const quint32 first = windows().addWindow(window);
    const quint32 second = windows().addWindow(window);
    deliver();
    advance(1s);
    // Opening the two windows has already caused a call of its own, which must not be mistaken for
    // a closing.
    windowsChanged_.clear();
    const auto element = [](quint32 number) {
        return platform::AXElement{firstPid, platform::SimWindows::windowHandle(number), 0};
    };

    // This window is not watched, and its program refuses to report destroyed elements, so its
    // closing goes unnoticed.
    windows().removeWindow(first);
    deliver();
    advance(1s);
    EXPECT_TRUE(windowsChanged_.isEmpty());

    events_.watch({element(second)}, qint32(firstPid + 5)); // not observed: nothing
    // Watching asks for the closing on the window's own element, which works although the
    // program's element refuses it.
    events_.watch({element(second)}, qint32(firstPid));
    windows().removeWindow(second);
    deliver();
    advance(1s);
    // Exactly one call: the watch on the unobserved pid adds nothing.
    EXPECT_EQ(windowsChanged_.size(), 1);
}

} // namespace
