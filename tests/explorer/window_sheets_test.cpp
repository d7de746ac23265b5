/*
 * Drives a window's dialogs from both ends: a test sets a request on the WindowState, then reads
 * the sheet that WindowSheets puts up for it, acts on its controls and checks that the request
 * field is empty again. Opening a sheet and clearing its field are checked directly after the
 * call, while file work, digests, size counts and the destruction of closed sheets need the event
 * loop and are waited for with waitUntil. Tests that call present() get a plain host widget as the
 * window; one test uses a real ExplorerMainWindow, and a few build PropertiesView alone or call
 * static text helpers.
 */
#include "explorer/command_fixture.h"
#include "explorer/explorer_main_window.h"
#include "explorer/panes/pane_state.h"
#include "explorer/sheets/disk_usage_view.h"
#include "explorer/sheets/folder_mirror_view.h"
#include "explorer/sheets/hash_check_view.h"
#include "explorer/sheets/item_flags.h"
#include "explorer/sheets/properties_view.h"
#include "explorer/tools/disk_usage_model.h"
#include "explorer/tools/folder_sync_model.h"
#include "explorer/views/hover_button.h"
#include "explorer/window/file_basket.h"
#include "explorer/window_sheets.h"
#include "platform/file_system.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QAccessible>
#include <QHelpEvent>
#include <QAbstractScrollArea>

#include <unistd.h>

using namespace explorer_testing;

namespace {

// A window of the state's own with its sheets presenter, as the main window has them.
class WindowSheetsTest : public CommandTest {
protected:
    // The state learns its window before the presenter is built. The presenter is a child of the
    // host, so the returned reference lives only as long as host_; a second call in one test would
    // replace the host and delete the earlier presenter with it.
    WindowSheets& present(WindowState& state)
    {
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 640);
        state.setWindow(host_.get());
        auto* sheets = new WindowSheets(state, host_.get());
        host_->show();
        return *sheets;
    }
    // Deletes the host, and with it the presenter and the sheets below it, while the base fixture
    // is still whole; settle() then lets work that was still under way finish before the base
    // class is torn down.
    ~WindowSheetsTest() override
    {
        host_.reset();
        settle();
    }
    // Renders the sheet in every run, so a sheet that cannot be drawn fails the test even when no
    // picture is wanted. The file is written only if the environment variable names a folder. That
    // folder must exist already, since QImage::save creates none, and a failed save goes
    // unnoticed.
    static void keep(QWidget* sheet, const QString& name)
    {
        // Lets pending layout and paint events run first, so the picture shows the sheet's present
        // contents.
        QApplication::processEvents();
        const QImage picture = sheet->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + ".png"));
    }
    // Looks the button up by object name, not by its caption. The result is null if the sheet has
    // no QPushButton of that name, and callers click it unchecked, so renaming a button in a sheet
    // crashes the test instead of failing it.
    static QPushButton* button(QWidget* sheet, const char* name)
    {
        return sheet->findChild<QPushButton*>(QLatin1String(name));
    }

    // Parent of the presenter and so of its sheets. It stays null in tests that never call
    // present(), for which the destructor's reset does nothing.
    std::unique_ptr<QWidget> host_;
};

// --- The presenter ---

TEST_F(WindowSheetsTest, DeleteTitles)
{
    URLList one;
    one.urls = {"/tmp/x/Report.pdf"};
    EXPECT_EQ(WindowSheets::deleteTitle(one), "Permanently delete “Report.pdf”?");
    URLList three;
    three.urls = {"/a", "/b", "/c"};
    // From two items on, the title gives the count and names none of them; only a list of one
    // shows the last part of its path.
    EXPECT_EQ(WindowSheets::deleteTitle(three), "Permanently delete 3 items?");
}

