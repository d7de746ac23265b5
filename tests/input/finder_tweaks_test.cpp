// The file manager's tweaks from outside: showing hidden files and extensions through its
// preferences (remembered only once written), the new text document and its free name, the
// desktop icons, and revealing an item, all through the simulated tools.
#include "core/shell.h"
#include "input/desktop_clutter.h"
#include "input/finder_reveal.h"
#include "input/finder_tweaks.h"
#include "platform/input_event.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "platform/user_defaults.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::SimCommandRunner;

// Scripts are registered and calls compared under these full paths, so a tool started by its bare
// name would match none of them.
const QString defaultsPath = QStringLiteral("/usr/bin/defaults");
const QString killallPath = QStringLiteral("/usr/bin/killall");
const QString osascriptPath = QStringLiteral("/usr/bin/osascript");

// The arguments after the tool's path. For the domain d, the key k and true they are: write, d, k,
// -bool, true. The value is a word, because calls are compared as strings.
QStringList finderWrite(const QString& domain, const QString& key, bool value)
{
    return {QStringLiteral("write"), domain, key, QStringLiteral("-bool"),
            value ? QStringLiteral("true") : QStringLiteral("false")};
}

// Sets the status together with the code, so that a script can answer as a tool that ran and
// ended, with 1 for a refusal.
platform::CommandResult exitedWith(int code, const QByteArray& output = {})
{
    platform::CommandResult result;
    result.status = platform::CommandResult::Status::exited;
    result.exitCode = code;
    result.standardOutput = output;
    return result;
}

class FinderTweaksTest : public testing_support::SimDesktopTest {
protected:
    // The preferences outlive a single test, so they go back to their defaults on both sides. A
    // switch left on would change the marker that the next test's first apply stores.
    FinderTweaksTest() { moverPrefs().setConfig(AppPrefs()); }
    ~FinderTweaksTest() override { moverPrefs().setConfig(AppPrefs()); }

    SimCommandRunner& tools() { return desktop().commands(); }
    platform::UserDefaults& defaults() { return platform().defaults(); }
    // The marker apply() stored, hidden files first and extensions second: "true-false" means that
    // hidden files are shown and extensions are not.
    QVariant applied() { return defaults().value(QString::fromLatin1(FinderTweaks::appliedKey)); }
    // Changes the preferences and nothing else; no tool runs until apply() compares them with the
    // stored marker.
    void switches(bool hiddenFiles, bool extensions)
    {
        moverPrefs().update([&](AppPrefs& config) {
            config.finder.revealsHiddenFiles = hiddenFiles;
            config.finder.revealsExtensions = extensions;
        });
    }
    // Applies and waits for the tools to be done.
    void apply()
    {
        // apply() returns while the tools may still be at work, so the calls and the marker are
        // read after isApplying() turns false. A time-out fails the test, but the ASSERT leaves
        // this helper alone and the test body goes on.
        tweaks_.apply();
        ASSERT_TRUE(testing_support::waitUntil([&] { return !tweaks_.isApplying(); }));
    }
    // Flattens each call to its path followed by its arguments, so that one comparison checks the
    // tools, their arguments and their order.
    QList<QStringList> toolCalls()
    {
        QList<QStringList> list;
        for (const SimCommandRunner::Call& call : tools().calls())
            list << (QStringList{call.path} + call.arguments);
        return list;
    }
    void toolsSucceed()
    {
        tools().scriptResult(defaultsPath, 0);
        tools().scriptResult(killallPath, 0);
    }

    // A member of this fixture, so it is destroyed before the base class and the simulated desktop
    // its tools run on.
    FinderTweaks tweaks_;
};

// The three calls of one apply. Both preferences are written even if one switch changed, and the
// restart comes last so that the file manager comes back with both in place.
const QList<QStringList> writesOf(bool hiddenFiles, bool extensions)
{
    return {QStringList{defaultsPath} + finderWrite(QStringLiteral("com.apple.finder"),
                                                    QStringLiteral("AppleShowAllFiles"),
                                                    hiddenFiles),
            QStringList{defaultsPath} + finderWrite(QStringLiteral("NSGlobalDomain"),
                                                    QStringLiteral("AppleShowAllExtensions"),
                                                    extensions),
            {killallPath, QStringLiteral("Finder")}};
}

