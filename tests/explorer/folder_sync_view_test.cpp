/*
 * Drives the folder compare and sync window and its preview sheet through buttons, keys and drops,
 * then checks the texts, counts and files that result. A test puts files under L and R first and
 * then calls open(), which builds the model and view, shows the window and waits for the first
 * scan. Scans and syncs end later than the call that starts them, so tests wait on the model's
 * phase before reading rows or the disk. The helpers work on view_, which open() sets, so they
 * must come after it. The last test needs no window and builds a preview sheet directly.
 */
#include "explorer/mirror_fixture.h"
#include "support/ordinary_user.h"
#include "explorer/sheets/folder_mirror_view.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/sheets/sync_preview_view.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/tools/folder_sync_model.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using explorer_testing::MirrorTest;
using Phase = FolderSyncModel::Phase;

// Shared file date for both sides. Equal dates let size alone decide between identical and
// conflict, while viewBase + 60 makes one side the newer.
constexpr qint64 viewBase = 1700000000;

class FolderSyncViewTest : public MirrorTest {
protected:
    // Cleaning up here also covers a test that an ASSERT ended early. It runs before the
    // MirrorTest destructor, so the window is gone before the base part of the fixture is.
    ~FolderSyncViewTest() override
    {
        if (view_) {
            // The model may still be scanning or copying, so the window is deleted after it comes
            // to rest. EXPECT is used because the ASSERT macros return from the function, which a
            // destructor does not allow.
            EXPECT_TRUE(testing_support::waitUntil(
                [&] { return view_->model().phase() == Phase::idle(); }));
            delete view_;
        }
    }

    // A row of each status: "same", "left only", "right only", "left newer", "right newer"
    // and "clash" (a conflict: same date, other sizes).
    void makeOneRowOfEachStatus()
    {
        makeDatedFile("L/same", "s", viewBase);
        makeDatedFile("R/same", "s", viewBase);
        // Files on one side need no set date, since there is nothing to compare them with.
        makeFile("L/left only", "new");
        makeFile("R/right only", "old");
        // Both versions are two bytes long, so the date is the one thing besides the contents that
        // differs.
        makeDatedFile("L/left newer", "l2", viewBase + 60);
        makeDatedFile("R/left newer", "l1", viewBase);
        makeDatedFile("L/right newer", "r1", viewBase);
        makeDatedFile("R/right newer", "r2", viewBase + 60);
        // Three bytes against five at the same date: neither side can be called newer, which makes
        // the conflict.
        makeDatedFile("L/clash", "one", viewBase);
        makeDatedFile("R/clash", "three", viewBase);
    }

    // The window on L and R (or only L), shown, after its first scan when it makes one.
    FolderMirrorView& open(bool compareOnly, bool withRight = true)
    {
        // Call this once per test: a second call would overwrite view_ and leave the first window
        // undeleted.
        FolderSyncSeed seed;
        seed.left = left();
        if (withRight)
            seed.right = right();
        seed.compareOnly = compareOnly;
        view_ = new FolderMirrorView(new FolderSyncModel(seed));
        view_->show();
        // Without a right folder no scan starts, so waiting for one here would run into the
        // timeout.
        if (withRight) {
            EXPECT_TRUE(idleAndScanned());
        }
        return *view_;
    }
    bool idleAndScanned()
    {
        // Both conditions are needed. The phase is also idle before a scan has begun, so idle
        // alone could be met at once with an empty table.
        return testing_support::waitUntil(
            [&] { return view_->model().hasScanned() && view_->model().phase() == Phase::idle(); });
    }

