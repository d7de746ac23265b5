/*
 * Fills the shared file basket, directly or from an explorer window's selection, and checks the
 * paths it holds, the value stored under `fileBasket` and the files on disk. The window tests
 * create files, open a window, call one of its basket methods and wait before looking, since
 * copying, moving and zipping finish later. FileBasket::shared() is one object used throughout,
 * while separately constructed baskets show what is read back from the stored value. Work folders
 * are counted before and after zipping to show that none stay behind.
 */
#include "explorer/archive_maker.h"
#include "explorer/command_fixture.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/window/file_basket.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace explorer_testing;

namespace {

class FileBasketTest : public CommandTest {
protected:
    // The basket's work folders go to a temporary folder of this test's own, so that tests
    // running beside it cannot leave theirs in the count.
    FileBasketTest()
        : hadTemp_(qEnvironmentVariableIsSet("TMPDIR")), previousTemp_(qgetenv("TMPDIR"))
    {
        // The folder has to exist first, because temporary folders are created inside the one
        // TMPDIR names.
        QDir().mkpath(path("temp"));
        qputenv("TMPDIR", QFile::encodeName(path("temp")));
    }
    // Puts TMPDIR back before the base class is torn down, so code that runs later in this process
    // does not look for the test's folder.
    ~FileBasketTest() override
    {
        if (hadTemp_)
            qputenv("TMPDIR", previousTemp_);
        else
            qunsetenv("TMPDIR");
    }

    // Reads the stored value past the basket, so a change that stayed in memory only would show as
    // a difference.
    static QVariant stored()
    {
        return platform::Platform::current().defaults().value(QStringLiteral("fileBasket"));
    }
    static QVariantList storedList(const QStringList& paths)
    {
        QVariantList list;
        for (const QString& path : paths)
            list.append(path);
        return list;
    }
    // Lists by name pattern in QDir::tempPath(), which follows TMPDIR on Unix. Tests compare the
    // result with an earlier call, so the list need not start empty.
    static QStringList workFolders()
    {
        return QDir(QDir::tempPath()).entryList({"Quennel-FileBasket-*"}, QDir::AllEntries);
    }

private:
    // Kept apart from the value because qgetenv() gives an empty array both for an unset variable
    // and for one set to nothing.
    const bool hadTemp_;
    const QByteArray previousTemp_;
};

TEST_F(FileBasketTest, EntriesAreCleanUniqueAndStoredInOrder)
{
    makeFile("a");
    makeFile("b");
    makeFile("c");
    FileBasket& basket = FileBasket::shared();
    SignalCount changes(&basket, &FileBasket::itemsChanged);
    // Five paths become two entries: the second `a` and `sub/../a` both come down to `a`, and
    // `./b` to `b`. The signal count of 2 shows that duplicates announce nothing.
    basket.add({path("a"), path("b"), path("a"), path("sub/../a"), path("./b")});
    EXPECT_EQ(basket.items(), paths({"a", "b"}));
    EXPECT_EQ(changes.count(), 2); // one per entry appended
    basket.add({});
    EXPECT_EQ(changes.count(), 2);

    basket.add({path("c")});
    basket.remove(path("b"));
    EXPECT_EQ(basket.items(), paths({"a", "c"}));
    EXPECT_EQ(stored(), storedList(paths({"a", "c"})));

    // From `a, c`, taking out `a` leaves `c`; `moved/a` is appended and the second `c` is dropped
    // as a duplicate. The entry already there keeps its place, hence `c, moved/a`.
    basket.replace({path("a")}, {path("moved/a"), path("c")});
    EXPECT_EQ(basket.items(), paths({"c", "moved/a"}));

    QFile::remove(path("c"));
    basket.prune();
    EXPECT_EQ(basket.items(), QStringList()); // "moved/a" was never there
    EXPECT_EQ(stored(), QVariantList());
}

TEST_F(FileBasketTest, TheBasketOutlivesARelaunchWithoutVanishedItems)
{
    makeFile("kept.txt");
    makeFile("gone.txt");
    makeFolder("folder");
    FileBasket::shared().add(paths({"kept.txt", "gone.txt", "folder"}));
    QFile::remove(path("gone.txt"));

    // A second basket built from the stored value plays the relaunch. Constructing it drops
    // `gone.txt` and also writes the shortened list back, as the stored value shows.
    const FileBasket relaunched;
    EXPECT_EQ(relaunched.items(), paths({"kept.txt", "folder"}));
    EXPECT_EQ(stored(), storedList(paths({"kept.txt", "folder"})));

    // One wrong element spoils the whole list: `kept.txt` still exists, so the empty result in the
    // second case comes from the number 3 and not from pruning.
    const struct {
        const char* name;
        QVariant value;
    } unreadable[] = {
        {"a text", QString("x")},
        {"a list with a number", QVariantList{path("kept.txt"), 3}},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        platform::Platform::current().defaults().setValue("fileBasket", c.value);
        const FileBasket reread;
        EXPECT_TRUE(reread.items().isEmpty());
        EXPECT_EQ(stored(), QVariantList());
    }
}

TEST_F(FileBasketTest, AddingTakesTheSelectionAndWritesArchiveEntriesOut)
{
    makeFile("a.txt");
    ASSERT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("in.txt", "I")}), "");
    const auto state = openWindow();
    select(*state, {"a.txt"});
    state->addToFileBasket();
    EXPECT_EQ(FileBasket::shared().items(), paths({"a.txt"}));

    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("box.zip")); });
    select(*state, {"in.txt"});
    state->addToFileBasket();
    // The entry has to be written out of the archive before it can join the basket, so this add is
    // checked only once the window is idle, unlike the plain file above.
    waitIdle(*state);
    const QStringList items = FileBasket::shared().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(QFileInfo(items.last()).isFile());
    // A path inside `box.zip` names nothing on disk; the basket must hold the extracted file's
    // path instead.
    EXPECT_NE(items.last(), path("box.zip/in.txt"));
}