// Runs one life cycle over each kind of sheet in the table: nothing shown, request set, dialog up
// and window modal, dialog rejected, field empty, dialog gone. A new kind of sheet needs just one
// more row.
TEST_F(WindowSheetsTest, EachSheetShowsWhileItsFieldIsSetAndClearsItWhenItEnds)
{
    makeFile("a.txt", "abc");
    makeFolder("f");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);

    // One kind of sheet: how to ask for it, how to find its dialog and how to tell whether its
    // request is still set. The accessors return different dialog classes, so shown brings them to
    // QDialog; the cast of a null pointer stays null, which the loop relies on.
    struct Case {
        const char* name;
        std::function<void()> ask;
        std::function<QDialog*()> shown;
        std::function<bool()> isSet;
    };
    // The lambdas hold references to state and sheets and are called only inside this test, while
    // both are alive.
    const Case cases[] = {
        {"checksum", [&] { state->setChecksumURL(path("a.txt")); },
         [&] { return static_cast<QDialog*>(sheets.checksum()); },
         [&] { return state->checksumURL().has_value(); }},
        {"properties", [&] { state->showProperties(QStringList{path("a.txt")}); },
         [&] { return static_cast<QDialog*>(sheets.properties()); },
         [&] { return state->properties().has_value(); }},
        {"disk usage", [&] { state->showDiskUsage(path("f")); },
         [&] { return static_cast<QDialog*>(sheets.diskUsage()); },
         [&] { return state->diskUsage().has_value(); }},
        {"folder sync", [&] { state->startFolderSync(true); },
         [&] { return static_cast<QDialog*>(sheets.folderSync()); },
         [&] { return state->folderSync().has_value(); }},
        {"rename",
         [&] {
             // The prompt appears only for a rename that is not inline, so the mode has to be set
             // before the target, which is what opens it.
             state->setRenameInline(false);
             state->setRenameTarget(path("a.txt"));
         },
         [&] { return sheets.renameAlert(); }, [&] { return state->renameTarget().has_value(); }},
        {"new file", [&] { state->setNamingNewFile(true); }, [&] { return sheets.newFileAlert(); },
         [&] { return state->isNamingNewFile(); }},
        {"delete",
         [&] {
             URLList list;
             list.urls = {path("a.txt")};
             state->setConfirmDelete(list);
         },
         [&] { return static_cast<QDialog*>(sheets.deleteConfirmation()); },
         [&] { return state->confirmDelete().has_value(); }},
        {"error", [&] { state->setErrorMessage(QStringLiteral("It broke.")); },
         [&] { return static_cast<QDialog*>(sheets.errorAlert()); },
         [&] { return state->errorMessage().has_value(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Also proves that the sheet of the row before did not bring this one up.
        EXPECT_EQ(test.shown(), nullptr);
        test.ask();
        // Read without running the event loop: setting the field must open the sheet within the
        // same call.
        QDialog* dialog = test.shown();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(test.isSet());
        dialog->reject(); // Escape, or the window's close
        // The field has to be empty as soon as reject() returns, while the accessor may take some
        // turns of the event loop to become null. Hence one plain check and one wait.
        EXPECT_FALSE(test.isSet());
        EXPECT_TRUE(testing_support::waitUntil([&] { return test.shown() == nullptr; }));
    }
    EXPECT_TRUE(QFileInfo::exists(path("a.txt"))); // nothing was confirmed
}

TEST_F(WindowSheetsTest, AFieldClearedOrReplacedByTheStateClosesItsSheet)
{
    makeFile("a.txt");
    makeFile("b.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->showProperties(QStringList{path("a.txt")});
    // A QPointer turns null when its widget is destroyed, so the test can watch for the deletion
    // itself without touching a dead object.
    QPointer<PropertiesView> first = sheets.properties();
    ASSERT_TRUE(first);
    // The same request again keeps the sheet; another one replaces it.
    state->showProperties(QStringList{path("b.txt")});
    QPointer<PropertiesView> second = sheets.properties();
    ASSERT_TRUE(second);
    // Both pointers can be compared whether or not the first sheet has been deleted by now; a null
    // pointer differs from the new sheet just as well.
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(second->urls(), paths({"b.txt"}));
    EXPECT_TRUE(state->properties().has_value()); // the old sheet's end left the field alone
    EXPECT_TRUE(testing_support::waitUntil([&] { return first.isNull(); }));
    state->setProperties(std::nullopt);
    // The accessor forgets the sheet at once, although the widget itself may be deleted later.
    // Code that asks for the current sheet therefore never gets one that is on its way out.
    EXPECT_EQ(sheets.properties(), nullptr);
    EXPECT_TRUE(testing_support::waitUntil([&] { return second.isNull(); }));
}

// Two requests in a row, differing only in the compare-only flag, must give two windows: the
// second one starts with its own model instead of changing the one already open.
TEST_F(WindowSheetsTest, EachFolderSyncRequestOpensAFreshCompareWindow)
{
    makeFile("a.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->startFolderSync(false);
    QPointer<FolderMirrorView> first = sheets.folderSync();
    ASSERT_TRUE(first);
    // With a single pane the left side is the folder on show and the right side stays unset, so
    // the window begins by asking for a folder and not with a comparison.
    EXPECT_EQ(first->model().left(), files());
    EXPECT_FALSE(first->model().right());
    EXPECT_FALSE(first->model().compareOnly());
    EXPECT_EQ(first->placeholder(), "Pick a folder on each side, then click Compare");

    state->startFolderSync(true);
    QPointer<FolderMirrorView> second = sheets.folderSync();
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(second->model().compareOnly());
    // The first window closes because it was replaced, and its end must not clear the field, which
    // by now belongs to the second request.
    EXPECT_TRUE(state->folderSync().has_value());
    EXPECT_TRUE(testing_support::waitUntil([&] { return first.isNull(); }));
    keep(second, "compare-window-single-pane");

    state->setFolderSync(std::nullopt);
    EXPECT_EQ(sheets.folderSync(), nullptr);
    EXPECT_TRUE(testing_support::waitUntil([&] { return second.isNull(); }));
}

// Covers the wiring that present() otherwise stands in for: the main window makes its own
// WindowSheets, found here among its children, and its state's requests reach it.
TEST_F(WindowSheetsTest, TheMainWindowPresentsItsStatesRequests)
{
    makeFile("a.txt", "abc");
    auto window = std::make_unique<ExplorerMainWindow>(WindowSeed{.path = files()});
    // The first listing is awaited so that it does not overlap with the requests below.
    waitListed(*window->state().activePane());
    auto* sheets = window->findChild<WindowSheets*>();
    ASSERT_NE(sheets, nullptr);
    window->state().setErrorMessage(QStringLiteral("It broke."));
    ASSERT_NE(sheets->errorAlert(), nullptr);
    EXPECT_EQ(sheets->errorAlert()->parentWidget(), window.get());
    sheets->errorAlert()->reject();
    EXPECT_FALSE(window->state().errorMessage());
    window->state().startChecksum(path("a.txt"));
    // startChecksum is given time to bring up the sheet, unlike setChecksumURL in the other tests,
    // after which the sheet is expected at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return sheets->checksum() != nullptr; }));
    // The checksum sheet is still open here, and its calculation may be too, so this also covers
    // closing a window in the middle of that work. settle() gives late results the chance to
    // arrive after the window is gone.
    window.reset(); // the window takes its sheets along
    settle();
}

TEST_F(WindowSheetsTest, TheErrorAlertShowsTheMessageAndOkClearsIt)
{
    makeFile("keep/a.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->setErrorMessage(QStringLiteral("“a.txt” could not be read: Permission denied"));
    QMessageBox* alert = sheets.errorAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Something went wrong");
    EXPECT_EQ(alert->windowTitle(), "Something went wrong");
    EXPECT_EQ(alert->informativeText(), "“a.txt” could not be read: Permission denied");
    keep(alert, "errorAlert");
    // Goes through the button, where the table test uses reject(); both ways out must clear the
    // message.
    alert->findChild<QPushButton*>("ok")->click();
    EXPECT_FALSE(state->errorMessage());
}

TEST_F(WindowSheetsTest, ConfirmingTheDeleteRemovesTheItems)
{
    makeFile("a.txt");
    makeFile("b.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    select(*state, {"a.txt", "b.txt"});
    // The list of items comes from the pane's selection, which is why the test selects both files
    // first.
    state->askDeletePermanently();
    QMessageBox* box = sheets.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Permanently delete 2 items?");
    EXPECT_EQ(box->informativeText(), "This can't be undone: the items will not go to the Trash.");
    keep(box, "deleteConfirmation");
    box->findChild<QPushButton*>("delete")->click();
    // The confirmation is over as soon as the button is clicked; the removal itself goes on
    // afterwards and is waited for.
    EXPECT_FALSE(state->confirmDelete());
    EXPECT_TRUE(testing_support::waitUntil([&] { return entries().isEmpty(); }));
    // The files may be gone before the operation has reported its end. Only an idle state makes
    // the check for a missing error message mean something.
    waitIdle(*state);
    EXPECT_FALSE(state->errorMessage());
}

TEST_F(WindowSheetsTest, TheRenamePromptSelectsTheBaseNameAndCommits)
{
    makeFile("Report.pdf");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->setRenameInline(false);
    // The text is set before the target because setting the target opens the prompt, which starts
    // from the text it finds in the state.
    state->setRenameText("Report.pdf");
    state->setRenameTarget(path("Report.pdf"));
    QDialog* alert = sheets.renameAlert();
    ASSERT_NE(alert, nullptr);
    auto* field = alert->findChild<QLineEdit*>("field");
    EXPECT_EQ(field->placeholderText(), "Name");
    // Only the part before the extension is selected, so typing replaces “Report” and leaves
    // “.pdf” in place.
    EXPECT_EQ(field->selectedText(), "Report");
    keep(alert, "renameAlert");

    // Cancel leaves the file and clears the target.
    alert->findChild<QPushButton*>("cancel")->click();
    EXPECT_FALSE(state->renameTarget());
    EXPECT_EQ(entries(), QStringList{"Report.pdf"});

    // Rename hands the typed name to the state.
    state->setRenameText("Report.pdf");
    // The request is made afresh after Cancel, text first again, and must give a working prompt a
    // second time.
    state->setRenameTarget(path("Report.pdf"));
    alert = sheets.renameAlert();
    ASSERT_NE(alert, nullptr);
    field = alert->findChild<QLineEdit*>("field");
    field->selectAll();
    field->insert("Summary.pdf");
    // Typing reaches the state before anything is accepted; the accept button then commits the
    // text held there.
    EXPECT_EQ(state->renameText(), "Summary.pdf");
    alert->findChild<QPushButton*>("accept")->click();
    EXPECT_FALSE(state->renameTarget());
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return entries() == QStringList{"Summary.pdf"}; }));
    // The old prompt must be gone before the next step, or the check that an inline rename shows
    // none would find this one.
    EXPECT_TRUE(testing_support::waitUntil([&] { return sheets.renameAlert() == nullptr; }));

    // An inline rename shows no prompt.
    state->setRenameInline(true);
    state->setRenameTarget(path("Summary.pdf"));
    EXPECT_EQ(sheets.renameAlert(), nullptr);
    state->setRenameTarget(std::nullopt);
}

TEST_F(WindowSheetsTest, TheRenamePromptShowsANameThatIsNoTextAsTheExplorerDoes)
{
    // The bytes FF and FE never occur in valid UTF-8, so this name is no readable text; decodePath
    // gives it a QString form that the file system calls can turn back into the same bytes. The
    // C++ escape \xfe ends before the “n”, which is no hex digit.
    const QString odd = platform::decodePath("far/bad\xff\xfename.txt");
    makeFile(odd, "A");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->beginRename(path(odd)); // not on show: through the prompt
    QDialog* alert = sheets.renameAlert();
    ASSERT_NE(alert, nullptr);
    auto* field = alert->findChild<QLineEdit*>("field");
    // Each undecodable byte is shown as a backslash, an “x” and two hex digits, and the selection
    // of the base name counts these shown characters.
    EXPECT_EQ(field->text(), "bad\\xFF\\xFEname.txt");
    EXPECT_EQ(field->selectedText(), "bad\\xFF\\xFEname");
    // In the shown text “bad” takes 3 characters and the two escapes 4 each, so “name” starts at 3
    // + 4 + 4 = 11 and is 4 long. Replacing just that part leaves the escapes as they were, and
    // they must turn back into the raw bytes on commit.
    field->setSelection(11, 4);
    field->insert("nom");
    alert->findChild<QPushButton*>("accept")->click();
    // The check is made on raw bytes with access(), so it proves the bytes in the new name and not
    // merely a text that looks the same. F_OK asks only whether the path exists.
    const QByteArray folder = QFile::encodeName(path("far")) + '/';
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return ::access((folder + "bad\xff\xfenom.txt").constData(), F_OK) == 0; }));
    waitIdle(*state);
    EXPECT_FALSE(state->errorMessage());
}