    QStringList column(int column) const
    {
        // Texts come in the order of the table's rows, with filtered rows absent. A row with too
        // few columns gives an empty string, because value() does not fail on a bad index.
        QStringList texts;
        for (int row = 0; row < view_->table()->rowCount(); ++row)
            texts.append(view_->rowTexts(row).value(column));
        return texts;
    }
    QPushButton* button(const char* name) const
    {
        // Gives null for an unknown object name, and callers use the result directly, so the names
        // must match those set in the window.
        return view_->findChild<QPushButton*>(QLatin1String(name));
    }
    static void press(QWidget* target, int key)
    {
        // sendEvent delivers straight to the target before it returns, so no focus is needed and
        // the effects can be checked on the next line. No key release follows.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }
    static void keep(QWidget* sheet, const QString& name)
    {
        // Pending layout and paint events are handled first, so that the picture shows the current
        // state.
        QApplication::processEvents();
        const QImage picture = sheet->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        // The grab is checked on each run, but a PNG is written only when this variable names a
        // folder.
        const QString folder = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + ".png"));
    }

    // Owned by the fixture and deleted in its destructor. It stays null in a test that never calls
    // open().
    FolderMirrorView* view_ = nullptr;
};

TEST_F(FolderSyncViewTest, ComparingOnlyListsEveryRowWithItsStatusAndFilters)
{
    makeOneRowOfEachStatus();
    FolderMirrorView& view = open(true);
    keep(&view, "compare-window");

    EXPECT_EQ(view.windowTitle(), "Compare Folders");
    EXPECT_TRUE(view.placeholder().isEmpty());
    // Rows are sorted by path. Checks by row number rely on this order: row 0 is "clash" and row 2
    // is "left only".
    EXPECT_EQ(
        column(FolderMirrorView::pathColumn),
        QStringList({"clash", "left newer", "left only", "right newer", "right only", "same"}));
    // When only comparing, this column names the status instead of a planned step.
    EXPECT_EQ(column(FolderMirrorView::actionColumn),
              QStringList({"Conflicts", "Newer on left", "Only on left", "Newer on right",
                           "Only on right", "Identical"}));
    // The status symbol's tooltip, and a side missing on one side.
    EXPECT_EQ(view.rowTexts(0).first(), "Conflicts");
    EXPECT_EQ(view.rowTexts(2).value(FolderMirrorView::rightColumn), "missing");
    // The file holds "new", hence three bytes. Either spelling of the unit passes, and what
    // follows the line break is left unchecked.
    EXPECT_TRUE(view.rowTexts(2).value(FolderMirrorView::leftColumn).startsWith("3 bytes\n") ||
                view.rowTexts(2).value(FolderMirrorView::leftColumn).startsWith("3 B\n"))
        << view.rowTexts(2).value(FolderMirrorView::leftColumn).toStdString();

    // Comparing only, there is no sync to start but the way to one.
    EXPECT_FALSE(button("sync")->isVisible());
    // isVisible() is true only if the parents are shown too, so these checks depend on open()
    // having shown the window.
    EXPECT_TRUE(button("syncThese")->isVisible());
    EXPECT_FALSE(view.findChild<QWidget*>("mode.twoWay")->isVisible());

    // The counts cover every row, whatever the filters.
    QToolButton* same = view.filterButton(SyncStatus::identical);
    EXPECT_EQ(same->text(), "Identical (1)");
    EXPECT_TRUE(same->isChecked());
    same->click();
    // Six rows less the identical one.
    EXPECT_EQ(view.table()->rowCount(), 5);
    view.findChild<QLineEdit*>("nameFilter")->setText("left");
    // Name and status filters add up: a row must pass both to be listed.
    EXPECT_EQ(column(FolderMirrorView::pathColumn), QStringList({"left newer", "left only"}));
    EXPECT_EQ(view.filterButton(SyncStatus::onlyRight)->text(), "Only on right (1)");
    // A click toggles, so just the buttons still on are clicked. The identical filter was switched
    // off above, and another click would bring it back.
    for (const SyncStatus::Value status : SyncStatus::all)
        if (view.filterButton(status)->isChecked())
            view.filterButton(status)->click();
    EXPECT_EQ(view.placeholder(), "Nothing here matches your search");

    // "Sync These Folders…" turns the window into the sync window, keeping the rows.
    view.findChild<QLineEdit*>("nameFilter")->clear();
    view.filterButton(SyncStatus::onlyLeft)->click();
    button("syncThese")->click();
    EXPECT_EQ(view.windowTitle(), "Folder Sync");
    EXPECT_TRUE(button("sync")->isVisible());
    // The count follows the status filters: with only this one on it is 1, though five of the six
    // rows differ.
    EXPECT_EQ(button("sync")->text(), "Sync (1)…");
    EXPECT_EQ(column(FolderMirrorView::actionColumn), QStringList{"Copy to right"});
}

