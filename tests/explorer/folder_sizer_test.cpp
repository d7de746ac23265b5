/*
 * Runs FolderSizer::compute on real trees on disk, then FolderSizeCache by itself, then a pane
 * that measures its folders and shows the totals in its size texts. The walk has two kinds of
 * answer that the tests keep apart: a number, which is 0 for anything that cannot be measured, and
 * an empty optional, which means the walk was cancelled. A cached size is tied to the folder's
 * path and date, so the pane tests also cover what happens when a change leaves that date alone.
 * Pane sizes arrive some time after the listing, so those tests wait for them before comparing.
 */
#include "explorer/app_settings.h"
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/byte_count.h"
#include "support/ordinary_user.h"
#include "explorer/pane_fixture.h"
#include "explorer/panes/folder_sizer.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using explorer_testing::ExplorerTest;
using explorer_testing::PaneTest;

class FolderSizerTest : public ExplorerTest {
protected:
    // The flag is new and never cancelled. An empty optional equals no number, so a walk that
    // wrongly reports a cancellation fails every comparison made with this helper.
    std::optional<qint64> measure(const QString& relative)
    {
        return FolderSizer::compute(path(relative), CancelFlag());
    }
};

TEST_F(FolderSizerTest, AddsTheFilesOfTheWholeTree)
{
    makeFile("Tree/a", QByteArray(100, 'a'));
    makeFile("Tree/Inner/Deeper/b", QByteArray(20, 'b'));
    makeFile("Tree/.hidden", QByteArray(3, 'h'));
    makeFile("Tree/Bundle.app/Contents/c", QByteArray(7, 'c'));
    makeFolder("Tree/Empty");
    makeFile("Outside/big", QByteArray(5000, 'x'));
    // Links are not followed, neither to files nor to folders.
    makeLink("Tree/to-file", path("Outside/big"));
    makeLink("Tree/to-folder", path("Outside"));
    makeFolder("Empty");

    // 100 + 20 + 3 + 7 = 130, with the hidden file and the inside of the .app folder counted like
    // the rest. Following either link would add 5000.
    EXPECT_EQ(measure("Tree"), 130);
    EXPECT_EQ(measure("Empty"), 0);
    EXPECT_EQ(measure("Missing"), 0);
    // A file is no folder: nothing to add up.
    EXPECT_EQ(measure("Outside/big"), 0);
}

TEST_F(FolderSizerTest, HardLinksCountOnce)
{
    const QString original = makeFile("Linked/one", QByteArray(1000, 'o'));
    // The third name lies in a subfolder, so the file has to be recognised across the whole walk
    // and not just within one folder.
    makeFolder("Linked/Inner");
    ASSERT_EQ(::link(QFile::encodeName(original).constData(),
                     QFile::encodeName(path("Linked/two")).constData()),
              0);
    ASSERT_EQ(::link(QFile::encodeName(original).constData(),
                     QFile::encodeName(path("Linked/Inner/three")).constData()),
              0);
    makeFile("Linked/other", QByteArray(10, 'x'));
    // One file of 1000 bytes under three names, plus 10. Counting each name would give 3010.
    EXPECT_EQ(measure("Linked"), 1010);
}

TEST_F(FolderSizerTest, ManySubfoldersAddUpWithSharedHardLinksCountedOnce)
{
    // Enough subfolders for several threads to measure them, one file named in many of them.
    const QString shared = makeFile("Wide/shared", QByteArray(1000, 's'));
    // The shared file goes into the total once, here, although it ends up with 41 names: this one
    // and one in each of the 40 folders.
    qint64 expected = 1000;
    for (int folder = 0; folder < 40; ++folder) {
        for (int file = 0; file < 3; ++file) {
            // Gives each file a size of its own, from 1 for folder 0, file 0 to 39 * 3 + 2 + 1 =
            // 120 for the last, so a file left out or counted twice changes the sum.
            const int size = folder * 3 + file + 1;
            makeFile(QStringLiteral("Wide/F%1/Deep/f%2").arg(folder).arg(file), QByteArray(size, 'x'));
            expected += size;
        }
        ASSERT_EQ(::link(QFile::encodeName(shared).constData(),
                         QFile::encodeName(path(QStringLiteral("Wide/F%1/again").arg(folder)))
                             .constData()),
                  0);
    }
    // Threads may reach the shared file in a different order each time, so one right answer would
    // not show much.
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(measure("Wide"), expected);
}

