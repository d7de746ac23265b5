/*
 * Drives a window's rename and new-item commands on files in a test folder and checks the names on
 * disk, the selection, the alert text and the undo step. A rename runs in a fixed order: begin
 * sets the target, the text is edited, and commit closes the field and starts the file work. The
 * outcome of that work arrives later, so tests settle or wait for a selection or an alert before
 * they look. The undo log, the alert and the selection outlive a single step, which is why loops
 * over cases reset them. Slow-click tests add a real widget and virtual time.
 */
#include "explorer/archive_maker.h"
#include "explorer/command_fixture.h"
#include "explorer/fileops/file_undo.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>

#include <dirent.h>
#include <functional>

using namespace explorer_testing;

namespace {

// Serves tests that care only about the outcome of a rename. Tests that look at the field while it
// is open call the steps themselves.
class RenameCommandsTest : public CommandTest {
protected:
    // Renames the only selected item to `name` and waits for the outcome.
    void renameTo(WindowState& state, const QString& name)
    {
        // Without an argument the target comes from the selection, so the caller must have
        // selected exactly one item. If the assertion below fails, it leaves only this helper and
        // the calling test runs on.
        state.beginRename();
        ASSERT_TRUE(state.renameTarget());
        state.setRenameText(name);
        state.commitRename();
        EXPECT_FALSE(state.renameTarget()); // closed before the file work
        settle();
    }
};

// Goes through the cases by selection: none opens nothing, several open the batch sheet, and an
// explicit path overrides the selection.
TEST_F(RenameCommandsTest, BeginRenameOpensTheFieldTheBatchSheetOrNothing)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFile("c.txt");
    const auto state = openWindow();
    // A new window has nothing selected, so there is no item to rename.
    state->beginRename();
    EXPECT_FALSE(state->renameTarget());
    EXPECT_FALSE(state->batchRename());