// Follows a left-to-right mirror from the planned rows through the preview to the files on disk.
TEST_F(FolderSyncViewTest, TheSyncWindowPlansEachRowAndThePreviewAppliesThePlan)
{
    makeOneRowOfEachStatus();
    FolderMirrorView& view = open(false);
    keep(&view, "sync-window");

    EXPECT_EQ(view.windowTitle(), "Folder Sync");
    // Identical rows are filtered out when syncing; mirror left to right by default.
    EXPECT_EQ(column(FolderMirrorView::pathColumn),
              QStringList({"clash", "left newer", "left only", "right newer", "right only"}));
    // The mirror ignores dates: "right newer" is replaced by the older left file, and the conflict
    // is settled in favour of the left without asking.
    EXPECT_EQ(column(FolderMirrorView::actionColumn),
              QStringList({"Replace on right", "Replace on right", "Copy to right",
                           "Replace on right", "Trash (right)"}));
    EXPECT_EQ(view.findChild<QLabel*>("modeDescription")->text(),
              "Right becomes identical to left. Extra items on the right go to the Trash.");
    // Four copies and one item to trash make five steps. The identical row has none.
    EXPECT_EQ(button("sync")->text(), "Sync (5)…");
    EXPECT_TRUE(button("sync")->isEnabled());

    // Return opens the preview of exactly the planned steps.
    press(&view, Qt::Key_Return);
    // ASSERT stops the test here, because the lines below use the pointer.
    ASSERT_NE(view.previewSheet(), nullptr);
    SyncPreviewView* sheet = view.previewSheet();
    ASSERT_TRUE(view.preview());
    EXPECT_EQ(*view.preview(), view.model().plannedActions());
    // Named as the plan names them; what the three replacing copies replace goes to the Trash.
    EXPECT_EQ(sheet->copiesLabel()->text(), "4 copies");
    // Three replaced files ("clash", "left newer" and "right newer") plus "right only" make four,
    // so this count and the copies add up to more than the five steps.
    EXPECT_EQ(sheet->trashLabel()->text(), "4 to Trash");
    EXPECT_EQ(sheet->rows()->rowCount(), 5);
    QStringList labels;
    for (int row = 0; row < sheet->rows()->rowCount(); ++row)
        labels << sheet->rows()->item(row, 0)->text();
    // Sheet and window must agree on both wording and order of the steps.
    EXPECT_EQ(labels, column(FolderMirrorView::actionColumn));
    EXPECT_EQ(sheet->rows()->item(4, 0)->text(), "Trash (right)");
    EXPECT_EQ(sheet->rows()->item(4, 1)->text(), "right only");
    keep(sheet, "sync-preview");

    sheet->findChild<QPushButton*>("apply")->click();
    EXPECT_FALSE(view.preview());
    // Applying clears the preview at once, but the sync goes on. Idle alone could be seen before
    // it starts, so the report must exist as well.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return view.model().report().has_value() && view.model().phase() == Phase::idle();
    }));
    EXPECT_TRUE(view.findChild<QPlainTextEdit*>("report")->isVisible());
    keep(&view, "sync-window-after");

    // The right folder is now like the left one; what it lost went to the Trash.
    EXPECT_EQ(entries("R"), entries("L"));
    EXPECT_EQ(contents("R/left only"), "new");
    EXPECT_EQ(contents("R/clash"), "one");
    // "r1" is the older left text, which shows that the newer "r2" was overwritten.
    EXPECT_EQ(contents("R/right newer"), "r1");
    EXPECT_TRUE(trashed().contains("right only"));
    EXPECT_EQ(view.placeholder(), "Nothing to copy: both folders already match");
    EXPECT_EQ(button("sync")->text(), "Sync (0)…");
    EXPECT_FALSE(button("sync")->isEnabled());
}

