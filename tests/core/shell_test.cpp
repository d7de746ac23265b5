/*
 * Checks how Shell and AppleScript run command-line tools: blocking and asynchronous calls, their
 * results when a tool fails, and what is logged. Most tests script an answer in the simulated
 * command runner, make the call, and then read the recorded calls and the log's error lines. The
 * answer has to be scripted before the call, since a tool without one counts as not there.
 * RealToolsTest puts the routing runner into an otherwise simulated desktop, so that Linux tools
 * really start while Mac tools are still simulated.
 */
#include "core/apple_script.h"
#include "core/shell.h"
#include "platform/distributed_notifications.h"
#include "platform/folders.h"
#include "platform/linux/routing_command_runner.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/memory_user_defaults.h"
#include "platform/sim/sim_application_policy.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_instance_channel.h"
#include "platform/sim/sim_peer_identity.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"

#include <QThread>

#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::CommandResult;
using Status = CommandResult::Status;

// Runs a blocking call off the main thread, as its callers do.
template <typename F> auto offMainThread(F call)
{
    // The result lives on this thread and is written by the worker. Joining before it is read
    // makes that sound without a lock, and the braces mean the call's result type needs a default
    // value.
    decltype(call()) result{};
    std::thread worker([&] { result = call(); });
    worker.join();
    return result;
}

class ShellTest : public testing_support::SimDesktopTest {
protected:
    platform::SimCommandRunner& tools() { return desktop().commands(); }
    // Error lines in the order they were logged. Tests count them to show that a call logged one
    // line or none.
    QStringList errors() { return desktop().systemLog().errors(); }
};

