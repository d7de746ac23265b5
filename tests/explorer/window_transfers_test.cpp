/*
 * Runs file transfers from a window's state and checks what they leave behind: files on disk, a
 * row with its status, a selection, an error text and an undo step. A row is in the list as soon
 * as the call returns, while the job works in the background, so tests wait for the newest row or
 * for all transfers before they look at the result. The settings and the undo history are single
 * shared objects, which is why tests set the transfers bar themselves before checking it. The last
 * tests show that a job depends neither on its row nor on its window.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/transfer_queue.h"
#include "explorer/window_fixture.h"
#include "platform/sim/sim_volumes.h"

#include <QFileInfo>

using namespace explorer_testing;

namespace {

// The drop's choice between a move and a copy, on the simulated desktop's volumes.
class DropRuleTest : public ExplorerTest {
protected:
    // The test below mounts a volume of its own, which the simulated backend allows without any
    // real device.
    DropRuleTest() : ExplorerTest(Backends::simulated) {}
};

TEST_F(DropRuleTest, MovesWithinAVolumeAndCopiesAcrossUnlessAKeySaysOtherwise)
{
    makeFile("here.txt");
    makeFolder("target");
    makeFile("usb/there.txt");
    // Turns an ordinary subfolder of the test's folder into a volume of its own, so
    // "usb/there.txt" and "here.txt" lie on different ones.
    desktop().volumes().mount(path("usb"), "USB", std::nullopt);
    const QString here = path("here.txt");
    const QString there = path("usb/there.txt");
    // Without a key the drop moves only if every item is known to be on the target's volume:
    // {here, there} copies both, and so does a list with "gone.txt", which was never made. Copying
    // leaves the originals in place when in doubt. Ctrl forces a copy, Shift a move, and Ctrl wins
    // when both are held.
    const struct {
        const char* name;
        QStringList urls;
        Qt::KeyboardModifiers keys;
        bool moves;
    } cases[] = {
        {"one volume", {here}, Qt::NoModifier, true},
        {"another volume", {there}, Qt::NoModifier, false},
        {"one item of another volume among them", {here, there}, Qt::NoModifier, false},
        {"an item whose volume cannot be read", {here, path("gone.txt")}, Qt::NoModifier, false},
        {"Ctrl within one volume", {here}, Qt::ControlModifier, false},
        {"Shift across volumes", {there}, Qt::ShiftModifier, true},
        {"Ctrl and Shift together", {here}, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowState::dropMoves(c.urls, path("target"), c.keys), c.moves);
    }
}

class WindowTransfersTest : public WindowTest {
protected:
    // Name of the step that undo would take back, or nothing if there is none. The history is
    // shared and does not belong to a window.
    static std::optional<QString> undoName() { return FileUndo::shared().undoName(); }
};

TEST_F(WindowTransfersTest, ADropMovesWithinAVolumeAndUndoBringsItBack)
{
    makeFile("a.txt", "A");
    makeFolder("dest");
    const auto state = openWindow();
    PaneState& pane = *state->activePane();
    // Hidden first, so that finding it shown below can only be the work of the drop.
    AppSettings::shared().setShowTransfersBar(false);

    state->receiveDrop({path("a.txt")}, path("dest"), Qt::NoModifier);
    // Checked without waiting: the row and its title are there when receiveDrop returns, before
    // the job has ended.
    ASSERT_EQ(state->transfers().size(), 1);
    EXPECT_EQ(state->transfers().first().title, "Moving “a.txt” to dest");
    EXPECT_TRUE(AppSettings::shared().showTransfersBar());
    ASSERT_TRUE(waitForNewestRow(*state));
    EXPECT_EQ(state->transfers().first().status.value, TransferEntry::Status::done);
    EXPECT_TRUE(QFileInfo::exists(path("dest/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_EQ(undoName(), "Move");
    waitForTransfers();

    // The argument chooses the direction: false undoes, true redoes. The busy text is set before
    // the call returns, the files follow later.
    state->runUndo(false);
    EXPECT_EQ(state->busyMessage(), "Undoing Move…");
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state->busyMessage(); }));
    EXPECT_FALSE(state->errorMessage());
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
    // The item came back into the folder the pane shows: it is selected once listed.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return pane.selectedURLs() == QStringList{path("a.txt")}; }));

    state->runUndo(true);
    EXPECT_EQ(state->busyMessage(), "Redoing Move…");
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state->busyMessage(); }));
    EXPECT_TRUE(QFileInfo::exists(path("dest/a.txt")));
}

TEST_F(WindowTransfersTest, ACopyIntoTheShownFolderSelectsTheFirstCopy)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFolder("dest");
    // The window shows the target folder itself, which is the condition for the copies to be
    // selected.
    const auto state = openWindow("dest");
    PaneState& pane = *state->activePane();

    state->send({path("a.txt"), path("b.txt")}, path("dest"));
    EXPECT_EQ(state->transfers().first().title, "Copying 2 items to dest");
    ASSERT_TRUE(waitForNewestRow(*state));
    // Both files are copied but only the first becomes selected, and not before the pane has
    // listed it, hence the wait.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return pane.selectedURLs() == QStringList{path("dest/a.txt")}; }));
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
    EXPECT_EQ(undoName(), "Copy");

    // Elsewhere, the selection is left alone.
    makeFolder("other");
    state->send({path("a.txt")}, path("other"));
    ASSERT_TRUE(waitForNewestRow(*state));
    // Waits for all transfers too, so that a wrong change of the selection would have had time to
    // happen.
    waitForTransfers();
    EXPECT_EQ(pane.selectedURLs(), QStringList{path("dest/a.txt")});
}

TEST_F(WindowTransfersTest, NothingToTransferLeavesNoTrace)
{
    makeFolder("dest");
    const auto state = openWindow();
    // The bar starts hidden, so a call that opened it without having anything to transfer would be
    // noticed.
    AppSettings::shared().setShowTransfersBar(false);
    state->send({}, path("dest"));
    state->receiveDrop({}, path("dest"), Qt::NoModifier);
    state->transferToOtherPane(false); // single pane
    EXPECT_TRUE(state->transfers().isEmpty());
    EXPECT_FALSE(AppSettings::shared().showTransfersBar());
}

TEST_F(WindowTransfersTest, AFailedJobShowsItsMessageAndACancelledOneLeavesNoStep)
{
    makeFolder("folder/sub");
    makeFile("a.txt");
    // Opened on the target, so that the pane could select the copied file if the failed job let
    // it.
    const auto state = openWindow("folder/sub");
    PaneState& pane = *state->activePane();

    // The first item is copied, the second cannot go into itself: the copy stays, but the
    // failed job offers nothing to take back and selects nothing.
    state->send({path("a.txt"), path("folder")}, path("folder/sub"));
    ASSERT_TRUE(waitForNewestRow(*state));
    const TransferEntry::Status failed = state->transfers().first().status;
    EXPECT_EQ(failed.value, TransferEntry::Status::failed);
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_EQ(state->errorMessage(), failed.message);
    EXPECT_FALSE(undoName());
    // "a.txt" was copied before the failure, but the job reports neither pairs nor results, so
    // there is nothing to build an undo step or a selection from.
    EXPECT_TRUE(state->transfers().first().job->pairs().isEmpty());
    EXPECT_TRUE(state->transfers().first().job->results().isEmpty());
    // The copy has to be listed before the selection is checked. Until then the selection would be
    // empty in any case and prove nothing.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return std::any_of(pane.allItems().begin(), pane.allItems().end(),
                           [&](const FileItem& item) { return item.url == path("folder/sub/a.txt"); });
    }));
    EXPECT_TRUE(pane.selectedURLs().isEmpty());

    // Takes away the message of the failed job, since the check below expects the cancelled one to
    // leave the alert empty.
    state->setErrorMessage(std::nullopt);
    state->send({path("a.txt")}, path("folder"));
    state->transfers().first().job->cancel();
    ASSERT_TRUE(waitForNewestRow(*state));
    // Cancelling ends in the failed status with a text of its own; the row shows it, but no error
    // is raised.
    EXPECT_EQ(state->transfers().first().status, TransferEntry::Status::failedWith("Cancelled"));
    EXPECT_FALSE(state->errorMessage());
    EXPECT_FALSE(undoName());
}

TEST_F(WindowTransfersTest, DropsIntoAnArchiveAreRefused)
{
    ASSERT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("a.txt")}), "");
    makeFile("b.txt");
    const auto state = openWindow();
    state->receiveDrop({path("b.txt")}, path("box.zip"), Qt::NoModifier);
    EXPECT_EQ(state->errorMessage(),
              "Archives are read-only. Use Extract to get the files out first.");
    // The refusal comes before a job is made, so there is no row, and the message is set when the
    // call returns.
    EXPECT_TRUE(state->transfers().isEmpty());
}

TEST_F(WindowTransfersTest, TheSelectionGoesToTheOtherPane)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFolder("dest");
    const auto state = openWindow();
    TabState& tab = state->currentTab();
    tab.toggleDualPane();
    PaneState& right = *tab.right();
    waitListed(right);
    // A second pane opens at the folder of the first. It has to go elsewhere to be a target of its
    // own.
    waitForListing(right, [&] { right.navigate(path("dest")); });
    tab.left()->setSelection({path("a.txt")});

    // True moves the files. They are taken from the active pane, here the left one, and go to the
    // folder the other pane shows.
    state->transferToOtherPane(true);
    EXPECT_EQ(state->transfers().first().title, "Moving “a.txt” to dest");
    ASSERT_TRUE(waitForNewestRow(*state));
    EXPECT_TRUE(QFileInfo::exists(path("dest/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
}

TEST_F(WindowTransfersTest, OneUndoAtATime)
{
    makeFile("a.txt");
    makeFolder("dest");
    const auto state = openWindow();
    state->runUndo(false);
    EXPECT_FALSE(state->busyMessage()); // nothing to undo

    state->receiveDrop({path("a.txt")}, path("dest"), Qt::NoModifier);
    ASSERT_TRUE(waitForNewestRow(*state));
    waitForTransfers();

    // While another undo or redo works, the command does nothing.
    FileUndo::shared().setWorking(true);
    state->runUndo(false);
    EXPECT_FALSE(state->busyMessage());
    FileUndo::shared().setWorking(false);
    // Gives an undo that was started by mistake the time to show. The file must still be in "dest"
    // and the step still on offer.
    settle();
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_EQ(undoName(), "Move");

    state->runUndo(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state->busyMessage(); }));
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
    // The step taken back is now the one offered for redo.
    EXPECT_EQ(FileUndo::shared().redoName(), "Move");
}

TEST_F(WindowTransfersTest, TheOldestRowGivesWayWhileItsJobGoesOn)
{
    makeFile("a.txt");
    makeFolder("dest");
    const auto state = openWindow();
    // One job more than there are rows, 51 with a limit of 50, all copying the same file into the
    // same folder.
    for (int i = 0; i < WindowState::transfersLimit + 1; ++i)
        state->send({path("a.txt")}, path("dest"));
    ASSERT_EQ(state->transfers().size(), WindowState::transfersLimit);
    // Remembered before the jobs are waited for, to show that their ending neither removes a row
    // nor brings the dropped one back.
    const QUuid oldestKept = state->transfers().last().id;
    waitForTransfers();
    // Counts the files, not the rows: 51 entries mean that the job whose row was dropped finished
    // as well, and that each copy got a name of its own instead of replacing the one before.
    EXPECT_EQ(entries("dest").size(), WindowState::transfersLimit + 1);
    EXPECT_EQ(state->transfers().last().id, oldestKept);
    for (const TransferEntry& entry : state->transfers())
        EXPECT_EQ(entry.status.value, TransferEntry::Status::done);
}

TEST_F(WindowTransfersTest, AJobOutlivesItsWindow)
{
    makeFile("a.txt");
    makeFolder("dest");
    auto state = openWindow();
    state->send({path("a.txt")}, path("dest"));
    // Frees the state without waiting for the job it has just started.
    state.reset();
    waitForTransfers();
    EXPECT_TRUE(QFileInfo::exists(path("dest/a.txt")));
    // The copy was made, but with its window gone the job adds no step to the undo history.
    EXPECT_FALSE(undoName());
}

} // namespace
