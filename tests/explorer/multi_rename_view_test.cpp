/*
 * Drives the batch rename sheet through its fields and buttons and checks the preview, the
 * refusals, the files on disk and the undo step. Some tests make the view themselves and pass a
 * callback for its end. The others go through a window: a request set on its state makes
 * WindowSheets show a sheet, and ending the sheet clears the request. The sheet itself may go
 * later than the request, so these tests wait until the presenter has none.
 */
#include "explorer/command_fixture.h"
#include "explorer/panes/pane_state.h"
#include "explorer/sheets/multi_rename_view.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/window_sheets.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

using namespace explorer_testing;

namespace {

// The batch rename sheet, alone or presented by a window's sheets presenter.
class MultiRenameViewTest : public CommandTest {
protected:
    // Gives the state a window and a presenter before a test asks for a sheet. A second call in
    // the same test would destroy the first host, which the state was told to use.
    WindowSheets& present(WindowState& state)
    {
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 640);
        state.setWindow(host_.get());
        auto* sheets = new WindowSheets(state, host_.get());
        host_->show();
        return *sheets;
    }
    ~MultiRenameViewTest() override
    {
        // The host goes while the base fixture still stands, because a derived destructor runs
        // before that of its base.
        host_.reset();
        settle();
    }
    // The preview's rows: "old → new".
    static QStringList previewRows(const MultiRenameView& view)
    {
        QStringList rows;
        for (int i = 0; i < view.preview()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = view.preview()->topLevelItem(i);
            // The new name is in column 2, not in the one next to the old name.
            rows.append(row->text(0) + " → " + row->text(2));
        }
        return rows;
    }
    static bool allNewNamesRed(const MultiRenameView& view)
    {
        // A single row in another colour gives false; a preview without rows gives true.
        for (int i = 0; i < view.preview()->topLevelItemCount(); ++i) {
            if (view.preview()->topLevelItem(i)->foreground(2).color() !=
                SheetParts::failureColor())
                return false;
        }
        return true;
    }
    static void keep(QWidget* sheet, const QString& name)
    {
        // Lets pending layout and paint events run, so the picture shows the latest texts.
        QApplication::processEvents();
        const QImage picture = sheet->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        // Without this variable the picture is only checked, and no file is written.
        const QString folder = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + ".png"));
    }

    std::unique_ptr<QWidget> host_;
};

TEST_F(MultiRenameViewTest, ThePreviewFollowsEveryField)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFile("c.jpg");
    int ends = 0;
    MultiRenameView view(paths({"a.txt", "b.txt", "c.jpg"}), [&](const QStringList&) { ++ends; });
    view.show();
    EXPECT_EQ(view.findChild<QLabel*>("title")->text(), "Rename 3 items");
    EXPECT_EQ(view.field("newBaseName")->placeholderText(), "(keep current name)");
    // Nothing typed: every name stays.
    EXPECT_EQ(previewRows(view), QStringList({"a.txt → a.txt", "b.txt → b.txt", "c.jpg → c.jpg"}));
    // isHidden() tells whether the row itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(view.counterRow()->isHidden());

    view.field("newBaseName")->setText("Photo");
    view.numberingBox()->setChecked(true);
    EXPECT_FALSE(view.counterRow()->isHidden());
    // Numbers follow the order of the files, not of each extension: c.jpg is the third and gets
    // 03. The counter starts at 1 with two digits and a space before it.
    EXPECT_EQ(previewRows(view), QStringList({"a.txt → Photo 01.txt", "b.txt → Photo 02.txt",
                                              "c.jpg → Photo 03.jpg"}));
    EXPECT_TRUE(view.renameButton()->isEnabled());
    EXPECT_TRUE(view.problemLabel()->isHidden());
    EXPECT_FALSE(allNewNamesRed(view));
    keep(&view, "multi_rename");

    // The same name for all three: refused, every new name in red.
    view.numberingBox()->setChecked(false);
    // With extensions kept, c.jpg would become "Photo.jpg" and clash with nothing. Dropping them
    // makes all three names equal, so every row has to turn red.
    view.keepExtensionBox()->setChecked(false);
    EXPECT_EQ(previewRows(view), QStringList({"a.txt → Photo", "b.txt → Photo", "c.jpg → Photo"}));
    EXPECT_FALSE(view.renameButton()->isEnabled());
    EXPECT_FALSE(view.problemLabel()->isHidden());
    EXPECT_EQ(view.problemLabel()->text(), "Several items would end up with the same name.");
    EXPECT_TRUE(allNewNamesRed(view));
    keep(&view, "multi_rename_conflict");

    // The counter's fields, its bounds, and the rest of the pattern.
    view.numberingBox()->setChecked(true);
    view.startBox()->setValue(9);
    view.digitsBox()->setValue(1);
    view.field("separator")->setText("_");
    view.field("prefix")->setText("[");
    view.field("suffix")->setText("]");
    // The prefix and suffix enclose the base name, and the separator and counter follow them: "["
    // "Photo" "]" "_" "9". The number of digits is only a minimum, so 9 goes on to 10 and 11. The
    // extensions are still dropped from the step before.
    EXPECT_EQ(previewRows(view),
              QStringList({"a.txt → [Photo]_9", "b.txt → [Photo]_10", "c.jpg → [Photo]_11"}));
    view.startBox()->setValue(1000000);
    // A spin box pulls a value outside its range to the nearest bound, so the sheet never gets a
    // start or a digit count beyond the pattern's limits.
    EXPECT_EQ(view.startBox()->value(), BatchRenamePattern::maxStart);
    view.digitsBox()->setValue(9);
    EXPECT_EQ(view.digitsBox()->value(), BatchRenamePattern::maxDigits);
    view.digitsBox()->setValue(0);
    EXPECT_EQ(view.digitsBox()->value(), BatchRenamePattern::minDigits);
    view.startBox()->setValue(0);
    // Zero is a valid start and reaches the model unchanged.
    EXPECT_EQ(view.model().pattern().start, 0);
    EXPECT_TRUE(view.renameButton()->isEnabled());
    EXPECT_EQ(ends, 0); // editing never ends the sheet
}