TEST_F(FolderSizerTest, UnreadablePartsAreLeftOutAndTheWalkGoesOn)
{
    // The superuser can read a folder whatever its mode, so for it the chmod calls below would
    // close nothing.
    TAVELIN_RUN_AS_ORDINARY_USER();
    makeFile("Partly/readable", QByteArray(50, 'r'));
    makeFile("Partly/Closed/inside", QByteArray(900, 'c'));
    makeFile("Partly/Later/after", QByteArray(5, 'a'));
    makeFile("Closed/inside", QByteArray(900, 'c'));
    ASSERT_EQ(::chmod(QFile::encodeName(path("Partly/Closed")).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("Closed")).constData(), 0), 0);
    // 50 + 5: the 900 bytes behind the closed folder are missing, while its siblings still count.
    EXPECT_EQ(measure("Partly"), 55);
    // A folder that cannot be opened at all measures nothing, which is a size.
    EXPECT_EQ(measure("Closed"), 0);
}

TEST_F(FolderSizerTest, KernelFileSystemsMeasureNothing)
{
    // Sizes reported in these trees are not stored bytes; /proc/kcore alone can claim an enormous
    // length. The answer is still a number, not an empty optional.
    EXPECT_EQ(FolderSizer::compute(QStringLiteral("/proc"), CancelFlag()), 0);
    EXPECT_EQ(FolderSizer::compute(QStringLiteral("/sys"), CancelFlag()), 0);
}

TEST_F(FolderSizerTest, ACancelledWalkGivesNothing)
{
    // Two shapes of the same amount of work: 1100 files directly in one folder, then 1100 spread
    // over 20 subfolders of 55 each.
    for (int i = 0; i < 1100; ++i)
        makeFile(QStringLiteral("Many/%1").arg(i));
    for (int i = 0; i < 1100; ++i)
        makeFile(QStringLiteral("Split/F%1/%2").arg(i % 20).arg(i));
    CancelFlag cancel;
    // Set before the walk starts, so the outcome does not depend on timing.
    cancel.cancel();
    EXPECT_EQ(FolderSizer::compute(path("Many"), cancel), std::nullopt);
    EXPECT_EQ(FolderSizer::compute(path("Split"), cancel), std::nullopt);
    // A missing folder measures 0 otherwise; cancellation takes precedence even there.
    EXPECT_EQ(FolderSizer::compute(path("Missing"), cancel), std::nullopt);
}