// A name whose bytes are no text reads as the rest of the explorer shows it ("\\xNN"), in the
// window's rows and in the preview's steps.
TEST_F(FolderSyncViewTest, NamesThatAreNotTextShowTheirBytes)
{
    // The two bytes are not valid UTF-8, so decodePath must carry them through. A hex escape takes
    // in all hex digits that follow; it ends here because "n" is not one, so a name going on with
    // a to f would change the byte.
    makeFile(platform::decodePath("L/bad\xff\xfename.txt"), "odd");
    FolderMirrorView& view = open(false);
    EXPECT_EQ(column(FolderMirrorView::pathColumn), QStringList{"bad\\xFF\\xFEname.txt"});
    EXPECT_EQ(view.table()->item(0, FolderMirrorView::pathColumn)->toolTip(),
              "bad\\xFF\\xFEname.txt");
    press(&view, Qt::Key_Return);
    ASSERT_NE(view.previewSheet(), nullptr);
    EXPECT_EQ(view.previewSheet()->rows()->item(0, 1)->text(), "bad\\xFF\\xFEname.txt");
    view.previewSheet()->findChild<QPushButton*>("cancel")->click();
    ASSERT_TRUE(FileOps::deletePermanently({path(platform::decodePath("L/bad\xff\xfename.txt"))}));
}

