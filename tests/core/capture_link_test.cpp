#include "core/atomic_flag.h"
#include "core/capture_link.h"
#include "core/capture_toast.h"
#include "core/recording_hot_keys.h"
#include "platform/distributed_notifications.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "platform/test_run.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>

namespace {

using namespace std::chrono_literals;

// The shell of a simulated desktop whose executable lives in <root>/bin, where the capture
// program can be put and taken away.
class CaptureLinkTest : public testing_support::SimDesktopTest {
protected:
    CaptureLinkTest()
        : shell_(desktop().makePlatform(
              platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                               QStringLiteral("1"), root() + QStringLiteral("/bin/tavelin")))),
          installation_(*shell_)
    {
        // QFile creates a file but not its folder, so installCapture() could not open its file
        // without this.
        QDir().mkpath(root() + QStringLiteral("/bin"));
        // The toast is shared by the whole process, so a message left by an earlier test would
        // upset the checks that no notice was shown.
        CaptureToast::shared().clearLastMessage();
    }

    // The capture program is looked for beside the shell's own executable; appURL() is expected to
    // give exactly this path.
    QString capturePath() const { return root() + QStringLiteral("/bin/tavelin-capture"); }
    // An empty file with the owner's execute bit stands for the program, as nothing here really
    // runs it. A failed ASSERT in this helper returns from the helper and not from the test that
    // called it.
    void installCapture()
    {
        QFile file(capturePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Removing a file that is not there fails too, so this has to follow an installCapture().
    void removeCapture() { ASSERT_TRUE(QFile::remove(capturePath())); }

    platform::SimWorkspace& workspace() { return desktop().workspace(); }
    // Marks a process as the running capture program; this process by default, since on the
    // simulated desktop every notification comes from this process.
    qint64 runCapture(qint64 processId = QCoreApplication::applicationPid())
    {
        // The process id is what ties a notification to this entry: state counts when its sender
        // is the process registered here under the capture identifier.
        workspace().addRunning({processId, platform::Suite::captureIdentifier(),
                                QStringLiteral("Tavelin Capture"), capturePath()});
        return processId;
    }
    // Posts a state notification and returns once every receiver has seen it.
    void postState(const QString& object)
    {
        // The receiver is connected before the post so that the notification cannot slip past it,
        // and it counts just the state name, so other notifications do not end the wait. Once the
        // wait is over, a state that has not changed was ignored and is not merely late.
        int seen = 0;
        const auto connection = QObject::connect(
            &desktop().notifications(), &platform::DistributedNotifications::received,
            [&](const QString& name) { seen += name == CaptureLink::stateNotification(); });
        desktop().notifications().post(CaptureLink::stateNotification(), object);
        ASSERT_TRUE(testing_support::waitUntil([&] { return seen == 1; }));
        QObject::disconnect(connection);
    }
    QStringList errors()
    {
        QStringList lines;
        for (const auto& entry : desktop().systemLog().entries())
            if (entry.type == platform::SystemLog::Type::error)
                lines << entry.message;
        return lines;
    }

private:
    // Declared before installation_, which is built from it: members are constructed in this order
    // and destroyed in reverse, so the platform outlives its installation.
    std::unique_ptr<platform::Platform> shell_;
    platform::ScopedPlatform installation_;
};

TEST_F(CaptureLinkTest, RecordingActionsOpenTheirCaptureUrlWithoutActivating)
{
    installCapture();
    const std::vector<std::pair<Action, const char*>> table{
        {Action::recordToggle, "tavelin-capture://record"},
        {Action::recordFullScreen, "tavelin-capture://record/fullscreen"},
        {Action::recorderOpen, "tavelin-capture://recorder"},
        {Action::recorderOrStop, "tavelin-capture://recorder/orstop"},
        {Action::recordScreen, "tavelin-capture://record/screen"},
        {Action::recordWindow, "tavelin-capture://record/window"},
        {Action::recordStart, "tavelin-capture://record/start"},
        {Action::recordStop, "tavelin-capture://record/stop"},
        {Action::recordPause, "tavelin-capture://record/pause"},
        {Action::recordRestart, "tavelin-capture://record/restart"},
        {Action::recordDiscard, "tavelin-capture://record/discard"},
        {Action::recordCamera, "tavelin-capture://record/camera"},
    };
    for (const auto& [action, url] : table) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(CaptureLink::send(action));
        // last() must not be called on an empty list, so this check has to stop the test first.
        ASSERT_FALSE(workspace().openedUrls().isEmpty());
        EXPECT_EQ(workspace().openedUrls().last(), QUrl(QString::fromLatin1(url)));
        EXPECT_FALSE(workspace().openConfigurations().last().activates);
    }
    // The loop looks at the last URL alone; the total, 12 for 12 rows, shows that no action opened
    // a second one.
    EXPECT_EQ(workspace().openedUrls().size(), qsizetype(table.size()));
    // The first command started the capture program; the others went to it.
    EXPECT_EQ(workspace().launches().size(), 1);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(CaptureLinkTest, OnlyLibraryAndSettingsBringTheCaptureProgramForward)
{
    installCapture();
    // The whole path decides and case counts: "library/x" and "Settings" stay in the background
    // although they resemble the two that activate.
    const std::vector<std::pair<QString, bool>> table{
        {QStringLiteral("library"), true},    {QStringLiteral("settings"), true},
        {QStringLiteral("prompter"), false},  {QStringLiteral("record/stop"), false},
        {QStringLiteral("library/x"), false}, {QStringLiteral("Settings"), false},
    };
    for (const auto& [path, activates] : table) {
        SCOPED_TRACE(path.toStdString());
        CaptureLink::open(path);
        // The text after "://" up to a slash is the host, which QUrl keeps in lower case. The URLs
        // for "Settings" and "settings" therefore compare equal, and the activation flag is what
        // tells the two rows apart.
        EXPECT_EQ(workspace().openedUrls().last(),
                  QUrl(QStringLiteral("tavelin-capture://") + path));
        EXPECT_EQ(workspace().openConfigurations().last().activates, activates);
    }
}

TEST_F(CaptureLinkTest, WithoutTheCaptureProgramANoticeSaysSoAndNothingOpens)
{
    EXPECT_FALSE(CaptureLink::isInstalled());
    EXPECT_FALSE(CaptureLink::appURL());
    // The result is true although nothing opens, so a caller cannot tell from it whether the
    // command reached the capture program.
    EXPECT_TRUE(CaptureLink::send(Action::recordToggle));
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              std::optional(QStringLiteral("Tavelin Capture isn't installed")));
    EXPECT_TRUE(workspace().openedUrls().isEmpty());
    // A program that is not installed is told to the user and is not logged as an error.
    EXPECT_TRUE(errors().isEmpty());

    // Installed, but the path makes no URL: the same notice.
    installCapture();
    EXPECT_EQ(CaptureLink::appURL(), std::optional(QUrl::fromLocalFile(capturePath())));
    // Without this the notice from the first half would satisfy the check below.
    CaptureToast::shared().clearLastMessage();
    // With no slash the text is the URL's host, where a space is not allowed, so the QUrl is
    // invalid. In a later path part the space would just be encoded.
    CaptureLink::open(QStringLiteral("re cord"));
    EXPECT_TRUE(CaptureToast::shared().lastMessage());
    EXPECT_TRUE(workspace().openedUrls().isEmpty());
}

TEST_F(CaptureLinkTest, AFailedOpenIsLoggedWithoutANotice)
{
    installCapture();
    // The program is on disk, so the installed check passes and the failure comes from the
    // workspace at the open itself.
    workspace().setLaunchesSucceed(false);
    CaptureLink::open(QStringLiteral("record/start"));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Tavelin Capture: ")));
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(CaptureLinkTest, OnlyTheExactWordRecordingMeansRecording)
{
    runCapture();
    CaptureLink::listen();
    EXPECT_FALSE(CaptureLink::isRecording());
    // "recording" comes before each of the other values, so "idle", "Recording" and the null
    // string must each turn a true state false. A value that was merely ignored would leave it
    // true and fail.
    const std::vector<std::pair<QString, bool>> table{
        {QStringLiteral("recording"), true}, {QStringLiteral("idle"), false},
        {QStringLiteral("recording"), true}, {QStringLiteral("Recording"), false},
        {QStringLiteral("recording"), true}, {QString(), false},
    };
    for (const auto& [object, recording] : table) {
        SCOPED_TRACE(object.toStdString());
        postState(object);
        EXPECT_EQ(CaptureLink::isRecording(), recording);
        EXPECT_EQ(RecordingHotKeys::live().value(), recording);
    }
}

TEST_F(CaptureLinkTest, StateFromAnyoneButTheRunningCaptureProgramIsIgnored)
{
    // The capture program runs, but the notification comes from another process.
    runCapture(QCoreApplication::applicationPid() + 1);
    CaptureLink::listen();
    postState(QStringLiteral("recording"));
    EXPECT_FALSE(CaptureLink::isRecording());
    EXPECT_FALSE(RecordingHotKeys::live().value());

    // Another notification name from the capture program is no state either.
    runCapture();
    desktop().notifications().post(QStringLiteral("app.tavelin.capture.other"),
                                   QStringLiteral("recording"));
    postState(QStringLiteral("idle"));
    EXPECT_FALSE(CaptureLink::isRecording());
}

TEST_F(CaptureLinkTest, TheCaptureProgramEndingEndsTheRecordingState)
{
    const qint64 capture = runCapture();
    const qint64 other = 4242;
    // An unrelated program is registered as well, to show that the state ends with the capture
    // process and not with just any termination.
    workspace().addRunning({other, platform::Suite::explorerIdentifier(),
                            QStringLiteral("Tavelin Explorer"), QStringLiteral("explorer")});
    CaptureLink::listen();
    postState(QStringLiteral("recording"));
    // The checks after this mean nothing unless the state was on to begin with.
    ASSERT_TRUE(CaptureLink::isRecording());

    workspace().removeRunning(other);
    EXPECT_TRUE(CaptureLink::isRecording());
    workspace().removeRunning(capture);
    EXPECT_FALSE(CaptureLink::isRecording());
    EXPECT_FALSE(RecordingHotKeys::live().value());
}

TEST_F(CaptureLinkTest, AnEndUnreportedByTheWorkspaceEndsTheStateAtTheNextRefresh)
{
    const qint64 capture = runCapture();
    CaptureLink::listen();
    postState(QStringLiteral("recording"));
    {
        // With its signals blocked the workspace drops the process from its list but tells nobody.
        // The inner block ends the silence before the clock moves.
        const QSignalBlocker silent(workspace());
        workspace().removeRunning(capture);
    }
    // Nothing has reported the end yet, so the state is stale until the periodic refresh compares
    // it with the running programs.
    EXPECT_TRUE(CaptureLink::isRecording());
    advance(60s);
    EXPECT_FALSE(CaptureLink::isRecording());
    EXPECT_FALSE(RecordingHotKeys::live().value());
}

TEST_F(CaptureLinkTest, ARefreshEndsTheStateOnlyWhenTheRecordingProgramIsGone)
{
    const qint64 capture = runCapture();
    CaptureLink::listen();
    postState(QStringLiteral("recording"));
    // The capture program dropped its key channel but still runs.
    CaptureLink::refresh();
    EXPECT_TRUE(CaptureLink::isRecording());
    {
        // Silenced again, so that the explicit refresh() below, and not a termination signal, is
        // what ends the state.
        const QSignalBlocker silent(workspace());
        workspace().removeRunning(capture);
    }
    CaptureLink::refresh();
    EXPECT_FALSE(CaptureLink::isRecording());
    EXPECT_FALSE(RecordingHotKeys::live().value());
}

TEST_F(CaptureLinkTest, AnnouncingInTheShellPostsNothing)
{
    QStringList received;
    QObject::connect(&desktop().notifications(), &platform::DistributedNotifications::received,
                     [&](const QString& name) { received << name; });
    CaptureLink::announce(true);
    // That nothing was posted can't be waited for, so a probe is posted afterwards. With delivery
    // in posting order, anything from announce() would stand before it in the list.
    desktop().notifications().post(QStringLiteral("probe"), {});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("probe")});
}