    select(*state, {"a.txt", "b.txt", "c.txt"});
    state->beginRename();
    EXPECT_FALSE(state->renameTarget());
    ASSERT_TRUE(state->batchRename());
    EXPECT_EQ(state->batchRename()->urls, paths({"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(state->batchRename()->fromFileBasket);

    // A given item is renamed alone, however many are selected.
    state->beginRename(path("b.txt"));
    EXPECT_EQ(state->renameTarget(), path("b.txt"));
    EXPECT_EQ(state->renameText(), "b.txt");
    EXPECT_TRUE(state->renameInline());
    // The inline check needs both the item and the pane to match: the same pane with "a.txt" gives
    // false on the next line.
    EXPECT_TRUE(state->isRenamingInline(path("b.txt"), state->activePane().get()));
    EXPECT_FALSE(state->isRenamingInline(path("a.txt"), state->activePane().get()));

    // An item elsewhere is renamed through the prompt.
    makeFile("far/d.txt");
    // "far/d.txt" lies one folder below the listed one, so the pane has no row that could hold the
    // field.
    state->beginRename(path("far/d.txt"));
    EXPECT_FALSE(state->renameInline());
    EXPECT_FALSE(state->isRenamingInline(path("far/d.txt"), state->activePane().get()));
}

// A rename belongs to the window, while two panes may list the same item, so the active side
// decides which of them draws the field.
TEST_F(RenameCommandsTest, OnlyTheActivePaneShowsTheFieldEvenThroughALink)
{
    makeFile("a.txt");
    // The link points back at the test folder itself, which gives each file there a second path,
    // such as "link/a.txt" for "a.txt".
    makeLink("link", files());
    const auto state = openWindow();
    state->beginRename(path("a.txt"));
    TabState& tab = state->currentTab();
    // Opening the second pane leaves the left one active, so the running rename stays visible
    // there.
    tab.toggleDualPane();
    EXPECT_FALSE(state->isRenamingInline(path("a.txt"), tab.right().get()));
    EXPECT_TRUE(state->isRenamingInline(path("a.txt"), tab.left().get()));
    tab.setActiveSide(PaneSide::right);
    EXPECT_FALSE(state->isRenamingInline(path("a.txt"), tab.left().get()));
    EXPECT_TRUE(WindowState::isSameFile(path("link/a.txt"), path("a.txt")));
    // The folder is the same through the link, but the name differs. "b.txt" is not created here,
    // so the comparison must also cope with a path that does not exist.
    EXPECT_FALSE(WindowState::isSameFile(path("link/b.txt"), path("a.txt")));
}

TEST_F(RenameCommandsTest, ARenameIsOneUndoStepAndSelectsTheItem)
{
    makeFile("a.txt", "A");
    const auto state = openWindow();
    select(*state, {"a.txt"});
    // Spaces and line breaks around the typed name are dropped: "  b.txt\n" becomes "b.txt".
    renameTo(*state, "  b.txt\n");
    EXPECT_TRUE(waitSelected(*state, {"b.txt"}));
    EXPECT_EQ(contents("b.txt"), "A");
    EXPECT_EQ(undoName(), "Rename");

    // Passing false takes the last step back; "a.txt" is on disk again afterwards.
    state->runUndo(false);
    waitIdle(*state);
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));

    // The same name: nothing to take back, and the item is selected again.
    FileUndo::shared().clear();
    // With the log just cleared, a step found below could come only from this rename.
    select(*state, {"a.txt"});
    renameTo(*state, "a.txt");
    // "a.txt" was already selected before the rename. Emptying the selection makes the wait
    // succeed only if the rename selects the item itself.
    state->activePane()->setSelection({});
    EXPECT_TRUE(waitSelected(*state, {"a.txt"}));
    EXPECT_FALSE(undoName());

    // Another case of the same name is a rename.
    renameTo(*state, "A.TXT");
    EXPECT_TRUE(waitSelected(*state, {"A.TXT"}));
    EXPECT_EQ(undoName(), "Rename");
}

// A refused name must leave both files, the undo log and the typed text as they were, so that the
// user can correct the text and try again.
TEST_F(RenameCommandsTest, RefusedNamesShowInTheAlertAndKeepTheText)
{
    makeFile("a.txt", "A");
    makeFile("b.txt", "B");
    const auto state = openWindow();
    // The names fail for different reasons: one is taken, one is empty once trimmed, and one holds
    // a path separator.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"b.txt", "“b.txt” already exists."},
        {" ", "Invalid name."},
        {"x/y", "Invalid name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An alert left from the previous case would satisfy the wait below. The last two cases
        // expect the same words, so a stale one would go unnoticed.
        state->setErrorMessage(std::nullopt);
        select(*state, {"a.txt"});
        state->beginRename();
        state->setRenameText(c.text);
        // The problem is known while the user types. Committing must then report the same words in
        // the alert.
        EXPECT_EQ(state->renameProblem(), c.problem);
        state->commitRename();
        EXPECT_EQ(waitAlert(*state), c.problem);
        // The text is kept exactly as typed: in the second case it is still the single space, not
        // the trimmed form.
        EXPECT_EQ(state->renameText(), c.text);
        EXPECT_EQ(contents("a.txt"), "A");
        EXPECT_EQ(contents("b.txt"), "B");
        EXPECT_FALSE(undoName());
    }
    // "a.txt" exists, but it is the item being renamed, so neither its own name nor another case
    // of it counts as taken.
    state->beginRename(path("a.txt"));
    for (const char* fine : {"a.txt", "A.txt", "c.txt"}) {
        state->setRenameText(fine);
        EXPECT_FALSE(state->renameProblem()) << fine;
    }
    // Escape: the file keeps its name, no alert.
    state->setErrorMessage(std::nullopt);
    // The field last held "c.txt", a valid and free name, so a commit that ignored the cancel
    // would rename the file.
    state->cancelRename();
    state->commitRename();
    settle();
    EXPECT_FALSE(state->errorMessage());
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
}

// The length counts the characters before the last dot, and no value means that no part of the
// name is singled out. "report.final.pdf" gives 12: six for "report", one for the dot, five for
// "final".
TEST_F(RenameCommandsTest, TheFieldSelectsTheNameBeforeItsExtension)
{
    // Only the folder has to exist: on disk it is seen to be a folder, so the dot in its name
    // starts no extension. The file names below are judged without being created.
    makeFolder("Photos.2024");
    const struct {
        QString url;
        std::optional<qsizetype> length;
    } cases[] = {
        {path("a.txt"), 1},
        {path("report.final.pdf"), 12},
        {path("README"), std::nullopt},
        {path(".bashrc"), std::nullopt},
        {path("trailing."), std::nullopt},
        {path("Photos.2024"), std::nullopt},
        // As the field shows it: "bad\xFF\xFEname".
        {path(platform::decodePath("bad\xff\xfename.txt")), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(WindowState::baseNameLength(c.url), c.length);
    }
}

// The names in `folder` as the disk holds them.
QList<QByteArray> rawNames(const QString& folder)
{
    // Reads the directory with the system calls, because a listing through Qt would decode the
    // names and could hide which bytes were written.
    QList<QByteArray> names;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    // If the folder cannot be opened, the condition is null at once and the list stays empty. The
    // two dot entries are skipped, as every folder has them.
    while (const dirent* entry = listing ? ::readdir(listing) : nullptr)
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(entry->d_name);
    if (listing)
        ::closedir(listing);
    // The system returns entries in no fixed order, so they are sorted by bytes to be comparable
    // with a written list.
    std::sort(names.begin(), names.end());
    return names;
}

// A name with bytes that are no text is edited as the explorer shows it ("\xNN"), and what the
// user leaves of it keeps its bytes.
TEST_F(RenameCommandsTest, ANameThatIsNoTextIsEditedAsShownAndKeepsItsBytes)
{
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so this name cannot be decoded as text.
    const QByteArray odd = "bad\xff\xfename.txt";
    makeFile("other.txt", "O");
    const auto state = openWindow();
    // In `typed`, a doubled backslash gives the four characters a user sees and types; in
    // `written`, each escape is one byte. Hex digits of either case are accepted, and leaving out
    // "\\xFF" drops just that byte.
    const struct {
        const char* typed;
        QByteArray written; // empty: no rename
    } cases[] = {
        {"bad\\xFF\\xFEname.txt", {}},
        {" bad\\xFF\\xFEname.txt ", {}},
        {"bad\\xFF\\xFEnom.txt", "bad\xff\xfenom.txt"},
        {"bad\\xff\\xfename.md", "bad\xff\xfename.md"},
        {"bad\\xFEname.txt", "bad\xfename.txt"},
        {"good.txt", "good.txt"},
        // Bytes typed that make text are that text.
        {"caf\\xC3\\xA9.txt", "caf\xc3\xa9.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Removes the step of the previous case, which would otherwise pass for one of a case that
        // expects none.
        FileUndo::shared().clear();
        makeFile(platform::decodePath(odd), "A");
        // The file is made while the window is open, so the pane must list the folder again before
        // the row can be selected.
        waitForListing(*state->activePane(), [&] { state->activePane()->reload(); });
        select(*state, {platform::decodePath(odd)});
        state->beginRename();
        // The shown form uses upper-case digits, whatever case the user types later.
        EXPECT_EQ(state->renameText(), "bad\\xFF\\xFEname.txt");
        renameTo(*state, c.typed);
        const QByteArray written = c.written.isEmpty() ? odd : c.written;
        // The odd file is expected first because each written name here starts with a letter
        // before the "o" of "other.txt".
        EXPECT_EQ(rawNames(files()), (QList<QByteArray>{written, "other.txt"}));
        EXPECT_EQ(undoName(),
                  c.written.isEmpty() ? std::nullopt : std::optional<QString>("Rename"));
        EXPECT_FALSE(state->errorMessage());
        EXPECT_TRUE(waitSelected(*state, {platform::decodePath(written)}));
        // Removes the file by its raw bytes, so the next case starts with "other.txt" alone and no
        // name from this one is taken.
        ASSERT_EQ(::unlink((QFile::encodeName(files()) + '/' + written).constData()), 0);
    }

    // A name another item has is refused as the explorer shows it.
    makeFile(platform::decodePath(odd), "A");
    makeFile(platform::decodePath("bad\xff\xfeother.txt"), "B");
    waitForListing(*state->activePane(), [&] { state->activePane()->reload(); });
    state->beginRename(path(platform::decodePath(odd)));
    state->setRenameText("bad\\xFF\\xFEother.txt");
    const QString taken = "“bad\\xFF\\xFEother.txt” already exists.";
    // The typed text is turned back into bytes before it is compared with the folder, which is how
    // it meets the second file. The message still uses the shown form.
    EXPECT_EQ(state->renameProblem(), taken);
    state->commitRename();
    EXPECT_EQ(waitAlert(*state), taken);
    EXPECT_EQ(contents(platform::decodePath(odd)), "A");

    // A name of text is taken as typed, "\xNN" and all.
    makeFile("plain\\xffname.txt", "P");
    waitForListing(*state->activePane(), [&] { state->activePane()->reload(); });
    // The old name decides how "\\xff" is read: it stood for a byte while the old name held
    // undecodable bytes, and it is four plain characters here.
    select(*state, {"plain\\xffname.txt"});
    renameTo(*state, "plain\\xffnom.txt");
    EXPECT_EQ(contents("plain\\xffnom.txt"), "P");
}

TEST_F(RenameCommandsTest, RenamingInsideAnArchiveIsRefused)
{
    // The helper returns an error text, so an empty string means that the archive was made.
    ASSERT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("in.txt")}), "");
    const auto state = openWindow();
    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("box.zip")); });
    select(*state, {"in.txt"});
    state->beginRename();
    // The refusal is set during the call itself, so there is nothing to wait for.
    EXPECT_EQ(state->errorMessage(), readOnly);
    EXPECT_FALSE(state->renameTarget());
    // The slow click has its own way into a rename. It must be refused when scheduled, not when
    // its time runs out.
    state->scheduleSlowClickRename(path("box.zip/in.txt"));
    EXPECT_FALSE(state->isSlowClickPending());
}