TEST_F(WindowSheetsTest, TheNewFilePromptCreatesTheTypedName)
{
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->askNewFileName();
    QDialog* alert = sheets.newFileAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>("message")->text(),
              "Type a name with its extension, for example notes.yaml or index.css.");
    auto* field = alert->findChild<QLineEdit*>("field");
    EXPECT_EQ(field->placeholderText(), "File name");
    keep(alert, "newFileAlert");
    // Whatever name the prompt suggests is selected and replaced, so the test does not depend on
    // the suggestion.
    field->selectAll();
    field->insert("notes.yaml");
    alert->findChild<QPushButton*>("accept")->click();
    EXPECT_FALSE(state->isNamingNewFile());
    EXPECT_TRUE(testing_support::waitUntil([&] { return entries() == QStringList{"notes.yaml"}; }));
    waitIdle(*state);
}

// Calls finishBatchRename directly with the outcome a batch rename would report: the request, and
// the new paths or an empty list for a cancel. No batch rename runs here, so the test renames the
// files on disk itself.
TEST_F(WindowSheetsTest, AFinishedBatchRenameUpdatesTheBasketAndSelectsTheItems)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFile("c.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    FileBasket::shared().add(paths({"a.txt", "b.txt", "c.txt"}));
    select(*state, {"c.txt"});

    // Cancelled: the sheet closes and nothing else changes.
    URLList request;
    request.urls = paths({"a.txt", "b.txt"});
    // This flag, not a comparison of the paths, is what lets the result change the basket.
    request.fromFileBasket = true;
    state->setBatchRename(request);
    sheets.finishBatchRename(*state->batchRename(), {});
    EXPECT_FALSE(state->batchRename());
    EXPECT_EQ(FileBasket::shared().items(), paths({"a.txt", "b.txt", "c.txt"}));
    // The selection made before the request survives a cancel.
    EXPECT_TRUE(waitSelected(*state, {"c.txt"}));

    // Done: the basket follows the new names, and the pane selects them.
    QFile::rename(path("a.txt"), path("x1.txt"));
    QFile::rename(path("b.txt"), path("x2.txt"));
    state->setBatchRename(request);
    // Old and new paths belong together by position: a.txt became x1.txt and b.txt became x2.txt.
    sheets.finishBatchRename(*state->batchRename(), paths({"x1.txt", "x2.txt"}));
    EXPECT_FALSE(state->batchRename());
    // The two old paths have left the basket and their new names stand after c.txt, which was not
    // part of the rename.
    EXPECT_EQ(FileBasket::shared().items(), paths({"c.txt", "x1.txt", "x2.txt"}));
    EXPECT_TRUE(waitSelected(*state, {"x1.txt", "x2.txt"}));

    // A list that did not come from the basket leaves it alone.
    URLList other;
    other.urls = paths({"c.txt"});
    QFile::rename(path("c.txt"), path("y.txt"));
    sheets.finishBatchRename(other, paths({"y.txt"}));
    // The basket still lists c.txt, although that file is now y.txt on disk, because this request
    // was not marked as coming from the basket. The pane's selection follows the new name all the
    // same.
    EXPECT_EQ(FileBasket::shared().items(), paths({"c.txt", "x1.txt", "x2.txt"}));
    EXPECT_TRUE(waitSelected(*state, {"y.txt"}));
}

