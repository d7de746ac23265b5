/*
 * Checks that a simulated desktop tells one consistent story about its programs and windows,
 * whether asked through accessibility calls, the window server's list or the workspace. The tests
 * add programs and windows through the fixture, act through one of these views and often read the
 * outcome through another, since all of them draw on the same desktop. Time is simulated: a test
 * moves it forward itself, or a call to a hung program uses it up, so delays can be compared
 * exactly. Observer notifications are the exception, as they arrive through the event loop and
 * have to be waited for.
 */
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"

#include <QSignalSpy>

using platform::AXElement;
using platform::AXError;
using platform::SimApplication;
using platform::SimWindow;
using platform::SimWindows;

namespace {

class SimWindowsTest : public testing_support::SimDesktopTest {
protected:
    SimWindows& windows() { return desktop().windows(); }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }

    void addApp(qint64 pid)
    {
        SimApplication application;
        application.pid = pid;
        application.name = QStringLiteral("App %1").arg(pid);
        application.bundleIdentifier = QStringLiteral("com.example.%1").arg(pid);
        windows().addApplication(application);
    }
    quint32 addWindow(qint64 pid, QRectF frame, std::function<void(SimWindow&)> change = {})
    {
        SimWindow window;
        window.pid = pid;
        window.frame = frame;
        // Applied before the window is added, so its special behaviour is there from the start. An
        // empty function, the default, is skipped.
        if (change)
            change(window);
        return windows().addWindow(window);
    }
    // Built from the numbers alone, without asking whether such a window exists or belongs to the
    // program, which lets tests name a closed window or one under the wrong program.
    AXElement element(qint64 pid, quint32 number)
    {
        return {pid, SimWindows::windowHandle(number), 0};
    }
    // Gives nothing when the window is not in the list. With onScreenOnly that is also so for a
    // hidden window or one on another desktop; passing false tells those from a window that is
    // gone.
    std::optional<QRectF> listed(quint32 number, bool onScreenOnly = true)
    {
        for (const QVariantMap& entry : windows().windowServer().copyWindowInfo(onScreenOnly)) {
            if (entry.value(QStringLiteral("kCGWindowNumber")).toLongLong() == number)
                return platform::WindowServer::rectFromDictionary(
                    entry.value(QStringLiteral("kCGWindowBounds")));
        }
        return std::nullopt;
    }
    // The error is not looked at: a value that is no size turns into an invalid QSizeF, which then
    // fails the comparison in the test.
    QSizeF size(qint64 pid, quint32 number)
    {
        return windows()
            .copyAttributeValue(element(pid, number), QStringLiteral("AXSize"))
            .value.toSizeF();
    }
};

TEST_F(SimWindowsTest, FrameWritesMoveTheWindowInTheList)
{
    addApp(7);
    const quint32 number = addWindow(7, {0, 0, 100, 100});
    // Only the origin moves; the size of 100 by 100 stays. The second write gives the position as
    // text and is refused for its type, even though the text spells a position.
    EXPECT_EQ(windows().setAttributeValue(element(7, number), QStringLiteral("AXPosition"),
                                          QPointF(40, 50)),
              AXError::success);
    EXPECT_EQ(listed(number), QRectF(40, 50, 100, 100));
    EXPECT_EQ(windows().setAttributeValue(element(7, number), QStringLiteral("AXPosition"),
                                          QStringLiteral("40,50")),
              AXError::illegalArgument);
}

TEST_F(SimWindowsTest, WindowsKeepTheirMinimumSettleLateOrIgnoreWrites)
{
    addApp(7);
    const quint32 small =
        addWindow(7, {0, 0, 300, 300}, [](SimWindow& w) { w.minimumSize = QSizeF(200, 150); });
    const quint32 late =
        addWindow(7, {0, 0, 300, 300}, [](SimWindow& w) { w.lateSize = QSizeF(296, 290); });
    const quint32 stubborn =
        addWindow(7, {0, 0, 300, 300}, [](SimWindow& w) { w.ignoresWrites = true; });
    // All three get the same write of 100 by 400. The minimum of 200 by 150 works on width and
    // height separately, so the first window ends at 200 by 400.
    for (const quint32 number : {small, late, stubborn})
        windows().setAttributeValue(element(7, number), QStringLiteral("AXSize"), QSizeF(100, 400));
    EXPECT_EQ(size(7, small), QSizeF(200, 400));
    EXPECT_EQ(size(7, late), QSizeF(100, 400)) << "the write lands first";
    EXPECT_EQ(size(7, stubborn), QSizeF(300, 300));
    // The late window took the write as asked and changes its size only once simulated time
    // passes, so a size read straight after a write need not be the final one.
    advance(platform::seconds(0.1));
    EXPECT_EQ(size(7, late), QSizeF(296, 290)) << "then the program settles";
}