// Covers the rename that starts when a selected item is clicked again after a pause. It needs an
// active window, because input events and the loss of the window call the rename off.
class SlowClickTest : public RenameCommandsTest {
protected:
    SlowClickTest()
    {
        makeFile("a.txt");
        makeFile("b.txt");
        state = openWindow();
        state->setWindow(&window);
        window.show();
        window.activateWindow();
        // A constructor cannot use the asserting macros, which return from the function, so a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(
            testing_support::waitUntil([&] { return QApplication::activeWindow() == &window; }));
        select(*state, {"a.txt"});
    }
    ~SlowClickTest() override
    {
        // Calls off a click that may still be pending, so that no rename starts while the fixture
        // is being torn down.
        state->cancelSlowClickRename();
        window.hide();
    }
    // Moves virtual time past the double-click interval.
    void waitInterval()
    {
        // The style hint is in milliseconds and virtual time in seconds. An interval of 400 gives
        // 0.4 + 0.2 = 0.6 seconds, clearly past the limit.
        advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0 + 0.2);
    }

    // Declared before `state`, so it is destroyed after it: the state holds a pointer to this
    // widget.
    QWidget window;
    std::unique_ptr<WindowState> state;
};

TEST_F(SlowClickTest, ASlowSecondClickRenamesAfterTheInterval)
{
    state->scheduleSlowClickRename(path("a.txt"));
    EXPECT_TRUE(state->isSlowClickPending());
    // A twentieth of a second is still within the double-click interval, so the click could yet
    // become a double click and nothing may open.
    advance(0.05);
    EXPECT_FALSE(state->renameTarget());
    waitInterval();
    EXPECT_FALSE(state->isSlowClickPending());
    EXPECT_EQ(state->renameTarget(), path("a.txt"));
    EXPECT_TRUE(state->renameInline());
}

