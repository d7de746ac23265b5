// Show desktop and minimising every window, on the simulated desktop.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"
#include "windows/window_mover.h"

#include <QCoreApplication>

using platform::SimWindow;

namespace {

// The numbers also place the windows, see `open`. Being unscoped, the names convert to qint64 and
// can be passed as pids directly.
enum ShowDesktopPid : qint64 {
    shownBrowser = 71,
    shownMail = 72,
    shownNotes = 73,
    shownFiles = 74,
    shownMusic = 75,
    shownAgent = 76
};

class ShowDesktopTest : public testing_support::SimDesktopTest {
protected:
    // The order of the `open` calls is the stacking order: each new window goes in front, so the
    // browser, opened last, is the front program when a test starts. Opening them in another order
    // changes what the tests expect.
    ShowDesktopTest()
    {
        moverPrefs().setConfig(AppPrefs());
        add(shownMusic, "org.example.music");
        // This identifier marks the file manager. Show desktop minimises its windows one by one,
        // while the other regular programs are hidden as a whole.
        add(shownFiles, "com.apple.finder");
        add(shownNotes, "org.example.notes");
        add(shownMail, "org.example.mail");
        add(shownBrowser, "org.example.browser");
        add(shownAgent, "org.example.agent", platform::ActivationPolicy::accessory);
        agentWindow_ = open(shownAgent);
        musicWindow_ = open(shownMusic);
        // Hidden before any test begins, so that the tests can check that bringing the windows
        // back leaves it hidden.
        desktop().workspace().hide(shownMusic);
        fileWindow_ = open(shownFiles);
        fileDialog_ = open(shownFiles, QStringLiteral("AXDialog"));
        filePanel_ = open(shownFiles, QStringLiteral("AXFloatingWindow"));
        fileMinimized_ = open(shownFiles);
        // The same for a window: minimised beforehand, it has to stay so after a round trip.
        windows().changeWindow(fileMinimized_, [](SimWindow& w) { w.minimized = true; });
        notesWindow_ = open(shownNotes);
        mailWindow_ = open(shownMail);
        browserWindow_ = open(shownBrowser);
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }
    // Enters the program in both places, the window system and the list of running programs, with
    // the same pid, identifier and policy. The name is the last part of the identifier:
    // "org.example.mail" gives "mail".
    void add(qint64 pid, const char* identifier,
             platform::ActivationPolicy policy = platform::ActivationPolicy::regular)
    {
        platform::SimApplication application;
        application.pid = pid;
        application.name = QString::fromLatin1(identifier).section(QLatin1Char('.'), -1);
        application.bundleIdentifier = QString::fromLatin1(identifier);
        application.activationPolicy = policy;
        windows().addApplication(application);
        platform::RunningApplication running;
        running.processId = pid;
        running.bundleIdentifier = application.bundleIdentifier;
        running.name = application.name;
        running.activationPolicy = policy;
        workspace().addRunning(running);
    }
    quint32 open(qint64 pid, QString subrole = QStringLiteral("AXStandardWindow"))
    {
        SimWindow window;
        window.pid = pid;
        // Offset by the pid, so programs don't share a frame: pid 72 gives a window at 172, 172.
        // Windows of one program do share it.
        window.frame = QRectF(100 + pid, 100 + pid, 500, 400);
        window.subrole = std::move(subrole);
        return windows().addWindow(window);
    }
    bool hidden(qint64 pid) { return workspace().isHidden(pid); }
    // The number has to be that of an existing window, as the result of the lookup is
    // dereferenced.
    bool minimized(quint32 number) { return windows().window(number)->minimized; }
    // Which of the programs are hidden, in a fixed order.
    QList<qint64> hiddenPrograms()
    {
        QList<qint64> found;
        for (const qint64 pid :
             {shownBrowser, shownMail, shownNotes, shownFiles, shownMusic, shownAgent}) {
            if (hidden(pid))
                found.append(pid);
        }
        return found;
    }
    QList<quint32> minimizedWindows()
    {
        QList<quint32> found;
        for (const quint32 number : windows().order()) {
            if (minimized(number))
                found.append(number);
        }
        // The stacking order changes during a test, so the numbers are sorted to make the result
        // comparable; callers sort their expected lists too.
        std::sort(found.begin(), found.end());
        return found;
    }
    qint64 frontPid() { return workspace().frontmostApplication().value().processId; }
    // Mail in front of the file manager in front of notes.
    void layOut()
    {
        // The last one raised ends up in front, so the calls run from back to front.
        windows().bringToFront(notesWindow_);
        windows().bringToFront(fileWindow_);
        windows().bringToFront(mailWindow_);
    }
    // The windows show desktop clears on the screen, front to back.
    QList<quint32> onScreen()
    {
        QList<quint32> shown;
        for (const quint32 number : windows().order()) {
            const qint64 pid = windows().window(number)->pid;
            // The file manager's floating panel and an accessory's window stay.
            if (!minimized(number) && !hidden(pid) && pid != shownAgent && number != filePanel_)
                shown.append(number);
        }
        return shown;
    }