TEST_F(CaptureLinkTest, InATestRunTheCaptureProgramCountsAsInstalled)
{
    CaptureLink::listen();
    // isInstalled() looks for the program, which is absent here, while installed() answers true
    // during a test run regardless.
    EXPECT_FALSE(CaptureLink::isInstalled());
    EXPECT_TRUE(CaptureLink::installed());
}

// Outside a test run `installed` follows the capture program: at any launch or termination,
// and at the latest after 60 s.
TEST_F(CaptureLinkTest, InstalledFollowsTheCaptureProgramOutsideATestRun)
{
    // The flag belongs to the whole process. The destructor sets it again even when a failed
    // ASSERT leaves the test early, so later tests still count as a test run.
    struct OutsideTestRun {
        OutsideTestRun() { platform::TestRun::setActive(false); }
        ~OutsideTestRun() { platform::TestRun::setActive(true); }
    } outside;
    installCapture();
    CaptureLink::listen();
    EXPECT_TRUE(CaptureLink::installed());

    removeCapture();
    EXPECT_FALSE(CaptureLink::isInstalled());
    // installed() keeps its last answer until an event or the timer renews it, so for a while it
    // differs from isInstalled().
    EXPECT_TRUE(CaptureLink::installed());
    // A program without an identifier, unrelated to capture, is enough: its launch makes
    // installed() look again.
    workspace().addRunning({77, std::nullopt, QStringLiteral("Other"), QStringLiteral("other")});
    EXPECT_FALSE(CaptureLink::installed());

    installCapture();
    workspace().removeRunning(77);
    EXPECT_TRUE(CaptureLink::installed());

    removeCapture();
    // The clock has not been advanced before in this test, so 59 s falls one second short of the
    // interval and the old answer must still stand.
    advance(59s);
    EXPECT_TRUE(CaptureLink::installed());
    advance(1s);
    EXPECT_FALSE(CaptureLink::installed());
}

} // namespace
