/*
 * Exercises batch renaming, mostly on real files: first the names a pattern would give and the
 * patterns that are refused, then the renaming itself with undo, redo and rollback. A test builds
 * a BatchRename from item paths, sets a pattern, reads newNames() or problem(), and may call
 * apply() with the undo history. apply() works in two phases, moving items aside under hidden
 * temporary names and then to their final ones, so items can take one another's names. Files often
 * hold their first name, which shows who ended up where. FailingMoves makes chosen steps fail.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/file_undo.h"
#include "support/ordinary_user.h"
#include "explorer/tools/batch_rename.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

using explorer_testing::ExplorerTest;

// gtest builds a new fixture for each test, so the history starts empty and an absent undoName()
// means that this test recorded nothing or has undone all it recorded.
class BatchRenameTest : public ExplorerTest {
protected:
    FileUndo& history() { return history_; }
    FileResult<QStringList> undo()
    {
        QFuture<FileResult<QStringList>> future = history_.undo();
        // An EXPECT, because gtest's ASSERT macros need a function returning void; should the wait
        // fail, result() still blocks until there is a result.
        EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }));
        return future.result();
    }
    // The names in a folder with what each file holds: "a.txt=A".
    QStringList contentsOf(const QString& relativeFolder = QString()) const
    {
        QStringList rows;
        for (const QString& name : entries(relativeFolder)) {
            const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + '/' + name;
            // A folder becomes "Album/" and is not read; a file becomes its name, an equals sign
            // and its bytes as UTF-8. Rows keep the order of entries(), which the expected lists
            // rely on.
            rows.append(QFileInfo(path(relative)).isDir()
                            ? name + '/'
                            : name + '=' + QString::fromUtf8(contents(relative)));
        }
        return rows;
    }
    // Files named after what they hold.
    QStringList makeNamedFiles(const QString& folder, const QStringList& names)
    {
        // Each file holds its first name, and a rename leaves contents alone. After an exchange
        // the row "x 01.txt=x 02.txt" therefore says that the file now called x 01.txt began as x
        // 02.txt.
        QStringList made;
        for (const QString& name : names)
            made.append(makeFile(folder + '/' + name, name.toUtf8()));
        return made;
    }

private:
    FileUndo history_;
};

BatchRenamePattern countedPattern(const QString& base)
{
    // The other fields keep their defaults, which the expected names depend on: a space as
    // separator, counting from 1 with two digits and the extension kept, so "Photo" turns a.txt
    // into "Photo 01.txt".
    BatchRenamePattern pattern;
    pattern.newBaseName = base;
    pattern.numbering = true;
    return pattern;
}

TEST_F(BatchRenameTest, Previews)
{
    struct Case {
        const char* what;
        QStringList files;
        QStringList folders; // made after the files, in the same list
        std::function<void(BatchRenamePattern&)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"new base name and counter keep each extension",
         {"a.txt", "b.txt", "c.jpg"},
         {},
         [](BatchRenamePattern& p) { p = countedPattern("Photo"); },
         {"Photo 01.txt", "Photo 02.txt", "Photo 03.jpg"}},
        {"without the extension kept, the counter ends the name",
         {"a.txt", "b.txt", "c.jpg"},
         {},
         [](BatchRenamePattern& p) {
             p = countedPattern("Photo");
             p.keepExtension = false;
         },
         {"Photo 01", "Photo 02", "Photo 03"}},
        {"find replaces every occurrence, case-sensitive",
         {"IMG_IMG.jpg", "img.jpg"},
         {},
         [](BatchRenamePattern& p) {
             p.find = "IMG";
             p.replace = "Pic";
         },
         {"Pic_Pic.jpg", "img.jpg"}},
        {"the kept extension is out of find's reach",
         {"a.jpg"},
         {},
         [](BatchRenamePattern& p) {
             p.find = "jpg";
             p.replace = "png";
         },
         {"a.jpg"}},
        {"without it, find reaches the extension",
         {"a.jpg"},
         {},
         [](BatchRenamePattern& p) {
             p.find = "jpg";
             p.replace = "png";
             p.keepExtension = false;
         },
         {"a.png"}},
        {"a folder never has an extension split off",
         {"Photos.2024"},
         {"sub/Photos.2024"},
         [](BatchRenamePattern& p) { p.newBaseName = "Archive"; },
         {"Archive.2024", "Archive"}},
        {"prefix and suffix around the name, the counter after the suffix",
         {"a.txt"},
         {},
         [](BatchRenamePattern& p) {
             // The parts are joined in the order prefix, name, suffix, separator, counter,
             // extension.
             p.prefix = "pre-";
             p.suffix = "-suf";
             p.numbering = true;
             p.separator = "_";
         },
         {"pre-a-suf_01.txt"}},
        {"numbers grow past their digits",
         {"x", "y", "z"},
         {},
         [](BatchRenamePattern& p) {
             // digits is a least width, not a limit: 9 fills one digit, and 10 and 11 simply take
             // two.
             p.numbering = true;
             p.start = 9;
             p.digits = 1;
         },
         {"x 9", "y 10", "z 11"}},
        {"the counter stays within its bounds",
         {"x", "y"},
         {},
         [](BatchRenamePattern& p) {
             // Both values are lowered: the start to 99999 and the width to 6. The first item thus
             // reads 099999, and the next number goes on past the start's bound to 100000.
             p.numbering = true;
             p.start = 250000;
             p.digits = 9;
         },
         {"x 099999", "y 100000"}},
        {"start below 0 and digits below 1 are raised to them",
         {"x"},
         {},
         [](BatchRenamePattern& p) {
             p.numbering = true;
             p.start = -5;
             p.digits = 0;
         },
         {"x 0"}},
        {"a name that only begins with a dot has no extension",
         {".profile", "notes."},
         {},
         [](BatchRenamePattern& p) { p.suffix = "-old"; },
         {".profile-old", "notes.-old"}},
        {"the new base name is taken as typed",
         {"a.txt"},
         {},
         [](BatchRenamePattern& p) { p.newBaseName = " spaced "; },
         {" spaced .txt"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QString("case%1").arg(++number);
        QStringList items;
        for (const QString& name : c.files)
            items.append(makeFile(folder + '/' + name));
        for (const QString& name : c.folders)
            items.append(makeFolder(folder + '/' + name));
        // Items must exist before the names are worked out: whether one is a folder decides if its
        // name is split, as with Photos.2024, which gives Archive.2024 as a file and Archive as a
        // folder.
        BatchRename rename(items);
        BatchRenamePattern pattern;
        c.change(pattern);
        rename.setPattern(pattern);
        EXPECT_EQ(rename.newNames(), c.expected);
        EXPECT_FALSE(rename.problem());
    }
}

TEST_F(BatchRenameTest, LinkToAFolderIsAFolder)
{
    makeFolder("target.d");
    const QString link = makeLink("link.d", path("target.d"));
    const QString file = makeFile("file.d");
    BatchRename rename({link, file});
    BatchRenamePattern pattern;
    pattern.prefix = "new-";
    rename.setPattern(pattern);
    EXPECT_EQ(rename.newNames(), QStringList({"new-link.d", "new-file.d"}));
}

TEST_F(BatchRenameTest, ConflictsAndNamesThatNameNothing)
{
    const QString same = QString("Several items would end up with the same name.");
    const QString invalid = QString("A name cannot contain “/” or be “.” or “..”.");
    struct Case {
        const char* what;
        QStringList items;
        std::function<void(BatchRenamePattern&)> change;
        bool conflict;
        bool invalidName;
    };
    const QStringList three = {makeFile("p/a.txt"), makeFile("p/b.txt"), makeFile("p/c.jpg")};
    // Names are compared across folders and without regard to case: one/Report.txt and
    // two/report.txt clash although the disk would accept both.
    const QStringList apart = {makeFile("one/Report.txt"), makeFile("two/report.txt")};
    const Case cases[] = {
        {"one name for all", three,
         [](BatchRenamePattern& p) {
             // With the extension dropped all three items become "Photo". In the next case it is
             // kept, yet a.txt and b.txt still both give Photo.txt, and one such pair is enough.
             p.newBaseName = "Photo";
             p.keepExtension = false;
         },
         true, false},
        {"two of one extension", three, [](BatchRenamePattern& p) { p.newBaseName = "Photo"; },
         true, false},
        {"names in different folders that differ only in case", apart, [](BatchRenamePattern&) {},
         true, false},
        {"an empty name",
         {makeFile("q/aaa")},
         [](BatchRenamePattern& p) { p.find = "a"; },
         true,
         false},
        {"a separator", three, [](BatchRenamePattern& p) { p = countedPattern("../x"); }, false,
         true},
        {"the folder's own name",
         {makeFile("r/a")},
         [](BatchRenamePattern& p) { p.newBaseName = ".."; },
         false,
         true},
        {"the folder itself",
         {makeFile("s/a")},
         [](BatchRenamePattern& p) { p.newBaseName = "."; },
         false,
         true},
        {"a NUL",
         {makeFile("t/a")},
         [](BatchRenamePattern& p) { p.suffix = QString(QChar(0)); },
         false,
         true},
        {"dots inside a name are fine",
         {makeFile("u/a")},
         [](BatchRenamePattern& p) { p.newBaseName = "a..b"; },
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchRename rename(c.items);
        BatchRenamePattern pattern;
        c.change(pattern);
        rename.setPattern(pattern);
        // An empty name counts as a conflict, not as an invalid name: with no replacement,
        // removing each "a" from aaa leaves nothing, and problem() then gives the text about equal
        // names.
        EXPECT_EQ(rename.hasConflict(), c.conflict);
        EXPECT_EQ(rename.hasInvalidName(), c.invalidName);
        if (c.conflict)
            EXPECT_EQ(rename.problem(), same);
        else if (c.invalidName)
            EXPECT_EQ(rename.problem(), invalid);
        else
            EXPECT_FALSE(rename.problem());
    }
    // A refused pattern touches nothing, even when asked.
    const QStringList before = contentsOf("p");
    BatchRename refused(three);
    refused.setPattern(countedPattern("../x"));
    // apply() has to check the pattern itself, since a caller may not have looked at problem().
    // Its error wraps the text that problem() gives, and error() keeps the same message
    // afterwards.
    const auto result = refused.apply(history());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, QString("Some files could not be renamed: %1").arg(invalid));
    EXPECT_EQ(refused.error(), result.error().message);
    EXPECT_EQ(contentsOf("p"), before);
    EXPECT_FALSE(history().undoName());
}

TEST_F(BatchRenameTest, TitleCountsTheItems)
{
    EXPECT_EQ(BatchRename({"/x/a"}).title(), "Rename 1 item");
    EXPECT_EQ(BatchRename({"/x/a", "/x/b", "/x/c", "/x/d", "/x/e"}).title(), "Rename 5 items");
}

TEST_F(BatchRenameTest, ItemsExchangeNamesAndUndoGivesThemBack)
{
    // x 02 and x 01 swap; A takes a capital; same.txt keeps its name; far/x 01 lives elsewhere.
    const QStringList items =
        makeNamedFiles("d", {"x 02.txt", "x 01.txt"}) +
        QStringList{makeFile("d/same.txt", "same"), makeFile("far/x 03.txt", "far")};
    // x 02.txt and x 01.txt want each other's names. Renaming them directly without replacing
    // would fail at the first step, as the target still exists; moving both aside first frees the
    // names.
    BatchRename rename(items);
    rename.setPattern(countedPattern("x"));
    // One counter runs over all items in the given order and does not restart per folder, so the
    // item in far gets 04.
    ASSERT_EQ(rename.newNames(), QStringList({"x 01.txt", "x 02.txt", "x 03.txt", "x 04.txt"}));
    // same.txt becomes "x 03.txt" in d; far's "x 03.txt" becomes "x 04.txt".

    const auto result = rename.apply(history());
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(result.value(), QStringList({path("d/x 01.txt"), path("d/x 02.txt"),
                                           path("d/x 03.txt"), path("far/x 04.txt")}));
    EXPECT_EQ(contentsOf("d"),
              QStringList({"x 01.txt=x 02.txt", "x 02.txt=x 01.txt", "x 03.txt=same"}));
    EXPECT_EQ(contentsOf("far"), QStringList({"x 04.txt=far"}));
    EXPECT_FALSE(rename.error());
    EXPECT_EQ(history().undoName(), "Batch Rename");

    const auto undone = undo();
    ASSERT_TRUE(undone.ok()) << undone.error().message.toStdString();
    EXPECT_EQ(contentsOf("d"),
              QStringList({"same.txt=same", "x 01.txt=x 01.txt", "x 02.txt=x 02.txt"}));
    EXPECT_EQ(contentsOf("far"), QStringList({"x 03.txt=far"}));

    // And again: the names are exchanged once more.
    QFuture<FileResult<QStringList>> redone = history().redo();
    ASSERT_TRUE(testing_support::waitUntil([&] { return redone.isFinished(); }));
    ASSERT_TRUE(redone.result().ok()) << redone.result().error().message.toStdString();
    EXPECT_EQ(contentsOf("d"),
              QStringList({"x 01.txt=x 02.txt", "x 02.txt=x 01.txt", "x 03.txt=same"}));
}

TEST_F(BatchRenameTest, CaseOnlyAndUnchangedNames)
{
    const QStringList items = makeNamedFiles("d", {"a.txt", "b.txt"});
    BatchRename rename(items);
    BatchRenamePattern pattern;
    pattern.find = "a";
    pattern.replace = "A";
    rename.setPattern(pattern);

    // On a file system that ignores case, a.txt and A.txt are the same entry, so a direct move
    // that refuses existing targets could fail; the step aside avoids that.
    const auto result = rename.apply(history());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), QStringList{path("d/A.txt")}) << "b.txt keeps its name";
    EXPECT_EQ(contentsOf("d"), QStringList({"A.txt=a.txt", "b.txt=b.txt"}))
        << "no temporary item left";
    ASSERT_TRUE(undo().ok());
    EXPECT_EQ(contentsOf("d"), QStringList({"a.txt=a.txt", "b.txt=b.txt"}));
    EXPECT_FALSE(history().undoName()) << "one step only";

    // Nothing changes: nothing moves and nothing is recorded.
    BatchRename still(items);
    const auto nothing = still.apply(history());
    ASSERT_TRUE(nothing.ok());
    EXPECT_TRUE(nothing.value().isEmpty());
    EXPECT_FALSE(history().undoName());
}

TEST_F(BatchRenameTest, TakenNameStopsAndPutsEverythingBack)
{
    const QStringList items = makeNamedFiles("d", {"a.txt", "b.txt", "c.txt"});
    makeFile("d/n 02.txt", "outsider");
    BatchRename rename(items);
    rename.setPattern(countedPattern("n"));
    ASSERT_FALSE(rename.problem()) << "an outsider's name is found only on the disk";

    const auto result = rename.apply(history());
    ASSERT_FALSE(result.ok());
    const QString expected =
        QString("Some files could not be renamed: %1")
            .arg(QString("“%1” already exists in this folder.").arg("n 02.txt"));
    EXPECT_EQ(result.error().message, expected);
    EXPECT_EQ(rename.error(), expected);
    EXPECT_EQ(contentsOf("d"),
              QStringList({"a.txt=a.txt", "b.txt=b.txt", "c.txt=c.txt", "n 02.txt=outsider"}))
        << "n 01.txt back to a.txt, the others out of their hiding places";
    EXPECT_FALSE(history().undoName()) << "nothing left to undo";
}

// The file system's rename, failing at chosen calls with chosen errors.
class FailingMoves {
public:
    std::map<int, int> failures; // call number (from 1) -> error
    QStringList calls;

    BatchRename::Move move()
    {
        // The lambda keeps a pointer to this object, so the FailingMoves must stay alive and in
        // place while the BatchRename can still move items.
        return [this](const QString& from, const QString& to) {
            // Nine characters are exactly ".quennel-", which cuts off the random part of a
            // temporary name and leaves short names such as "n 01.txt" whole. The entry is added
            // before the lookup, so the first call has number 1.
            calls.append(from.section('/', -1).left(9) + " > " + to.section('/', -1).left(9));
            const auto failure = failures.find(static_cast<int>(calls.size()));
            return failure != failures.end() ? failure->second
                                             : platform::renameNoReplace(from, to);
        };
    }
};

TEST_F(BatchRenameTest, FailureInPhaseTwoIsRolledBack)
{
    const QStringList items = makeNamedFiles("d", {"a.txt", "b.txt", "c.txt"});
    BatchRename rename(items);
    rename.setPattern(countedPattern("n"));
    FailingMoves moves;
    moves.failures = {{5, EIO}}; // three aside, a placed, b refused
    rename.setMove(moves.move());

    const auto result = rename.apply(history());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EIO);
    EXPECT_TRUE(result.error().message.startsWith(
        QString("Some files could not be renamed: %1").arg(FileOpError::system(EIO).message)));
    // Rollback first moves the placed item aside again, then gives the old names back from last to
    // first. Clearing the final names before restoring matters for exchanges, where one item's new
    // name is another's old one.
    EXPECT_EQ(moves.calls,
              QStringList({"a.txt > .quennel-", "b.txt > .quennel-", "c.txt > .quennel-",
                           ".quennel- > n 01.txt", ".quennel- > n 02.txt", "n 01.txt > .quennel-",
                           ".quennel- > c.txt", ".quennel- > b.txt", ".quennel- > a.txt"}));
    EXPECT_EQ(contentsOf("d"), QStringList({"a.txt=a.txt", "b.txt=b.txt", "c.txt=c.txt"}));
    EXPECT_FALSE(history().undoName());
}

TEST_F(BatchRenameTest, WhatCannotBePutBackIsLeftToUndo)
{
    const QStringList items = makeNamedFiles("d", {"a.txt", "b.txt", "c.txt"});
    BatchRename rename(items);
    rename.setPattern(countedPattern("n"));
    FailingMoves moves;
    // b refused in phase two; then n 01.txt cannot go back aside, and c not out of hiding.
    moves.failures = {{5, EIO}, {6, EACCES}, {7, EACCES}};
    rename.setMove(moves.move());

    const auto result = rename.apply(history());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().message.endsWith(
        QString("Some items could not get their names back; Undo can still give them back.")));
    const QStringList left = entries("d");
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0].left(9), ".quennel-");
    // Nine characters of prefix and 36 of a UUID with hyphens but no braces.
    EXPECT_EQ(left[0].size(), 9 + 36);
    EXPECT_EQ(left[0].mid(9), left[0].mid(9).toUpper()) << "an uppercase UUID";
    EXPECT_EQ(contents("d/" + left[0]), "c.txt");
    EXPECT_EQ(left.mid(1), QStringList({"b.txt", "n 01.txt"}));
    // The failed apply() still records a step here, and undoing it moves n 01.txt to a.txt and the
    // hidden file to c.txt.
    EXPECT_EQ(history().undoName(), "Batch Rename");

    const auto undone = undo();
    ASSERT_TRUE(undone.ok()) << undone.error().message.toStdString();
    EXPECT_EQ(contentsOf("d"), QStringList({"a.txt=a.txt", "b.txt=b.txt", "c.txt=c.txt"}));
}

TEST_F(BatchRenameTest, ReadOnlyFolderStopsPhaseOne)
{
    // Root may write to a folder whatever its permission bits say, so the test needs an ordinary
    // user to see the failure.
    TAVELIN_RUN_AS_ORDINARY_USER();

    const QStringList items = {makeFile("open/a.txt", "a"), makeFile("shut/b.txt", "b")};
    // Renaming an entry needs write permission on its folder, which 0555 takes away. b.txt has to
    // be made before that.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shut")).constData(), 0555), 0);
    BatchRename rename(items);
    BatchRenamePattern pattern;
    pattern.prefix = "new ";
    rename.setPattern(pattern);

    const auto result = rename.apply(history());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EACCES);
    // a.txt has already gone aside when b.txt is refused, so it must come back from its temporary
    // name although no item was placed yet.
    EXPECT_EQ(contentsOf("open"), QStringList{"a.txt=a"});
    EXPECT_EQ(contentsOf("shut"), QStringList{"b.txt=b"});
    EXPECT_FALSE(history().undoName());
}

} // namespace
