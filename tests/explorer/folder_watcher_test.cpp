/*
 * Drives a folder watcher first with simulated folder events and then with real ones. In the
 * simulated tests the test itself reports a change, so the callback count can be checked on the
 * next line. The last test puts inotify events into the platform before the watcher is made,
 * changes files on disk and waits for the count to rise. All of them hold the watcher in a local
 * whose reset ends the watch.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/panes/folder_watcher.h"
#include "platform/linux/inotify_folder_events.h"
#include "platform/sim/sim_folder_events.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using explorer_testing::ExplorerTest;

class FolderWatcherTest : public ExplorerTest {};

TEST_F(FolderWatcherTest, ReportsEachBatchUntilDropped)
{
    const QString folder = makeFolder("watched");
    int changes = 0;
    auto watcher = FolderWatcher::make(folder, [&] { ++changes; });
    ASSERT_TRUE(watcher);
    EXPECT_EQ(desktop().folderEvents().watchCount(folder), 1);

    desktop().folderEvents().reportChange(folder);
    EXPECT_EQ(changes, 1);
    desktop().folderEvents().reportChange(path("elsewhere"));
    EXPECT_EQ(changes, 1);

    // Dropping the watcher must also give back its watch: the count goes from 1 to 0, and the
    // report after it leaves changes at 1.
    watcher.reset();
    EXPECT_EQ(desktop().folderEvents().watchCount(folder), 0);
    desktop().folderEvents().reportChange(folder);
    EXPECT_EQ(changes, 1);
}

TEST_F(FolderWatcherTest, NoWatcherForWhatIsNotAFolder)
{
    makeFile("file.txt");
    EXPECT_FALSE(FolderWatcher::make(path("missing"), [] {}));
    EXPECT_FALSE(FolderWatcher::make(path("file.txt"), [] {}));
}

// The same watcher on this machine's file events.
class RealFolderWatcherTest : public ExplorerTest {
protected:
    RealFolderWatcherTest()
    {
        // The simulated services are kept except for folder events, and the result is installed in
        // the constructor so that it is current before a test body calls make.
        auto services = desktop().services(platform::Bundle::main());
        services.folderEvents = events_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    std::shared_ptr<platform::InotifyFolderEvents> events_ =
        std::make_shared<platform::InotifyFolderEvents>();
    // Members go in reverse order, so the installation ends before the platform it refers to is
    // destroyed.
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

TEST_F(RealFolderWatcherTest, EntriesCreatedRenamedAndRemovedReachTheMainThread)
{
    const QString folder = makeFolder("watched");
    int changes = 0;
    bool onMainThread = true;
    auto watcher = FolderWatcher::make(folder, [&] {
        ++changes;
        // Once false this stays false, so a single callback on another thread is enough to fail
        // the test.
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
    });
    ASSERT_TRUE(watcher);

    const std::function<void()> steps[] = {
        [&] { makeFile("watched/new.txt"); },
        [&] { QFile::rename(folder + "/new.txt", folder + "/renamed.txt"); },
        [&] { QFile::remove(folder + "/renamed.txt"); },
        [&] { QDir(folder).mkdir("sub"); },
    };
    for (const auto& step : steps) {
        // The count is taken before the step and only has to grow, since one step may be reported
        // more than once.
        const int before = changes;
        step();
        EXPECT_TRUE(testing_support::waitUntil([&] { return changes > before; }));
    }
    EXPECT_TRUE(onMainThread);

    watcher.reset();
    EXPECT_EQ(events_->kernelWatchCount(), 0);
}

} // namespace