TEST_F(ShellTest, ArgumentsReachTheToolAsGivenAndItsStatusComesBack)
{
    tools().scriptResult(QStringLiteral("/usr/bin/killall"), 1);
    // Both arguments would mean something to a shell. They have to arrive letter for letter, which
    // holds only if the tool is started with a list of arguments and not through a command line.
    const QStringList arguments{QStringLiteral("Dock; rm -rf ~"), QStringLiteral("$HOME")};
    EXPECT_EQ(
        offMainThread([&] { return Shell::run(QStringLiteral("/usr/bin/killall"), arguments); }),
        1);
    ASSERT_EQ(tools().calls().size(), 1);
    EXPECT_EQ(tools().calls()[0].arguments, arguments);
    // run hands back the exit status alone, so it does not ask the runner to collect the output.
    EXPECT_FALSE(tools().calls()[0].captureOutput);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(ShellTest, ToolsThatDidNotRunToTheirEndGiveTheFailureResult)
{
    for (Status status : {Status::failedToStart, Status::timedOut, Status::crashed}) {
        // The scripted result carries partial output as well, yet a tool that did not exit by
        // itself gives -1 whatever it had printed.
        tools().script(QStringLiteral("/usr/bin/pmset"), [status](const QStringList&) {
            return CommandResult{status, -1, QByteArray("partial")};
        });
        EXPECT_EQ(offMainThread([] { return Shell::run(QStringLiteral("/usr/bin/pmset"), {}); }),
                  -1);
    }
    // Not scripted: a tool that is not there.
    EXPECT_EQ(offMainThread([] { return Shell::run(QStringLiteral("/usr/bin/mdfind"), {}); }), -1);
    // An empty QString equals a null one, so this accepts either as the failure result of output.
    EXPECT_EQ(offMainThread([] { return Shell::output(QStringLiteral("/usr/bin/mdfind"), {}); }),
              QString());
}

TEST_F(ShellTest, OutputIsTrimmedUtf8WhateverTheExitStatus)
{
    struct Case {
        const char* name;
        CommandResult result;
        QString expected;
    };
    // Exit status 3 does not matter to output, so its text is kept. The single byte E9 after caf
    // begins a UTF-8 sequence that never ends, and then the whole text is dropped instead of being
    // repaired. A tool that timed out gives nothing, although it had printed half.
    const std::vector<Case> cases = {
        {"version", {Status::exited, 0, "  14.2.1\n\n"}, QStringLiteral("14.2.1")},
        {"failure status",
         {Status::exited, 3, "printed anyway\n"},
         QStringLiteral("printed anyway")},
        {"not UTF-8", {Status::exited, 0, "caf\xe9"}, QString()},
        {"timed out", {Status::timedOut, -1, "half"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripting the same path again replaces the answer of the row before. The lambda holds
        // the row by reference, which is sound because the call ends within this turn of the loop.
        tools().script(QStringLiteral("/usr/bin/defaults"),
                       [&c](const QStringList&) { return c.result; });
        EXPECT_EQ(
            offMainThread([] { return Shell::output(QStringLiteral("/usr/bin/defaults"), {}); }),
            c.expected);
    }
    EXPECT_TRUE(tools().calls().back().captureOutput);
}

// Where a call runs is its caller's business: on the main thread it blocks and says nothing.
TEST_F(ShellTest, ABlockingCallOnTheMainThreadRunsAndLogsNothing)
{
    tools().scriptResult(QStringLiteral("/usr/bin/pmset"), 0);
    EXPECT_EQ(Shell::run(QStringLiteral("/usr/bin/pmset"), {}), 0);
    tools().scriptResult(QStringLiteral("/usr/bin/osascript"), 0, "done\n");
    EXPECT_EQ(AppleScript::run(QStringLiteral("return \"done\"")), QStringLiteral("done"));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(ShellTest, AsynchronousFormsDeliverOnTheMainThread)
{
    // One scripted answer serves both calls below: runAsync reports its status 4, and outputAsync
    // its text without the surrounding white space.
    tools().scriptResult(QStringLiteral("/usr/bin/defaults"), 4, " value \n");
    QObject context;
    std::optional<int> status;
    std::optional<QString> text;
    QThread* statusThread = nullptr;
    Shell::runAsync(QStringLiteral("/usr/bin/defaults"), {}, &context, [&](int result) {
        status = result;
        statusThread = QThread::currentThread();
    });
    Shell::outputAsync(QStringLiteral("/usr/bin/defaults"), {}, &context,
                       [&](const QString& result) { text = result; });
    // Both callbacks write to locals of this test, so the test has to stay here until both have
    // come.
    ASSERT_TRUE(testing_support::waitUntil([&] { return status && text; }));
    EXPECT_EQ(*status, 4);
    EXPECT_EQ(*text, QStringLiteral("value"));
    EXPECT_EQ(statusThread, QThread::currentThread());
    EXPECT_TRUE(errors().isEmpty()); // the tool ran off the main thread
}

TEST_F(ShellTest, AsynchronousResultIsDroppedWhenItsContextIsGone)
{
    tools().scriptResult(QStringLiteral("/usr/bin/defaults"), 0);
    bool delivered = false;
    bool after = false;
    {
        QObject context;
        // The context is destroyed right after the call starts. From then on the callback may not
        // run, as what it refers to could be gone as well.
        Shell::runAsync(QStringLiteral("/usr/bin/defaults"), {}, &context,
                        [&](int) { delivered = true; });
    }
    // Queued after the first, so its delivery comes later.
    Shell::runAsync(QStringLiteral("/usr/bin/defaults"), {}, nullptr, [&](int) { after = true; });
    // Without this wait the check below could pass merely because the first result had not arrived
    // yet. The second call also shows that a null context still gets its result.
    ASSERT_TRUE(testing_support::waitUntil([&] { return after; }));
    EXPECT_FALSE(delivered);
}

TEST_F(ShellTest, AppleScriptRunsTheScriptRunnerWithTheSourceAsOneArgument)
{
    const QString osascript = QStringLiteral("/usr/bin/osascript");
    const QString source =
        QStringLiteral("tell application \"Finder\" to get name of front window");

    // No script runner here: nothing, and one error line.
    EXPECT_EQ(offMainThread([&] { return AppleScript::run(source); }), std::nullopt);
    ASSERT_EQ(tools().calls().size(), 1);
    EXPECT_EQ(tools().calls()[0].path, osascript);
    // The source stays one argument behind -e, although it contains spaces and quotes.
    EXPECT_EQ(tools().calls()[0].arguments, (QStringList{QStringLiteral("-e"), source}));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("AppleScript: ")));

    // With nothing on the standard error output the log falls back to the exit status. The next
    // script fills that output, and its text is logged instead, without its line break.
    tools().scriptResult(osascript, 1, "");
    EXPECT_EQ(offMainThread([&] { return AppleScript::run(source); }), std::nullopt);
    ASSERT_EQ(errors().size(), 2);
    EXPECT_EQ(errors()[1], QStringLiteral("AppleScript: the script failed with status 1"));
    // The runner's own account of the failure is what the log keeps.
    tools().script(osascript, [](const QStringList&) {
        platform::CommandResult result;
        result.status = platform::CommandResult::Status::exited;
        result.exitCode = 1;
        result.standardError = "0:12: execution error: Can't get window 1. (-1728)\n";
        return result;
    });
    EXPECT_EQ(offMainThread([&] { return AppleScript::run(source); }), std::nullopt);
    ASSERT_EQ(errors().size(), 3);
    EXPECT_EQ(errors()[2],
              QStringLiteral("AppleScript: 0:12: execution error: Can't get window 1. (-1728)"));

    tools().scriptResult(osascript, 0, "Documents\n");
    EXPECT_EQ(offMainThread([&] { return AppleScript::run(source); }), QStringLiteral("Documents"));

    // A script without a result: nothing, and nothing logged.
    tools().scriptResult(osascript, 0, "\n");
    EXPECT_EQ(offMainThread([&] { return AppleScript::run(source); }), std::nullopt);
    EXPECT_EQ(errors().size(), 3);

    // The outer optional tells whether the callback has run, the inner one whether the script gave
    // a result. With a single optional, a script without a result could not be told from a
    // callback still to come.
    std::optional<std::optional<QString>> asyncResult;
    tools().scriptResult(osascript, 0, "async\n");
    AppleScript::runAsync(source, nullptr,
                          [&](const std::optional<QString>& r) { asyncResult = r; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return asyncResult.has_value(); }));
    EXPECT_EQ(*asyncResult, QStringLiteral("async"));
}

TEST_F(ShellTest, AppleScriptArgumentsFollowTheSourceAndNeverBecomePartOfIt)
{
    const QString osascript = QStringLiteral("/usr/bin/osascript");
    const QString source = QStringLiteral("on run argv\nreturn item 1 of argv\nend run");
    // A value that would end a quoted text in the script, were it pasted into it.
    const QStringList arguments = {QStringLiteral("/tmp/a\" & (do shell script \"x\") & \""),
                                   QStringLiteral("two")};
    tools().scriptResult(osascript, 0, "done\n");
    EXPECT_EQ(offMainThread([&] { return AppleScript::run(source, arguments); }),
              QStringLiteral("done"));
    std::optional<std::optional<QString>> asyncResult;
    AppleScript::runAsync(source, arguments, nullptr,
                          [&](const std::optional<QString>& r) { asyncResult = r; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return asyncResult.has_value(); }));
    EXPECT_EQ(*asyncResult, QStringLiteral("done"));
    ASSERT_EQ(tools().calls().size(), 2);
    // The blocking and the asynchronous form have to build the same list: -e, the source, then the
    // values as separate entries. The script reads them from argv, so a quote inside a value
    // cannot end a text in the source.
    for (const auto& call : tools().calls())
        EXPECT_EQ(call.arguments, QStringList({QStringLiteral("-e"), source}) + arguments);
}