TEST_F(SimWindowsTest, WindowsOffTheAccessibilityListOrOnOtherDesktops)
{
    addApp(7);
    windows().setSpaces({1, 2}, 1);
    const quint32 missing =
        addWindow(7, {0, 0, 10, 10}, [](SimWindow& w) { w.missingFromAccessibility = true; });
    const quint32 away = addWindow(7, {0, 0, 10, 10}, [](SimWindow& w) { w.space = 2; });
    const quint32 here = addWindow(7, {0, 0, 10, 10});
    // Neither list is complete by itself. Accessibility names only the ordinary window on the
    // current desktop, while the window server also lists the one missing here, and the one on
    // desktop 2 when asked for more than what is on screen.
    const auto axWindows = windows().copyAttributeValue(
        platform::Accessibility::createApplication(7), QStringLiteral("AXWindows"));
    EXPECT_EQ(axWindows.value.value<QList<AXElement>>(), QList<AXElement>{element(7, here)});
    EXPECT_TRUE(listed(missing));
    EXPECT_FALSE(listed(away));
    EXPECT_TRUE(listed(away, false));
    platform::WindowServer::Spaces* spaces = windows().windowServer().spaces();
    ASSERT_TRUE(spaces);
    // The answer follows the order of the windows asked about: the one away is on 2, the one here
    // on 1.
    EXPECT_EQ(spaces->copySpacesForWindows(1, 7, {away, here}), (QList<qint64>{2, 1}));
    // Bringing that window to the front switches to its desktop.
    platform::WindowServer::FrontProcess* front = windows().windowServer().frontProcess();
    // Fronting takes a serial rather than a process id, so it has to be looked up first. Zero
    // means success in both calls; the unknown program 99 gets something else.
    quint64 serial = 0;
    ASSERT_EQ(front->getProcessForPID(7, &serial), 0);
    EXPECT_EQ(front->setFrontProcessWithOptions(serial, away, 0x200), 0);
    EXPECT_EQ(windows().currentSpace(), 2);
    EXPECT_EQ(windows().order().first(), away);
    EXPECT_NE(front->getProcessForPID(99, &serial), 0);
}

TEST_F(SimWindowsTest, TheWorkspaceFollowsTheWindows)
{
    addApp(7);
    addApp(8);
    const quint32 seven = addWindow(7, {0, 0, 10, 10});
    addWindow(8, {0, 0, 10, 10});
    // Made after the windows were added, so activations caused by adding them are not counted and
    // the raise must account for exactly one. Program 8 is in front at this point because its
    // window came last.
    QSignalSpy activated(&workspace(), &platform::Workspace::applicationActivated);
    EXPECT_EQ(workspace().frontmostApplication()->processId, 8);

    // Raising a window brings its program to the front.
    EXPECT_EQ(windows().performAction(element(7, seven), QStringLiteral("AXRaise")),
              AXError::success);
    EXPECT_EQ(workspace().frontmostApplication()->processId, 7);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().value<platform::RunningApplication>().processId, 7);

    // Hiding takes its windows off the screen; activating shows them again.
    EXPECT_TRUE(workspace().hide(7));
    EXPECT_TRUE(workspace().isHidden(7));
    EXPECT_FALSE(listed(seven));
    // With 7 hidden, the front passes to the other program instead of staying with one that shows
    // nothing.
    EXPECT_EQ(workspace().frontmostApplication()->processId, 8);
    EXPECT_TRUE(workspace().activate(7));
    EXPECT_FALSE(workspace().isHidden(7));
    EXPECT_TRUE(listed(seven));
    EXPECT_EQ(workspace().frontmostApplication()->processId, 7);

    // Terminating one ends it and its windows.
    EXPECT_TRUE(workspace().terminate(7));
    // Asks for the full list, since a hidden window would be missing from the on-screen one too.
    // Only here does its absence show that the window is really gone.
    EXPECT_FALSE(listed(seven, false));
    EXPECT_FALSE(workspace().activate(7));
    EXPECT_FALSE(workspace().terminate(7));
}

TEST_F(SimWindowsTest, AHungProgramFailsAtItsTimeOut)
{
    addApp(7);
    windows().changeApplication(7, [](SimApplication& app) { app.hung = true; });
    AXElement application = platform::Accessibility::createApplication(7);
    // No real time is spent: the failing call itself moves the simulated clock on by the time-out.
    // Both checks measure from this one start, so the second expects 6 plus 0.25 seconds.
    const platform::TimePoint start = platform().clock().now();
    EXPECT_EQ(windows().copyAttributeValue(application, QStringLiteral("AXWindows")).error,
              AXError::cannotComplete);
    EXPECT_EQ(platform().clock().now() - start, platform::seconds(6)) << "the system's default";
    platform::Accessibility::setMessagingTimeout(application, 0.25);
    EXPECT_EQ(windows().performAction(application, QStringLiteral("AXRaise")),
              AXError::cannotComplete);
    EXPECT_EQ(platform().clock().now() - start, platform::seconds(6.25));
}

