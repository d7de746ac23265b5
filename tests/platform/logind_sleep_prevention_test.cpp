/*
 * Runs the sleep prevention against a fake logind on a private bus, and the process reader against
 * fixed status texts and real processes. The fake is served from a thread of its own, so it can
 * answer while the test's thread waits for the reply. SetUp puts it on the bus without its service
 * name; a test calls offerLogind() when logind is to be found. Tests then set the fake's sessions,
 * lid or refusal, ask LogindSleepPrevention, and compare the answer with the calls and locks the
 * fake recorded.
 */
#include "fake_logind.h"
#include "platform/linux/linux_process_info.h"
#include "platform/linux/logind_sleep_prevention.h"
#include "private_bus.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The fake and the client have a named connection each, so calls between them travel over the bus.
class LogindSleepPreventionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        address_ = bus_.address();
        ASSERT_FALSE(address_.isEmpty());
        ASSERT_TRUE(logind_.serveOn(QDBusConnection::connectToBus(address_, "fake-sleep-logind")));
        thread_.start();
        // Comes after serveOn, which works on the fake while it still belongs to this thread. From
        // here on its calls are handled in thread_.
        logind_.moveToThread(&thread_);
    }
    // The connections close first, so no new call reaches the fake while its thread ends. The wait
    // is needed because destroying a running QThread aborts the program. After a skip the thread
    // never started, and quit and wait return at once.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("fake-sleep-logind");
        QDBusConnection::disconnectFromBus("sleep-client");
        thread_.quit();
        thread_.wait();
    }

    // connectToBus with a name already in use returns that same connection, so the service name
    // lands on the connection that serves the fake.
    void offerLogind()
    {
        ASSERT_TRUE(testing_support::FakeLogind::claimName(
            QDBusConnection::connectToBus(address_, "fake-sleep-logind")));
    }
    QDBusConnection clientBus() { return QDBusConnection::connectToBus(address_, "sleep-client"); }

    const uid_t me_ = ::getuid();
    testing_support::FakeLogind logind_;
    QThread thread_;

private:
    testing_support::PrivateBus bus_;
    QString address_;
};

// The user is in front only while one of their sessions on a seat is active: another user's
// session, a remote one (no seat) and an inactive one do not count.
TEST_F(LogindSleepPreventionTest, TheUserIsInFrontWhileTheirSeatedSessionIsActive)
{
    offerLogind();
    using Session = testing_support::FakeLogind::Session;
    struct Case {
        const char* name;
        QList<Session> sessions;
        bool inFront;
    };
    const Case cases[] = {
        {"active on a seat", {{me_, "seat0", true}}, true},
        {"inactive", {{me_, "seat0", false}}, false},
        {"another user's", {{me_ + 1, "seat0", true}}, false},
        {"remote", {{me_, "", true}}, false},
        {"the second of two", {{me_, "seat0", false}, {me_, "seat1", true}}, true},
        {"none", {}, false},
    };
    // One object serves all the cases, so each answer must come from the sessions as they are now
    // and not from an earlier reply.
    platform::LogindSleepPrevention prevention(clientBus(), me_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logind_.setSessions(c.sessions);
        EXPECT_EQ(prevention.userInFront(), c.inFront);
    }
}

// Holding takes one block lock on sleeping, idling and the lid, kept until release lets it go.
TEST_F(LogindSleepPreventionTest, HoldingKeepsOneLockUntilReleased)
{
    offerLogind();
    platform::LogindSleepPrevention prevention(clientBus(), me_);
    QString error;
    ASSERT_TRUE(prevention.hold("Stay awake is on", &error)) << error.toStdString();
    // A second hold succeeds without asking logind again: the call list below still has a single
    // Inhibit, and one lock is out.
    EXPECT_TRUE(prevention.hold("Stay awake is on", &error));
    EXPECT_TRUE(prevention.isHeld());
    EXPECT_EQ(logind_.calls(),
              QStringList{"Inhibit sleep:idle:handle-lid-switch Tavelin Stay awake is on block"});
    EXPECT_EQ(logind_.locksHeld(), 1);

    // The reply that brought the lock lets go of its copy on the loop's next turn.
    prevention.release();
    EXPECT_FALSE(prevention.isHeld());
    EXPECT_TRUE(testing_support::waitUntil([&] { return logind_.locksHeld() == 0; }));
    ASSERT_TRUE(prevention.hold("again", &error));
    // Two handed out and one held: holding after a release takes a new lock.
    EXPECT_EQ(logind_.locksHandedOut(), 2);
    EXPECT_EQ(logind_.locksHeld(), 1);
}

