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

enum DesktopProgram : qint64 {
    browser = 71,
    mail = 72,
    notes = 73,
    files = 74,
    music = 75,
    agent = 76
};

class ShowDesktopTest : public testing_support::SimDesktopTest {
protected:
    ShowDesktopTest()
    {
        moverPrefs().setConfig(AppPrefs());
        add(music, "org.example.music");
        add(files, "com.apple.finder");
        add(notes, "org.example.notes");
        add(mail, "org.example.mail");
        add(browser, "org.example.browser");
        add(agent, "org.example.agent", platform::ActivationPolicy::accessory);
        agentWindow_ = open(agent);
        musicWindow_ = open(music);
        desktop().workspace().hide(music);
        fileWindow_ = open(files);
        fileDialog_ = open(files, QStringLiteral("AXDialog"));
        filePanel_ = open(files, QStringLiteral("AXFloatingWindow"));
        fileMinimized_ = open(files);
        windows().changeWindow(fileMinimized_, [](SimWindow& w) { w.minimized = true; });
        notesWindow_ = open(notes);
        mailWindow_ = open(mail);
        browserWindow_ = open(browser);
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }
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
        window.frame = QRectF(100 + pid, 100 + pid, 500, 400);
        window.subrole = std::move(subrole);
        return windows().addWindow(window);
    }
    bool hidden(qint64 pid) { return workspace().isHidden(pid); }
    bool minimized(quint32 number) { return windows().window(number)->minimized; }
    // Which of the programs are hidden, in a fixed order.
    QList<qint64> hiddenPrograms()
    {
        QList<qint64> found;
        for (const qint64 pid : {browser, mail, notes, files, music, agent}) {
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
        std::sort(found.begin(), found.end());
        return found;
    }
    qint64 frontPid() { return workspace().frontmostApplication().value().processId; }

    quint32 agentWindow_ = 0, musicWindow_ = 0, fileWindow_ = 0, fileDialog_ = 0, filePanel_ = 0,
            fileMinimized_ = 0, notesWindow_ = 0, mailWindow_ = 0, browserWindow_ = 0;
    WindowMover mover_;
};

TEST_F(ShowDesktopTest, ShowingHidesEveryoneAndTheSecondCallBringsThemBack)
{
    ASSERT_EQ(frontPid(), browser);
    mover_.toggleShowDesktop();
    EXPECT_TRUE(mover_.desktopShown());
    EXPECT_EQ(hiddenPrograms(), (QList<qint64>{mail, notes, music}));
    QList<quint32> fileWindows{fileWindow_, fileDialog_, fileMinimized_};
    std::sort(fileWindows.begin(), fileWindows.end());
    EXPECT_EQ(minimizedWindows(), fileWindows) << "standard windows and dialogs only";
    advance(std::chrono::milliseconds(199));
    EXPECT_FALSE(hidden(browser));
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(hiddenPrograms(), (QList<qint64>{browser, mail, notes, music}));

    mover_.toggleShowDesktop();
    EXPECT_FALSE(mover_.desktopShown());
    EXPECT_EQ(hiddenPrograms(), QList<qint64>{music}) << "hidden before, so left hidden";
    EXPECT_EQ(minimizedWindows(), QList<quint32>{fileMinimized_}) << "minimised before";
    windows().bringToFront(mailWindow_);
    advance(std::chrono::milliseconds(149));
    EXPECT_EQ(frontPid(), mail);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(frontPid(), browser) << "the program in front before comes back to the front";

    // The state is a toggle: the next call shows the desktop again.
    mover_.toggleShowDesktop();
    EXPECT_TRUE(mover_.desktopShown());
}

TEST_F(ShowDesktopTest, WithTheFileManagerInFrontOnlyItsWindowsGo)
{
    windows().bringToFront(fileWindow_);
    mover_.toggleShowDesktop();
    advance(std::chrono::seconds(1));
    EXPECT_EQ(hiddenPrograms(), (QList<qint64>{browser, mail, notes, music}));
    EXPECT_TRUE(minimized(fileWindow_));
    EXPECT_TRUE(minimized(fileDialog_));
    EXPECT_FALSE(hidden(files));

    mover_.toggleShowDesktop();
    advance(std::chrono::milliseconds(150));
    EXPECT_EQ(hiddenPrograms(), QList<qint64>{music});
    EXPECT_FALSE(minimized(fileWindow_));
    EXPECT_EQ(frontPid(), files);
}

TEST_F(ShowDesktopTest, WithOwnWindowInFrontTheFrontIsTheNextOrdinaryWindowsProgram)
{
    const qint64 self = QCoreApplication::applicationPid();
    platform::SimApplication own;
    own.pid = self;
    own.name = QStringLiteral("Tavelin");
    windows().addApplication(own);
    platform::RunningApplication running;
    running.processId = self;
    running.name = own.name;
    workspace().addRunning(running);
    // Under the program's own window: a floating layer of notes, an accessory's window, then mail.
    windows().bringToFront(mailWindow_);
    windows().bringToFront(agentWindow_);
    const quint32 floating = open(notes);
    windows().changeWindow(floating, [](SimWindow& w) { w.layer = 3; });
    open(self);
    ASSERT_EQ(frontPid(), self);
    ASSERT_TRUE(WindowMover::appInFront());
    EXPECT_EQ(WindowMover::appInFront()->processId, mail);

    mover_.toggleShowDesktop();
    EXPECT_FALSE(hidden(mail)) << "the front program goes last";
    EXPECT_FALSE(hidden(self)) << "never this program";
    advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(hidden(mail));
    EXPECT_FALSE(hidden(self));
    mover_.toggleShowDesktop();
    advance(std::chrono::milliseconds(150));
    EXPECT_EQ(frontPid(), mail);
}

TEST_F(ShowDesktopTest, AnEmptyDesktopRecordsNothing)
{
    for (const qint64 pid : {browser, mail, notes, files})
        workspace().hide(pid);
    mover_.toggleShowDesktop();
    EXPECT_FALSE(mover_.desktopShown());
    workspace().unhide(mail);
    // Still a show-desktop call.
    mover_.toggleShowDesktop();
    EXPECT_TRUE(mover_.desktopShown());
    advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(hidden(mail));
}

TEST_F(ShowDesktopTest, HideAllMinimisesStandardWindowsOfRegularProgramsOnly)
{
    mover_.hideAllWindows();
    EXPECT_FALSE(mover_.desktopShown());
    for (const quint32 number :
         {fileWindow_, fileDialog_, fileMinimized_, notesWindow_, mailWindow_, browserWindow_})
        EXPECT_TRUE(minimized(number)) << number;
    EXPECT_FALSE(minimized(filePanel_)) << "a floating panel stays";
    EXPECT_FALSE(minimized(agentWindow_)) << "an accessory's window stays";
    EXPECT_TRUE(hiddenPrograms() == QList<qint64>{music});

    // Show desktop afterwards has its own state: nothing of the file manager is on screen.
    mover_.toggleShowDesktop();
    mover_.toggleShowDesktop();
    EXPECT_TRUE(minimized(fileWindow_));
}

} // namespace
