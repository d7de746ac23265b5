/*
 * Runs StayAwakeDaemon on a manual clock against simulated processes, power sources and sleep
 * prevention, and checks when it holds the machine awake, releases it and sends it to sleep. A
 * request goes in as a file in a temporary folder; the daemon looks at it at the start, on
 * update() and at its ticks, and weighs it against the process named in it, the user in front and
 * the battery. Tests read the outcome from applied() and from the ordered events of the simulated
 * sleep prevention. The file reader and the lid rule are also called directly, with tables of
 * cases.
 */
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_process_info.h"
#include "platform/sim/sim_sleep_prevention.h"
#include "stayawake-daemon/stay_awake_daemon.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::seconds;
using Lid = platform::SleepPrevention::Lid;

// The fixture registers a process with this path and the pid below. A request names the pid, and
// the daemon is given the path that this process must have.
const QString installedShell = "/opt/tavelin/bin/tavelin";
constexpr pid_t shellPid = 4242;

// With a maximum of 100 the current capacity is the percentage itself.
QVariantMap battery(int percent, bool onBattery)
{
    return {{"Type", "InternalBattery"},
            {"Current Capacity", percent},
            {"Max Capacity", 100},
            {"Power Source State", onBattery ? "Battery Power" : "AC Power"}};
}

// Counts the daemon's log lines.
int warningsSeen = 0;
// A Qt message handler is a plain function pointer and cannot capture, so the count is a global.
// While it is installed, messages are counted or dropped, not printed.
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith("Stay awake: "))
        ++warningsSeen;
}

// The daemon on the manual clock, with the shell running as this user and its request written
// in a folder of the test.
class StayAwakeDaemonTest : public ::testing::Test {
protected:
    StayAwakeDaemonTest()
    {
        processes_.setProcess(shellPid, platform::ProcessInfo::Process{::getuid(), installedShell});
    }