// With no marker stored there is nothing to compare the switches with, so apply() stores
// "false-false" and leaves the user's own preferences as they are.
TEST_F(FinderTweaksTest, TheFirstApplyOnlyRemembersTheSwitches)
{
    EXPECT_EQ(FinderTweaks::marker(true, false), QStringLiteral("true-false"));
    apply();
    EXPECT_EQ(applied(), QVariant(QStringLiteral("false-false")));
    EXPECT_TRUE(tools().calls().isEmpty());
}

// The first apply stores "false-false" as the base. The second finds "true-false", which differs,
// and makes three calls. The calls are not cleared before the third, so a count still at 3 shows
// that it ran nothing.
TEST_F(FinderTweaksTest, AChangedSwitchWritesBothPreferencesAndRestartsTheFileManagerOnce)
{
    toolsSucceed();
    apply();
    switches(true, false);
    apply();
    EXPECT_EQ(toolCalls(), writesOf(true, false));
    EXPECT_EQ(applied(), QVariant(QStringLiteral("true-false")));
    // Unchanged: nothing more.
    apply();
    EXPECT_EQ(tools().calls().size(), 3);
}

// The switches are remembered before the tools run: whatever the tools answer, the next apply
// with the same switches runs nothing, and nothing is logged.
TEST_F(FinderTweaksTest, TheSwitchesAreRememberedBeforeTheToolsRunAndAFailureWaitsForAChange)
{
    // A result left at its defaults, with neither a status nor an exit code filled in.
    const auto failing = [](const QStringList&) { return platform::CommandResult{}; };
    // A case scripts just the tools that differ from the loop's set-up, in which both fail. The
    // first case scripts nothing and so keeps both failing.
    const struct {
        const char* what;
        std::function<void(SimCommandRunner&)> script;
    } cases[] = {
        {"no defaults tool", [](SimCommandRunner&) {}},
        {"the hidden files not written",
         [&](SimCommandRunner& runner) {
             runner.script(defaultsPath, [](const QStringList& arguments) {
                 return exitedWith(arguments.contains(QStringLiteral("AppleShowAllFiles")) ? 1 : 0);
             });
         }},
        {"the extensions not written",
         [&](SimCommandRunner& runner) {
             runner.script(defaultsPath, [](const QStringList& arguments) {
                 return exitedWith(
                     arguments.contains(QStringLiteral("AppleShowAllExtensions")) ? 1 : 0);
             });
         }},
        {"no file manager running to restart",
         [&](SimCommandRunner& runner) {
             runner.scriptResult(defaultsPath, 0);
             runner.script(killallPath, failing);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        platform::SimCommandRunner& runner = tools();
        runner.script(defaultsPath, failing);
        runner.script(killallPath, failing);
        // Puts the marker back by hand. Without this the second case would find the "false-true"
        // stored by the first, see no change and run nothing.
        defaults().setValue(QString::fromLatin1(FinderTweaks::appliedKey),
                            QStringLiteral("false-false"));
        switches(false, true);
        // Comes after the failing scripts, because it has to replace them for the tools it names.
        each.script(runner);
        runner.clearCalls();
        // The log grows from case to case, so its length is compared with the one before this
        // apply and not with zero.
        const qsizetype logged = desktop().systemLog().entries().size();
        apply();
        // All three calls are expected in each case: a write that fails stops neither the other
        // write nor the restart.
        EXPECT_EQ(toolCalls(), writesOf(false, true));
        EXPECT_EQ(applied(), QVariant(QStringLiteral("false-true")));
        EXPECT_EQ(desktop().systemLog().entries().size(), logged);
        // The same switches again: nothing runs, even after a failure.
        toolsSucceed();
        runner.clearCalls();
        apply();
        EXPECT_TRUE(tools().calls().isEmpty());
    }
}

// Of the two applies asked for during the first, one has the switches already remembered and the
// other has new ones. Six calls result: three for true-false, then three for true-true, with the
// two runs not mixed.
TEST_F(FinderTweaksTest, AnApplyAskedForWhileOneRunsFollowsItWithTheLatestSwitches)
{
    toolsSucceed();
    apply();
    switches(true, false);
    tweaks_.apply();
    // The test is about overlap, so it stops here if the first apply is already over.
    ASSERT_TRUE(tweaks_.isApplying());
    tweaks_.apply(); // the same switches: nothing once the first is done
    switches(true, true);
    tweaks_.apply();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !tweaks_.isApplying(); }));
    EXPECT_EQ(toolCalls(), writesOf(true, false) + writesOf(true, true));
    EXPECT_EQ(applied(), QVariant(QStringLiteral("true-true")));
}

