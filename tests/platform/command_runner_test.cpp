/*
 * Runs real system tools through the process runner to pin what its callers rely on: arguments and
 * folders passed as exact bytes, output collected whole, and a distinct status for a tool that
 * exited, failed to start or ran out of time. A launch with a bounded wait differs from a run: at
 * its bound the tool is left going and reaped later, where a run kills it. The last test covers
 * the simulated runner, which starts nothing and answers from a script. The real tools are named
 * by absolute path because a bare name is refused.
 */
#include "platform/file_system.h"
#include "platform/linux/process_command_runner.h"
#include "platform/sim/sim_command_runner.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::CommandResult;
using Status = platform::CommandResult::Status;

TEST(ProcessCommandRunner, ArgumentsReachTheToolExactlyAsGiven)
{
    platform::ProcessCommandRunner runner;
    const auto result = runner.run(
        QStringLiteral("/bin/echo"),
        {QStringLiteral("a b"), QStringLiteral("$HOME;"), QStringLiteral("*")}, true, 10s);
    ASSERT_EQ(result.status, Status::exited);
    EXPECT_EQ(result.exitCode, 0);
    // Had a shell come between, it would have expanded $HOME and the star and ended the command at
    // the semicolon. The two spaces outside "a b" are echo's own, put between its three arguments.
    EXPECT_EQ(result.standardOutput, QByteArray("a b $HOME; *\n"));
}

// A file name is bytes: one that is no text reaches the tool as it is on the disk, as an
// argument and as the folder the tool starts in.
TEST(ProcessCommandRunner, NamesThatAreNotTextReachTheToolAsTheirBytes)
{
    platform::ProcessCommandRunner runner;
    // The bytes ff and fe can't occur in UTF-8, so a plain conversion to QString would lose them.
    // When editing such literals, note that a hex escape swallows every hex digit after it; here
    // the "n" ends it.
    const QString odd = platform::decodePath("bad\xff\xfename.txt");
    const auto printed = runner.run(QStringLiteral("/usr/bin/printf"),
                                    {QStringLiteral("%s|%s"), odd, QStringLiteral("é")}, true, 10s);
    ASSERT_EQ(printed.status, Status::exited);
    EXPECT_EQ(printed.standardOutput, QByteArray("bad\xff\xfename.txt|\xc3\xa9"));

    QTemporaryDir folder;
    // The folder is made from raw bytes, so what is on the disk doesn't depend on the decoding
    // under test. A lone e9 before "r" is not valid UTF-8.
    const QByteArray inside = QFile::encodeName(folder.path()) + "/fold\xe9r";
    ASSERT_EQ(::mkdir(inside.constData(), 0700), 0);
    const auto here = runner.runIn(platform::decodePath(inside), QStringLiteral("/bin/pwd"), {},
                                   true, 10s);
    EXPECT_EQ(here.exitCode, 0);
    EXPECT_EQ(here.standardOutput, inside + '\n');
    ::rmdir(inside.constData());
}

// The tool's end ends the run, even while a program it left running holds its output open.
TEST(ProcessCommandRunner, RunEndsWithTheToolNotWithWhatItLeftRunning)
{
    platform::ProcessCommandRunner runner;
    // The background sleep inherits the output pipe and keeps it open for 60 s. A runner that read
    // until end of file would pass its 30 s bound and not report an exit. The shell prints the
    // sleep's process id so that the test can clean up.
    const auto result = runner.run(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $!")},
                                   true, 30s);
    ASSERT_EQ(result.status, Status::exited);
    const pid_t left = result.standardOutput.trimmed().toInt();
    // Text that is no number gives 0, and kill() with 0 would signal the test's own process group.
    ASSERT_GT(left, 0);
    ::kill(left, SIGKILL);
}

TEST(ProcessCommandRunner, OutputLargerThanAPipeBufferIsReadWhole)
{
    platform::ProcessCommandRunner runner;
    // The tool blocks once the pipe is full, so output has to be read while it runs. Waiting for
    // the exit first would end in a time-out.
    const auto result = runner.run(
        QStringLiteral("/usr/bin/head"),
        {QStringLiteral("-c"), QStringLiteral("1000000"), QStringLiteral("/dev/zero")}, true, 30s);
    ASSERT_EQ(result.status, Status::exited);
    EXPECT_EQ(result.standardOutput.size(), 1000000);
}