TEST_F(SlowClickTest, AnythingElseMeanwhileCallsItOff)
{
    // Each action runs between the scheduling and the end of the interval. Input events are sent
    // straight to the window, so they are handled before the action returns.
    const struct {
        const char* name;
        std::function<void()> meanwhile;
    } cases[] = {
        {"a key",
         [this] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QCoreApplication::sendEvent(&window, &key);
         }},
        {"a second click",
         [this] {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&window, &press);
         }},
        {"a scroll",
         [this] {
             QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(&window, &wheel);
         }},
        {"another selection", [this] { select(*state, {"b.txt"}); }},
        {"the window in the back", [this] { state->setWindow(nullptr); }},
        {"a rename begun", [this] { state->beginRename(path("b.txt")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case left behind: an open rename, a detached window or "b.txt"
        // as the selection. Without this a click could be refused for the wrong reason.
        state->cancelRename();
        state->setWindow(&window);
        select(*state, {"a.txt"});
        state->scheduleSlowClickRename(path("a.txt"));
        c.meanwhile();
        waitInterval();
        // Compares with "a.txt" instead of expecting no target, because the last case leaves its
        // own rename of "b.txt" open.
        EXPECT_NE(state->renameTarget(), path("a.txt"));
        EXPECT_FALSE(state->isSlowClickPending());
    }
}

// A new item is created under a default name first and then put in rename, so cancelling keeps the
// item.
TEST_F(RenameCommandsTest, NewFoldersAndDocumentsAreSelectedAndInRename)
{
    const auto state = openWindow();
    state->newFolder();
    settle();
    EXPECT_EQ(state->renameTarget(), path("New Folder"));
    EXPECT_TRUE(state->renameInline());
    EXPECT_TRUE(waitSelected(*state, {"New Folder"}));
    EXPECT_EQ(undoName(), "New Folder");
    state->cancelRename();

    // The first folder kept its default name when its rename was cancelled, so this one gets the
    // number 2.
    state->newFolder();
    settle();
    EXPECT_EQ(state->renameTarget(), path("New Folder (2)"));
    EXPECT_TRUE(waitSelected(*state, {"New Folder (2)"}));
    state->cancelRename();

    state->newFile(NewFileKind::text);
    settle();
    EXPECT_EQ(state->renameTarget(), path("New Text Document.txt"));
    EXPECT_TRUE(waitSelected(*state, {"New Text Document.txt"}));
    EXPECT_EQ(undoName(), "New File");
    state->cancelRename();

    // The cancelled rename added no step, so the newest one is the creation and undoing it removes
    // the file.
    state->runUndo(false);
    waitIdle(*state);
    EXPECT_FALSE(QFileInfo::exists(path("New Text Document.txt")));
}

TEST_F(RenameCommandsTest, ANamedNewFileIsSelectedButNotRenamed)
{
    makeFile("taken.txt");
    const auto state = openWindow();
    state->askNewFileName();
    EXPECT_TRUE(state->isNamingNewFile());
    EXPECT_EQ(state->newFileName(), "New File.txt");

    // The surrounding spaces are trimmed before the file is created, as they are in a rename.
    state->setNewFileName(" notes.md ");
    state->commitNewFileName();
    EXPECT_FALSE(state->isNamingNewFile());
    settle();
    EXPECT_TRUE(waitSelected(*state, {"notes.md"}));
    // The user has already chosen the name, so no rename follows, unlike after a new file of a
    // given kind.
    EXPECT_FALSE(state->renameTarget());
    EXPECT_EQ(undoName(), "New File");

    // The wording for a bad name differs from that of a rename, which says "Invalid name."
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"taken.txt", "“taken.txt” already exists."},
        {"..", "Invalid file name."},
        {"", "Invalid file name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->setErrorMessage(std::nullopt);
        // The prompt is not opened again: setting the text and committing is enough to reach the
        // check.
        state->setNewFileName(c.name);
        state->commitNewFileName();
        EXPECT_EQ(waitAlert(*state), c.problem);
    }
}

TEST_F(RenameCommandsTest, NewItemsInsideAnArchiveAreRefused)
{
    ASSERT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("in.txt")}), "");
    const auto state = openWindow();
    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("box.zip")); });
    for (const auto& command : std::initializer_list<std::function<void()>>{
             [&] { state->newFolder(); }, [&] { state->newFile(NewFileKind::csv); },
             [&] { state->askNewFileName(); }}) {
        // Every command must raise the alert itself; the message of the one before would otherwise
        // pass for it.
        state->setErrorMessage(std::nullopt);
        command();
        settle();
        EXPECT_EQ(state->errorMessage(), readOnly);
    }
    EXPECT_FALSE(state->isNamingNewFile());
    // Lists the folder around the archive, to show that a refused command did not create its item
    // there instead.
    EXPECT_EQ(entries(), QStringList{"box.zip"});
}

} // namespace