// What the comparison could not read, on either side, shows as unreadable and is left alone:
// the rows, the button's count and the sync agree, and every line of the report can be read.
TEST_F(FolderSyncViewTest, UnreadablePlacesOnEitherSideShowAsSuchAndAreLeftAlone)
{
    // Root can read folders whatever their mode, so taking the permissions away would have no
    // effect for it.
    TAVELIN_RUN_AS_ORDINARY_USER();

    // 163 characters: within the usual limit of 255 bytes for a name, yet long enough to need
    // wrapping in the report.
    const QString rightLocked = "Right locked " + QString("x").repeated(150);
    makeFile("L/Private/a.txt");
    makeFile("R/Private/a.txt");
    makeFile("R/" + rightLocked + "/b.txt");
    makeFile("L/ok.txt");
    const QStringList locked{path("L/Private"), path("R/" + rightLocked)};
    // The files inside had to be made before this, since mode 0 also stops new entries. encodeName
    // turns the name into the bytes that the C call needs.
    for (const QString& folder : locked)
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);

    FolderMirrorView& view = open(false);
    // This order ignores case, so "ok.txt" comes before "Private". The private folder can be read
    // on the right and is listed by its file; the other exists only on the right and cannot be
    // entered, so the folder itself is the row.
    EXPECT_EQ(column(FolderMirrorView::pathColumn),
              (QStringList{"ok.txt", "Private/a.txt", rightLocked}));
    EXPECT_EQ(column(FolderMirrorView::statusColumn).mid(1),
              (QStringList{"Unreadable", "Unreadable"}));
    EXPECT_EQ(column(FolderMirrorView::leftColumn).value(1), "Unreadable");
    EXPECT_EQ(column(FolderMirrorView::leftColumn).value(2), "missing");
    // One unreadable side is enough to leave the row alone, even though this side was read.
    EXPECT_NE(column(FolderMirrorView::rightColumn).value(1), "Unreadable");
    EXPECT_EQ(column(FolderMirrorView::rightColumn).value(2), "Unreadable");
    EXPECT_EQ(column(FolderMirrorView::actionColumn),
              (QStringList{"Copy to right", "Unreadable: left alone", "Unreadable: left alone"}));
    EXPECT_EQ(button("sync")->text(), "Sync (1)…");
    // Set on the model directly; the table must follow at once, with no new scan.
    view.model().setCompareOnly(true);
    EXPECT_EQ(column(FolderMirrorView::actionColumn).mid(1),
              (QStringList{"Unreadable", "Unreadable"}));
    view.model().setCompareOnly(false);

    view.showPreview();
    ASSERT_NE(view.previewSheet(), nullptr);
    view.previewSheet()->findChild<QPushButton*>("apply")->click();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return view.model().report().has_value() && view.model().phase() == Phase::idle();
    }));
    // Done after the sync has ended, so that it met the locked folders. Without the permissions
    // back, the folders could not be emptied and removed.
    for (const QString& folder : locked)
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The one action is the copy of "ok.txt". The places are listed left side first, in the order
    // of the locked list.
    EXPECT_EQ(view.model().report(),
              "Sync complete: 1 action.\n2 unreadable place(s) left as they were:\n" +
                  locked.join('\n'));
    // This list is sorted with capitals first, unlike the window's rows.
    EXPECT_EQ(entries("R"), (QStringList{"Private", rightLocked, "ok.txt"}));
    // The locked folder exists only on the right, so a mirror would trash it if it could be read.
    // It must stay.
    EXPECT_EQ(trashed(), QStringList());

    // The long line wraps within the report instead of running out of it.
    auto* report = view.findChild<QPlainTextEdit*>("report");
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->toPlainText(), *view.model().report());
    int longest = 0;
    // Each line of the report is one text block, and its layout holds the lines it was wrapped
    // into. None of these may be wider than the visible area.
    for (QTextBlock block = report->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        ASSERT_NE(layout, nullptr);
        longest = std::max(longest, layout->lineCount());
        for (int line = 0; line < layout->lineCount(); ++line)
            EXPECT_LE(layout->lineAt(line).naturalTextWidth(), report->viewport()->width());
    }
    // Shows that a line really was broken, so the width check above did not pass merely because
    // the lines were short.
    EXPECT_GT(longest, 1);
}

TEST_F(FolderSyncViewTest, CancellingThePreviewChangesNothing)
{
    makeFile("L/a", "a");
    makeFolder("R");
    FolderMirrorView& view = open(false);
    // -1 is no key but marks the round that closes the sheet directly. The cast gives both list
    // entries the same type.
    for (const int key : {int(Qt::Key_Escape), -1}) {
        SCOPED_TRACE(key);
        view.showPreview();
        ASSERT_NE(view.previewSheet(), nullptr);
        if (key == -1)
            view.previewSheet()->close(); // dismissed another way
        else
            press(view.previewSheet(), key);
        EXPECT_FALSE(view.preview());
        // The preview is dropped at once but the sheet may go later. Waiting for that keeps the
        // next round from finding the old sheet.
        EXPECT_TRUE(testing_support::waitUntil([&] { return view.previewSheet() == nullptr; }));
    }
    EXPECT_EQ(view.model().phase(), Phase::idle());
    EXPECT_FALSE(view.model().report());
    EXPECT_EQ(entries("R"), QStringList());
}

