/*
 * Runs the explorer's file operations on real files in a test folder and checks the result, the
 * names left behind and their contents. Operations report a value or an error with a message and a
 * system code; the slower ones give that through a future, which resultOf() waits for. Two rules
 * run through the tests: nothing already there is replaced, so a taken name is numbered or
 * refused, and a list is worked through in order up to its first failure. The pasteboard and the
 * terminal are simulated, while the tools run for real.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/new_file.h"
#include "platform/file_system.h"
#include "platform/trash.h"
#include "support/ordinary_user.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using explorer_testing::ExplorerTest;

// Waits for the future and returns its result by value, so a test can treat an operation in the
// background like an ordinary call.
template <typename T> T resultOf(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

class FileOpsTest : public ExplorerTest {};

TEST_F(FileOpsTest, FreeNamesNumberBeforeTheLastExtension)
{
    struct Case {
        QStringList present; // files, or folders when ending in "/"
        QString wanted;
        bool isDirectory;
        QString expected;
    };
    // The number goes before the last extension only: `Archive.tar.gz` becomes `Archive.tar 2.gz`.
    // A leading dot starts no extension, and a folder has none, so `Release 1.2` becomes `Release
    // 1.2 2`. The flag describes the wanted item and not the one in the way, as the last case
    // shows.
    const Case cases[] = {
        {{}, "Report.pdf", false, "Report.pdf"},
        {{"Report.pdf", "Report 2.pdf"}, "Report.pdf", false, "Report 3.pdf"},
        {{"Release 1.2/"}, "Release 1.2", true, "Release 1.2 2"},
        {{"Photos/"}, "Photos", true, "Photos 2"},
        {{"My.Folder/"}, "My.Folder", true, "My.Folder 2"},
        {{"Archive.tar.gz"}, "Archive.tar.gz", false, "Archive.tar 2.gz"},
        {{".bashrc"}, ".bashrc", false, ".bashrc 2"},
        {{"notes"}, "notes", false, "notes 2"},
        {{"Report.pdf"}, "Report.pdf", true, "Report.pdf 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        // Gives each case a folder of its own, numbered by its position in the array, so names
        // made for one case are not taken in the next. The loop variable must stay a reference for
        // the subtraction to work.
        const QString folder = makeFolder(QStringLiteral("case-%1").arg(&c - cases));
        for (const QString& name : c.present) {
            if (name.endsWith('/'))
                QDir(folder).mkdir(name.chopped(1));
            else
                makeFile(QFileInfo(folder).fileName() + '/' + name);
        }
        EXPECT_EQ(FileOps::uniqueURL(folder + '/' + c.wanted, c.isDirectory),
                  folder + '/' + c.expected);
    }
}

TEST_F(FileOpsTest, ADanglingLinkTakesItsName)
{
    // Writing "through" it would create the file it points to, elsewhere.
    makeLink("Report.pdf", path("gone/Report.pdf"));
    // A check that follows links would call this name free, since the target does not exist; the
    // link itself has to count as taken.
    EXPECT_EQ(FileOps::uniqueURL(path("Report.pdf"), false), path("Report 2.pdf"));
}

TEST_F(FileOpsTest, FreeNamesInParenthesesForNewItems)
{
    makeFile("New Text Document.txt");
    makeFile("New Text Document (2).txt");
    makeFolder("a.b");
    // New items use their own numbering, with ` (2)` in parentheses before the extension. As that
    // is taken too, the next free one is ` (3)`.
    EXPECT_EQ(NewFile::uniqueURL(path("New Text Document.txt"), false),
              path("New Text Document (3).txt"));
    EXPECT_EQ(NewFile::uniqueURL(path("a.b"), true), path("a.b (2)"));
    EXPECT_EQ(NewFile::uniqueURL(path("free.txt"), false), path("free.txt"));
}

TEST_F(FileOpsTest, NewFoldersAreNumberedInParentheses)
{
    const auto first = FileOps::newFolder(files());
    const auto second = FileOps::newFolder(files());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.value(), path("New Folder"));
    EXPECT_EQ(second.value(), path("New Folder (2)"));
    EXPECT_TRUE(QFileInfo(second.value()).isDir());

    // Only the last folder is created. A parent that does not exist gives ENOENT, and none of the
    // path is made on the way.
    const auto missing = FileOps::newFolder(path("no/such/folder"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(FileOpsTest, RenameTrimsAndRefusesBadOrTakenNames)
{
    struct Case {
        QString typed;
        QString expectedName; // empty: refused with `message`
        QString message;
    };
    // White space around the typed name is trimmed before the checks, so three blanks count as
    // empty. A slash would point into another folder, and a NUL would end the path early in system
    // calls, turning `a`, NUL, `b` into `a`.
    const Case cases[] = {
        {"  Notes \n", "Notes", {}},
        {"", {}, "Invalid name."},
        {"   ", {}, "Invalid name."},
        {"a/b", {}, "Invalid name."},
        {QStringLiteral("a") + QChar(0) + "b", {}, "Invalid name."},
        {"other.txt", {}, "\u201cother.txt\u201d already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Both files are made again for each case, because a rename that succeeds takes `item.txt`
        // away.
        makeFile("item.txt", "item");
        makeFile("other.txt", "other");
        const auto renamed = FileOps::rename(path("item.txt"), c.typed);
        if (c.expectedName.isEmpty()) {
            ASSERT_FALSE(renamed);
            EXPECT_EQ(renamed.error().message, c.message);
            // Code 0 marks a refusal by the explorer's own checks, as opposed to an error number
            // from the system.
            EXPECT_EQ(renamed.error().code, 0);
            EXPECT_EQ(contents("item.txt"), "item");
            EXPECT_EQ(contents("other.txt"), "other");
        } else {
            ASSERT_TRUE(renamed) << renamed.error().message.toStdString();
            EXPECT_EQ(renamed.value(), path(c.expectedName));
            EXPECT_EQ(contents(c.expectedName), "item");
            QFile::remove(renamed.value());
        }
    }
}

TEST_F(FileOpsTest, SentencesFollowTheInstalledLanguage)
{
    makeFile("item.txt");
    makeFile("other.txt");
    QTranslator french;
    ASSERT_TRUE(french.load(":/i18n/explorer_fr.qm"));
    // The sentences are translated when the errors are made, so both calls sit between installing
    // and removing the translator. The French text stays in the results and can be checked
    // afterwards.
    QCoreApplication::installTranslator(&french);
    const auto invalid = FileOps::rename(path("item.txt"), "");
    const auto taken = FileOps::rename(path("item.txt"), "other.txt");
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(invalid.error().message, "Nom non valide.");
    EXPECT_EQ(taken.error().message, "« other.txt » existe déjà.");
}

TEST_F(FileOpsTest, RenameToItsOwnNameDoesNothing)
{
    makeFile("item.txt");
    // The name is taken, but by the item itself, so this must succeed instead of saying that it
    // already exists.
    const auto renamed = FileOps::rename(path("item.txt"), "item.txt");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed.value(), path("item.txt"));
    EXPECT_EQ(entries(), QStringList{"item.txt"});
}

TEST_F(FileOpsTest, ACaseOnlyRenameGoesThrough)
{
    makeFile("readme", "text");
    const auto renamed = FileOps::rename(path("readme"), "README");
    ASSERT_TRUE(renamed) << renamed.error().message.toStdString();
    // The whole folder is compared, so a copy left under the old spelling would be noticed.
    EXPECT_EQ(entries(), QStringList{"README"});
    EXPECT_EQ(contents("README"), "text");
}

TEST_F(FileOpsTest, ACaseOnlyRenameOntoAnotherItemRefuses)
{
    // On a case-sensitive volume "README" is another file: renaming must not replace it.
    makeFile("readme", "mine");
    makeFile("README", "theirs");
    // This is the counterpart of the rename above: a change of case alone does not excuse skipping
    // the check for another item of that name.
    const auto renamed = FileOps::rename(path("readme"), "README");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error().message, "\u201cREADME\u201d already exists.");
    EXPECT_EQ(contents("readme"), "mine");
    EXPECT_EQ(contents("README"), "theirs");
}

TEST_F(FileOpsTest, DuplicatesAreNamedCopyAndNumbered)
{
    makeFolder("Photos");
    makeFile("Photos/a.jpg", "jpeg");
    makeLink("Photos/link", "a.jpg");
    makeFile("Report.pdf", "pdf");
    makeFile("notes", "n");

    const auto first =
        resultOf(FileOps::duplicate({path("Photos"), path("Report.pdf"), path("notes")}));
    ASSERT_TRUE(first) << first.error().message.toStdString();
    EXPECT_EQ(first.value(),
              (QStringList{path("Photos copy"), path("Report copy.pdf"), path("notes copy")}));
    EXPECT_EQ(contents("Photos copy/a.jpg"), "jpeg");
    // The link stores the relative `a.jpg`, which is resolved from the folder the link is in. In
    // the copy it therefore leads to the copied picture and not back to the original.
    EXPECT_EQ(QFile::symLinkTarget(path("Photos copy/link")), path("Photos copy/a.jpg"))
        << "links stay links";
    EXPECT_EQ(contents("Report copy.pdf"), "pdf");

    const auto second = resultOf(FileOps::duplicate({path("Photos"), path("Report.pdf")}));
    ASSERT_TRUE(second);
    // Only the names already taken count, so the second round continues with `copy 2`, again
    // before the extension.
    EXPECT_EQ(second.value(), (QStringList{path("Photos copy 2"), path("Report copy 2.pdf")}));
}

TEST_F(FileOpsTest, DuplicateStopsAtTheFirstFailure)
{
    makeFile("a.txt");
    makeFile("c.txt");
    const auto result =
        resultOf(FileOps::duplicate({path("a.txt"), path("missing.txt"), path("c.txt")}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_EQ(result.error().message, "No such file or directory");
    // What was done before the failure stays: `a copy.txt` is kept, and `c.txt` is never reached.
    EXPECT_EQ(entries(), (QStringList{"a copy.txt", "a.txt", "c.txt"}));
}

TEST_F(FileOpsTest, MovingIntoTheSameFolderDoesNothingAndCopyingNumbers)
{
    makeFile("a.txt", "a");
    makeFolder("Photos");
    const auto moved = resultOf(FileOps::transfer({path("a.txt"), path("Photos")}, files(), true));
    ASSERT_TRUE(moved);
    // Moving an item to where it already is counts as success with nothing placed. Numbering it
    // instead would rename the file.
    EXPECT_TRUE(moved.value().isEmpty());
    EXPECT_EQ(entries(), (QStringList{"Photos", "a.txt"}));

    const auto copied =
        resultOf(FileOps::transfer({path("a.txt"), path("Photos")}, files(), false));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied.value(), (QStringList{path("a 2.txt"), path("Photos 2")}));
}

TEST_F(FileOpsTest, MovesNeverReplaceWhatIsThere)
{
    makeFile("from/a.txt", "new");
    makeFile("from/b.txt", "b");
    makeFile("to/a.txt", "old");
    const auto moved =
        resultOf(FileOps::transfer({path("from/a.txt"), path("from/b.txt")}, path("to"), true));
    ASSERT_TRUE(moved);
    // The returned paths give the names really used, in the order of the sources, so a caller can
    // select the items without working out the numbering.
    EXPECT_EQ(moved.value(), (QStringList{path("to/a 2.txt"), path("to/b.txt")}));
    EXPECT_EQ(contents("to/a.txt"), "old");
    EXPECT_EQ(contents("to/a 2.txt"), "new");
    EXPECT_TRUE(entries("from").isEmpty());
}

TEST_F(FileOpsTest, AFolderCannotGoIntoItself)
{
    makeFile("Photos/inner/a.jpg");
    makeLink("shortcut", path("Photos"));
    // Directly, and through a link to it.
    for (const QString& destination :
         {path("Photos/inner"), path("shortcut/inner"), path("Photos")}) {
        SCOPED_TRACE(destination.toStdString());
        for (bool move : {false, true}) {
            const auto result = resultOf(FileOps::transfer({path("Photos")}, destination, move));
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message,
                      "Cannot move or copy \u201cPhotos\u201d into itself.");
            // The refusal has to come before anything is written; a copy started first would leave
            // a second entry here, or keep copying into itself.
            EXPECT_EQ(entries("Photos/inner"), QStringList{"a.jpg"});
        }
    }
}

TEST_F(FileOpsTest, ALinkIsCopiedAsALinkEvenIntoWhatItPointsTo)
{
    makeFile("Photos/a.jpg");
    makeLink("shortcut", path("Photos"));
    // The source is the link and not the folder behind it, so the rule against copying into itself
    // does not apply here.
    const auto copied = resultOf(FileOps::transfer({path("shortcut")}, path("Photos"), false));
    ASSERT_TRUE(copied) << copied.error().message.toStdString();
    EXPECT_EQ(copied.value(), QStringList{path("Photos/shortcut")});
    EXPECT_EQ(QFile::symLinkTarget(path("Photos/shortcut")), path("Photos"));
}

TEST_F(FileOpsTest, SymbolicLinksAreNamedShortcutAndPointToTheItem)
{
    makeFile("Report.pdf");
    const auto first = FileOps::createSymlink(path("Report.pdf"));
    const auto second = FileOps::createSymlink(path("Report.pdf"));
    ASSERT_TRUE(first && second);
    // The suffix follows the full name, extension included, unlike the names for duplicates.
    EXPECT_EQ(first.value(), path("Report.pdf shortcut"));
    EXPECT_EQ(second.value(), path("Report.pdf shortcut 2"));
    // readlink() adds no terminating zero. The zeroed buffer, read one byte short of its size,
    // supplies it.
    char target[4096] = {};
    // Reads the link's raw text, because QFile::symLinkTarget() gives an absolute path even for a
    // relative link and would hide the difference.
    ASSERT_GT(::readlink(QFile::encodeName(first.value()).constData(), target, sizeof target - 1),
              0);
    EXPECT_EQ(QString::fromLocal8Bit(target), path("Report.pdf")) << "an absolute link";
}

TEST_F(FileOpsTest, DeletingATreeRemovesLinksNotWhatTheyPointTo)
{
    // Should following a link ever come back, it must not cost the machine its files.
    TAVELIN_RUN_AS_ORDINARY_USER();
    makeFile("keep/precious.txt", "precious");
    makeFile("tree/sub/file.txt");
    makeLink("tree/root", "/");
    makeLink("tree/sub/keep", path("keep"));
    makeLink("top-link", path("keep"));

    // Links are tested at the top of the list as well as inside the tree, since the two may be
    // reached by different steps of the deletion.
    const auto deleted = FileOps::deletePermanently({path("tree"), path("top-link")});
    ASSERT_TRUE(deleted) << deleted.error().message.toStdString();
    EXPECT_EQ(entries(), QStringList{"keep"});
    EXPECT_EQ(contents("keep/precious.txt"), "precious");
    EXPECT_TRUE(QFileInfo::exists("/etc/passwd"));
}

TEST_F(FileOpsTest, PathBytesComeBackAsTheyWereAndShowWhatIsNoText)
{
    // Bytes that form no valid UTF-8 are shown one by one as `\xNN`. That covers sequences that
    // look well formed but are not allowed: a slash in two bytes, a surrogate, and F4 90 80 80,
    // which would be U+110000, just past the last character U+10FFFF. In the last case only E9 is
    // escaped, and the valid `é` after it stays text.
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"text", "/a/été 😀.txt", "/a/été 😀.txt"},
        {"a lone byte", "/a/bad\xff\xfename", "/a/bad\\xFF\\xFEname"},
        {"a cut sequence", "/a/\xc3", "/a/\\xC3"},
        {"an overlong slash", "/a/\xc0\xaf", "/a/\\xC0\\xAF"},
        {"an encoded surrogate", "/a/\xed\xb3\xbf", "/a/\\xED\\xB3\\xBF"},
        {"past the last character", "/a/\xf4\x90\x80\x80", "/a/\\xF4\\x90\\x80\\x80"},
        {"a byte before text", "/\xe9t\xc3\xa9", "/\\xE9té"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = platform::decodePath(c.bytes);
        EXPECT_EQ(platform::encodePath(path), c.bytes);
        EXPECT_EQ(platform::shownPath(path), c.shown);
        // Only paths that need escaping count as having raw bytes, so accented letters and emoji
        // do not.
        EXPECT_EQ(platform::hasRawBytes(path), c.shown != path);
        // The way through a file URL must lose nothing either, since that is how paths go to the
        // pasteboard.
        EXPECT_EQ(platform::pathOfFileUrl(platform::fileUrl(path)), path);
        // The shown form, typed back, names the same path.
        EXPECT_EQ(platform::unshownPath(c.shown), path);
    }
}

// Names on this system are bytes; those that are not UTF-8 name the same item through every
// operation, inside folders of such names too.
TEST_F(FileOpsTest, NamesThatAreNotTextNameTheSameItemThroughEveryOperation)
{
    // The item and its folder both have such names, so the bytes are tried as the last part of a
    // path and in the middle of it.
    const QString odd = platform::decodePath("bad\xff\xfename.txt");
    const QString oddFolder = platform::decodePath("fold\xe9r");
    ASSERT_EQ(platform::encodePath(odd), QByteArray("bad\xff\xfename.txt"));
    ASSERT_EQ(platform::shownPath(odd), "bad\\xFF\\xFEname.txt");

    struct Case {
        const char* what;
        std::function<FileResult<QStringList>(const QString& item)> run;
        QStringList left;   // the names left in the test's folder
        QString placed;     // where the item's contents now are, empty when gone
    };
    // Each case runs one operation on the same starting files. Those that return a single path or
    // a different kind of result wrap it in a list, so that one loop can check them all.
    const Case cases[] = {
        {"copy", [&](const QString& item) { return resultOf(FileOps::transfer({item}, path("to"), false)); },
         {odd, oddFolder, "to"}, "to/" + odd},
        {"copy of its folder",
         [&](const QString&) { return resultOf(FileOps::transfer({path(oddFolder)}, path("to"), false)); },
         {odd, oddFolder, "to"}, "to/" + oddFolder + "/" + odd},
        {"move", [&](const QString& item) { return resultOf(FileOps::transfer({item}, path("to"), true)); },
         {oddFolder, "to"}, "to/" + odd},
        {"duplicate", [&](const QString& item) { return resultOf(FileOps::duplicate({item})); },
         {platform::decodePath("bad\xff\xfename copy.txt"), odd, oddFolder, "to"},
         platform::decodePath("bad\xff\xfename copy.txt")},
        {"rename away",
         [&](const QString& item) -> FileResult<QStringList> {
             // The two renames differ in where they lead: this one to ordinary text, the next to
             // another name that is not UTF-8.
             const auto renamed = FileOps::rename(item, "plain.txt");
             if (!renamed)
                 return renamed.error();
             return QStringList{renamed.value()};
         },
         {oddFolder, "plain.txt", "to"}, "plain.txt"},
        {"rename to another such name",
         [&](const QString& item) -> FileResult<QStringList> {
             const auto renamed = FileOps::rename(item, platform::decodePath("\xfe.txt"));
             if (!renamed)
                 return renamed.error();
             return QStringList{renamed.value()};
         },
         {oddFolder, "to", platform::decodePath("\xfe.txt")}, platform::decodePath("\xfe.txt")},
        {"Trash",
         [&](const QString& item) -> FileResult<QStringList> {
             // Goes to the platform's Trash directly and turns its system error into the
             // explorer's error type, so a failure is reported like the others.
             const auto trashed = platform::Platform::current().trash().moveToTrash(item);
             if (!trashed.ok())
                 return FileOpError::system(trashed.error);
             return QStringList{trashed.path};
         },
         {oddFolder, "to"}, {}},
        {"delete", [&](const QString& item) -> FileResult<QStringList> {
             // Deletes the folder along with the item, so the names inside it have to be found and
             // removed by their bytes too.
             const auto deleted = FileOps::deletePermanently({item, path(oddFolder)});
             if (!deleted)
                 return deleted.error();
             return QStringList{};
         },
         {"to"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder left by the previous case, so the names listed at the end come from
        // one operation alone.
        for (const QString& name : entries())
            ASSERT_TRUE(FileOps::deletePermanently({path(name)}));
        const QString item = makeFile(odd, "odd");
        makeFile(oddFolder + "/" + odd, "odd");
        makeFolder("to");
        const auto result = c.run(item);
        ASSERT_TRUE(result) << result.error().message.toStdString();
        EXPECT_EQ(entries(), c.left);
        // The Trash and delete cases leave `placed` empty, as the item is then no longer in the
        // test's folder.
        if (!c.placed.isEmpty()) {
            EXPECT_EQ(contents(c.placed), "odd");
        }
    }
    // The Trash keeps the name's bytes and says where the item was by them.
    EXPECT_TRUE(entries("../data/Trash/files").contains(odd));
    std::vector<QByteArray> infos;
    const int folder = ::open(platform::encodePath(trashFolder() + "/info").constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(platform::listFolderNames(folder, &infos), 0);
    // Just the Trash case leaves a record; the permanent deletions in this test must not go
    // through the Trash.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], QByteArray("bad\xff\xfename.txt.trashinfo"));
    // What QTemporaryDir cannot remove, by the names' bytes.
    for (const QString& name : entries())
        EXPECT_TRUE(FileOps::deletePermanently({path(name)}));
    EXPECT_TRUE(FileOps::deletePermanently({trashFolder()}));
}

TEST_F(FileOpsTest, DeletingStopsAtTheFirstFailure)
{
    makeFile("a.txt");
    makeFile("c.txt");
    const auto deleted =
        FileOps::deletePermanently({path("a.txt"), path("missing"), path("c.txt")});
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error().code, ENOENT);
    // `a.txt` is already gone for good and `c.txt` was never tried, so a failure does not mean
    // that nothing was deleted.
    EXPECT_EQ(entries(), QStringList{"c.txt"});
}

TEST_F(FileOpsTest, VolumesAndFreeSpace)
{
    makeFile("a.txt");
    makeFile("b/c.txt");
    EXPECT_TRUE(FileOps::sameVolume(path("a.txt"), path("b/c.txt")));
    // A path that cannot be examined counts as another volume and gives no error. `/proc` is a
    // file system of its own, which makes the next line false wherever the test folder lies.
    EXPECT_FALSE(FileOps::sameVolume(path("a.txt"), path("missing")));
    EXPECT_FALSE(FileOps::sameVolume(path("a.txt"), "/proc/self"));

    const auto space = FileOps::freeSpace(files());
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(*space, 0);
    // No value means that the space is unknown, which a caller must not mistake for 0 bytes free.
    EXPECT_FALSE(FileOps::freeSpace(path("missing")).has_value());
}

TEST_F(FileOpsTest, AFailingToolGivesItsNameStatusAndErrorOutput)
{
    const auto failed = resultOf(
        FileOps::run("/bin/sh", {"-c", "echo out; printf 'went wrong\\n' >&2; exit 12"}, files()));
    ASSERT_FALSE(failed);
    // The message takes the tool's name without its folder, then the exit status, then the error
    // output with its line feed. `out`, written to standard output, is left out.
    EXPECT_EQ(failed.error().message, "sh failed (code 12). went wrong\n");

    // The `-` fills `$0`, so the folder arrives as `$1`, and the shell exits with 0 only if it was
    // started there.
    EXPECT_TRUE(
        resultOf(FileOps::run("/bin/sh", {"-c", "test \"$PWD\" = \"$1\"", "-", files()}, files())))
        << "runs in the folder given";

    const auto missing = resultOf(FileOps::run("/no/such/tool", {}, files()));
    ASSERT_FALSE(missing);
    // A tool that cannot be started has no exit status, so the system's own error is given
    // instead.
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST_F(FileOpsTest, AFailingZipRunShowsZipsOwnText)
{
    if (!QFileInfo("/usr/bin/zip").isExecutable())
        GTEST_SKIP() << "no /usr/bin/zip";
    // zip reports "nothing to do" with status 12, on its standard output.
    const auto failed =
        resultOf(FileOps::run("/usr/bin/zip", {"-q", path("out.zip"), "./missing"}, files()));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message.startsWith("zip failed (code 12). "))
        << failed.error().message.toStdString();
    // Here the text from standard output has to reach the message, whereas the shell's was left
    // out above when there was error output to show.
    EXPECT_TRUE(failed.error().message.contains("Nothing to do"));
}

TEST_F(FileOpsTest, CopiedPathsAreOneLineEachWithNoLineFeedAfterTheLast)
{
    // Line feeds only separate the paths, so pasting a single one into a terminal does not also
    // enter the command.
    FileOps::copyPaths({path("a.txt"), path("b c/d.txt")});
    EXPECT_EQ(desktop().pasteboard().string(), path("a.txt") + "\n" + path("b c/d.txt"));
    FileOps::copyPaths({path("only")});
    EXPECT_EQ(desktop().pasteboard().string(), path("only"));
    // A name's bytes that are no text go as the explorer shows them.
    FileOps::copyPaths({path(platform::decodePath("bad\xff\xfename.txt")), path("only")});
    EXPECT_EQ(desktop().pasteboard().string(),
              path("bad\\xFF\\xFEname.txt") + "\n" + path("only"));
}

TEST_F(FileOpsTest, TerminalOpensInTheFolder)
{
    makeFile("b/c.txt");
    FileOps::openInTerminal(path("b"));
    // The simulated workspace records the folder it was asked to open, so no terminal starts
    // during the test.
    EXPECT_EQ(desktop().workspace().terminalFolders(), QStringList{path("b")});
}

} // namespace