// --- The checksum sheet ---

TEST_F(WindowSheetsTest, TheChecksumSheetShowsTheDigestOfTheFile)
{
    makeFile("abc.txt", "abc");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->setChecksumURL(path("abc.txt"));
    HashCheckView* sheet = sheets.checksum();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->algorithm(), HashKind::sha256);
    EXPECT_TRUE(sheet->segment(HashKind::sha256)->isChecked());
    // The event loop has not run since the sheet opened, so the digest cannot have been delivered
    // yet; until it is, the copy button stays hidden.
    EXPECT_FALSE(sheet->result()); // calculating
    // isVisibleTo asks whether the button would show along with its sheet, so the answer does not
    // depend on the sheet's own window being on screen.
    EXPECT_FALSE(sheet->copyButton()->isVisibleTo(sheet));
    ASSERT_TRUE(testing_support::waitUntil([&] { return sheet->result().has_value(); }));
    EXPECT_EQ(*sheet->result(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(sheet->copyButton()->isVisibleTo(sheet));

    // The verdict follows the pasted text.
    sheet->expectedField()->setText(
        "  BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n");
    // The pasted text is in capitals with spaces before it and a line break after it; none of that
    // may count against a match.
    EXPECT_EQ(sheet->verdict(), HashCheckView::Verdict::match);
    EXPECT_EQ(sheet->verdictLabel()->text(), "Identical files: the fingerprints match");
    keep(sheet, "checksumSheet");

    // Another algorithm computes again, and the pasted value is judged against it.
    sheet->segment(HashKind::md5)->click();
    EXPECT_EQ(sheet->algorithm(), HashKind::md5);
    EXPECT_FALSE(sheet->result());
    // The old digest is dropped on the switch, so there is nothing to judge against until the new
    // one arrives, even though the field still holds the pasted text.
    EXPECT_EQ(sheet->verdict(), HashCheckView::Verdict::none);
    ASSERT_TRUE(testing_support::waitUntil([&] { return sheet->result().has_value(); }));
    EXPECT_EQ(*sheet->result(), "900150983cd24fb0d6963f7d28e17f72");
    // The field still holds the SHA-256 value, which cannot equal an MD5 digest: the verdict is
    // worked out again when the result comes, without another edit.
    EXPECT_EQ(sheet->verdict(), HashCheckView::Verdict::mismatch);
    EXPECT_EQ(sheet->verdictLabel()->text(), "Different files: the fingerprints don't match");

    // Copy puts exactly the digest on the pasteboard.
    platform::Platform::current().pasteboard().setString("something else");
    // The pasteboard was given other text just before, so the check below cannot pass on something
    // left there earlier.
    sheet->copyButton()->click();
    EXPECT_EQ(platform::Platform::current().pasteboard().string(),
              "900150983cd24fb0d6963f7d28e17f72");

    button(sheet, "close")->click();
    EXPECT_FALSE(state->checksumURL());
}

TEST_F(WindowSheetsTest, OnlyTheNewestChecksumFillsTheSheet)
{
    // 8 << 20 is 8,388,608 bytes, enough work that the first runs are likely to be still going
    // when the algorithm changes.
    makeFile("big.bin", QByteArray(8 << 20, 'q'));
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->setChecksumURL(path("big.bin"));
    HashCheckView* sheet = sheets.checksum();
    ASSERT_NE(sheet, nullptr);
    // Switching at once: SHA-512, then MD5; the SHA-256 and SHA-512 runs may end later.
    sheet->setAlgorithm(HashKind::sha512);
    sheet->setAlgorithm(HashKind::md5);
    // Counts the results announced from here on. The runs that were overtaken must not announce
    // theirs, so the count has to end at 1.
    int computed = 0;
    QObject::connect(sheet, &HashCheckView::computed, sheet, [&] { ++computed; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return sheet->result().has_value(); }));
    // An MD5 digest is 16 bytes, or 32 hex digits; SHA-256 would give 64 and SHA-512 128, so the
    // length alone tells whose result this is.
    EXPECT_EQ(sheet->result()->size(), 32);
    // Gives the overtaken runs time to end and their results a chance to be delivered; without
    // this the two checks below could pass too early.
    settle();
    QApplication::processEvents();
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(sheet->result()->size(), 32);
}