// The plain name counts as number one and the next is "(2)". With the plain name, (2) and (4)
// taken, the answer is (3): the first gap, not one past the highest number.
TEST_F(FinderTweaksTest, TheNewTextDocumentTakesTheFirstFreeNumberAndIsRenamed)
{
    QDir folder(root());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("Front window")));
    ASSERT_TRUE(folder.cd(QStringLiteral("Front window")));
    EXPECT_EQ(FinderTweaks::freeName(folder.path(), FinderTweaks::baseName()),
              QStringLiteral("New Text Document.txt"));
    for (const char* name :
         {"New Text Document.txt", "New Text Document (2).txt", "New Text Document (4).txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The first script answers the front window's folder, the second makes the file.
    tools().script(osascriptPath, [&](const QStringList& arguments) {
        // The two scripts are told apart by their argument count: two for the question about the
        // folder, four for making the file. The folder comes back with a slash and a newline; the
        // slash is kept in the second script's arguments and the newline is not.
        return exitedWith(0, arguments.size() == 2 ? folder.path().toUtf8() + "/\n" : "made\n");
    });
    tweaks_.newTextFile();
    ASSERT_TRUE(testing_support::waitUntil([&] { return tools().calls().size() == 2; }));
    const QStringList make = tools().calls()[1].arguments;
    ASSERT_EQ(make.size(), 4);
    EXPECT_EQ(make.mid(2), (QStringList{folder.path() + QLatin1Char('/'),
                                        QStringLiteral("New Text Document (3).txt")}));

    // Return, 0.3 s later, puts the selected file into renaming.
    platform::ManualScheduler& scheduler = desktop().manualScheduler();
    // The Return is scheduled once the second script's answer has been handled. Advancing the
    // clock before that would start the 300 ms late, and the check at 299 ms would prove nothing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    // 299 ms with no key and then 1 ms more with one puts the delay at exactly 300 ms.
    advance(299ms);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    EXPECT_TRUE(desktop().eventStream().deliveries().isEmpty());
    advance(1ms);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    const auto deliveries = desktop().eventStream().deliveries();
    ASSERT_EQ(deliveries.size(), 2);
    EXPECT_EQ(deliveries[0].event.type(), platform::InputEventType::keyDown);
    EXPECT_EQ(deliveries[0].event.integerField(platform::EventField::keyboardEventKeycode), 36);
    EXPECT_EQ(deliveries[0].enteredAt, platform::EventTapLocation::session);
}

TEST_F(FinderTweaksTest, NoFileWasMadeSoNoReturnIsPressed)
{
    // The runner is not there: the first script gives nothing and logs its error.
    tweaks_.newTextFile();
    // The first attempt must have failed before the tool is scripted below, or its question could
    // still get the scripted answer.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return !desktop().systemLog().errors().isEmpty(); }));
    // The file manager refused to make it.
    tools().script(osascriptPath, [&](const QStringList& arguments) {
        // The folder is answered and the making is refused, so this attempt gets one script
        // further than the first.
        return arguments.size() == 2 ? exitedWith(0, root().toUtf8()) : exitedWith(1);
    });
    tweaks_.newTextFile();
    // Once the scripts ran and their answers came back, nothing is due.
    ASSERT_TRUE(testing_support::waitUntil([&] { return tools().calls().size() == 3; }));
    // Both steps come before the counts are read: the scripts have to finish and their answers
    // have to be handled on this thread. Otherwise zero pending timers could just mean that it was
    // too early to look.
    Shell::drain();
    QCoreApplication::processEvents();
    // One error for each attempt, from three calls: one in the first attempt and two in the
    // second.
    EXPECT_EQ(desktop().systemLog().errors().size(), 2);
    EXPECT_EQ(desktop().manualScheduler().pendingCount(), 0u);
    advance(1s);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    EXPECT_TRUE(desktop().eventStream().deliveries().isEmpty());
}

// Icons count as hidden for a stored Boolean false and nothing else; a missing value or the string
// "NO" leaves them shown.
TEST_F(FinderTweaksTest, TheDesktopIconsFollowTheFileManagersPreference)
{
    DesktopClutter clutter;
    const QString finder = QStringLiteral("com.apple.finder");
    const struct {
        const char* what;
        std::optional<QVariant> createDesktop;
        bool hidden;
    } cases[] = {
        {"never set", std::nullopt, false},
        {"drawn", QVariant(true), false},
        {"not drawn", QVariant(false), true},
        {"not a Boolean", QVariant(QStringLiteral("NO")), false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        if (each.createDesktop)
            defaults().setPersistentDomain({{QStringLiteral("CreateDesktop"), *each.createDesktop}},
                                           finder);
        else
            defaults().removePersistentDomain(finder);
        EXPECT_EQ(clutter.hidden(), each.hidden);
        // As they are already: nothing runs.
        tools().clearCalls();
        clutter.setHidden(each.hidden);
        // The written value is the opposite of the new state. In the "drawn" case this asks for
        // hiding, so CreateDesktop is written as false, which equals each.hidden.
        clutter.setHidden(!each.hidden);
        ASSERT_TRUE(testing_support::waitUntil([&] { return tools().calls().size() == 2; }));
        EXPECT_EQ(toolCalls(),
                  (QList<QStringList>{
                      QStringList{defaultsPath} +
                          finderWrite(finder, QStringLiteral("CreateDesktop"), each.hidden),
                      {killallPath, QStringLiteral("Finder")}}));
    }
}

TEST_F(FinderTweaksTest, RevealsGoThroughTheWorkspaceOneAfterAnother)
{
    // The first reveal waits on the file manager; the second is not asked for meanwhile.
    std::promise<void> answer;
    // Shared, because the callback waits on it once for each of the two reveals, and a plain
    // future can be read once.
    std::shared_future<void> answered = answer.get_future().share();
    std::atomic<int> waiting = 0;
    desktop().workspace().setRevealWait([&, answered](const QString&) {
        ++waiting;
        answered.wait();
    });
    FinderReveal::show(root() + QStringLiteral("/a.png"));
    FinderReveal::show(root() + QStringLiteral("/Shots/../Shots/b.png"));
    // Once the first reveal is known to be blocked, an empty list shows that it has not finished
    // and that the second did not overtake it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return waiting == 1; }));
    EXPECT_TRUE(desktop().workspace().revealed().isEmpty());
    answer.set_value();
    // Has to follow set_value(): drain() waits for the reveals, and they wait for the answer.
    FinderReveal::drain();
    EXPECT_EQ(waiting, 2);
    // Absolute and clean paths, in the order asked; no outside tool is started.
    EXPECT_EQ(
        desktop().workspace().revealed(),
        (QStringList{root() + QStringLiteral("/a.png"), root() + QStringLiteral("/Shots/b.png")}));
    EXPECT_TRUE(tools().calls().isEmpty());
    // The callback refers to a counter local to this test, so it is taken away before that goes
    // out of scope.
    desktop().workspace().setRevealWait({});
}

TEST_F(FinderTweaksTest, ARevealIsNotHeldUpByAnOutsideToolOfTheShell)
{
    // An outside tool that hangs on the shell's queue: the reveal runs on its own queue meanwhile.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> toolRunning = false;
    Shell::inBackground(nullptr, [&toolRunning, released] {
        toolRunning = true;
        released.wait();
        // An empty function: the job leaves nothing to be done afterwards.
        return std::function<void()>();
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return toolRunning.load(); }));
    FinderReveal::show(root() + QStringLiteral("/a.png"));
    // Returns although the shell's job is still blocked. If reveals shared the shell's queue, this
    // line would hang.
    FinderReveal::drain();
    EXPECT_EQ(desktop().workspace().revealed(), QStringList{root() + QStringLiteral("/a.png")});
    // Released before the drain, which would otherwise wait forever. The drain then makes sure
    // that the job, which refers to a local flag, has ended before the test returns.
    release.set_value();
    Shell::drain();
}

} // namespace