// The argument of fileBasketTransfer() is true for a move and false for a copy. The copy runs
// first because the move takes the sources away.
TEST_F(FileBasketTest, MoveHereFollowsTheItemsAndCopyHereLeavesTheBasket)
{
    makeFile("one/a.txt", "A");
    makeFile("two/b.txt", "B");
    makeFolder("dest");
    makeFolder("copies");
    FileBasket& basket = FileBasket::shared();
    const auto state = openWindow("copies");
    state->fileBasketTransfer(false); // empty basket: nothing
    settle();
    EXPECT_FALSE(state->errorMessage());

    basket.add(paths({"one/a.txt", "two/b.txt"}));
    state->fileBasketTransfer(false);
    settle();
    EXPECT_TRUE(waitSelected(*state, {"copies/a.txt", "copies/b.txt"}));
    EXPECT_EQ(basket.items(), paths({"one/a.txt", "two/b.txt"}));
    EXPECT_TRUE(state->transfers().isEmpty());

    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("dest")); });
    state->fileBasketTransfer(true);
    settle();
    EXPECT_TRUE(waitSelected(*state, {"dest/a.txt", "dest/b.txt"}));
    // After a move the entries name the new places, so the basket can be used again; the old paths
    // would now point at nothing.
    EXPECT_EQ(basket.items(), paths({"dest/a.txt", "dest/b.txt"}));
    EXPECT_FALSE(QFileInfo::exists(path("one/a.txt")));
    EXPECT_FALSE(undoName());
}

TEST_F(FileBasketTest, ZipHoldsEveryItemInOneFolderAndLeavesNoWorkFolder)
{
    // Two items share the name `a.txt`, so putting them in one folder needs a number: the second
    // comes out as `a 2.txt`.
    makeFile("one/a.txt", "A1");
    makeFile("two/a.txt", "A2");
    makeFile("tree/deep/d.txt", "D");
    makeFile("tree/.DS_Store", "junk");
    makeLink("tree/link", "deep/d.txt");
    // Names whose bytes are no text, kept as those bytes.
    const QString odd = platform::decodePath("caf\xe9");
    makeFile("tree/" + odd + "/" + odd + ".txt", "E");
    makeFolder("dest");
    const QStringList before = workFolders();
    FileBasket::shared().add(paths({"one/a.txt", "two/a.txt", "tree"}));
    const auto state = openWindow("dest");

    state->fileBasketZip();
    settle();
    ASSERT_TRUE(waitSelected(*state, {"dest/File Basket.zip"}))
        << state->errorMessage()->toStdString();
    // Zipping again must not overwrite the first archive, so the second is named `File Basket
    // 2.zip`, and the basket keeps its three items.
    state->fileBasketZip();
    settle();
    EXPECT_TRUE(waitSelected(*state, {"dest/File Basket 2.zip"}));
    EXPECT_EQ(workFolders(), before);
    EXPECT_EQ(FileBasket::shared().items().size(), 3);

    // What the archive holds comes back out as it was.
    const auto placed =
        FileOps::extract(path("dest/File Basket.zip"), {QString()}, QString(), path("out"), false)
            .result();
    ASSERT_TRUE(placed) << placed.error().message.toStdString();
    // Extraction yields a single item, which shows that the archive has one top folder holding the
    // three basket items.
    EXPECT_EQ(placed.value().items, paths({"out/File Basket"}));
    EXPECT_EQ(contents("out/File Basket/a.txt"), "A1");
    EXPECT_EQ(contents("out/File Basket/a 2.txt"), "A2");
    EXPECT_EQ(contents("out/File Basket/tree/deep/d.txt"), "D");
    EXPECT_EQ(contents("out/File Basket/tree/" + odd + "/" + odd + ".txt"), "E");
    EXPECT_FALSE(QFileInfo::exists(path("out/File Basket/tree/.DS_Store")));
}

TEST_F(FileBasketTest, AFailedZipWritesNothingIntoTheFolder)
{
    makeFile("a.txt");
    makeFolder("dest");
    // The missing item's name is no text: the alert shows its bytes.
    FileBasket::shared().add(paths({"a.txt", platform::decodePath("gon\xe9.txt")}));
    const QStringList before = workFolders();
    const auto state = openWindow("dest");
    state->fileBasketZip();
    ASSERT_TRUE(waitAlert(*state));
    EXPECT_TRUE(state->errorMessage()->startsWith("“gon\\xE9.txt” could not be read"))
        << state->errorMessage()->toStdString();
    // One unreadable item fails the whole zip: `a.txt` could be read, yet no partial archive
    // appears and the work folder is gone.
    EXPECT_TRUE(entries("dest").isEmpty());
    EXPECT_EQ(workFolders(), before);
}

} // namespace