TEST_F(WindowSheetsTest, ChecksumVerdicts)
{
    const QString digest = "900150983cd24fb0d6963f7d28e17f72";
    // Without a result there is no verdict, whatever was pasted. Case and surrounding white space
    // are forgiven, but spaces inside the digest and a prefix such as “md5:” are not, and a field
    // holding only spaces counts as a wrong value.
    const std::tuple<std::optional<QString>, QString, HashCheckView::Verdict> cases[] = {
        {std::nullopt, digest, HashCheckView::Verdict::none},
        {digest, "", HashCheckView::Verdict::none},
        {digest, digest, HashCheckView::Verdict::match},
        {digest, digest.toUpper() + "\n", HashCheckView::Verdict::match},
        {digest, "9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f72", HashCheckView::Verdict::mismatch},
        {digest, "md5:" + digest, HashCheckView::Verdict::mismatch},
        {digest, "   ", HashCheckView::Verdict::mismatch},
    };
    for (const auto& [result, expected, verdict] : cases)
        EXPECT_EQ(HashCheckView::verdict(result, expected), verdict) << expected.toStdString();
}

TEST_F(WindowSheetsTest, AnUnreadableFileShowsTheFailure)
{
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->setChecksumURL(path("gone.txt"));
    HashCheckView* sheet = sheets.checksum();
    ASSERT_NE(sheet, nullptr);
    // No file of this name was made, so the calculation ends in a failure, reported later like a
    // result would be.
    ASSERT_TRUE(testing_support::waitUntil([&] { return sheet->failure().has_value(); }));
    EXPECT_FALSE(sheet->result());
    EXPECT_FALSE(sheet->failure()->isEmpty());
    EXPECT_FALSE(sheet->copyButton()->isVisibleTo(sheet));
    sheet->expectedField()->setText("abc");
    // With no digest to compare, pasted text gets no verdict; a mismatch here would wrongly say
    // that the files differ.
    EXPECT_EQ(sheet->verdict(), HashCheckView::Verdict::none);
}

// --- The properties sheet ---

TEST_F(WindowSheetsTest, PropertiesOfOneFile)
{
    makeFile("docs/notes.txt", QByteArray(1536, 'n'));
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->showProperties(QStringList{path("docs/notes.txt")});
    PropertiesView* sheet = sheets.properties();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "notes.txt");
    EXPECT_EQ(sheet->findChild<QLabel*>("kind")->text(),
              PropertiesView::kind(path("docs/notes.txt")));
    // “File” is the general word, shown for an item that does not exist; a real text file must get
    // something more telling.
    EXPECT_NE(sheet->findChild<QLabel*>("kind")->text(), "File");
    EXPECT_EQ(sheet->rowValue("Location"), path("docs"));
    // The sheet opens before the size is known and fills the row in once the stats arrive.
    EXPECT_EQ(sheet->rowValue("Size"), "Calculating…");
    ASSERT_TRUE(testing_support::waitUntil([&] { return sheet->stats().has_value(); }));
    EXPECT_EQ(sheet->rowValue("Size"), "2 KB (1,536 bytes)");
    EXPECT_TRUE(sheet->rowValue("Size on disk").has_value());
    // The row that counts files and folders belongs to a folder; for a file it is missing
    // altogether, not empty.
    EXPECT_FALSE(sheet->rowValue("Contains"));
    EXPECT_TRUE(sheet->rowValue("Modified").has_value());
    EXPECT_TRUE(sheet->showsOpensWith());
    keep(sheet, "propertiesFile");

    // Copy path puts the folder on the pasteboard.
    sheet->findChild<QToolButton*>("copyPath")->click();
    EXPECT_EQ(platform::Platform::current().pasteboard().string(), path("docs"));
    button(sheet, "ok")->click();
    EXPECT_FALSE(state->properties());
}

