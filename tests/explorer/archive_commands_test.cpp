/*
 * Drives the compress and extract commands through a window's state, as a user would: open the
 * window, select items by name, run the command, wait until idle. The tests then look at the files
 * on disk, the selection, the undo name, the busy message and the transfer row. Commands run in
 * the background, so the busy message is read right after the call and results after waitIdle.
 * What a command does depends on the selection and on whether the pane shows a folder or the
 * inside of an archive.
 */
#include "explorer/archive_maker.h"
#include "explorer/command_fixture.h"
#include "explorer/fileops/file_undo.h"

#include <QFile>
#include <QFileInfo>

using namespace explorer_testing;

namespace {

class ArchiveCommandsTest : public CommandTest {};

TEST_F(ArchiveCommandsTest, CompressedArchivesAreNamedBesideTheFirstItemAndSelected)
{
    makeFile("a.txt", "A");
    makeFile("b.txt", "B");
    const auto state = openWindow();
    // The rows build on each other and must keep their order: the second finds a.txt.zip from the
    // first and so becomes a.txt 2.zip. The zip of one file keeps the file's extension, the other
    // formats replace it, and several items become Archive.
    const struct {
        QStringList selected;
        ArchiveFormat::Value format;
        const char* busy;
        const char* archive;
    } cases[] = {
        {{"a.txt"}, ArchiveFormat::zip, "Compressing 1 item(s)", "a.txt.zip"},
        {{"a.txt"}, ArchiveFormat::zip, "Compressing 1 item(s)", "a.txt 2.zip"},
        {{"a.txt"}, ArchiveFormat::tarGz, "Compressing 1 item(s)", "a.tar.gz"},
        {{"a.txt"}, ArchiveFormat::sevenZip, "Compressing 1 item(s)", "a.7z"},
        {{"a.txt", "b.txt"}, ArchiveFormat::zip, "Compressing 2 item(s)", "Archive.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        select(*state, c.selected);
        state->compress(c.format);
        EXPECT_EQ(state->busyMessage(), c.busy);
        waitIdle(*state);
        EXPECT_TRUE(waitSelected(*state, {c.archive}));
        EXPECT_EQ(undoName(), "Compress");
    }
    // Takes back the latest step, which is the archive of the last row.
    state->runUndo(false);
    waitIdle(*state);
    EXPECT_FALSE(QFileInfo::exists(path("Archive.zip")));
}

TEST_F(ArchiveCommandsTest, CompressThenExtractGivesTheSameFilesBack)
{
    makeFile("a.txt", "A");
    makeFile("sub/b.txt", "B");
    const auto state = openWindow();
    select(*state, {"a.txt", "sub"});
    state->compress(ArchiveFormat::zip);
    waitIdle(*state);
    // The new archive is left selected, and the extraction below relies on that, as it selects
    // nothing itself.
    ASSERT_TRUE(waitSelected(*state, {"Archive.zip"}));

    // Several items come out wrapped in one folder named after the archive.
    state->extract();
    EXPECT_EQ(state->busyMessage(), "Extracting 1 archive(s)");
    waitIdle(*state);
    EXPECT_TRUE(waitSelected(*state, {"Archive"}));
    EXPECT_EQ(contents("Archive/a.txt"), "A");
    EXPECT_EQ(contents("Archive/sub/b.txt"), "B");
    EXPECT_EQ(undoName(), "Extract");
    EXPECT_EQ(state->transfers().first().status.value, TransferEntry::Status::done);
}

TEST_F(ArchiveCommandsTest, ArchivesAreExtractedOneAfterAnother)
{
    ASSERT_EQ(makeArchive(path("x.zip"), MadeFormat::zip,
                          {MadeEntry::folder("x"), MadeEntry::file("x/in.txt", "X")}),
              "");
    ASSERT_EQ(makeArchive(path("photos.tar.gz"), MadeFormat::tarGz,
                          {MadeEntry::file("1.jpg"), MadeEntry::file("2.jpg")}),
              "");
    // Takes the name x, so the folder x from the archive has to come out as x 2.
    makeFolder("x");
    const auto state = openWindow();
    // x.zip is named first here but extracted last, so the run does not follow the order of this
    // call.
    select(*state, {"x.zip", "photos.tar.gz"});
    state->extract();
    EXPECT_EQ(state->busyMessage(), "Extracting 2 archive(s)");
    waitIdle(*state);
    // The last archive's result is selected; each archive is one step.
    EXPECT_TRUE(waitSelected(*state, {"x 2"}));
    EXPECT_EQ(contents("x 2/in.txt"), "X");
    EXPECT_TRUE(QFileInfo::exists(path("photos/2.jpg")));
    // Undoes x.zip alone. The step of photos.tar.gz is still there to undo, which is why the name
    // stays Extract.
    state->runUndo(false);
    waitIdle(*state);
    EXPECT_FALSE(QFileInfo::exists(path("x 2")));
    EXPECT_EQ(undoName(), "Extract");

    // The first failure ends the run and keeps what came before.
    // An archive cut short: its first entry cannot be read whole.
    ASSERT_EQ(makeArchive(path("broken.zip"), MadeFormat::zip,
                          {MadeEntry::file("big.txt", QByteArray(100000, 'b'))}),
              "");
    ASSERT_TRUE(QFile::resize(path("broken.zip"), 80));
    // The archive was made behind the pane's back, so the pane must read the folder again before
    // the archive can be selected.
    waitForListing(*state->activePane(), [&] { state->activePane()->reload(); });
    select(*state, {"broken.zip", "photos.tar.gz"});
    // Without this the steps from above would remain, and an empty undo name could not show that
    // the failed run recorded nothing.
    FileUndo::shared().clear();
    state->extract();
    waitIdle(*state);
    EXPECT_TRUE(state->errorMessage());
    EXPECT_FALSE(undoName());
    // The folder photos exists from the first run, so a second extraction would have made photos
    // 2. Its absence shows that the run ended at broken.zip.
    EXPECT_FALSE(QFileInfo::exists(path("photos 2")));
    EXPECT_NE(state->transfers().first().status.value, TransferEntry::Status::done);

    // No archive among the items: nothing at all.
    const qsizetype rows = state->transfers().size();
    // Both are folders. No busy message and no new row means that the command ended before it
    // started a transfer.
    select(*state, {"x", "x 2"});
    state->extract();
    EXPECT_FALSE(state->busyMessage());
    EXPECT_EQ(state->transfers().size(), rows);
}

TEST_F(ArchiveCommandsTest, EntriesOfTheArchiveShownGoBesideIt)
{
    ASSERT_EQ(makeArchive(path("box.zip"), MadeFormat::zip,
                          {MadeEntry::file("a.txt", "A"), MadeEntry::file("b.txt", "B"),
                           MadeEntry::file("c.txt", "C"), MadeEntry::file("sub/d.txt", "D")}),
              "");
    const auto state = openWindow();
    PaneState& pane = *state->activePane();
    // Entries can be selected once they are listed, so the navigation is wrapped in a wait for the
    // listing.
    waitForListing(pane, [&] { pane.navigate(path("box.zip")); });

    // Three entries: beside the archive, the pane stays inside.
    select(*state, {"a.txt", "b.txt", "c.txt"});
    state->extract();
    EXPECT_EQ(state->busyMessage(), "Extracting 3 items to " + QFileInfo(files()).fileName());
    waitIdle(*state);
    EXPECT_EQ(contents("c.txt"), "C");
    EXPECT_TRUE(pane.isInArchive());

    // One entry: the pane follows it out of the archive.
    select(*state, {"b.txt"});
    state->extract();
    EXPECT_EQ(state->busyMessage(), "Extracting “b.txt” to " + QFileInfo(files()).fileName());
    waitIdle(*state);
    // b.txt already lies beside the archive from the extraction of three entries, so this one gets
    // a number.
    EXPECT_TRUE(waitSelected(*state, {"b 2.txt"}));
    EXPECT_FALSE(pane.isInArchive());
    // The archive stays in the history, so going back leads into it again.
    EXPECT_EQ(pane.backStack().last(), path("box.zip"));

    // Nothing selected in a subfolder: its content, loose.
    waitForListing(pane, [&] { pane.navigate(path("box.zip/sub")); });
    state->extract();
    EXPECT_EQ(state->busyMessage(),
              "Extracting the contents of “sub” to " + QFileInfo(files()).fileName());
    waitIdle(*state);
    EXPECT_EQ(contents("d.txt"), "D");
    EXPECT_FALSE(QFileInfo::exists(path("box"))) << "loose, not wrapped";

    // Nothing selected at the root: everything, wrapped.
    waitForListing(pane, [&] { pane.navigate(path("box.zip")); });
    state->extract();
    EXPECT_EQ(state->busyMessage(), "Extracting “box.zip” to " + QFileInfo(files()).fileName());
    waitIdle(*state);
    EXPECT_EQ(contents("box/sub/d.txt"), "D");
}

// What was left out for safety is said in the done row, for both ways of extracting.
TEST_F(ArchiveCommandsTest, TheRowOfAnExtractionSaysWhatWasLeftOut)
{
    ASSERT_EQ(makeArchive(path("evil.tar.gz"), MadeFormat::tarGz,
                          {MadeEntry::file("../../escape.txt"), MadeEntry::file("/etc/x"),
                           MadeEntry::symlink("up", ".."), MadeEntry::file("ok.txt", "ok")}),
              "");
    // The two are ../../escape.txt and the link up, which leads to the parent folder. /etc/x is
    // not counted: without its leading slash it stays inside.
    const QString notice =
        "2 items were not extracted because they would have been written outside the folder.";
    const auto state = openWindow();
    select(*state, {"evil.tar.gz"});
    state->extract();
    waitIdle(*state);
    EXPECT_FALSE(state->errorMessage());
    EXPECT_EQ(state->transfers().first().status,
              (TransferEntry::Status{TransferEntry::Status::done, notice}));
    EXPECT_EQ(contents("evil/ok.txt"), "ok");

    PaneState& pane = *state->activePane();
    waitForListing(pane, [&] { pane.navigate(path("evil.tar.gz")); });
    state->extract();
    waitIdle(*state);
    EXPECT_EQ(state->transfers().first().status,
              (TransferEntry::Status{TransferEntry::Status::done, notice}));

    // Nothing left out: nothing to say.
    waitForListing(pane, [&] { pane.navigate(path("evil.tar.gz")); });
    // The two refused entries are not part of this selection, so they do not count as left out.
    select(*state, {"ok.txt"});
    state->extract();
    waitIdle(*state);
    EXPECT_EQ(state->transfers().first().status,
              (TransferEntry::Status{TransferEntry::Status::done, {}}));
}

TEST_F(ArchiveCommandsTest, CompressingInsideAnArchiveIsRefused)
{
    ASSERT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("a.txt")}), "");
    const auto state = openWindow();
    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("box.zip")); });
    select(*state, {"a.txt"});
    state->compress(ArchiveFormat::zip);
    // The refusal is there as soon as compress returns, so nothing is waited for, and no row is
    // added.
    EXPECT_EQ(state->errorMessage(), readOnly);
    EXPECT_TRUE(state->transfers().isEmpty());
}

} // namespace