// A file system mounted inside the folder is not part of its size. The mount is made in a
// child process in a mount space of its own (as the superuser, or as the owner of a new user
// space), so nothing outside the child ever sees it.
TEST_F(FolderSizerTest, StaysOnTheFolderDevice)
{
    makeFile("Mounted/own", QByteArray(40, 'o'));
    const QString point = makeFolder("Mounted/Point");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        const QByteArray pointName = QFile::encodeName(point);
        // The plain mount space needs privileges, so a new user space is the second attempt. That
        // one is refused to a process with several threads, which the forked child is not.
        const bool isolated =
            ::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
        // Also stays -1 when the file inside cannot be written. -2 stands for an empty optional
        // from compute, and the parent's -3 for nothing received.
        qint64 answer = -1; // no mount could be made
        // A new mount space can still pass mounts on to the one it was copied from. Making the
        // whole tree private first keeps the tmpfs inside the child.
        if (isolated && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tavelin-test", pointName.constData(), "tmpfs", 0, nullptr) == 0) {
            QFile inside(point + QStringLiteral("/inside"));
            if (inside.open(QIODevice::WriteOnly) && inside.write(QByteArray(3000, 'i')) == 3000) {
                // Closing flushes the 3000 bytes, so the file has its full size before the walk.
                inside.close();
                answer = FolderSizer::compute(path("Mounted"), CancelFlag()).value_or(-2);
            }
        }
        // The pipe is the only way back, as the child's memory is a copy. Leaving through _exit
        // keeps the child from running the test program's own cleanup and remaining tests.
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &answer, sizeof answer);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    qint64 answer = -3;
    // The parent has closed its own writing end, so a child that dies early gives end of file and
    // got is 0, instead of a read that waits forever.
    const auto got = ::read(pipeEnds[0], &answer, sizeof answer);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked after the child has been reaped, because a failing ASSERT returns at once.
    ASSERT_EQ(got, qint64(sizeof answer));
    if (answer == -1)
        GTEST_SKIP() << "no mount space of its own can be made here";
    // Counting the mounted file would give 3040.
    EXPECT_EQ(answer, 40);
    // Without the mount, the folder is what it was.
    EXPECT_EQ(measure("Mounted"), 40);
}

TEST(FolderSizeCacheTest, AnswersOnlyForTheDateItWasMeasuredAt)
{
    FolderSizeCache cache;
    const QDateTime monday(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    const QDateTime later = monday.addMSecs(1);
    cache.store(500, "/a", monday);
    EXPECT_EQ(cache.size("/a", monday), 500);
    EXPECT_EQ(cache.size("/a", later), std::nullopt);
    // The stale entry stays until replaced.
    EXPECT_EQ(cache.size("/a", monday), 500);
    EXPECT_EQ(cache.size("/b", monday), std::nullopt);
    // A path has one entry: the new date replaces the old one, which then no longer answers.
    cache.store(600, "/a", later);
    EXPECT_EQ(cache.size("/a", later), 600);
    EXPECT_EQ(cache.size("/a", monday), std::nullopt);

    cache.store(7, "/b", monday);
    cache.invalidate(QStringList{"/a", "/unknown"});
    EXPECT_EQ(cache.size("/a", later), std::nullopt);
    EXPECT_EQ(cache.size("/b", monday), 7);
}

TEST(FolderSizeCacheTest, AFullCacheStartsAfresh)
{
    FolderSizeCache cache;
    const QDateTime date(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    // The <= makes capacity + 1 stores, so the last one finds the cache exactly at capacity and
    // still adds to it.
    for (int i = 0; i <= FolderSizeCache::capacity; ++i)
        cache.store(i, QStringLiteral("/f%1").arg(i), date);
    // The store that found 20000 entries kept them all.
    EXPECT_EQ(cache.count(), FolderSizeCache::capacity + 1);
    // This store finds more than capacity entries, so all of them go before the new one is added.
    cache.store(1, "/new", date);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.size("/new", date), 1);
    EXPECT_EQ(cache.size("/f0", date), std::nullopt);
}

// The sizes pass of a pane in the Details view.
class PaneSizesTest : public PaneTest {
protected:
    void SetUp() override
    {
        AppSettings::shared().setCalculateFolderSizes(true);
        AppSettings::shared().setDefaultViewMode(ViewMode::list);
        makeFile("Big/file", QByteArray(1000000, 'b'));
        makeFile("Small/Deep/file", QByteArray(10, 's'));
        makeFolder("Empty");
        makeFile("million", QByteArray(1000000, 'm'));
        makeLink("to-Big", path("Big"));
    }

    // A missing row records a failure and yields a static empty item, so the caller still gets a
    // valid reference.
    static const FileItem& row(const PaneState& pane, const QString& name)
    {
        for (const FileItem& item : pane.displayedItems()) {
            if (item.name == name)
                return item;
        }
        static const FileItem none;
        ADD_FAILURE() << "no row " << name.toStdString();
        return none;
    }
    // The ellipsis is the text of a size still to come. Any other text counts as measured,
    // including the dash of a row that gets no size.
    static bool measured(const PaneState& pane, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            if (pane.sizeText(row(pane, name)) == QStringLiteral("\u2026"))
                return false;
        }
        return true;
    }
};