// Several attributes of a window in one request: each value as it reads alone, in the order
// asked, with the window's number; a window that is not the program's gives nothing but
// refusals; a hung program is waited for once, not once per attribute.
TEST_F(SimWindowsTest, AWindowsAttributesReadTogetherAsEachAlone)
{
    addApp(7);
    addApp(8);
    const quint32 shown = addWindow(7, {10, 20, 300, 200}, [](SimWindow& w) {
        w.title = QStringLiteral("Shown");
    });
    const quint32 put = addWindow(7, {400, 30, 120, 90}, [](SimWindow& w) {
        w.title = QStringLiteral("Put away");
        w.subrole = QStringLiteral("AXDialog");
        w.minimized = true;
        w.numberUnreadable = true;
    });
    // The last name is one no window has, so the request also covers an unknown attribute standing
    // beside ones that can be read.
    const QList<QString> names{QStringLiteral("AXSize"),     QStringLiteral("AXTitle"),
                               QStringLiteral("AXMinimized"), QStringLiteral("AXPosition"),
                               QStringLiteral("AXSubrole"),  QStringLiteral("AXNoSuchThing")};
    // The number is 0 where none can be given: when it is unreadable, when the element pairs the
    // window with a program that does not own it, and when there is no such window.
    const struct {
        const char* name;
        AXElement element;
        quint32 number;
    } cases[] = {
        {"shown", element(7, shown), shown},
        {"minimised, its number unreadable", element(7, put), 0},
        {"another program's element", element(8, shown), 0},
        {"gone", element(7, 999), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so the call has to write the 0 itself and cannot pass
        // by leaving the variable alone.
        quint32 number = 12345;
        const QList<platform::AXValueResult> together =
            windows().copyMultipleAttributeValues(c.element, names, &number);
        // Results carry no names and are matched to the request by position, so the sizes must
        // agree before the loop indexes them.
        ASSERT_EQ(together.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const platform::AXValueResult alone = windows().copyAttributeValue(c.element, names[i]);
            EXPECT_EQ(together[i].error, alone.error) << names[i].toStdString();
            EXPECT_EQ(together[i].value, alone.value) << names[i].toStdString();
        }
        EXPECT_EQ(number, c.number);
    }
    EXPECT_EQ(windows().copyMultipleAttributeValues(element(7, shown), names, nullptr).size(),
              names.size())
        << "the number is optional";

    windows().changeApplication(7, [](SimApplication& app) { app.hung = true; });
    AXElement hung = element(7, shown);
    platform::Accessibility::setMessagingTimeout(hung, 0.25);
    const platform::TimePoint start = platform().clock().now();
    quint32 number = 0;
    for (const platform::AXValueResult& value :
         windows().copyMultipleAttributeValues(hung, names, &number))
        EXPECT_EQ(value.error, AXError::cannotComplete);
    // Six attributes at 0.25 seconds would take 1.5 seconds if the program were waited for
    // separately for each; the whole request costs one time-out.
    EXPECT_EQ(platform().clock().now() - start, platform::seconds(0.25));
    EXPECT_EQ(number, shown) << "the number is the window server's, not the program's";
}

TEST_F(SimWindowsTest, ObserversHearTheirProgramsNotifications)
{
    addApp(7);
    addApp(8);
    const quint32 number = addWindow(7, {0, 0, 10, 10});
    std::unique_ptr<platform::AXObserver> observer = windows().createObserver(7);
    ASSERT_TRUE(observer);
    EXPECT_FALSE(windows().createObserver(99)) << "no such program";
    ASSERT_EQ(observer->addNotification(element(7, number), QStringLiteral("AXWindowMoved")),
              AXError::success);
    QSignalSpy notified(observer.get(), &platform::AXObserver::notified);
    // Only the move was asked for. The resize of the same window and the new window of program 8
    // are there to show that neither gets through to this observer.
    windows().setAttributeValue(element(7, number), QStringLiteral("AXPosition"), QPointF(5, 5));
    windows().setAttributeValue(element(7, number), QStringLiteral("AXSize"), QSizeF(50, 50));
    addWindow(8, {0, 0, 10, 10});
    ASSERT_TRUE(testing_support::waitUntil([&] { return notified.size() >= 1; }));
    // The wait ends at the first notification. Handling the events still pending gives a surplus
    // one the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(notified.size(), 1) << "only what was asked for";
    EXPECT_EQ(notified.first().at(1).toString(), QStringLiteral("AXWindowMoved"));
}

} // namespace