TEST_F(FolderSyncViewTest, TwoWayConflictsWaitForAChoice)
{
    makeOneRowOfEachStatus();
    FolderMirrorView& view = open(false);
    view.findChild<QPushButton*>("mode.twoWay")->click();
    EXPECT_EQ(view.model().mode(), MirrorMode::twoWay);
    // The newer file wins in either direction and single files go to the side that lacks them. The
    // conflict has no winner, so it starts as "Skip" and the button counts four of the five rows.
    EXPECT_EQ(column(FolderMirrorView::actionColumn),
              QStringList({"Skip", "Replace on right", "Copy to right", "Replace on left",
                           "Copy to left"}));
    EXPECT_EQ(button("sync")->text(), "Sync (4)…");
    auto* menu =
        qobject_cast<QComboBox*>(view.table()->cellWidget(0, FolderMirrorView::actionColumn));
    ASSERT_NE(menu, nullptr);
    menu->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends for a user's choice, so the
    // test emits it.
    emit menu->activated(1);
    EXPECT_EQ(view.model().choice("clash"), ConflictChoice::keepLeft);
    // The same menu pointer is read after the choice, so handling a choice must not replace the
    // cell's widget.
    EXPECT_EQ(menu->currentText(), "Keep left");
    EXPECT_EQ(button("sync")->text(), "Sync (5)…");
    keep(&view, "sync-window-two-way");

    // Back in a mirror mode the conflict shows its step again, and the choice is kept.
    view.findChild<QPushButton*>("mode.mirrorRightToLeft")->click();
    // The mirror direction overrules the stored choice: the left file is replaced although "keep
    // left" was picked for two-way mode.
    EXPECT_EQ(view.rowTexts(0).value(FolderMirrorView::actionColumn), "Replace on left");
    EXPECT_EQ(view.model().choice("clash"), ConflictChoice::keepLeft);
}

TEST_F(FolderSyncViewTest, WithoutARightFolderNothingIsComparedUntilOneIsDropped)
{
    makeFile("L/a");
    makeFile("R/b");
    makeFile("note.txt");
    FolderMirrorView& view = open(false, false);
    // Gives a scan that was wrongly queued the chance to show itself before the checks.
    QApplication::processEvents();
    EXPECT_FALSE(view.model().hasScanned());
    EXPECT_EQ(view.model().phase(), Phase::idle());
    EXPECT_EQ(view.placeholder(), "Pick a folder on each side, then click Compare");
    EXPECT_FALSE(button("compare")->isEnabled());
    EXPECT_EQ(view.leftField()->shownPath(), left());
    EXPECT_EQ(view.rightField()->shownPath(), "");
    keep(&view, "sync-window-empty");

    // A file is refused; a file and a folder together give the folder.
    EXPECT_FALSE(view.rightField()->dropURLs({QUrl::fromLocalFile(path("note.txt"))}));
    EXPECT_FALSE(view.model().right());
    // The slash added to the folder's URL must be gone from the stored path, which is compared
    // with plain right() below.
    EXPECT_TRUE(view.rightField()->dropURLs(
        {QUrl::fromLocalFile(path("note.txt")), QUrl::fromLocalFile(right() + "/")}));
    EXPECT_EQ(view.model().right(), right());
    EXPECT_EQ(view.rightField()->shownPath(), right());
    EXPECT_TRUE(button("compare")->isEnabled());
    button("compare")->click();
    ASSERT_TRUE(idleAndScanned());
    EXPECT_EQ(column(FolderMirrorView::pathColumn), QStringList({"a", "b"}));

    // Swapping the sides discards the result until the next comparison.
    view.findChild<QToolButton*>("swap")->click();
    EXPECT_EQ(view.model().left(), right());
    EXPECT_EQ(view.table()->rowCount(), 0);
    EXPECT_EQ(view.placeholder(), "Pick a folder on each side, then click Compare");
}

TEST_F(FolderSyncViewTest, MatchingFoldersHaveNothingToSync)
{
    makeDatedFile("L/same", "s", viewBase);
    makeDatedFile("R/same", "s", viewBase);
    FolderMirrorView& view = open(false);
    // The identical row is filtered out by default, so the table is empty here.
    EXPECT_EQ(view.placeholder(), "Nothing to copy: both folders already match");
    EXPECT_EQ(button("sync")->text(), "Sync (0)…");
    EXPECT_FALSE(button("sync")->isEnabled());
    view.filterButton(SyncStatus::identical)->click();
    // Listing the identical row gives it a dash instead of a step, and the message stays although
    // the table now has a row.
    EXPECT_EQ(column(FolderMirrorView::actionColumn), QStringList{"—"});
    EXPECT_EQ(view.placeholder(), "Nothing to copy: both folders already match");
}