TEST_F(PaneSizesTest, FoldersShowTheirTotalOnceMeasured)
{
    const auto pane = openPane();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return measured(*pane, {"Big", "Small", "Empty"});
    }));
    // Folder and file both hold 1000000 bytes, so a folder's total has to be written just as a
    // file's size is.
    EXPECT_EQ(pane->sizeText(row(*pane, "Big")), pane->sizeText(row(*pane, "million")));
    EXPECT_EQ(pane->sizeText(row(*pane, "Empty")), ByteCount::fileText(0));
    EXPECT_EQ(pane->sizeText(row(*pane, "Small")), ByteCount::fileText(10));
    EXPECT_EQ(pane->sizeText(row(*pane, "to-Big")), QStringLiteral("\u2013"));
    EXPECT_EQ(pane->folderSizes().value(path("Big")), 1000000);
    EXPECT_FALSE(pane->folderSizes().contains(path("to-Big")));
}

TEST_F(PaneSizesTest, OutsideTheDetailsViewNothingIsMeasured)
{
    AppSettings::shared().setDefaultViewMode(ViewMode::icons);
    const auto pane = openPane();
    // Right after opening, an empty map would prove nothing, so pending work gets time to finish
    // first.
    settle();
    EXPECT_TRUE(pane->folderSizes().isEmpty());
    EXPECT_EQ(pane->sizeText(row(*pane, "Big")), QStringLiteral("\u2013"));

    // Search results show no folder sizes either.
    pane->setViewMode(ViewMode::list);
    ASSERT_TRUE(testing_support::waitUntil([&] { return measured(*pane, {"Big"}); }));
    waitForListing(*pane, [&] {
        pane->setRecursiveSearch(true);
        pane->setFilterText("Big");
    });
    // Big had a size a moment ago; starting the search drops it, and its row goes back to the
    // dash.
    EXPECT_TRUE(pane->folderSizes().isEmpty());
    EXPECT_EQ(pane->sizeText(row(*pane, "Big")), QStringLiteral("\u2013"));
}

TEST_F(PaneSizesTest, AChangeDeepInsideShowsAfterARefresh)
{
    const auto pane = openPane();
    ASSERT_TRUE(testing_support::waitUntil([&] { return measured(*pane, {"Small"}); }));
    // Rewriting an existing file changes the date of neither Deep nor Small, so nothing about
    // Small shows that its total went from 10 to 25.
    makeFile("Small/Deep/file", QByteArray(25, 's'));

    // The folder's own date is unchanged: the cached size stands.
    waitForListing(*pane, [&] { pane->reload(); });
    settle();
    EXPECT_EQ(pane->folderSizes().value(path("Small")), 10);

    // Unlike reload, refresh does not settle for the cached size, so Small is measured again.
    waitForListing(*pane, [&] { pane->refresh(); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return measured(*pane, {"Small"}); }));
    EXPECT_EQ(pane->folderSizes().value(path("Small")), 25);
}

TEST_F(PaneSizesTest, SortingBySizeFollowsTheMeasurements)
{
    // With folders first, the file million could not rank next to Big.
    AppSettings::shared().setFoldersFirst(false);
    const auto pane = openPane();
    pane->sort(SortColumn::size, false);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return measured(*pane, {"Big", "Small", "Empty"});
    }));
    settle();
    QStringList order = names(*pane);
    // Big and million tie at 1000000 bytes, so their order between themselves is left open and the
    // pair is sorted before comparing.
    QStringList largest = order.mid(0, 2);
    largest.sort();
    EXPECT_EQ(largest, QStringList({"Big", "million"}));
    // Then 10 bytes, 0 bytes, and the link that is never measured.
    EXPECT_EQ(order.mid(2), QStringList({"Small", "Empty", "to-Big"}));
}

} // namespace