// A refusal, or no logind at all, holds nothing and says why.
TEST_F(LogindSleepPreventionTest, ARefusedHoldHoldsNothingAndSaysWhy)
{
    // Made before the service name exists and used again after offerLogind(), so a failed first
    // try must not spoil later ones. Without logind the user counts as not in front and the lid is
    // unknown.
    platform::LogindSleepPrevention prevention(clientBus(), me_, 2000);
    QString error;
    EXPECT_FALSE(prevention.hold("on", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(prevention.isHeld());
    EXPECT_FALSE(prevention.userInFront());
    EXPECT_EQ(prevention.lid(), std::nullopt);

    offerLogind();
    logind_.setInhibitRefused(true);
    // Cleared so that the text of the first failure cannot pass for the second one's.
    error.clear();
    EXPECT_FALSE(prevention.hold("on", &error));
    EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
    EXPECT_FALSE(prevention.isHeld());
}

TEST_F(LogindSleepPreventionTest, ReadsTheLidAndSleepsWithoutAsking)
{
    offerLogind();
    // In order: closed, docked, the action, and the action on external power. The two actions
    // differ so that a mix-up would show.
    logind_.setLid(true, false, "suspend", "ignore");
    platform::LogindSleepPrevention prevention(clientBus(), me_);
    const std::optional<platform::SleepPrevention::Lid> lid = prevention.lid();
    ASSERT_TRUE(lid.has_value());
    EXPECT_TRUE(lid->closed);
    EXPECT_FALSE(lid->docked);
    EXPECT_EQ(lid->action, "suspend");
    EXPECT_EQ(lid->actionOnExternalPower, "ignore");

    QString error;
    EXPECT_TRUE(prevention.sleepNow(&error)) << error.toStdString();
    // The false is logind's interactive flag: no password prompt may appear. The exact list also
    // shows that reading the lid was not recorded as a call.
    EXPECT_EQ(logind_.calls(), QStringList{"Suspend false"});
}

TEST(LinuxProcessInfo, ReadsTheEffectiveUserOfAStatus)
{
    struct Case {
        QByteArray status;
        std::optional<uid_t> user;
    };
    // The Uid line holds the real, effective, saved and file system user in that order, so the
    // first case gives 1001, the second number. A line cut short, a word in place of the number,
    // or 99999999999999, which does not fit the 32 bits of a uid_t, gives no user.
    const Case cases[] = {
        {"Name:\tx\nUid:\t1000\t1001\t1000\t1000\nGid:\t5\n", 1001},
        {"Uid:\t0\t0\t0\t0\n", 0},
        {"Name:\tx\n", std::nullopt},
        {"Uid:\t1000\n", std::nullopt},
        {"Uid:\t1000\tme\t1000\t1000\n", std::nullopt},
        {"Uid:\t1000\t99999999999999\t1000\t1000\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(platform::LinuxProcessInfo::effectiveUserOf(c.status), c.user);
    }
}

// A process is seen with its user and executable; an executable removed since it started is
// none, and a process that is gone is nothing.
TEST(LinuxProcessInfo, SeesAProcessItsUserAndItsExecutable)
{
    const platform::LinuxProcessInfo processes;
    const std::optional<platform::ProcessInfo::Process> self = processes.process(::getpid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->user, ::geteuid());
    EXPECT_EQ(self->executable, QFileInfo("/proc/self/exe").canonicalFilePath());
    EXPECT_EQ(processes.process(0), std::nullopt);
    EXPECT_EQ(processes.process(-1), std::nullopt);

    const QString cat = QStandardPaths::findExecutable("cat");
    ASSERT_FALSE(cat.isEmpty());
    // A copy is run because its file gets deleted while it is running. Started without arguments,
    // cat waits for input, so the child stays alive until it is killed.
    QTemporaryDir folder;
    const QString copy = folder.filePath("cat-copy");
    ASSERT_TRUE(QFile::copy(cat, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
    QProcess child;
    child.start(copy, {});
    ASSERT_TRUE(child.waitForStarted(10000));
    const pid_t pid = pid_t(child.processId());
    // waitForStarted returns once the new program has been loaded, so the executable is the copy
    // and no longer the forked test program.
    EXPECT_EQ(processes.process(pid)->executable, QFileInfo(copy).canonicalFilePath());
    ASSERT_TRUE(QFile::remove(copy));
    // For a deleted executable Linux adds " (deleted)" to the link's target. That text must not
    // come out as a path.
    const std::optional<platform::ProcessInfo::Process> removed = processes.process(pid);
    ASSERT_TRUE(removed.has_value());
    EXPECT_TRUE(removed->executable.isEmpty()) << removed->executable.toStdString();
    child.kill();
    // Waiting also reaps the child. A killed process that is not yet reaped still has its entry in
    // /proc and could be found there.
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(processes.process(pid), std::nullopt);
}

} // namespace