TEST_F(MultiRenameViewTest, TitlesAndFindAndReplace)
{
    makeFile("IMG_IMG.jpg");
    MultiRenameView view(paths({"IMG_IMG.jpg"}), nullptr);
    EXPECT_EQ(view.findChild<QLabel*>("title")->text(), "Rename 1 item");
    // Equal minimum and maximum sizes mean that the sheet cannot be resized.
    EXPECT_EQ(view.minimumSize(), QSize(560, 560));
    EXPECT_EQ(view.maximumSize(), QSize(560, 560));
    view.field("find")->setText("IMG");
    view.field("replace")->setText("Pic");
    // Each occurrence in the name is replaced, not just the first.
    EXPECT_EQ(previewRows(view), QStringList({"IMG_IMG.jpg → Pic_Pic.jpg"}));
    view.field("find")->setText("img");
    // The search minds letter case: "img" finds nothing and the name stays.
    EXPECT_EQ(previewRows(view), QStringList({"IMG_IMG.jpg → IMG_IMG.jpg"}));
    // An empty name cannot be given.
    view.field("find")->setText("IMG_IMG.jpg");
    view.field("replace")->clear();
    // The search text includes ".jpg", so the extension must be open to change for the whole name
    // to match. Replacing it with nothing then leaves an empty name.
    view.keepExtensionBox()->setChecked(false);
    EXPECT_FALSE(view.renameButton()->isEnabled());
    EXPECT_TRUE(allNewNamesRed(view));
}

TEST_F(MultiRenameViewTest, TheWindowsSheetRenamesTheSelectionAsOneUndoStep)
{
    makeFile("a.txt", "A");
    makeFile("b.txt", "B");
    makeFile("c.jpg", "C");
    makeFile("other.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    // other.txt stays out of the selection and has to keep its name through both the renaming and
    // the undo.
    select(*state, {"a.txt", "b.txt", "c.jpg"});
    state->startBatchRename();
    MultiRenameView* view = sheets.batchRename();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->parentWidget(), host_.get());
    EXPECT_EQ(view->model().urls(), paths({"a.txt", "b.txt", "c.jpg"}));

    view->field("newBaseName")->setText("Photo");
    view->numberingBox()->setChecked(true);
    view->renameButton()->click();
    // The request is gone as soon as the click returns, while the sheet is waited for.
    EXPECT_FALSE(state->batchRename());
    EXPECT_TRUE(testing_support::waitUntil([&] { return sheets.batchRename() == nullptr; }));
    EXPECT_EQ(entries(),
              QStringList({"Photo 01.txt", "Photo 02.txt", "Photo 03.jpg", "other.txt"}));
    // b.txt was second in the selection, so its contents have to be under number 02.
    EXPECT_EQ(contents("Photo 02.txt"), "B");
    EXPECT_TRUE(waitSelected(*state, {"Photo 01.txt", "Photo 02.txt", "Photo 03.jpg"}));
    EXPECT_EQ(undoName(), "Batch Rename");

    // One undo has to bring back all three names.
    state->runUndo(false);
    waitIdle(*state);
    EXPECT_EQ(entries(), QStringList({"a.txt", "b.txt", "c.jpg", "other.txt"}));
}

// A name with bytes that are no text shows them as "\xNN" and keeps them on disk.
TEST_F(MultiRenameViewTest, ANameThatIsNoTextShowsAsTheExplorerShowsIt)
{
    // The bytes FF and FE never occur in UTF-8. In the literal, the "n" of "name" ends the second
    // escape; a letter from a to f there would be read as part of it.
    const QString odd = platform::decodePath("bad\xff\xfename.txt");
    makeFile(odd, "A");
    QStringList ended;
    MultiRenameView view(paths({odd}), [&](const QStringList& urls) { ended = urls; });
    view.show();
    // The doubled backslash stands for a single one: the preview shows the four characters \xFF
    // for the one byte.
    EXPECT_EQ(previewRows(view), QStringList{"bad\\xFF\\xFEname.txt → bad\\xFF\\xFEname.txt"});
    view.field("prefix")->setText("new-");
    EXPECT_EQ(previewRows(view), QStringList{"bad\\xFF\\xFEname.txt → new-bad\\xFF\\xFEname.txt"});
    view.renameButton()->click();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !ended.isEmpty(); }));
    // Compares bytes, so a file named with the visible text "\xFF" would fail. value(0) gives an
    // empty string when the list is empty, so a wait that failed does not end in a crash here.
    EXPECT_EQ(platform::encodePath(ended.value(0)),
              QFile::encodeName(files()) + "/new-bad\xff\xfename.txt");
    EXPECT_EQ(contents(platform::decodePath("new-bad\xff\xfename.txt")), "A");
}

