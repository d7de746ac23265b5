// Programs without a desktop entry: pinned and started again by the command they tell, and
// told apart from those that tell none.
#include "taskbar/taskbar_test_support.h"

#include "platform/sim/sim_command_runner.h"
#include "settings/json_coding.h"

namespace {

const QStringList clockCommand{"/usr/bin/xclock", "-digital", "-geometry", "+10+10"};

class CommandPinTest : public TaskbarModelTest {
public:
    // Each start of a command: its program, then its arguments.
    QList<QStringList> started()
    {
        QList<QStringList> seen;
        for (const platform::SimCommandRunner::Call& call : desktop().commands().launches())
            seen << (QStringList{call.path} + call.arguments);
        return seen;
    }
    const BarPrefs& bar() const { return PrefsStore::shared().config().taskbar; }
    TaskbarApp entryOf(TaskbarModel& model, const QString& id)
    {
        model.refresh();
        const std::optional<TaskbarApp> found = model.entry(id);
        EXPECT_TRUE(found) << id.toStdString();
        return found.value_or(TaskbarApp{});
    }
    // The shell quits and starts again: its settings go through their file's form, and a new
    // model reads them.
    void restartShell()
    {
        const QJsonValue saved = encodeJson(PrefsStore::shared().config());
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar = BarPrefs(); });
        const std::optional<AppPrefs> read = decodeJson<AppPrefs>(saved);
        ASSERT_TRUE(read);
        PrefsStore::shared().update([&read](AppPrefs& prefs) { prefs = *read; });
        next_ = std::make_unique<TaskbarModel>();
    }

    std::unique_ptr<TaskbarModel> next_;
};

TEST_F(CommandPinTest, APinByCommandOutlivesTheShellAndStartsItsCommand)
{
    run(40, std::nullopt, "XClock", std::nullopt, clockCommand);
    open(40, "xclock");
    const TaskbarApp running = entryOf(model_, "pid:40");
    EXPECT_EQ(running.command, clockCommand);
    model_.togglePin(running);
    const QString pin = TaskbarApp::commandPinID(clockCommand);
    EXPECT_TRUE(pin.startsWith("cmd:")) << pin.toStdString();
    EXPECT_EQ(pinned(), QStringList{pin});
    EXPECT_EQ(bar().pinnedCommands,
              (QMap<QString, CommandPin>{{pin, CommandPin{"XClock", clockCommand}}}));
    model_.refresh();
    EXPECT_EQ(described(), QStringList{pin + "[40]*"}) << "the running program is the pin's";

    workspace().removeRunning(40);
    windows().removeApplication(40);
    restartShell();
    next_->refresh();
    EXPECT_EQ(described(next_->apps()), QStringList{pin});
    const TaskbarApp kept = next_->apps().value(0);
    EXPECT_EQ(kept.name, QStringLiteral("XClock"));
    EXPECT_TRUE(kept.isPinned);
    EXPECT_FALSE(kept.icon.isNull());

    // A click starts the command as it was told, word for word, and nothing else.
    next_->click(kept);
    EXPECT_EQ(started(), QList<QStringList>{clockCommand});
    EXPECT_TRUE(workspace().launches().isEmpty());

    // Its new process is the pin's; the same program with other arguments is another one.
    run(41, std::nullopt, "XClock", std::nullopt, clockCommand);
    open(41, "xclock");
    run(42, std::nullopt, "XClock", std::nullopt, {"/usr/bin/xclock"});
    open(42, "xclock");
    next_->refresh();
    EXPECT_EQ(described(next_->apps()), (QStringList{pin + "[41]", "pid:42[42]*"}));
    next_->newWindow(next_->apps().first());
    EXPECT_EQ(started().size(), 2) << "a new window is a new start";

    // Unpinned, it is a program of its own again, and its command is no longer kept.
    next_->togglePin(next_->apps().first());
    EXPECT_TRUE(pinned().isEmpty());
    EXPECT_TRUE(bar().pinnedCommands.isEmpty());
    next_->refresh();
    EXPECT_EQ(described(next_->apps()), (QStringList{"pid:41[41]", "pid:42[42]*"}));
}

TEST_F(CommandPinTest, APinWhoseCommandIsNotKeptHasNoEntryAndStays)
{
    const QString lost = TaskbarApp::commandPinID({"/usr/bin/gone"});
    setBar([&lost](BarPrefs& bar) { bar.pinnedApps = {lost}; });
    model_.refresh();
    EXPECT_TRUE(model_.apps().isEmpty());
    EXPECT_EQ(pinned(), QStringList{lost});
}

// A program that told nothing to start it by is neither pinned nor started, and each request
// says so once.
TEST_F(CommandPinTest, NothingToStartIsSaidOnceForEachRequest)
{
    run(40, std::nullopt, "XEyes");
    open(40, "xeyes");
    QStringList said;
    QObject::connect(&model_, &TaskbarModel::startRefused,
                     [&said](const TaskbarApp& app, const QString& message) {
                         said << app.name + ": " + message;
                     });
    const TaskbarApp eyes = entryOf(model_, "pid:40");
    EXPECT_TRUE(eyes.startsNothing());
    model_.newWindow(eyes);
    EXPECT_EQ(said, QStringList{"XEyes: It did not tell how it was started: it cannot be started "
                                "again from here"});
    model_.newWindowOfApp(0);
    EXPECT_EQ(said.size(), 2);
    EXPECT_TRUE(started().isEmpty());
    EXPECT_TRUE(workspace().launches().isEmpty());

    model_.togglePin(eyes);
    EXPECT_TRUE(pinned().isEmpty());
    EXPECT_TRUE(bar().pinnedCommands.isEmpty());
    EXPECT_EQ(said.size(), 2) << "the pin is not offered; nothing is said for it";
}

} // namespace