    // Window numbers, filled in by the constructor. Zero only stands in until then.
    quint32 agentWindow_ = 0, musicWindow_ = 0, fileWindow_ = 0, fileDialog_ = 0, filePanel_ = 0,
            fileMinimized_ = 0, notesWindow_ = 0, mailWindow_ = 0, browserWindow_ = 0;
    // New for each test, so what it remembers of a shown desktop never carries over from another
    // one.
    WindowMover mover_;
};

TEST_F(ShowDesktopTest, ShowingHidesEveryoneAndTheSecondCallBringsThemBack)
{
    ASSERT_EQ(frontPid(), shownBrowser);
    mover_.toggleShowDesktop();
    EXPECT_TRUE(mover_.desktopShown());
    // The browser is still missing: the program in front is hidden last, after a delay. The checks
    // at 199 and 200 milliseconds pin that delay down from both sides.
    EXPECT_EQ(hiddenPrograms(), (QList<qint64>{shownMail, shownNotes, shownMusic}));
    QList<quint32> fileWindows{fileWindow_, fileDialog_, fileMinimized_};
    std::sort(fileWindows.begin(), fileWindows.end());
    EXPECT_EQ(minimizedWindows(), fileWindows) << "standard windows and dialogs only";
    advance(std::chrono::milliseconds(199));
    EXPECT_FALSE(hidden(shownBrowser));
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(hiddenPrograms(), (QList<qint64>{shownBrowser, shownMail, shownNotes, shownMusic}));

    mover_.toggleShowDesktop();
    EXPECT_FALSE(mover_.desktopShown());
    EXPECT_EQ(hiddenPrograms(), QList<qint64>{shownMusic}) << "hidden before, so left hidden";
    EXPECT_EQ(minimizedWindows(), QList<quint32>{fileMinimized_}) << "minimised before";
    // Another program is put in front during the wait, so that the browser's return at 150
    // milliseconds can be seen to come from the mover.
    windows().bringToFront(mailWindow_);
    advance(std::chrono::milliseconds(149));
    EXPECT_EQ(frontPid(), shownMail);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(frontPid(), shownBrowser) << "the program in front before comes back to the front";

    // The state is a toggle: the next call shows the desktop again.
    mover_.toggleShowDesktop();
    EXPECT_TRUE(mover_.desktopShown());
}

TEST_F(ShowDesktopTest, WithTheFileManagerInFrontOnlyItsWindowsGo)
{
    windows().bringToFront(fileWindow_);
    mover_.toggleShowDesktop();
    // Well past the 200 milliseconds after which a front program would be hidden, which shows that
    // the file manager is not hidden later either.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(hiddenPrograms(), (QList<qint64>{shownBrowser, shownMail, shownNotes, shownMusic}));
    EXPECT_TRUE(minimized(fileWindow_));
    EXPECT_TRUE(minimized(fileDialog_));
    EXPECT_FALSE(hidden(shownFiles));

    mover_.toggleShowDesktop();
    advance(std::chrono::milliseconds(150));
    EXPECT_EQ(hiddenPrograms(), QList<qint64>{shownMusic});
    EXPECT_FALSE(minimized(fileWindow_));
    EXPECT_EQ(frontPid(), shownFiles);
}

TEST_F(ShowDesktopTest, WithOwnWindowInFrontTheFrontIsTheNextOrdinaryWindowsProgram)
{
    const qint64 self = QCoreApplication::applicationPid();
    platform::SimApplication own;
    own.pid = self;
    own.name = QStringLiteral("Tavelin");
    // Registered by hand with no bundle identifier, but in both places as `add` does it, so that
    // this process can be the front program.
    windows().addApplication(own);
    platform::RunningApplication running;
    running.processId = self;
    running.name = own.name;
    workspace().addRunning(running);
    // Under the program's own window: a floating layer of shownNotes, an accessory's window, then
    // shownMail.
    windows().bringToFront(mailWindow_);
    // Built from the bottom up. Each of the windows above mail is one that `appInFront` has to
    // pass over: an accessory's, one on layer 3 and this program's own.
    windows().bringToFront(agentWindow_);
    const quint32 floating = open(shownNotes);
    windows().changeWindow(floating, [](SimWindow& w) { w.layer = 3; });
    open(self);
    ASSERT_EQ(frontPid(), self);
    ASSERT_TRUE(WindowMover::appInFront());
    EXPECT_EQ(WindowMover::appInFront()->processId, shownMail);

    mover_.toggleShowDesktop();
    EXPECT_FALSE(hidden(shownMail)) << "the front program goes last";
    EXPECT_FALSE(hidden(self)) << "never this program";
    advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(hidden(shownMail));
    EXPECT_FALSE(hidden(self));
    mover_.toggleShowDesktop();
    advance(std::chrono::milliseconds(150));
    EXPECT_EQ(frontPid(), self) << "the windows come back as they lay, this program's in front";
}

// The windows come back in the order they lay, each round trip alike, the front one in front.
TEST_F(ShowDesktopTest, EveryWindowComesBackInItsOrder)
{
    layOut();
    const QList<quint32> before = onScreen();
    // The five are the mail, notes and browser windows and the file manager's window and dialog.
    // Music is hidden and one file window is minimised, so neither counts.
    ASSERT_EQ(before.size(), 5);
    // The same mover makes all three trips, so an order that drifts or state left from one trip
    // shows up in the next.
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE(trip);
        mover_.toggleShowDesktop();
        advance(std::chrono::seconds(1));
        EXPECT_TRUE(onScreen().isEmpty()) << testing::PrintToString(onScreen());
        mover_.toggleShowDesktop();
        advance(std::chrono::seconds(1));
        EXPECT_EQ(onScreen(), before);
        EXPECT_EQ(frontPid(), shownMail);
    }
}