// The machine's own tools, through the runner the real platform uses.
class RealToolsTest : public ::testing::Test {
protected:
    RealToolsTest() : installed_(platform_) {}

    // The simulated desktop with the real platform's command runner in place of its own.
    static platform::Platform::Services withRealRunner(const platform::SimDesktop& desktop)
    {
        // Only the command runner in this set of services is exchanged; the rest stays the
        // simulated desktop's.
        platform::Platform::Services services = desktop.services(platform::Bundle());
        services.commands = runner();
        return services;
    }

    static std::shared_ptr<platform::RoutingCommandRunner> runner()
    {
        // One runner serves all tests of the fixture, so its simulated part keeps the calls of
        // earlier tests too. That is why the test below looks at the last call and not at the
        // number of calls.
        static auto shared = std::make_shared<platform::RoutingCommandRunner>();
        return shared;
    }

    // The order of these members matters. The desktop needs the folder's path, the platform takes
    // its services from the desktop, and installed_ refers to platform_. They are destroyed in
    // reverse, so the platform is uninstalled before it goes.
    QTemporaryDir folder_;
    platform::SimDesktop desktop_{folder_.path()};
    platform::Platform platform_{withRealRunner(desktop_)};
    platform::ScopedPlatform installed_;
};

TEST_F(RealToolsTest, OutputLargerThanAPipeBufferIsReadWhole)
{
    const QString text = offMainThread([] {
        return Shell::output(QStringLiteral("/usr/bin/seq"),
                             {QStringLiteral("1"), QStringLiteral("100000")});
    });
    // The numbers 1 to 100000 with their line breaks make 588,895 bytes, about nine times the 64
    // KiB a Linux pipe usually holds. The tool could not finish if its output were read only after
    // its end.
    EXPECT_GT(text.size(), 65536);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1\n2\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n100000")));
}

TEST_F(RealToolsTest, MissingToolGivesTheFailureResult)
{
    EXPECT_EQ(offMainThread([] { return Shell::run(QStringLiteral("/no/such/tool"), {}); }), -1);
    EXPECT_EQ(offMainThread([] { return Shell::output(QStringLiteral("/no/such/tool"), {}); }),
              QString());
    // This tool starts and runs to its end, so its own status 1 comes back and not the -1 of a
    // tool that is not there.
    EXPECT_EQ(offMainThread([] { return Shell::run(QStringLiteral("/bin/false"), {}); }), 1);
}

TEST_F(RealToolsTest, MacToolsAreSimulatedNotRun)
{
    // The last path has a doubled slash and still has to count as the same tool, so comparing the
    // raw text would not be enough.
    for (const char* path :
         {"/usr/bin/killall", "/bin/killall", "/usr/bin/open", "/usr/sbin/pkgutil",
          "/bin/launchctl", "/usr/bin/launchctl", "/usr/bin//defaults"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(platform::RoutingCommandRunner::isSimulatedTool(QString::fromLatin1(path)));
    }
    EXPECT_FALSE(platform::RoutingCommandRunner::isSimulatedTool(QStringLiteral("/usr/bin/zip")));

    // /usr/bin/open exists on some Linux systems with another meaning: it must not run.
    EXPECT_EQ(offMainThread([] {
                  return Shell::run(QStringLiteral("/usr/bin/open"), {QStringLiteral("x")});
              }),
              -1);
    // The -1 alone would also fit a tool that is missing from the machine. The recorded call shows
    // that it went to the simulated runner, which has no answer scripted for it.
    const auto calls = runner()->simulated().calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().path, QStringLiteral("/usr/bin/open"));
}

} // namespace