TEST_F(WindowSheetsTest, PropertiesOfFoldersAndSeveralItems)
{
    makeFile("tree/one.txt");
    makeFile("tree/two.txt");
    makeFile("tree/sub/three.txt");
    makeFolder("empty");
    makeFile("a.txt");
    makeFile("b.txt");
    makeFile("other/c.txt");

    // What the sheet must show for one set of items. In contains, nullopt means that the row is
    // absent; location tells whether there is a Location row, which needs all items to lie in one
    // folder.
    struct Case {
        const char* name;
        QStringList items;
        const char* title;
        std::optional<QString> contains;
        bool location;
        bool opensWith;
    };
    // The count goes all the way down and leaves out the folder itself: tree holds one.txt,
    // two.txt and sub/three.txt, hence 3 files, and sub is the 1 folder.
    const Case cases[] = {
        {"a folder", {"tree"}, "tree", "3 files, 1 folder", true, false},
        {"an empty folder", {"empty"}, "empty", "0 files, 0 folders", true, false},
        {"two files of one folder", {"a.txt", "b.txt"}, "2 items", std::nullopt, true, false},
        {"items of two folders", {"a.txt", "other/c.txt"}, "2 items", std::nullopt, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Built without the presenter and with an empty change callback, since this test never
        // flips a switch.
        PropertiesView sheet(paths(test.items), {});
        EXPECT_EQ(sheet.title(), test.title);
        if (test.items.size() == 1) {
            EXPECT_EQ(sheet.findChild<QLabel*>("kind")->text(), "File folder");
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return sheet.stats().has_value(); }));
        EXPECT_EQ(sheet.rowValue("Contains"), test.contains);
        EXPECT_EQ(sheet.rowValue("Location").has_value(), test.location);
        EXPECT_EQ(sheet.showsOpensWith(), test.opensWith);
        // Dates describe a single item. A file system may lack a creation date, so either of the
        // two rows is enough for one item, and neither may appear for several.
        EXPECT_EQ(sheet.rowValue("Created").has_value() || sheet.rowValue("Modified").has_value(),
                  test.items.size() == 1);
        if (QString(test.name) == "a folder")
            keep(&sheet, "propertiesFolder");
        if (QString(test.name) == "two files of one folder")
            keep(&sheet, "propertiesSeveral");
    }
}

TEST_F(WindowSheetsTest, AGoneItemIsAFileOfNoSize)
{
    PropertiesView sheet({path("gone.txt")}, {});
    EXPECT_EQ(sheet.findChild<QLabel*>("kind")->text(), "File");
    EXPECT_FALSE(sheet.rowValue("Modified"));
    EXPECT_TRUE(sheet.showsOpensWith());
    // The count still comes to an end for a path that is not there, so the Size row does not stay
    // at “Calculating…”.
    ASSERT_TRUE(testing_support::waitUntil([&] { return sheet.stats().has_value(); }));
    EXPECT_EQ(sheet.rowValue("Size"), "Zero KB (0 bytes)");
}

TEST_F(WindowSheetsTest, TheSwitchesLockAndHideEveryItemAndReloadTheWindow)
{
    makeFile("a.txt");
    makeFile("b.txt");
    ASSERT_TRUE(ItemFlags::setLocked(path("a.txt"), true));
    int changes = 0;
    // The callback is how the sheet tells its window to reload; counting the calls shows how often
    // that happens.
    PropertiesView sheet(paths({"a.txt", "b.txt"}), [&] { ++changes; });
    // A mixed selection reads as off, so the first click turns the flag on for all items: a.txt
    // stays locked and b.txt becomes locked.
    EXPECT_FALSE(sheet.readOnly()); // only one of them is locked
    EXPECT_FALSE(sheet.hidden());

    sheet.findChild<QCheckBox*>("readOnly")->click();
    EXPECT_TRUE(sheet.readOnly());
    EXPECT_TRUE(ItemFlags::isLocked(path("a.txt")));
    EXPECT_TRUE(ItemFlags::isLocked(path("b.txt")));
    // One call for the whole switch, not one for each file.
    EXPECT_EQ(changes, 1);
    sheet.findChild<QCheckBox*>("readOnly")->click();
    EXPECT_FALSE(ItemFlags::isLocked(path("a.txt")));
    EXPECT_FALSE(ItemFlags::isLocked(path("b.txt")));

    sheet.findChild<QCheckBox*>("hidden")->click();
    EXPECT_TRUE(ItemFlags::isHidden(path("a.txt")));
    EXPECT_TRUE(ItemFlags::isHidden(path("b.txt")));
    // The hidden flag is stored as a list in the folder, one name to a line, and both names must
    // end up in it.
    EXPECT_EQ(contents(".hidden"), "a.txt\nb.txt\n");
    // Locking, unlocking and hiding make three switches, and so three calls.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(sheet.error());

    // A sheet opened now reads both flags on.
    ASSERT_TRUE(ItemFlags::setLocked(path("b.txt"), true));
    ASSERT_TRUE(ItemFlags::setLocked(path("a.txt"), true));
    PropertiesView again(paths({"a.txt", "b.txt"}), {});
    EXPECT_TRUE(again.readOnly());
    EXPECT_TRUE(again.hidden());
    again.setHidden(false);
    EXPECT_FALSE(ItemFlags::isHidden(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path(".hidden"))); // an empty list goes
    // Leaves neither file locked when the test ends.
    again.setReadOnly(false);
}