TEST_F(MultiRenameViewTest, ANameTakenOutsideTheSheetKeepsItOpenWithTheReason)
{
    makeFile("a.txt", "A");
    makeFile("b.txt", "B");
    makeFile("x.txt", "X");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    select(*state, {"a.txt", "b.txt"});
    state->startBatchRename();
    MultiRenameView* view = sheets.batchRename();
    ASSERT_NE(view, nullptr);
    // b.txt would become x.txt, which is not in the sheet.
    view->field("find")->setText("b");
    view->field("replace")->setText("x");
    // The name clashes with a file outside the sheet, which the preview does not report, so the
    // button stays enabled and the failure comes only with the click.
    EXPECT_TRUE(view->renameButton()->isEnabled());
    view->renameButton()->click();
    EXPECT_EQ(sheets.batchRename(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(state->batchRename());
    EXPECT_FALSE(view->errorLabel()->isHidden());
    EXPECT_EQ(view->errorLabel()->text(),
              "Some files could not be renamed: “x.txt” already exists in this folder.");
    EXPECT_EQ(entries(), QStringList({"a.txt", "b.txt", "x.txt"}));
    EXPECT_EQ(contents("x.txt"), "X");
    keep(view, "multi_rename_failed");
    // A renaming that failed must not leave an undo step behind.
    EXPECT_NE(undoName(), "Batch Rename");

    // Then Escape: the sheet ends without renaming.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the field, as when typing there; a key the field ignores goes on to its parent
    // widgets. sendEvent() does not take over the event, so it may live on the stack.
    QApplication::sendEvent(view->field("find"), &escape);
    EXPECT_FALSE(state->batchRename());
    EXPECT_TRUE(testing_support::waitUntil([&] { return sheets.batchRename() == nullptr; }));
    EXPECT_EQ(entries(), QStringList({"a.txt", "b.txt", "x.txt"}));
}

TEST_F(MultiRenameViewTest, CancelAndRenamingToTheSameNamesEndWithNothingRenamed)
{
    makeFile("a.txt");
    makeFile("b.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Rename with no change");
        select(*state, {"a.txt", "b.txt"});
        state->startBatchRename();
        MultiRenameView* view = sheets.batchRename();
        ASSERT_NE(view, nullptr);
        (cancel ? view->cancelButton() : view->renameButton())->click();
        EXPECT_FALSE(state->batchRename());
        // Both rounds share one window, so the first sheet has to be gone before the second is
        // asked for.
        EXPECT_TRUE(testing_support::waitUntil([&] { return sheets.batchRename() == nullptr; }));
        EXPECT_EQ(entries(), QStringList({"a.txt", "b.txt"}));
        EXPECT_NE(undoName(), "Batch Rename");
    }
}

// A sheet the state closed or replaced says nothing more: the new request stays.
TEST_F(MultiRenameViewTest, AReplacedSheetLeavesTheNewRequestAlone)
{
    makeFile("a.txt");
    makeFile("b.txt");
    auto state = openWindow();
    WindowSheets& sheets = present(*state);
    URLList first;
    first.urls = paths({"a.txt"});
    state->setBatchRename(first);
    // The pointer turns null when the sheet is deleted, so the test can wait for that without
    // touching a dead object.
    QPointer<MultiRenameView> shown = sheets.batchRename();
    ASSERT_TRUE(shown);
    URLList second;
    second.urls = paths({"a.txt", "b.txt"});
    state->setBatchRename(second);
    ASSERT_TRUE(state->batchRename());
    // The ids tell the two requests apart: the end of the first sheet must not clear the second
    // request.
    EXPECT_EQ(state->batchRename()->id, second.id);
    ASSERT_NE(sheets.batchRename(), nullptr);
    // The old sheet may already be deleted here. Its pointer is then null, which still differs
    // from the new sheet checked above.
    EXPECT_NE(sheets.batchRename(), shown.data());
    EXPECT_EQ(sheets.batchRename()->model().urls(), second.urls);
    EXPECT_TRUE(testing_support::waitUntil([&] { return shown.isNull(); }));
    // Clearing the request on the state takes the sheet down without a button being pressed.
    state->setBatchRename(std::nullopt);
    EXPECT_TRUE(testing_support::waitUntil([&] { return sheets.batchRename() == nullptr; }));
}

} // namespace