// A manager may still be bringing a window back after the windows were laid, and put it in
// front: they are laid again. Once they lie as they did, a window raised later stays raised.
TEST_F(ShowDesktopTest, AWindowBroughtBackLateIsLaidInItsPlaceAgain)
{
    layOut();
    const QList<quint32> before = onScreen();
    const quint32 back = before.constLast();
    // The window raised late must not be the front one already, or raising it would change
    // nothing.
    ASSERT_NE(before.constFirst(), back);
    mover_.toggleShowDesktop();
    advance(std::chrono::seconds(1));
    mover_.toggleShowDesktop();
    advance(std::chrono::milliseconds(150));
    ASSERT_EQ(onScreen(), before);
    // The manager's late raise of the back one.
    windows().bringToFront(back);
    // A further 150 milliseconds are enough for the mover to notice the changed order and lay the
    // windows again.
    advance(std::chrono::milliseconds(150));
    EXPECT_EQ(onScreen(), before);
    EXPECT_EQ(frontPid(), shownMail);
    // The windows lie undisturbed for a second, which ends the mover's watch over them. The raise
    // that follows is taken as the user's and kept.
    advance(std::chrono::seconds(1));
    windows().bringToFront(back);
    advance(std::chrono::seconds(2));
    EXPECT_EQ(onScreen().constFirst(), back) << "laid again after it lay as it did";
}

TEST_F(ShowDesktopTest, AnEmptyDesktopRecordsNothing)
{
    // Music is already hidden by the fixture, so with these four no regular program is left to
    // clear. The accessory's window, still there, does not count.
    for (const qint64 pid : {shownBrowser, shownMail, shownNotes, shownFiles})
        workspace().hide(pid);
    mover_.toggleShowDesktop();
    EXPECT_FALSE(mover_.desktopShown());
    workspace().unhide(shownMail);
    // Still a show-desktop call.
    mover_.toggleShowDesktop();
    // The earlier call recorded nothing, so this one shows the desktop instead of bringing windows
    // back.
    EXPECT_TRUE(mover_.desktopShown());
    advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(hidden(shownMail));
}

TEST_F(ShowDesktopTest, HideAllMinimisesStandardWindowsOfRegularProgramsOnly)
{
    // Unlike show desktop, this minimises windows and hides no program, and it leaves
    // `desktopShown` false. Music stays the only hidden program, as it was from the start.
    mover_.hideAllWindows();
    EXPECT_FALSE(mover_.desktopShown());
    for (const quint32 number :
         {fileWindow_, fileDialog_, fileMinimized_, notesWindow_, mailWindow_, browserWindow_})
        EXPECT_TRUE(minimized(number)) << number;
    EXPECT_FALSE(minimized(filePanel_)) << "a floating panel stays";
    EXPECT_FALSE(minimized(agentWindow_)) << "an accessory's window stays";
    EXPECT_TRUE(hiddenPrograms() == QList<qint64>{shownMusic});

    // Show desktop afterwards has its own state: nothing of the file manager is on screen.
    mover_.toggleShowDesktop();
    // The second call undoes only what the first one did. The file window was minimised before
    // both, so it stays minimised.
    mover_.toggleShowDesktop();
    EXPECT_TRUE(minimized(fileWindow_));
}

} // namespace