TEST_F(WindowSheetsTest, AnItemThatCannotChangeIsNamedAndTheOthersChange)
{
    makeFile("a.txt");
    makeFile(".dotted");
    int changes = 0;
    // The missing item comes last on purpose: later the dotted file fails too, and the sheet keeps
    // only the latest failure.
    PropertiesView sheet(paths({"a.txt", ".dotted", "gone.txt"}), [&] { ++changes; });
    sheet.setHidden(true);
    EXPECT_TRUE(ItemFlags::isHidden(path("a.txt")));
    ASSERT_TRUE(sheet.error());
    // Only the start is compared, because the reason after the colon is not fixed by this test.
    EXPECT_TRUE(sheet.error()->startsWith("Could not change “gone.txt”: "))
        << sheet.error()->toStdString();
    // The switch keeps the value that was asked for, and the window is told to reload, even though
    // one item failed; the items that could change have changed.
    EXPECT_TRUE(sheet.hidden());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(sheet.findChild<QLabel*>("error")->isVisibleTo(&sheet));

    // The dotted name cannot be shown; the others can.
    sheet.setHidden(false);
    // A failing item does not stop the others: a.txt is shown again although two of the three
    // items fail.
    EXPECT_FALSE(ItemFlags::isHidden(path("a.txt")));
    ASSERT_TRUE(sheet.error());
    EXPECT_TRUE(sheet.error()->startsWith("Could not change “gone.txt”")); // the last failure
    EXPECT_FALSE(sheet.hidden());
}

TEST_F(WindowSheetsTest, PropertiesTexts)
{
    // Only a count of exactly 1 takes the singular, so zero reads “0 files”, and thousands are
    // grouped with a comma.
    const std::tuple<qint64, qint64, const char*> contents[] = {
        {1, 2, "1 file, 2 folders"},
        {10, 1, "10 files, 1 folder"},
        {0, 0, "0 files, 0 folders"},
        {1234, 0, "1,234 files, 0 folders"}};
    for (const auto& [files, folders, text] : contents)
        EXPECT_EQ(PropertiesView::contentsText(files, folders), text);
    EXPECT_TRUE(PropertiesView::sizeText(1536).endsWith("(1,536 bytes)"));
    // The paths are cleaned before their parents are compared: “/a/./c” lies in “/a” just as
    // “/a/b” does. Parents that differ give no value at all, with no search for a folder higher
    // up.
    EXPECT_EQ(PropertiesView::commonParent({"/a/b", "/a/./c"}), "/a");
    EXPECT_EQ(PropertiesView::commonParent({"/a/b", "/x/c"}), std::nullopt);
}

// --- The disk usage sheet ---

TEST_F(WindowSheetsTest, DiskUsageListsTheTreeLargestFirstAndWalksDown)
{
    makeFile("tree/big/one.bin", QByteArray(6000, 'x'));
    makeFile("tree/big/two.bin", QByteArray(3000, 'x'));
    makeFile("tree/small.bin", QByteArray(1000, 'x'));
    makeFolder("tree/empty");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->showDiskUsage(path("tree"));
    DiskUsageView* sheet = sheets.diskUsage();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), DiskUsageView::frame);
    EXPECT_FALSE(sheet->backButton()->isEnabled());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet->model().isCalculating(); }));
    // The model is done at this point, but the view may still have queued updates; they must run
    // before the rows are read.
    QApplication::processEvents();
    EXPECT_FALSE(sheet->showsCalculating());
    EXPECT_EQ(sheet->totalLabel()->text(), "10 KB");
    EXPECT_EQ(sheet->folderName(), "tree");
    // The size and share columns line up: every digit is as wide as the others.
    const QFontMetricsF figures(sheet->figuresFont());
    // Compares 1 to 9 with the width of 0. The small tolerance is for rounding in the font
    // metrics.
    for (QChar digit : QStringLiteral("123456789"))
        EXPECT_NEAR(figures.horizontalAdvance(digit), figures.horizontalAdvance(u'0'), 0.01)
            << digit.toLatin1();
    // big holds 6,000 + 3,000 = 9,000 of the 10,000 bytes, hence 90 %, and small.bin has the other
    // 1,000. Shares are taken of the folder on show, not of the whole disk.
    EXPECT_EQ(sheet->rowTexts(0), (QStringList{"big", "9 KB", "90 %"}));
    EXPECT_EQ(sheet->rowTexts(1), (QStringList{"small.bin", "1 KB", "10 %"}));
    EXPECT_EQ(sheet->rowTexts(2), (QStringList{"empty", "Zero KB", "0 %"}));
    keep(sheet, "diskUsageSheet");

    sheet->runRowAction(0, "open");
    EXPECT_EQ(sheet->model().folder(), path("tree/big"));
    EXPECT_TRUE(sheet->backButton()->isEnabled());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet->model().isCalculating(); }));
    // After walking down, the total is that of big: 6,000 of 9,000 bytes is 66.7, shown as 67 %.
    EXPECT_EQ(sheet->rowTexts(0), (QStringList{"one.bin", "6 KB", "67 %"}));
    sheet->runRowAction(0, "open"); // a file does not open
    EXPECT_EQ(sheet->model().folder(), path("tree/big"));
    sheet->backButton()->click();
    EXPECT_EQ(sheet->model().folder(), path("tree"));

    // Showing a file takes the pane to its folder with it selected, and closes the sheet.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet->model().isCalculating(); }));
    // Row 1 is small.bin only once the sizes are in and the rows are sorted, which is why the
    // calculation is waited for after going back.
    sheet->runRowAction(1, "show");
    EXPECT_FALSE(state->diskUsage());
    EXPECT_TRUE(waitSelected(*state, {"tree/small.bin"}));
    EXPECT_EQ(state->activePane()->currentURL(), path("tree"));

    // Showing a folder opens the folder itself.
    state->showDiskUsage(path("tree"));
    sheet = sheets.diskUsage();
    ASSERT_NE(sheet, nullptr);
    const auto& entries = sheet->model().entries();
    // Looks the row up by path, since nothing has waited for the sizes of this new sheet and the
    // order of its rows may not be final.
    const auto empty = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.url == path("tree/empty");
    });
    ASSERT_NE(empty, entries.end());
    // The row number is worked out before the call. Showing an item closes the sheet, so neither
    // entries nor the iterator may be used after this line.
    sheet->runRowAction(int(empty - entries.begin()), "show");
    EXPECT_FALSE(state->diskUsage());
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return state->activePane()->currentURL() == path("tree/empty"); }));
}