TEST(ProcessCommandRunner, ExitStatusIsReturnedAndOutputDroppedWhenNotAsked)
{
    platform::ProcessCommandRunner runner;
    const auto failing = runner.run(QStringLiteral("/bin/false"), {}, false, 10s);
    EXPECT_EQ(failing.status, Status::exited);
    EXPECT_EQ(failing.exitCode, 1);
    const auto quiet = runner.run(QStringLiteral("/bin/echo"), {QStringLiteral("x")}, false, 10s);
    EXPECT_TRUE(quiet.standardOutput.isEmpty());

    // Asked for, the error output comes apart from the output.
    const auto complaining = runner.run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}, true, 10s);
    // A non-zero code still counts as a normal exit; the failure shows in the code, not in the
    // status.
    EXPECT_EQ(complaining.exitCode, 3);
    EXPECT_EQ(complaining.standardOutput, QByteArray("out\n"));
    EXPECT_EQ(complaining.standardError, QByteArray("err\n"));
}

TEST(ProcessCommandRunner, MissingOrRelativeToolFailsToStart)
{
    platform::ProcessCommandRunner runner;
    // "echo" exists on the search path, yet it is refused like a missing file: the path is not
    // looked up. The exit code is then -1, which no exited tool can return.
    for (const QString& path :
         {QStringLiteral("/no/such/tool"), QStringLiteral("echo"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        const auto result = runner.run(path, {}, true, 10s);
        EXPECT_EQ(result.status, Status::failedToStart);
        EXPECT_FALSE(result.started());
        EXPECT_EQ(result.exitCode, -1);
    }
}

TEST(ProcessCommandRunner, ToolPastItsTimeOutIsKilled)
{
    platform::ProcessCommandRunner runner;
    // Following /dev/null yields nothing and doesn't end by itself, so just the 200 ms bound can
    // finish this run.
    const auto result =
        runner.run(QStringLiteral("/usr/bin/tail"),
                   {QStringLiteral("-f"), QStringLiteral("/dev/null")}, false, 200ms);
    EXPECT_EQ(result.status, Status::timedOut);
}

// What the process table says of a process: its state letter ('Z' for a zombie), or 0 once it
// is gone.
char processState(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The line reads like "12 (sh) S 1": the state stands two places after the bracket that closes
    // the name. The last bracket is searched for because a program's name may itself contain
    // brackets or spaces.
    const qsizetype name = line.lastIndexOf(')');
    // An empty or cut-off line counts as gone, the same as a file that can't be opened.
    return name >= 0 && name + 2 < line.size() ? line.at(name + 2) : 0;
}

// A program waited for with a bound: one that ends in time is reaped at once; one still running
// at the bound is left running, not stopped, and reaped whenever it ends, so no zombie stays.
TEST(ProcessCommandRunner, ALaunchWaitedForLeavesAHangingToolRunningAndReapsItLater)
{
    using Waited = platform::LaunchWait::Status;
    platform::ProcessCommandRunner runner;
    const auto quick = runner.launchAndWait(QStringLiteral("/bin/true"), {}, 10s);
    EXPECT_EQ(quick.status, Waited::ended);
    ASSERT_GT(quick.processId, 0);
    // Waiting again fails with ECHILD because the runner has already reaped the child. A zombie
    // would have given its process id here, and a child still running would have given 0.
    EXPECT_EQ(::waitpid(pid_t(quick.processId), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    for (const QString& path : {QStringLiteral("/no/such/tool"), QStringLiteral("true")})
        EXPECT_EQ(runner.launchAndWait(path, {}, 10s).status, Waited::failedToStart);

    // The closing ":" gives the shell something to do after the sleep, so it can't simply replace
    // itself with it. The launched process is then a shell with a child, and the kill below
    // addresses the whole process group to reach both.
    const auto hanging = runner.launchAndWait(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30; :")}, 200ms);
    ASSERT_EQ(hanging.status, Waited::stillRunning);
    // Checked before the id is negated for the group kill, where 0 or -1 would reach other
    // processes.
    ASSERT_GT(hanging.processId, 0);
    const char state = processState(hanging.processId);
    EXPECT_NE(state, 0);
    EXPECT_NE(state, 'Z');
    // It ends later (here the test ends it): the runner reaps it.
    ASSERT_EQ(::kill(-pid_t(hanging.processId), SIGKILL), 0);
    // A killed but unreaped process would still be listed, with state Z. Waiting for 0 therefore
    // proves the reaping and not merely the end.
    EXPECT_TRUE(testing_support::waitUntil(
        [&hanging] { return processState(hanging.processId) == 0; }));
}

TEST(ProcessCommandRunner, ToolsStartInTheFolderGiven)
{
    platform::ProcessCommandRunner runner;
    QTemporaryDir folder;
    const auto here = runner.runIn(folder.path(), QStringLiteral("/bin/pwd"), {}, true, 10s);
    EXPECT_EQ(here.exitCode, 0);
    EXPECT_EQ(here.standardOutput, QFile::encodeName(folder.path()) + '\n');
    // A folder that can't be entered fails the start; the tool is not run in some other folder
    // instead.
    const auto nowhere = runner.runIn(folder.path() + QStringLiteral("/missing"),
                                      QStringLiteral("/bin/pwd"), {}, true, 10s);
    EXPECT_FALSE(nowhere.started());
}

// The pipes the program makes are closed on exec from the start: a tool run meanwhile, which
// inherits whatever descriptor is not, never holds one of their ends.
TEST(ProcessCommandRunner, ToolsNeverHoldTheProgramsPipes)
{
    int ends[2];
    ASSERT_EQ(platform::makePipe(ends), 0);
    for (const int end : ends) {
        EXPECT_TRUE(::fcntl(end, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(::fcntl(end, F_GETFL) & O_NONBLOCK);
    }
    platform::ProcessCommandRunner runner;
    // The shell lists its own descriptors from /proc. An inherited descriptor keeps its number, so
    // a leaked pipe end would show up under the number it has here.
    const auto result =
        runner.run("/bin/sh", {"-c", "cd /proc/$$/fd && echo *"}, true, std::chrono::seconds(30));
    ASSERT_EQ(result.status, platform::CommandResult::Status::exited);
    const QStringList held = QString::fromLatin1(result.standardOutput).simplified().split(' ');
    // Standard input must be in the list. Without this check an empty or unread list would pass
    // the loop below.
    EXPECT_TRUE(held.contains("0")) << result.standardOutput.toStdString();
    for (const int end : ends) {
        EXPECT_FALSE(held.contains(QString::number(end))) << result.standardOutput.toStdString();
        ::close(end);
    }
}

TEST(SimCommandRunner, RecordsEveryCallAndAnswersAsScripted)
{
    platform::SimCommandRunner runner;
    runner.scriptResult(QStringLiteral("/usr/bin/defaults"), 0, "  1\n\n");
    const auto answered =
        runner.run(QStringLiteral("/usr/bin/defaults"),
                   {QStringLiteral("read"), QStringLiteral("com.apple.dock")}, true, 1s);
    EXPECT_EQ(answered.status, Status::exited);
    EXPECT_EQ(answered.standardOutput, QByteArray("  1\n\n"));
    // No result was scripted for this path, so it answers as a tool that failed to start, yet the
    // call is recorded all the same.
    const auto missing =
        runner.run(QStringLiteral("/usr/bin/killall"), {QStringLiteral("Dock")}, false, 1s);
    EXPECT_FALSE(missing.started());

    const auto calls = runner.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].path, QStringLiteral("/usr/bin/defaults"));
    EXPECT_EQ(calls[0].arguments,
              (QStringList{QStringLiteral("read"), QStringLiteral("com.apple.dock")}));
    EXPECT_EQ(calls[1].arguments, QStringList{QStringLiteral("Dock")});

    runner.runIn(QStringLiteral("/tmp"), QStringLiteral("/usr/bin/zip"), {}, true, 1s);
    // The calls are fetched again, as the list taken above holds just the first two.
    EXPECT_EQ(runner.calls().back().workingDirectory, QStringLiteral("/tmp"));
}

} // namespace