    QString requestPath() const { return folder_.filePath("stay-awake.json"); }
    void writeRequest(const QByteArray& bytes)
    {
        // Removing the old file first gives each request a new one. If a link stood at the path,
        // the link itself would go, rather than its target being overwritten.
        QFile::remove(requestPath());
        QFile file(requestPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void request(bool on, qint64 cutoff = 5, qint32 pid = shellPid)
    {
        writeRequest(StayAwake::encode({on, cutoff, pid}));
    }
    // The daemon is built at its first use, so a test can set up the simulated services and the
    // request beforehand.
    StayAwakeDaemon& daemon()
    {
        if (!daemon_) {
            daemon_ = std::make_unique<StayAwakeDaemon>(
                StayAwakeDaemon::Services{.prevention = prevention_,
                                          .processes = processes_,
                                          .powerSources = power_,
                                          .scheduler = scheduler_,
                                          .requestPath = requestPath(),
                                          .shellExecutable = installedShell,
                                          .user = ::getuid()});
        }
        return *daemon_;
    }
    void start()
    {
        daemon().start();
        // Runs what is already due without moving the clock, so that a test begins at time zero
        // with the first decision made.
        scheduler_.runPending();
    }

    QTemporaryDir folder_;
    platform::ManualClock clock_;
    platform::ManualScheduler scheduler_{clock_};
    platform::SimSleepPrevention prevention_;
    platform::SimProcessInfo processes_;
    platform::SimPowerSources power_;

private:
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::unique_ptr<StayAwakeDaemon> daemon_;
};

TEST_F(StayAwakeDaemonTest, WithoutARequestItLetsTheMachineSleepAndChecksNoLid)
{
    // The lid is closed, undocked and set to suspend, so a release would be followed by a sleep.
    // With nothing held there is no release, and 20 s bring no event at all.
    prevention_.setLid(Lid{true, false, "suspend", ""});
    start();
    EXPECT_EQ(daemon().applied(), false);
    scheduler_.advance(seconds(20));
    EXPECT_TRUE(prevention_.events().isEmpty()) << prevention_.events().join(", ").toStdString();
}

// One hold for a request the shell made, nothing more while nothing changes; the shell gone,
// one release within a tick and, with the lid closed, one sleep 3 s later.
TEST_F(StayAwakeDaemonTest, HoldsOncePerChangeAndSleepsWhenTheShellGoesWithTheLidClosed)
{
    request(true);
    start();
    EXPECT_EQ(daemon().applied(), true);
    EXPECT_EQ(prevention_.events(), QStringList{"hold Stay awake is on"});
    scheduler_.advance(seconds(30));
    EXPECT_EQ(prevention_.events().size(), 1);

    prevention_.setLid(Lid{true, false, "suspend", ""});
    processes_.setProcess(shellPid, std::nullopt);
    // The shell goes at 30 s, the tick at 35 s releases and the sleep comes at 38 s. Stopping at
    // 37.9 s shows that it does not come early.
    scheduler_.advance(seconds(5));
    EXPECT_EQ(daemon().applied(), false);
    EXPECT_EQ(prevention_.events().last(), "release");
    scheduler_.advance(seconds(2.9));
    EXPECT_EQ(prevention_.events().last(), "release");
    scheduler_.advance(seconds(0.1));
    EXPECT_EQ(prevention_.events(), (QStringList{"hold Stay awake is on", "release", "sleep"}));
    scheduler_.advance(seconds(30));
    // The sleep is sent once: another 30 s with the lid still closed add nothing.
    EXPECT_EQ(prevention_.events().size(), 3);
}

TEST_F(StayAwakeDaemonTest, SwitchedOnAgainWithinThreeSecondsItDoesNotSleep)
{
    prevention_.setLid(Lid{true, false, "suspend", ""});
    request(true);
    start();
    request(false);
    // update() makes the daemon read the file at once instead of at the next tick, so the gap
    // between off and on is exactly 1 s, well within the 3 s before a sleep.
    daemon().update();
    scheduler_.advance(seconds(1));
    request(true);
    daemon().update();
    scheduler_.advance(seconds(10));
    EXPECT_EQ(prevention_.events(),
              (QStringList{"hold Stay awake is on", "release", "hold Stay awake is on"}));
}

// On battery it stays awake above the cutoff only, following each change of the power source.
TEST_F(StayAwakeDaemonTest, FollowsTheBatteryAgainstTheCutoff)
{
    power_.setDescriptions({battery(21, true)});
    request(true, 20);
    start();
    EXPECT_EQ(daemon().applied(), true);
    // Neither update() nor the clock is used here, so the change of the power source alone has to
    // make the daemon decide again. At 20 percent the charge is not above the cutoff of 20 and the
    // hold ends; on external power the same charge is enough.
    power_.setDescriptions({battery(20, true)});
    EXPECT_EQ(daemon().applied(), false);
    power_.setDescriptions({battery(20, false)});
    EXPECT_EQ(daemon().applied(), true);
}

// A request is trusted only while the very shell that wrote it runs as this user, and only while
// the user is in front.
TEST_F(StayAwakeDaemonTest, TrustsOnlyTheRunningShellOfThisUserInFront)
{
    struct Case {
        const char* name;
        std::optional<platform::ProcessInfo::Process> process;
        bool inFront;
        bool keeps;
    };
    // Each later row differs from the first in one thing only, so a wrong result points at the
    // rule that failed. The path has to match as a whole: the same file name in another folder is
    // not enough.
    const Case cases[] = {
        {"the shell", platform::ProcessInfo::Process{::getuid(), installedShell}, true, true},
        {"user not in front", platform::ProcessInfo::Process{::getuid(), installedShell}, false,
         false},
        {"another user's shell", platform::ProcessInfo::Process{::getuid() + 1, installedShell},
         true, false},
        {"another program", platform::ProcessInfo::Process{::getuid(), "/usr/bin/tavelin-x"}, true,
         false},
        {"a shell of another folder",
         platform::ProcessInfo::Process{::getuid(), "/tmp/bin/tavelin"}, true, false},
        {"its executable replaced", platform::ProcessInfo::Process{::getuid(), ""}, true, false},
        {"gone", std::nullopt, true, false},
    };
    request(true);
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        processes_.setProcess(shellPid, c.process);
        prevention_.setUserInFront(c.inFront);
        daemon().update();
        EXPECT_EQ(daemon().applied(), c.keeps);
        // applied() is what the daemon believes and isHeld() what the sleep prevention did; the
        // two must agree.
        EXPECT_EQ(prevention_.isHeld(), c.keeps);
    }
}

// A refused hold is said once and tried again at each tick until it holds.
TEST_F(StayAwakeDaemonTest, ARefusedHoldIsLoggedOnceAndRetriedAtTheNextTick)
{
    // The counter is global and outlives a test, so it starts from zero here.
    warningsSeen = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    prevention_.setRefusal(QString("Permission denied"));
    request(true);
    start();
    // Neither state was reached, which is what the empty value says: false would mean a successful
    // release.
    EXPECT_EQ(daemon().applied(), std::nullopt);
    scheduler_.advance(seconds(15));
    EXPECT_FALSE(prevention_.isHeld());
    prevention_.setRefusal(std::nullopt);
    scheduler_.advance(seconds(5));
    // The checks up to here are EXPECTs, which do not leave the test, so the previous handler is
    // always put back.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warningsSeen, 1);
    EXPECT_TRUE(prevention_.isHeld());
    EXPECT_EQ(daemon().applied(), true);
}

TEST_F(StayAwakeDaemonTest, ALinkPutInPlaceOfTheRequestLetsTheMachineSleep)
{
    request(true);
    start();
    ASSERT_EQ(daemon().applied(), true);
    const QString real = folder_.filePath("elsewhere.json");
    // The bytes read through the link are still a valid request from the running shell. Only the
    // kind of file at the path has changed, and the next tick has to notice it.
    QFile::rename(requestPath(), real);
    ASSERT_TRUE(QFile::link(real, requestPath()));
    scheduler_.advance(seconds(5));
    EXPECT_EQ(daemon().applied(), false);
}

// Only a regular file of this user with one link, small enough, holding a request is one.
TEST_F(StayAwakeDaemonTest, ReadsNoRequestFromAnythingButASmallPlainFileOfTheUser)
{
    const QByteArray good = StayAwake::encode({true, 20, shellPid});
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        bool read;
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString other = folder_.filePath("other.json");
    // Trailing spaces are allowed in JSON, so the padded files still hold a good request and
    // differ in length alone: 4,095 bytes are read and 4,096 are refused.
    const Case cases[] = {
        {"a request", [&](const QString& path) { write(path, good); }, true},
        {"padded to 4,095 bytes",
         [&](const QString& path) { write(path, good + QByteArray(4095 - good.size(), ' ')); },
         true},
        {"4,096 bytes",
         [&](const QString& path) { write(path, good + QByteArray(4096 - good.size(), ' ')); },
         false},
        {"1 GiB",
         [&](const QString& path) {
             write(path, good);
             // Truncating upwards makes the file 1 GiB long without writing that much. It still
             // begins with a good request, so only its size can rule it out.
             ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), qint64(1) << 30), 0);
         },
         false},
        {"empty", [&](const QString& path) { write(path, ""); }, false},
        {"garbage", [&](const QString& path) { write(path, "\x01{on: yes]"); }, false},
        {"pid 0", [&](const QString& path) { write(path, R"({"on":true,"cutoff":20,"pid":0})"); },
         false},
        {"pid -1", [&](const QString& path) { write(path, R"({"on":true,"cutoff":20,"pid":-1})"); },
         false},
        {"a link",
         [&](const QString& path) {
             write(other, good);
             ASSERT_TRUE(QFile::link(other, path));
         },
         false},
        {"a second name",
         [&](const QString& path) {
             write(other, good);
             // A hard link is a regular file when looked at, but its link count is 2.
             ASSERT_EQ(
                 ::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
                 0);
         },
         false},
        {"a pipe",
         [&](const QString& path) {
             // Nobody writes to this pipe, so a reader that opened it in blocking mode would hang
             // the test here.
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         false},
        {"a folder", [&](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, false},
        {"missing", [&](const QString&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, which is removed with its contents at the end of the
        // round.
        QTemporaryDir place;
        const QString path = place.filePath("stay-awake.json");
        // This file lies in the fixture's folder, not in the one made for the case, so it would
        // stay from one case to the next.
        QFile::remove(other);
        c.make(path);
        const std::optional<StayAwake::Request> read =
            StayAwakeDaemon::readRequest(path, ::getuid());
        EXPECT_EQ(read.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*read, (StayAwake::Request{true, 20, shellPid}));
        }
    }
}

TEST_F(StayAwakeDaemonTest, ReadsNoRequestFromAnotherUsersFile)
{
    request(true);
    // The file is the same in both calls and only the expected user differs, which stands in for a
    // file owned by someone else. The second call shows that nothing else is wrong with it.
    EXPECT_EQ(StayAwakeDaemon::readRequest(requestPath(), ::getuid() + 1), std::nullopt);
    EXPECT_TRUE(StayAwakeDaemon::readRequest(requestPath(), ::getuid()).has_value());
}

TEST(StayAwakeDaemonLid, SleepsOnlyWhenClosingTheLidWouldSleepNow)
{
    struct Case {
        Lid lid;
        bool externalPower;
        bool sleeps;
    };
    // On external power the second action counts if it is set, and an empty one falls back to the
    // first: "suspend" with "ignore" sleeps on battery but not on external power. Suspend,
    // hibernate and their two combinations are sleeping; lock and poweroff are not. A docked
    // machine or an open lid gives false whatever the actions say.
    const Case cases[] = {
        {{true, false, "suspend", ""}, false, true},
        {{true, false, "suspend", ""}, true, true},
        {{true, false, "suspend", "ignore"}, true, false},
        {{true, false, "suspend", "ignore"}, false, true},
        {{true, false, "ignore", "suspend"}, true, true},
        {{true, false, "hibernate", ""}, false, true},
        {{true, false, "hybrid-sleep", ""}, false, true},
        {{true, false, "suspend-then-hibernate", ""}, false, true},
        {{true, false, "lock", ""}, false, false},
        {{true, false, "poweroff", ""}, false, false},
        {{true, true, "suspend", "suspend"}, false, false},
        {{false, false, "suspend", "suspend"}, false, false},
    };
    for (const Case& c : cases) {
        // Several rows share the same two actions, so the message below adds the flags that tell
        // them apart.
        SCOPED_TRACE(c.lid.action.toStdString() + " / " +
                     c.lid.actionOnExternalPower.toStdString());
        EXPECT_EQ(StayAwakeDaemon::lidSleeps(c.lid, c.externalPower), c.sleeps)
            << c.lid.closed << c.lid.docked << c.externalPower;
    }
}

} // namespace
