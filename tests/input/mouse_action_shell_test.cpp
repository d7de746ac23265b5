#include "input/mouse_actions.h"
#include "platform/linux/process_command_runner.h"
#include "platform/sim/sim_system_info.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

namespace {

// The shell command of a mouse action, run for real: a child of its own session, with nothing
// of the program but the null device on its standard streams, reaped when it ends.
class ShellCommandChildTest : public testing_support::SimDesktopTest {
protected:
    ShellCommandChildTest()
    {
        Platform::Services services = desktop().services(Bundle::main());
        services.commands = std::make_shared<ProcessCommandRunner>();
        real_ = std::make_unique<Platform>(std::move(services));
        installation_ = std::make_unique<ScopedPlatform>(*real_);
        desktop().systemInfo().setLoginShell(QStringLiteral("/bin/sh"));
        // A login shell reads the profile in the home folder, and what the machine's own
        // profile does (a line that fails, a program it starts) is not this test's business.
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(root()));
    }
    ~ShellCommandChildTest() override { qputenv("HOME", savedHome_); }

    // A field of /proc/<pid>/stat, counted from 1; 0 when it cannot be read.
    static qint64 statField(pid_t pid, int field)
    {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray stat = file.readAll();
        // The name, field 2, is in parentheses and may hold spaces.
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return field >= 3 ? rest.value(field - 3).toLongLong() : 0;
    }

    // The child of this process running the program of that name, or 0.
    static pid_t childRunning(const char* name)
    {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toLongLong(&number));
            if (!number || statField(pid, 4) != getpid())
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
                return pid;
        }
        return 0;
    }

private:
    QByteArray savedHome_;
    std::unique_ptr<Platform> real_;
    std::unique_ptr<ScopedPlatform> installation_;
};

TEST_F(ShellCommandChildTest, RunsInASessionOfItsOwnWithoutOurDescriptorsAndIsReaped)
{
    // A descriptor a careless start would hand on.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);
    // The shell becomes a program that waits, so the test can look at what it was given.
    MouseActions::perform(
        {MouseActionKind::shellCommand, std::nullopt, QStringLiteral("exec /bin/sleep 1000")});
    ::close(leaked);

    pid_t child = 0;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        child = childRunning("sleep");
        return child != 0;
    }));
    const QString proc = QStringLiteral("/proc/%1/").arg(child);
    EXPECT_EQ(statField(child, 6), child); // the leader of a session of its own
    EXPECT_NE(getsid(0), child);

    // Right after the exec the dynamic loader and the program's start briefly hold files open
    // (its libraries, the locale's), so what it holds is read once it sleeps.
    const auto descriptors = [&] {
        QStringList open =
            QDir(proc + QStringLiteral("fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        open.sort();
        return open;
    };
    const auto sleeping = [&] {
        QFile wchan(proc + QStringLiteral("wchan"));
        return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("nanosleep");
    };
    EXPECT_TRUE(testing_support::waitUntil(sleeping));
    EXPECT_EQ(descriptors(), (QStringList{"0", "1", "2"}));
    for (const char* stream : {"0", "1", "2"})
        EXPECT_EQ(QFile::symLinkTarget(proc + QStringLiteral("fd/") + QLatin1String(stream)),
                  QStringLiteral("/dev/null"));

    // Once it ends, nothing of it stays behind (a zombie keeps its /proc entry).
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !QFile::exists(proc); }));
}

TEST_F(ShellCommandChildTest, ACommandThatCannotStartIsIgnored)
{
    desktop().systemInfo().setLoginShell(QStringLiteral("/no/such/shell"));
    MouseActions::perform({MouseActionKind::shellCommand, std::nullopt, QStringLiteral("true")});
    ProcessCommandRunner runner;
    EXPECT_FALSE(runner.launch(QStringLiteral("/no/such/shell"), {}));
    EXPECT_FALSE(runner.launch(QStringLiteral("sh"), {})); // relative paths never run
}

} // namespace