TEST_F(FolderSyncViewTest, ThePreviewNamesTheFoldersCountsAndSteps)
{
    EXPECT_EQ(SyncPreviewView::copiesText(0), "0 copies");
    EXPECT_EQ(SyncPreviewView::copiesText(1), "1 copy");
    EXPECT_EQ(SyncPreviewView::copiesText(12), "12 copies");
    EXPECT_EQ(SyncPreviewView::trashText(3), "3 to Trash");

    struct Case {
        MirrorStep step;
        bool replaces;
        const char* text;
        const char* symbol;
        QColor color;
    };
    // For a copy the side is the source, so left reads "Copy to right"; for trash it is where the
    // item lies. The replaces flag changes the wording of copies only, as the first trash case
    // shows by passing true.
    const Case cases[] = {
        {MirrorStep::copy("a", PaneSide::left), false, "Copy to right", "arrow.right",
         ActionLabel::copyColor()},
        {MirrorStep::copy("a", PaneSide::right), false, "Copy to left", "arrow.left",
         ActionLabel::copyColor()},
        {MirrorStep::copy("a", PaneSide::left), true, "Replace on right", "arrow.right",
         ActionLabel::copyColor()},
        {MirrorStep::copy("a", PaneSide::right), true, "Replace on left", "arrow.left",
         ActionLabel::copyColor()},
        {MirrorStep::trash("a", PaneSide::left), true, "Trash (left)", "trash",
         ActionLabel::trashColor()},
        {MirrorStep::trash("a", PaneSide::right), false, "Trash (right)", "trash",
         ActionLabel::trashColor()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(ActionLabel::text(test.step, test.replaces), test.text);
        EXPECT_EQ(ActionLabel::symbol(test.step), test.symbol);
        EXPECT_EQ(ActionLabel::color(test.step), test.color);
    }

    // One copy, no trash, no right folder, a long path; Return confirms once.
    const QString deep = "very/" + QString("long/").repeated(40) + "name.txt";
    int confirmed = 0;
    int cancelled = 0;
    // The second list runs parallel to the steps and says for each whether it replaces something.
    // The callbacks refer to local counters, so the sheet must not call them after this test
    // returns.
    auto* sheet = new SyncPreviewView(
        {MirrorStep::copy(deep, PaneSide::right)}, {false}, QString("/tmp/left"), std::nullopt,
        [&] { ++confirmed; }, [&] { ++cancelled; });
    // The sheet has no parent and deletes itself on closing, so nothing below the key press uses
    // the pointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->show();
    QApplication::processEvents();
    // The path of over 200 characters must not stretch the sheet.
    EXPECT_EQ(sheet->size(), SyncPreviewView::frame);
    EXPECT_EQ(sheet->leftLine()->text(), "Left: /tmp/left");
    EXPECT_EQ(sheet->rightLine()->text(), "Right: —");
    EXPECT_EQ(sheet->copiesLabel()->text(), "1 copy");
    EXPECT_EQ(sheet->trashLabel()->text(), "0 to Trash");
    // With nothing to trash, the label is drawn in the secondary tone.
    EXPECT_EQ(sheet->trashLabel()->palette().color(QPalette::WindowText),
              SheetParts::toneColor(sheet->palette(), SheetParts::Tone::secondary));
    EXPECT_EQ(sheet->rows()->item(0, 0)->text(), "Copy to left");
    // Cutting the middle keeps the start of the path and the file name readable.
    EXPECT_EQ(sheet->rows()->textElideMode(), Qt::ElideMiddle);
    EXPECT_FALSE(sheet->rows()->wordWrap());
    keep(sheet, "sync-preview-long");
    press(sheet, Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(testing_support::waitUntil([&] { return confirmed == 1; }));
}

} // namespace
