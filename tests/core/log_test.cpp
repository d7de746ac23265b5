#include "core/log.h"
#include "platform/folders.h"
#include "platform/sim/sim_system_log.h"
#include "platform/suite.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QFile>

#include <atomic>
#include <thread>

namespace {

using Type = platform::SystemLog::Type;

class LogTest : public testing_support::SimDesktopTest {};

TEST_F(LogTest, BothLevelsReachTheSystemLogUnderTheProgramsIdentity)
{
    Log::info(QStringLiteral("Feature: started"));
    Log::error(QStringLiteral("Feature: failed\nbadly"));

    const platform::Bundle capture(platform::Suite::captureIdentifier(),
                                   QStringLiteral("Tavelin Capture"), QStringLiteral("1"),
                                   QString());
    const auto capturePlatform = desktop().makePlatform(capture);
    {
        platform::ScopedPlatform installed(*capturePlatform);
        Log::info(QStringLiteral("from capture"));
    }

    const auto entries = desktop().systemLog().entries();
    ASSERT_EQ(entries.size(), 3);
    const QString noIdentifier = platform::Suite::prefix() + QStringLiteral(".tavelin");
    EXPECT_EQ(entries[0].type, Type::info);
    EXPECT_EQ(entries[0].subsystem, noIdentifier);
    EXPECT_EQ(entries[0].category, QStringLiteral("app"));
    EXPECT_EQ(entries[0].message, QStringLiteral("Feature: started"));
    EXPECT_EQ(entries[1].type, Type::error);
    EXPECT_EQ(entries[1].message, QStringLiteral("Feature: failed\nbadly"));
    EXPECT_EQ(entries[2].subsystem, platform::Suite::captureIdentifier());
}

// Qt's own messages, the platform layer's among them, go through the log at their level; debug
// messages do not.
TEST_F(LogTest, QtMessagesReachTheLogAtTheirLevel)
{
    const QtMessageHandler previous = Log::captureQtMessages();
    qInfo("Clock: zone read");
    qWarning("Input: another program holds %s; the shortcut is not available", "Ctrl+Alt+T");
    qCritical("Sound: no server");
    qDebug("not logged");
    qInstallMessageHandler(previous);
    const auto entries = desktop().systemLog().entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].type, Type::info);
    EXPECT_EQ(entries[0].message, QStringLiteral("Clock: zone read"));
    EXPECT_EQ(entries[1].type, Type::error);
    EXPECT_EQ(entries[1].message,
              QStringLiteral("Input: another program holds Ctrl+Alt+T; the shortcut is not "
                             "available"));
    EXPECT_EQ(entries[2].type, Type::error);
}

TEST_F(LogTest, ATestRunWritesNoJournal)
{
    ASSERT_TRUE(Log::isTestRun());
    Log::info(QStringLiteral("not in the journal"));
    Log::flush();
    const QString path = Log::journalPath();
    EXPECT_TRUE(path.startsWith(desktop().folders().path(platform::Folder::logs) +
                                QStringLiteral("/Tavelin/")));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/tavelin.log")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(Log::recentLines(80).isEmpty());
}

// A line from another thread finds the platform there or not, never half gone: a program that
// quits takes its platform away while such a line may be on its way.
TEST_F(LogTest, ALineFromAnotherThreadWhileThePlatformComesAndGoes)
{
    std::atomic<bool> done = false;
    // How often the logging thread found the platform gone around one of its lines.
    std::atomic<int> absences = 0;
    std::atomic<int> lines = 0;
    std::thread logger([&] {
        while (!done) {
            Log::info(QStringLiteral("Feature: tick"));
            if (!platform::Platform::isInstalled())
                ++absences;
            ++lines;
        }
    });
    platform::Platform* const installed = &platform();
    // Until the two threads have crossed often; a loaded machine may let them cross less often
    // in the time given.
    const QDeadlineTimer deadline(5000);
    while (absences < 20000 && !deadline.hasExpired()) {
        platform::Platform::install(nullptr);
        platform::Platform::install(installed);
    }
    // A line begun now that the platform stays installed reaches its log, however rarely a
    // loaded machine let the logging thread run so far.
    const int linesSoFar = lines;
    EXPECT_TRUE(testing_support::waitUntil([&] { return lines >= linesSoFar + 2; }));
    done = true;
    logger.join();
    EXPECT_TRUE(desktop().systemLog().messages().contains(QStringLiteral("Feature: tick")));
}

} // namespace
