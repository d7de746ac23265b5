/*
 * Tests folder watching against real folders on Linux and, in the last test, against a simulated
 * source. A watch lasts as long as the object that `watch` returns. The kernel's changes reach the
 * handlers while the event loop turns, so the tests change a folder first and then wait for a
 * counter. To show that nothing more arrives, they change a second watched folder and wait for its
 * notice instead of sleeping.
 */
#include "platform/linux/inotify_folder_events.h"
#include "platform/sim/sim_folder_events.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::InotifyFolderEvents;

class InotifyFolderEventsTest : public ::testing::Test {
protected:
    // Creates missing parents too and accepts a folder that is already there, so `name` may be a
    // path such as watched/sub.
    QString folder(const QString& name)
    {
        const QString path = temporary_.path() + '/' + name;
        QDir().mkpath(path);
        return path;
    }
    static void touch(const QString& path)
    {
        QFile file(path);
        // Append creates a missing file but keeps the contents of an existing one, so a second
        // touch changes the file and not the folder's list of entries.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("x");
    }
    // Waits until `sentinel`'s counter moves after a change in its folder: every event
    // queued before that one has been delivered by then.
    void settle(const QString& sentinelFolder, const int& sentinelCount)
    {
        // The counter is taken by reference since the handler moves it during the wait. Its value
        // in the file's name makes a new entry in each call; writing to an existing one would
        // bring no notice.
        const int before = sentinelCount;
        touch(sentinelFolder + "/sentinel-" + QString::number(before));
        ASSERT_TRUE(testing_support::waitUntil([&] { return sentinelCount > before; }));
    }

    QTemporaryDir temporary_;
    InotifyFolderEvents events_;
};

TEST_F(InotifyFolderEventsTest, ABurstOfChangesIsOneNotice)
{
    const QString watched = folder("watched");
    const QString other = folder("other");
    int changes = 0;
    int sentinel = 0;
    auto watch = events_.watch(watched, [&] { ++changes; });
    auto sentinelWatch = events_.watch(other, [&] { ++sentinel; });
    ASSERT_TRUE(watch && sentinelWatch);

    // All of it happens before the event loop turns, so it is read in one go.
    for (int i = 0; i < 50; ++i)
        touch(watched + "/file-" + QString::number(i));
    QFile::rename(watched + "/file-0", watched + "/renamed");
    QFile::remove(watched + "/file-1");
    QDir(watched).mkdir("sub");
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes > 0; }));
    // One notice has already come. A second one would have to arrive before the sentinel's, so the
    // count is checked only after that.
    settle(other, sentinel);
    EXPECT_EQ(changes, 1);
}

TEST_F(InotifyFolderEventsTest, ChangesInsideEntriesAreNotReported)
{
    const QString watched = folder("watched");
    const QString other = folder("other");
    touch(watched + "/file");
    int changes = 0;
    int sentinel = 0;
    auto watch = events_.watch(watched, [&] { ++changes; });
    auto sentinelWatch = events_.watch(other, [&] { ++sentinel; });
    touch(watched + "/file");
    QFile(watched + "/file").setPermissions(QFile::ReadOwner);
    folder("watched/sub");
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes == 1; }));
    touch(watched + "/sub/inner");
    settle(other, sentinel);
    EXPECT_EQ(changes, 1) << "only the new folder counts, not what changed in it or in the file";
}

TEST_F(InotifyFolderEventsTest, WatchesOfOneFolderShareTheKernelsWatch)
{
    const QString watched = folder("watched");
    int first = 0;
    int second = 0;
    auto one = events_.watch(watched, [&] { ++first; });
    // The trailing slash spells the same folder, so the count of kernel watches stays at 1.
    auto two = events_.watch(watched + "/", [&] { ++second; });
    EXPECT_EQ(events_.kernelWatchCount(), 1);

    touch(watched + "/a");
    ASSERT_TRUE(testing_support::waitUntil([&] { return first == 1 && second == 1; }));

    // The kernel's watch is kept until the last of its holders goes: the count is 1 after the
    // first reset and 0 after the second.
    one.reset();
    EXPECT_EQ(events_.kernelWatchCount(), 1);
    touch(watched + "/b");
    ASSERT_TRUE(testing_support::waitUntil([&] { return second == 2; }));
    EXPECT_EQ(first, 1);

    two.reset();
    EXPECT_EQ(events_.kernelWatchCount(), 0);
}

TEST_F(InotifyFolderEventsTest, ADroppedWatchHearsNothingMore)
{
    const QString watched = folder("watched");
    const QString other = folder("other");
    int changes = 0;
    int sentinel = 0;
    auto watch = events_.watch(watched, [&] { ++changes; });
    auto sentinelWatch = events_.watch(other, [&] { ++sentinel; });
    touch(watched + "/a");
    // Dropped before the event loop reads the change.
    watch.reset();
    settle(other, sentinel);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(events_.kernelWatchCount(), 1);
}

TEST_F(InotifyFolderEventsTest, AHandlerMayDropItsOwnWatch)
{
    const QString watched = folder("watched");
    // Declared before the handler that captures it. The handler counts first and resets last, so
    // it uses none of its captures after dropping its own watch.
    std::unique_ptr<platform::FolderEvents::Watch> watch;
    int changes = 0;
    watch = events_.watch(watched, [&] {
        ++changes;
        watch.reset();
    });
    touch(watched + "/a");
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(events_.kernelWatchCount(), 0);
}

TEST_F(InotifyFolderEventsTest, TheFolderItselfGoingAwayIsAChange)
{
    const QString watched = folder("watched");
    int changes = 0;
    auto watch = events_.watch(watched, [&] { ++changes; });
    ASSERT_TRUE(QDir(watched).removeRecursively());
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes >= 1; }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return events_.kernelWatchCount() == 0; }))
        << "the kernel's watch ended with the folder";
    // Dropped after the kernel's watch has ended, so the release must cope with one that is
    // already gone.
    watch.reset();
}

TEST_F(InotifyFolderEventsTest, OnlyFoldersCanBeWatched)
{
    touch(temporary_.path() + "/file");
    EXPECT_FALSE(events_.watch(temporary_.path() + "/missing", [] {}));
    EXPECT_FALSE(events_.watch(temporary_.path() + "/file", [] {}));
    EXPECT_FALSE(events_.watch(QString(), [] {}));
    EXPECT_EQ(events_.kernelWatchCount(), 0);
}

TEST(SimFolderEvents, ReportsAnnouncedChangesToWatchesOfThatFolder)
{
    QTemporaryDir root;
    platform::SimFolderEvents events;
    int changes = 0;
    auto watch = events.watch(root.path(), [&] { ++changes; });
    ASSERT_TRUE(watch);
    EXPECT_FALSE(events.watch(root.path() + "/missing", [] {}));
    // No wait is needed: the simulated source calls the handler before `reportChange` returns. The
    // trailing slash still matches the folder.
    events.reportChange(root.path() + "/");
    EXPECT_EQ(changes, 1);
    watch.reset();
    EXPECT_EQ(events.watchCount(root.path()), 0);
    events.reportChange(root.path());
    EXPECT_EQ(changes, 1);
}

} // namespace
