#include "explorer/explorer_app.h"
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/copy_leftovers.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/transfer_job.h"
#include "explorer/fileops/transfer_queue.h"
#include "explorer/fileops/transfer_records.h"
#include "explorer/window/window_state.h"
#include "platform/linux/termination_signals.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_file_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* crashChildFolder = "TAVELIN_TRANSFER_CRASH_FOLDER";
constexpr qint64 bigSize = 2 * 1024 * 1024;

} // namespace

// The explorer's part that a copy ended from outside runs through, in a process of its own: a
// copy of files/big.bin into the folder named by the test, held part-way until the process is
// ended; a SIGTERM ends it as the explorer's main does (the loop quits, then
// finishWork).
TEST(TransferCrashChild, CopiesUntilKilled)
{
    const QString root = qEnvironmentVariable(crashChildFolder);
    if (root.isEmpty())
        GTEST_SKIP() << "run by TransferCrashTest only";
    const QString destination = qEnvironmentVariable("TAVELIN_TRANSFER_CRASH_DESTINATION");
    platform::SimDesktop desktop(root + "/desktop");
    platform::Platform platform(desktop.services(platform::Bundle::main()));
    platform::ScopedPlatform installed(platform);

    platform::TerminationSignals::install([](int) { QCoreApplication::exit(0); });
    const auto job = std::make_shared<TransferJob>("Copying “big.bin”",
                                                   QStringList{root + "/files/big.bin"},
                                                   destination, false);
    // The copy is held in its third block until it is cancelled (or the process killed).
    desktop.fileCopy().setBlockSize(4096);
    std::atomic<int> blocks{0};
    std::atomic<bool> held{false};
    const std::shared_ptr<TransferControl> control = job->sharedControl();
    desktop.fileCopy().setBlockHook([&](qint64) {
        if (++blocks != 3)
            return;
        held = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!control->isCancelled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    });
    TransferQueue::shared().enqueue(job);
    const QString journal = TransferRecords::journalPath();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return held.load() && !TransferRecords::noted(journal).isEmpty(); }, 60s));
    std::cout << "copying" << std::endl;
    QCoreApplication::exec();
    ExplorerApp::finishWork();
    std::cout << "ended " << int(job->phase().value()) << std::endl;
}

namespace {

class TransferCrashTest : public explorer_testing::ExplorerTest {};

// A copy ended from outside, by a SIGTERM (the explorer quits and takes its part back) or a
// SIGKILL (its part stays hidden): the next start removes what it left and says, once, that it
// was not finished.
TEST_F(TransferCrashTest, ACopyEndedFromOutsideIsSaidOnceByTheNextStart)
{
    QByteArray big(bigSize, '\0');
    for (qint64 i = 0; i < bigSize; ++i)
        big[i] = char(i * 7);
    makeFile("big.bin", big);
    const struct {
        const char* what;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString destination = makeFolder(QStringLiteral("to-%1").arg(c.signal));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(crashChildFolder, QDir::cleanPath(files() + "/.."));
        environment.insert("TAVELIN_TRANSFER_CRASH_DESTINATION", destination);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TransferCrashChild.CopiesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("copying\n") || child.state() == QProcess::NotRunning;
            },
            60s));
        ASSERT_TRUE(said.contains("copying\n")) << said.toStdString();
        ::kill(pid_t(child.processId()), c.signal);
        ASSERT_TRUE(child.waitForFinished(60000));
        said += child.readAllStandardOutput();
        if (c.signal == SIGTERM) {
            // It quit: the copy was cancelled and took its part back.
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_TRUE(said.contains("ended 4\n")) << said.toStdString();
            EXPECT_TRUE(entries(FileNames::nameOf(destination)).isEmpty());
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(entries(FileNames::nameOf(destination)).size(), 1);
        }

        // The next start: what the copy left goes, and the copy is said in the front window.
        CopyLeftovers::removeLeftovers();
        EXPECT_TRUE(entries(FileNames::nameOf(destination)).isEmpty());
        const QString journal = TransferRecords::journalPath();
        const QList<TransferRecords::Record> unfinished = TransferRecords::takeUnfinished(journal);
        ASSERT_EQ(unfinished.size(), 1);
        EXPECT_EQ(unfinished[0].firstItem, path("big.bin"));
        EXPECT_EQ(unfinished[0].destination, destination);
        WindowState state(files());
        state.sayUnfinished(unfinished);
        ASSERT_TRUE(state.errorMessage());
        const QString title = "Copying “big.bin” to " + FileNames::nameOf(destination);
        EXPECT_EQ(*state.errorMessage(),
                  "The explorer ended before this transfer was finished; what it had not copied "
                  "or moved yet is not there:\n" + title);
        ASSERT_EQ(state.transfers().size(), 1);
        EXPECT_EQ(state.transfers()[0].title, title);
        EXPECT_EQ(state.transfers()[0].status,
                  TransferEntry::Status::failedWith(
                      "Not finished: the explorer ended before it was done"));
        // Once.
        EXPECT_TRUE(TransferRecords::takeUnfinished(journal).isEmpty());
    }
}

} // namespace