TEST_F(WindowSheetsTest, DiskUsageOfAnEmptyFolderAndTheBottomButton)
{
    makeFolder("nothing");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->showDiskUsage(path("nothing"));
    DiskUsageView* sheet = sheets.diskUsage();
    ASSERT_NE(sheet, nullptr);
    // Checked without a wait: a folder with nothing in it must show its notice as soon as the
    // sheet is up.
    EXPECT_TRUE(sheet->showsEmptyNotice());
    EXPECT_EQ(sheet->totalLabel()->text(), "Zero KB");
    keep(sheet, "diskUsageEmpty");
    // The button at the bottom acts on the folder on show and not on a row, so it works with an
    // empty list too.
    button(sheet, "show")->click();
    EXPECT_FALSE(state->diskUsage());
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return state->activePane()->currentURL() == path("nothing"); }));
}

TEST_F(WindowSheetsTest, DiskUsageRowsDrawCapacityBarsAndNameTheChevron)
{
    makeFile("bars/nothing.txt", QByteArray());
    makeFolder("bars/inside");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    state->showDiskUsage(path("bars"));
    DiskUsageView* sheet = sheets.diskUsage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !sheet->model().isCalculating(); }));
    QApplication::processEvents();
    auto* list = sheet->findChild<QAbstractScrollArea*>();
    ASSERT_NE(list, nullptr);
    QWidget* rows = list->viewport();

    // Both rows are 0 bytes: each bar still shows its sliver of the accent (drawn softened,
    // so told by its hue against the grey track).
    const QImage picture = rows->grab().toImage();
    const QColor accent = rows->palette().color(QPalette::Highlight);
    // The test tells the accent from the grey track by how far blue exceeds red, so it needs a
    // palette whose highlight is clearly blue; with another accent it stops here instead of
    // misjudging the bars.
    ASSERT_GT(accent.blue() - accent.red(), 60);
    for (int row = 0; row < 2; ++row) {
        // Rows are 28 high, so their middles lie at 14 and 42. These widget coordinates match the
        // picture's pixels only at a device pixel ratio of 1.
        const int y = row * 28 + 14;
        int accented = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Adds 1 for each bluish pixel. Grey has nearly equal red and blue, so the track does
            // not count, while a softened accent still passes the lower limit of 30.
            accented += pixel.blue() - pixel.red() > 30;
        }
        EXPECT_GE(accented, 1) << "row " << row;
    }

    // The folder's chevron says what it does.
    const int folderRow = sheet->model().entries().at(0).isFolder ? 0 : 1;
    // Both entries have size 0, so the test finds the folder's row from the model instead of
    // assuming an order. The point lies 16 in from the right edge, at the middle of that row.
    const QPoint chevron(rows->width() - 8 - 8, folderRow * 28 + 14);
    // Sending the help event directly asks for the tooltip at this point without moving the
    // pointer or waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, chevron, rows->mapToGlobal(chevron));
    QApplication::sendEvent(rows, &help);
    EXPECT_EQ(QToolTip::text(), "See what is inside");
    QToolTip::hideText();
    // ... and the accessibility tree names it for the folder it opens.
    QAccessibleInterface* listed = QAccessible::queryAccessibleInterface(rows);
    ASSERT_NE(listed, nullptr);
    // Two rows but one child: only the folder can be opened, so only its chevron is offered as a
    // button.
    ASSERT_EQ(listed->childCount(), 1);
    EXPECT_EQ(listed->child(0)->role(), QAccessible::Button);
    EXPECT_EQ(listed->child(0)->text(QAccessible::Name), "Open inside");
}

TEST_F(WindowSheetsTest, DiskUsageShares)
{
    // Halves round up, so 1 of 200 (0.5) shows as 1 %. A total of 0 gives no division by zero: 5
    // of 0 comes out as 500 %, as if the total were 1.
    const std::tuple<qint64, qint64, const char*> cases[] = {
        {42, 100, "42 %"}, {1, 200, "1 %"}, {1, 3, "33 %"}, {2, 3, "67 %"},
        {0, 0, "0 %"},     {5, 0, "500 %"}, {1, 8, "13 %"}}; // 12.5 goes away from zero
    for (const auto& [size, total, text] : cases)
        EXPECT_EQ(DiskUsageView::shareText(size, total), text) << size << "/" << total;
    EXPECT_EQ(DiskUsageView::barFill(5, 10), 0.5);
    // Unlike the share text, the bar stays empty when the total is 0, so its fill does not run
    // past the track.
    EXPECT_EQ(DiskUsageView::barFill(5, 0), 0);
}

} // namespace
