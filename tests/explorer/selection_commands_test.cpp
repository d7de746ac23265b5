/*
 * Runs the window's commands on the selected items and checks what they do to the files, the
 * pasteboard, the Trash, the pinned folders and the undo log. Most tests open the same sample
 * folder, select items by name, call a command and then wait, because copying, deleting and
 * trashing finish later. Several tests end by entering the sample archive, where commands that
 * would change something must be refused with the read-only alert. The desktop services are
 * simulated, so tests can read what was asked of them and report folder changes themselves.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/command_fixture.h"
#include "explorer/fileops/file_undo.h"
#include "platform/sim/sim_folder_events.h"
#include "support/ordinary_user.h"
#include "explorer/panes/cut_items.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/window/file_basket.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace explorer_testing;

namespace {

// Supplies the common sample and the step into its archive. The sample must be opened first, since
// the archive is created with it.
class SelectionCommandsTest : public CommandTest {
protected:
    // A window on the test's files holding "a.txt", "b.txt", the folder "Docs" and "box.zip".
    std::unique_ptr<WindowState> openSample()
    {
        // The top level ends up with four items. The folder exists only because a file is made
        // inside it.
        makeFile("a.txt", "A");
        makeFile("b.txt", "B");
        makeFile("Docs/inside.txt");
        // This function returns a value, so it cannot use an asserting macro; a failure is
        // recorded and the window still opens.
        EXPECT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("in.txt", "I")}),
                  "");
        return openWindow();
    }
    void openBox(WindowState& state)
    {
        // The navigation is handed to the wait, so that the listing waited for is the one it
        // causes.
        waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("box.zip")); });
        ASSERT_TRUE(state.activePane()->isInArchive());
    }
    QStringList trashed() const
    {
        // Gives the top-level names in the Trash. A Trash folder that does not exist yet gives an
        // empty list too.
        return QDir(trashFolder() + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

// Compares the full set of commands with each table row, so a command that is wrongly available
// fails as surely as one that is missing.
TEST_F(SelectionCommandsTest, EachCommandSaysWhetherItWouldAct)
{
    const auto state = openSample();
    // Each row lists every command that may run. Paste is in none of them because the pasteboard
    // holds no files. Extract appears once an archive or an entry of one is selected, and inside
    // the archive the commands that change files drop out.
    const struct {
        const char* name;
        QStringList selected;
        bool inArchive;
        QList<WindowCommand::Value> acting;
    } cases[] = {
        {"nothing selected",
         {},
         false,
         {WindowCommand::selectAll, WindowCommand::invertSelection, WindowCommand::togglePin,
          WindowCommand::reveal, WindowCommand::openInTerminal, WindowCommand::newFolder,
          WindowCommand::newFile, WindowCommand::properties, WindowCommand::diskUsage}},
        {"a file selected",
         {"a.txt"},
         false,
         {WindowCommand::copy,
          WindowCommand::cut,
          WindowCommand::selectAll,
          WindowCommand::selectNone,
          WindowCommand::invertSelection,
          WindowCommand::duplicate,
          WindowCommand::trash,
          WindowCommand::deletePermanently,
          WindowCommand::createSymlink,
          WindowCommand::togglePin,
          WindowCommand::reveal,
          WindowCommand::openInTerminal,
          WindowCommand::rename,
          WindowCommand::newFolder,
          WindowCommand::newFile,
          WindowCommand::compress,
          WindowCommand::addToFileBasket,
          WindowCommand::properties,
          WindowCommand::batchRename,
          WindowCommand::checksum,
          WindowCommand::diskUsage}},
        {"a folder and an archive selected",
         {"Docs", "box.zip"},
         false,
         {WindowCommand::copy,
          WindowCommand::cut,
          WindowCommand::selectAll,
          WindowCommand::selectNone,
          WindowCommand::invertSelection,
          WindowCommand::duplicate,
          WindowCommand::trash,
          WindowCommand::deletePermanently,
          WindowCommand::createSymlink,
          WindowCommand::togglePin,
          WindowCommand::reveal,
          WindowCommand::openInTerminal,
          WindowCommand::rename,
          WindowCommand::newFolder,
          WindowCommand::newFile,
          WindowCommand::compress,
          WindowCommand::extract,
          WindowCommand::addToFileBasket,
          WindowCommand::properties,
          WindowCommand::batchRename,
          WindowCommand::checksum,
          WindowCommand::diskUsage}},
        {"an entry of an archive selected",
         {"in.txt"},
         true,
         {WindowCommand::copy, WindowCommand::selectAll, WindowCommand::selectNone,
          WindowCommand::invertSelection, WindowCommand::reveal, WindowCommand::openInTerminal,
          WindowCommand::extract, WindowCommand::addToFileBasket, WindowCommand::properties,
          WindowCommand::checksum}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing leads back out of the archive, so the row that needs it has to stay last.
        if (c.inArchive)
            openBox(*state);
        select(*state, c.selected);
        for (WindowCommand::Value command : WindowCommand::all) {
            // The trace shows the command as a number, which is its value in the enumeration.
            SCOPED_TRACE(int(command));
            EXPECT_EQ(state->canRun(command), c.acting.contains(command));
        }
    }
}

// Tests the two conditions one at a time: first files on the pasteboard, then a folder that can be
// changed.
TEST_F(SelectionCommandsTest, PasteNeedsFilesOnThePasteboardAndAFolderToChange)
{
    const auto state = openSample();
    EXPECT_FALSE(state->canRun(WindowCommand::paste));
    FileClipboard::write({path("a.txt")}, false);
    EXPECT_TRUE(state->canRun(WindowCommand::paste));
    openBox(*state);
    // The pasteboard still names "a.txt", so only the archive can be the reason for the refusal.
    EXPECT_FALSE(state->canRun(WindowCommand::paste));
}

TEST_F(SelectionCommandsTest, CopyAndCutPutTheSelectionOnThePasteboard)
{
    const auto state = openSample();
    platform::SimPasteboard& board = desktop().pasteboard();
    // A marker text: if it is still there after both calls, neither a copy nor a cut wrote an
    // empty list over it.
    board.setString("before");
    state->copy(false);
    state->copy(true);
    EXPECT_EQ(board.string(), "before"); // nothing selected: nothing written

    select(*state, {"a.txt", "b.txt"});
    // True means cut and false means copy. A cut also records its items in a shared list, and a
    // later copy of the same items must empty that list.
    state->copy(true);
    EXPECT_EQ(FileClipboard::read().urls, paths({"a.txt", "b.txt"}));
    EXPECT_TRUE(FileClipboard::read().isCut);
    EXPECT_EQ(CutItems::shared().urls().size(), 2);
    state->copy(false);
    EXPECT_FALSE(FileClipboard::read().isCut);
    EXPECT_TRUE(CutItems::shared().urls().isEmpty());

    // Cutting inside an archive is refused; copying there writes the entry out first.
    openBox(*state);
    select(*state, {"in.txt"});
    state->copy(true);
    EXPECT_EQ(state->errorMessage(), readOnly);
    // The refused cut left the pasteboard alone, so it still holds the files copied before.
    EXPECT_EQ(FileClipboard::read().urls, paths({"a.txt", "b.txt"}));
    state->setErrorMessage(std::nullopt);
    state->copy(false);
    // The message is set before the call returns, while the extraction itself still runs. The
    // pasteboard may be read only after the wait.
    EXPECT_EQ(state->busyMessage(), "Extracting “in.txt”…");
    waitIdle(*state);
    const QStringList copied = FileClipboard::read().urls;
    ASSERT_EQ(copied.size(), 1);
    // A path inside the archive would mean nothing to other programs, so the pasteboard must name
    // a real file. Its content is read back below.
    EXPECT_NE(copied.first(), path("box.zip/in.txt"));
    QFile written(copied.first());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "I");
}

// A cut is used up by its first paste: the file moves, and the list of cut items is emptied.
TEST_F(SelectionCommandsTest, APastedCutMovesOnceThenCopies)
{
    makeFolder("dest");
    const auto state = openSample();
    select(*state, {"a.txt"});
    state->copy(true);

    state->paste(path("dest"));
    waitForTransfers();
    EXPECT_TRUE(QFileInfo::exists(path("dest/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_EQ(undoName(), "Move");
    EXPECT_TRUE(CutItems::shared().urls().isEmpty());

    // The pasteboard still names the old place; the moved file is gone from there.
    FileClipboard::write({path("dest/a.txt")}, false);
    // The source already lies in the destination folder, so the copy cannot keep its name and
    // "a.txt" becomes "a 2.txt".
    state->paste(path("dest"));
    waitForTransfers();
    EXPECT_TRUE(QFileInfo::exists(path("dest/a 2.txt")));
    EXPECT_EQ(undoName(), "Copy");

    // Into an archive: refused, nothing queued.
    const qsizetype rows = state->transfers().size();
    state->paste(path("box.zip"));
    // The alert is there without a wait, and the unchanged number of rows shows that no transfer
    // was started.
    EXPECT_EQ(state->errorMessage(), readOnly);
    EXPECT_EQ(state->transfers().size(), rows);
}

TEST_F(SelectionCommandsTest, SelectAllNoneAndInvert)
{
    const auto state = openSample();
    PaneState& pane = *state->activePane();
    state->selectAll();
    // Counts "a.txt", "b.txt", "Docs" and "box.zip"; neither the file in the folder nor the entry
    // in the archive is included.
    EXPECT_EQ(pane.selectedURLs().size(), 4);
    state->selectNone();
    EXPECT_TRUE(pane.selection().isEmpty());
    select(*state, {"a.txt", "Docs"});
    state->invertSelection();
    // Compared as a set, because the order of a selection carries no meaning here.
    EXPECT_EQ(pane.selection(), QSet<QString>({path("b.txt"), path("box.zip")}));
}

TEST_F(SelectionCommandsTest, DuplicatesAreNamedAfterTheItemAndSelected)
{
    const auto state = openSample();
    select(*state, {"a.txt"});
    state->duplicate();
    // Read before the wait, as the message is about work still under way.
    EXPECT_EQ(state->busyMessage(), "Duplicating 1 item(s)");
    waitIdle(*state);
    // The word goes before the extension, so the copy of "a.txt" stays a text file.
    EXPECT_TRUE(waitSelected(*state, {"a copy.txt"}));
    EXPECT_EQ(undoName(), "Duplicate");

    select(*state, {"a.txt", "Docs"});
    state->duplicate();
    EXPECT_EQ(state->busyMessage(), "Duplicating 2 item(s)");
    waitIdle(*state);
    // "a copy.txt" from the first run is still there, so the next copy of the same file gets a
    // number. The folder's copy needs none.
    EXPECT_TRUE(waitSelected(*state, {"Docs copy", "a copy 2.txt"})); // folders first
    EXPECT_TRUE(QFileInfo::exists(path("Docs copy/inside.txt")));

    // Both copies belong to one step, so a single undo removes them together.
    state->runUndo(false);
    waitIdle(*state);
    EXPECT_FALSE(QFileInfo::exists(path("Docs copy")));
    EXPECT_FALSE(QFileInfo::exists(path("a copy 2.txt")));
}

// Two items are trashed in one call and must come back in one undo, the folder with its content.
TEST_F(SelectionCommandsTest, TrashIsOneUndoStep)
{
    const auto state = openSample();
    select(*state, {"a.txt", "Docs"});
    state->trashSelection();
    // The Trash is asked off the main thread; its outcome arrives later.
    EXPECT_FALSE(undoName());
    // Waits for the undo step itself, since it is recorded only when the outcome is back. The
    // files can be checked after that.
    ASSERT_TRUE(testing_support::waitUntil([] { return undoName() == "Delete"; }));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("Docs")));
    EXPECT_FALSE(state->errorMessage());

    state->runUndo(false);
    waitIdle(*state);
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("Docs/inside.txt")));
}

// Trashing works through the items in order and stops at the first failure. What had moved by then
// must still be undoable.
TEST_F(SelectionCommandsTest, APartialTrashFailureKeepsWhatMovedUndoable)
{
    // The superuser is not held back by permission bits, so the locked folder would move and the
    // expected failure would not occur.
    TAVELIN_RUN_AS_ORDINARY_USER();
    makeFile("1.txt");
    makeFolder("2 locked");
    makeFile("3.txt");
    // A folder that may not be written cannot move to another folder.
    ASSERT_TRUE(QFile::setPermissions(path("2 locked"), QFile::ReadOwner | QFile::ExeOwner));
    // With folders first, the locked one would be tried before "1.txt", and nothing would have
    // moved when it failed.
    AppSettings::shared().setFoldersFirst(false); // the folder comes second
    const auto state = openWindow();
    select(*state, {"1.txt", "2 locked", "3.txt"});
    state->trashSelection();
    const std::optional<QString> alert = waitAlert(*state);
    settle();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->startsWith("“2 locked” could not be moved to the Trash"))
        << alert->toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("1.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("2 locked")));
    // This file could have been moved. It is still here because the run ended at the folder before
    // it.
    EXPECT_TRUE(QFileInfo::exists(path("3.txt")));
    // The step covers "1.txt" alone, which the undo below brings back.
    EXPECT_EQ(undoName(), "Delete");

    state->runUndo(false);
    waitIdle(*state);
    EXPECT_TRUE(QFileInfo::exists(path("1.txt")));
}

// Deletion takes two calls: asking only stores a request, and the files go when that request is
// passed on. There is no way back, so no undo step may appear.
TEST_F(SelectionCommandsTest, PermanentDeletionIsConfirmedFirst)
{
    const auto state = openSample();
    state->askDeletePermanently();
    EXPECT_FALSE(state->confirmDelete()); // nothing selected

    select(*state, {"a.txt", "Docs"});
    state->askDeletePermanently();
    ASSERT_TRUE(state->confirmDelete());
    // The request follows the order of the pane, folders first, and not the order in which the
    // items were selected.
    EXPECT_EQ(state->confirmDelete()->urls, paths({"Docs", "a.txt"}));
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));

    const std::shared_ptr<PaneState> pane = state->activePane();
    // Starts counting before the deletion, so that a listing caused by it would be seen.
    explorer_testing::SignalCount listings(pane.get(), &PaneState::listingApplied);
    state->deletePermanently(*state->confirmDelete());
    EXPECT_FALSE(state->confirmDelete());
    EXPECT_EQ(state->busyMessage(), "Deleting 2 item(s)");
    waitIdle(*state);
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("Docs")));
    EXPECT_FALSE(undoName());
    EXPECT_EQ(state->transfers().first().status.value, TransferEntry::Status::done);
    // An empty Trash shows that the files were removed and not just moved there.
    EXPECT_TRUE(trashed().isEmpty());
    // The panes are not listed again for it: the folder's watcher reports the change.
    EXPECT_EQ(listings.count(), 0);
    // Plays the part of the system's folder watcher. The report is not acted on at once, so
    // virtual time moves on 0.2 seconds before the one new listing is awaited.
    desktop().folderEvents().reportChange(pane->currentURL());
    advance(0.2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listings.count() == 1; }));
    EXPECT_FALSE(names(*pane).contains("a.txt"));

    // A deleted item stays in the basket until the basket is pruned.
    FileBasket::shared().add(paths({"b.txt", "box.zip"}));
    URLList request;
    request.urls = paths({"b.txt"});
    // The request is built by hand here, which shows that deletion acts on the list it is given
    // and not on the selection.
    state->deletePermanently(request);
    waitIdle(*state);
    EXPECT_EQ(FileBasket::shared().items(), paths({"b.txt", "box.zip"}));
    // Pruning drops entries whose file is gone: "b.txt" was just deleted, while "box.zip" still
    // exists.
    FileBasket::shared().prune();
    EXPECT_EQ(FileBasket::shared().items(), paths({"box.zip"}));

    openBox(*state);
    select(*state, {"in.txt"});
    state->askDeletePermanently();
    EXPECT_FALSE(state->confirmDelete());
    EXPECT_EQ(state->errorMessage(), readOnly);
}

TEST_F(SelectionCommandsTest, ShortcutsAreNamedAfterTheirItemAndSelected)
{
    const auto state = openSample();
    // The order matters: the first row leaves its link behind, so the second finds the name taken
    // and adds a 2. The extension of "a.txt" stays inside the link's name.
    const struct {
        const char* item;
        const char* link;
    } cases[] = {
        {"Docs", "Docs shortcut"},
        {"Docs", "Docs shortcut 2"},
        {"a.txt", "a.txt shortcut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // "b.txt" is selected as well, yet only the first item of the selection gets a link.
        select(*state, {c.item, "b.txt"});
        state->createSymlink();
        ASSERT_TRUE(waitSelected(*state, {c.link}));
        EXPECT_EQ(QFileInfo(path(c.link)).symLinkTarget(), path(c.item));
        EXPECT_EQ(undoName(), "Create Shortcut");
    }
}

// The target is worked out from the selection each time, so the same command can pin different
// folders.
TEST_F(SelectionCommandsTest, PinTakesTheFirstSelectedFolderElseTheCurrentOne)
{
    const auto state = openSample();
    // An archive counts as a file here, although it can be opened like a folder. In the last row
    // the folder wins even though a file is selected with it.
    const struct {
        const char* name;
        QStringList selected;
        QString target;
    } cases[] = {
        {"nothing selected", {}, files()},
        {"only files", {"a.txt", "box.zip"}, files()},
        {"a file and a folder", {"a.txt", "Docs"}, path("Docs")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(*state, c.selected);
        EXPECT_EQ(state->pinTarget(), c.target);
    }
    const auto pinned = [](const QString& folder) {
        return AppSettings::shared().quickAccess().contains(folder);
    };
    // The selection of the last case, "a.txt" and "Docs", is still in place, so this pins "Docs".
    state->togglePin();
    EXPECT_TRUE(pinned(path("Docs")));
    select(*state, {});
    state->togglePin();
    EXPECT_TRUE(pinned(path("Docs")));
    EXPECT_TRUE(pinned(files()));
    // With nothing selected the target is the current folder, which is already pinned. The second
    // toggle removes it and must leave "Docs" alone.
    state->togglePin();
    EXPECT_TRUE(pinned(path("Docs")));
    EXPECT_FALSE(pinned(files()));
}

// Makes all the calls first and compares the recorded folders at the end, so the order of the
// calls is part of the check.
TEST_F(SelectionCommandsTest, RevealAndTerminalOpenTheRightFolder)
{
    const auto state = openSample();
    platform::SimWorkspace& workspace = desktop().workspace();
    state->revealInFinder();
    select(*state, {"Docs"});
    state->openInTerminal();
    // Given a path, the command ignores the selection and opens the folder that holds the item.
    state->revealInFinder(QStringList{path("Docs/inside.txt")});
    select(*state, {"a.txt"});
    state->openInTerminal();
    openBox(*state);
    state->revealInFinder();
    state->openInTerminal();
    // The three reveals give the current folder, then "Docs" as the parent of the named file, then
    // the folder around the archive.
    EXPECT_EQ(workspace.openedFiles(), QStringList({files(), path("Docs"), files()}));
    // The terminal opens in the selected folder itself, but for a file in the folder that holds
    // it. Inside an archive it falls back to the folder around the archive, as no shell can start
    // in there.
    EXPECT_EQ(workspace.terminalFolders(), QStringList({path("Docs"), files(), files()}));
}

TEST_F(SelectionCommandsTest, SharingIsNotAvailableHere)
{
    const auto state = openSample();
    EXPECT_FALSE(WindowState::canShare("com.apple.share.Mail.compose"));
    // The share is requested although the check above said no: the command must then explain
    // itself in an alert and not fail silently.
    state->share({path("a.txt")}, "com.apple.share.Mail.compose");
    EXPECT_EQ(state->errorMessage(), "This way of sharing is not available on this Mac.");
}

} // namespace
