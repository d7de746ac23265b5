/*
 * Checks the totals of files, folders, bytes and unreadable places for a selection of paths. Each
 * test builds a small tree, computes the totals and compares them with numbers known in advance or
 * with facts read by lstat. Together they fix the counting rules: a given folder is not counted
 * itself, links count as links, several hard links to one file count once, and whatever cannot be
 * read is reported as a gap.
 */
#include "explorer/explorer_fixture.h"
#include "support/ordinary_user.h"
#include "explorer/tools/item_statistics.h"

#include <QFile>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using explorer_testing::ExplorerTest;

class ItemStatsTest : public ExplorerTest {
protected:
    // The facts of the item itself (a link as a link).
    static struct stat factsOf(const QString& path)
    {
        struct stat info {};
        // A failed lookup is reported, but the zeroed record is still returned, so the comparison
        // that follows works with zeros.
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info;
    }
    static qint64 allocatedOf(const QString& path)
    {
        // The block count is in units of 512 bytes, whatever block size the file system uses.
        return static_cast<qint64>(factsOf(path).st_blocks) * 512;
    }
    static qint64 lengthOf(const QString& path)
    {
        return static_cast<qint64>(factsOf(path).st_size);
    }
    void makeHardLink(const QString& relative, const QString& existing)
    {
        // The new name shares the inode of the existing file, and that is what lets the totals
        // recognise both as one file.
        ASSERT_EQ(::link(QFile::encodeName(existing).constData(),
                         QFile::encodeName(path(relative)).constData()),
                  0);
    }
};

TEST_F(ItemStatsTest, CountsOfSimpleSelections)
{
    const QByteArray bytes1234(1234, 'a');
    // Items and size are functions, so that each case makes its files only when its turn comes,
    // and a size can be read from a link that did not exist before.
    struct Case {
        const char* what;
        std::function<QStringList()> items;
        qint64 files;
        qint64 folders;
        std::function<qint64()> size;
        qint64 unreadable;
    };
    // The missing item still counts as one file, with size 0 and one gap. In the last case the
    // same 5 bytes are reached through the folder and by their own path, and count twice for 10.
    const Case cases[] = {
        {"one file of 1,234 bytes", [&] { return QStringList{makeFile("one.txt", bytes1234)}; }, 1,
         0, [] { return 1234; }, 0},
        {"an empty folder: the folder itself is not counted",
         [&] { return QStringList{makeFolder("empty")}; }, 0, 0, [] { return 0; }, 0},
        {"two files and a subfolder holding one more",
         [&] {
             makeFile("three/a", "12");
             makeFile("three/b", "345");
             makeFile("three/sub/c", "6");
             return QStringList{path("three")};
         },
         3, 1, [] { return 6; }, 0},
        {"hidden files count like any other",
         [&] {
             makeFile("hid/.secret", "1234");
             return QStringList{path("hid")};
         },
         1, 0, [] { return 4; }, 0},
        {"a link to a folder by itself: the link, not the folder's contents",
         [&] {
             makeFile("target/big", QByteArray(5000, 'b'));
             return QStringList{makeLink("to-target", path("target"))};
         },
         1, 0, [&] { return lengthOf(path("to-target")); }, 0},
        {"an item that no longer exists: one file of nothing, and a gap",
         [&] { return QStringList{path("gone.txt")}; }, 1, 0, [] { return 0; }, 1},
        {"a folder and a file inside it, both given: the file twice",
         [&] {
             makeFile("both/in.txt", "12345");
             return QStringList{path("both"), path("both/in.txt")};
         },
         2, 0, [] { return 10; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This creates the files, so it has to run before the totals are computed and before
        // c.size() looks at the link.
        const QStringList items = c.items();
        const ItemStats stats = ItemStats::compute(items);
        EXPECT_EQ(stats.files, c.files);
        EXPECT_EQ(stats.folders, c.folders);
        EXPECT_EQ(stats.size, c.size());
        EXPECT_EQ(stats.unreadable, c.unreadable);
        EXPECT_EQ(stats.isComplete(), c.unreadable == 0);
    }
}

TEST_F(ItemStatsTest, FixtureTreeCountsHardLinksOnceAndNeverFollowsLinks)
{
    const QString a = makeFile("tree/a.txt", QByteArray(1234, 'a'));
    const QString hidden = makeFile("tree/.hidden", QByteArray(10, 'h'));
    const QString b = makeFile("tree/sub/b.bin", QByteArray(100000, 'b'));
    makeFolder("tree/sub/deeper");
    // With these, the 1234 bytes have three names in three folders, and they must add to the count
    // and the size once.
    makeHardLink("tree/sub/second-name-of-a", a);
    makeHardLink("tree/sub/deeper/third-name-of-a", a);
    // The content behind both links is larger than all the rest together, so following either one
    // would show up clearly in the size.
    makeFile("outside/huge.bin", QByteArray(300000, 'o'));
    const QString folderLink = makeLink("tree/to-outside", path("outside"));
    const QString fileLink = makeLink("tree/sub/to-huge", path("outside/huge.bin"));

    const ItemStats stats = ItemStats::compute({path("tree")});

    EXPECT_EQ(stats.folders, 2) << "sub and deeper; the link to a folder is no folder";
    EXPECT_EQ(stats.files, 5) << "a.txt once, .hidden, b.bin and the two links";
    // Each link adds the length of the link itself, not the 300000 bytes behind it.
    EXPECT_EQ(stats.size, 1234 + 10 + 100000 + lengthOf(folderLink) + lengthOf(fileLink));
    EXPECT_EQ(stats.allocated, allocatedOf(a) + allocatedOf(hidden) + allocatedOf(b) +
                                   allocatedOf(folderLink) + allocatedOf(fileLink));
    EXPECT_GE(stats.allocated, 100000) << "the blocks of b.bin";
    EXPECT_TRUE(stats.isComplete());

    // Names of one file given side by side are one file too.
    const ItemStats names = ItemStats::compute({a, path("tree/sub/second-name-of-a")});
    EXPECT_EQ(names.files, 1);
    EXPECT_EQ(names.size, 1234);
}

TEST_F(ItemStatsTest, UnreadableFolderIsReportedNotCountedAsEmpty)
{
    // Permission bits do not hold back root, who could read the closed folders and would see no
    // gap.
    TAVELIN_RUN_AS_ORDINARY_USER();

    makeFile("tree/readable.txt", "123");
    makeFile("tree/closed/inside.txt", QByteArray(4000, 'x'));
    makeFile("tree/closed/more/deep.txt", "1");
    // The mode is removed only after the files inside are made, since nothing could be added to
    // the folder afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(path("tree/closed")).constData(), 0), 0);
    makeFile("shut/x.txt", "1");
    ASSERT_EQ(::chmod(QFile::encodeName(path("shut")).constData(), 0), 0);

    const ItemStats below = ItemStats::compute({path("tree")});
    EXPECT_EQ(below.files, 1);
    EXPECT_EQ(below.folders, 1) << "the closed folder is seen, its contents are not";
    EXPECT_EQ(below.size, 3);
    // The closed folder is one gap, however much lies below it. Its subfolder stays unseen, so
    // folders is 1 and not 2.
    EXPECT_EQ(below.unreadable, 1);
    EXPECT_FALSE(below.isComplete());

    // A folder given directly and closed gives no files, and the gap is what tells it apart from
    // an empty one.
    const ItemStats given = ItemStats::compute({path("shut")});
    EXPECT_EQ(given.files, 0);
    EXPECT_EQ(given.unreadable, 1);
}

} // namespace
