/*
 * Runs the detailed list against real folders: where names begin, selection, slow clicks,
 * painting, columns, renaming and very long listings. openList makes the window, the slow click
 * object and a hosted, focused list, with commands that are either logged or carried out.
 * Selection goes both ways between the table and the pane, and the column layout goes through the
 * shared settings, so tests change one side and read the other. Renames, listings and focus may
 * finish later, which is why many checks wait in the event loop.
 */
#include "explorer/app_settings.h"
#include "explorer/panes/cut_items.h"
#include "explorer/panes/pane_state.h"
#include "explorer/view_fixture.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/file_grid_view.h"
#include "explorer/views/file_list_view.h"
#include "explorer/views/inline_rename_field.h"
#include "explorer/views/pane_item_model.h"
#include "explorer/views/slow_click_rename.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <fcntl.h>
#include <unistd.h>

using namespace explorer_testing;

namespace {

class ListViewTest : public ViewTest {
protected:
    // The interval holds for the whole application, so the destructor sets it to 400 for the tests
    // that follow.
    ListViewTest() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(40); }
    ~ListViewTest() override { QGuiApplication::styleHints()->setMouseDoubleClickInterval(400); }

    FileListView& openList(const QString& folder, bool recorded = true)
    {
        state_ = openWindow(folder);
        pane_ = state_->activePane();
        pane_->setViewMode(ViewMode::list);
        // The callback writes to the log instead of renaming, even when the commands are real. It
        // has to be made before the list, which gets a plain pointer to it.
        slowClick_ = std::make_unique<SlowClickRename>(
            *state_, [this](const QString& url) { log_.calls.append("rename " + name(url)); });
        PaneCommands commands = recorded ? recording(log_) : PaneCommands::forWindow(*state_);
        auto list = std::make_unique<FileListView>(pane_, *state_, commands, slowClick_.get());
        FileListView* view = list.get();
        host(std::move(list), *state_);
        view->setFocus();
        // Tests send keys right after this call, so the list must really have the focus by then.
        EXPECT_TRUE(testing_support::waitUntil([&] { return view->hasFocus(); }));
        return *view;
    }

    static QString name(const QString& url) { return url.section('/', -1); }
    // Gives the place in the displayed order, or -1 for a name that is not shown; the disclosure
    // test uses that to see rows come and go.
    int row(const QString& name) const
    {
        const QList<FileItem>& items = pane_->displayedItems();
        for (int index = 0; index < items.size(); ++index) {
            if (items[index].name == name)
                return index;
        }
        return -1;
    }
    // Only for names that are displayed: the row is used as an index without a check for -1.
    QString url(const QString& name) const { return pane_->displayedItems()[row(name)].url; }
    // A point on the row's name text, `offset` points past where the text begins.
    QPoint onName(FileListView& list, const QString& name, int offset = 4) const
    {
        // Column 0 is the Name column, wherever it has been moved. For a file at the top level the
        // text begins 39 past the left edge of the cell, so the default offset gives 43.
        const QRect cell = list.visualRect(list.model()->index(row(name), 0));
        return QPoint(
            cell.left() +
                int(FileListView::nameTextStart(pane_->displayedItems()[row(name)], false)) +
                offset,
            cell.center().y());
    }

    // The slow click object refers to the window state, which is declared before it and therefore
    // outlives it.
    std::unique_ptr<WindowState> state_;
    std::shared_ptr<PaneState> pane_;
    std::unique_ptr<SlowClickRename> slowClick_;
    CommandLog log_;
};

TEST(ListNameTest, TheNameBeginsPastIndentationDisclosureAndIcon)
{
    // Each level indents by 18, the disclosure takes another 18 and the icon 21. Depth 2 gives 36
    // + 18 + 21 = 75. In a recursive listing there is no disclosure, so depth 1 gives 18 + 21 =
    // 39.
    const struct {
        qsizetype depth;
        bool recursive;
        qreal start;
    } cases[] = {{0, false, 18 + 21}, {2, false, 36 + 18 + 21}, {0, true, 21}, {1, true, 18 + 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        FileItem item;
        item.depth = c.depth;
        EXPECT_EQ(FileListView::nameTextStart(item, c.recursive), c.start);
    }
}

// Every date cell shows the abbreviated date and the short time of the user's locale.
TEST(ListViewDates, TheAbbreviatedDateAndTheShortTime)
{
    const QLocale before;
    // The default locale is process-wide. It is put back as soon as the texts are made, before
    // anything is compared.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime moment(QDate(2025, 3, 3), QTime(14, 5));
    const QString shown = PaneItemModel::dateText(moment);
    // The time comes from the locale itself, because the kind of space it puts before PM is not
    // the same in every Qt release.
    const QString time = QLocale().toString(QTime(14, 5), QLocale::ShortFormat);
    const QString none = PaneItemModel::dateText(QDateTime());
    // An invalid date and the distant past both stand for no date, and their cells stay empty.
    const QString distant = PaneItemModel::dateText(FileItem::distantPast());
    QLocale::setDefault(before);
    EXPECT_EQ(shown, "Mar 3, 2025 at " + time);
    EXPECT_EQ(none, "");
    EXPECT_EQ(distant, "");
}

TEST_F(ListViewTest, TheTableAndThePaneShareOneSelection)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        makeFile(QString("list/") + name);
    FileListView& list = openList("list");
    click(list.viewport(), onName(list, "b"));
    EXPECT_EQ(pane_->selection(), QSet<QString>{url("b")});
    // Shift takes the range from b, the row clicked before, to d; Ctrl on c then removes the
    // middle and leaves two separate rows.
    click(list.viewport(), onName(list, "d"), Qt::ShiftModifier);
    EXPECT_EQ(pane_->selection(), (QSet<QString>{url("b"), url("c"), url("d")}));
    click(list.viewport(), onName(list, "c"), Qt::ControlModifier);
    EXPECT_EQ(pane_->selection(), (QSet<QString>{url("b"), url("d")}));

    // Now the other way round: the pane is changed and the table has to follow. The rows are
    // collected in a set because their order does not matter.
    pane_->setSelection({url("a"), url("e")});
    QSet<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        rows.insert(index.row());
    EXPECT_EQ(rows, (QSet<int>{row("a"), row("e")}));

    // A selection set through the pane must also move the table's starting point, or Down would
    // not go from c to d. Shift with Up twice then stretches the range from d back to b.
    pane_->setSelection({url("c")});
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(pane_->selection(), QSet<QString>{url("d")});
    EXPECT_TRUE(press(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(pane_->selection(), (QSet<QString>{url("b"), url("c"), url("d")}));
    // Keys the table does not move with go on to the pane.
    EXPECT_FALSE(press(Qt::Key_Right));
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_FALSE(press(Qt::Key_Space, Qt::NoModifier, " "));
}

TEST_F(ListViewTest, ANameClickFromWhereTheTextBegins)
{
    makeFile("list/file.txt");
    FileListView& list = openList("list");
    // This is a copy, so it stays valid whatever happens to the pane's list.
    const FileItem item = pane_->displayedItems()[row("file.txt")];
    const qreal start = FileListView::nameTextStart(item, false);
    // The edge itself counts as the name: at exactly start a rename is scheduled, one point before
    // it is not. The last case has the right position, but the row is not selected.
    const struct {
        const char* name;
        QSet<QString> selection;
        qreal x;
        bool schedules;
    } cases[] = {
        {"exactly where the text begins", {item.url}, start, true},
        {"one point before", {item.url}, start - 1, false},
        {"on the icon", {item.url}, 20, false},
        {"a row that is not the only selected one", {}, start + 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rename still pending from the case before would make this one look as if it had
        // scheduled its own.
        slowClick_->cancel();
        pane_->setSelection(c.selection);
        // The method is called directly, because a mouse click has whole pixels and depends on
        // where the cell lies.
        list.slowClick(row("file.txt"), c.x);
        EXPECT_EQ(slowClick_->isPending(), c.schedules);
    }
    slowClick_->cancel();
    // The list has one row, so row 99 does not exist and must be ignored, not looked up.
    list.slowClick(99, start + 10);
    EXPECT_FALSE(slowClick_->isPending());
}

TEST_F(ListViewTest, ASlowSecondClickOnTheOnlySelectedNameRenames)
{
    for (const char* name : {"one.txt", "two.txt"})
        makeFile(QString("list/") + name);
    FileListView& list = openList("list");
    // The row was not selected before this click, so it only selects; a rename needs a click on a
    // row that is already the only one selected.
    click(list.viewport(), onName(list, "one.txt"));
    EXPECT_FALSE(slowClick_->isPending());

    // The click is judged on the leftmost column, wherever the user moved Name.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        FileColumn column;
        bool nameMoved; // the Name column dragged behind the Size column
        bool schedules;
    } cases[] = {
        {"a modifier", Qt::ShiftModifier, FileColumn::name, false, false},
        {"another column", Qt::NoModifier, FileColumn::modified, false, false},
        {"the name moved behind another column", Qt::NoModifier, FileColumn::name, true, false},
        {"the column moved to the left in its place", Qt::NoModifier, FileColumn::modified, true,
         true},
        {"a plain click on the name", Qt::NoModifier, FileColumn::name, false, true},
    };
    QHeaderView* header = list.header();
    // The distance from the cell's left edge to a point on the name. It is applied to other
    // columns as well, so the cases differ in the column and not in the position within it.
    const int offset = onName(list, "one.txt").x() -
                       list.visualRect(list.model()->index(row("one.txt"), 0)).left();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // moveSection takes places on screen, not column numbers. When the name is not to be moved
        // it goes to place 0, which also undoes the move made by an earlier case.
        header->moveSection(header->visualIndex(int(FileColumn::name)),
                            c.nameMoved ? header->visualIndex(int(FileColumn::size)) : 0);
        slowClick_->cancel();
        pane_->setSelection({url("one.txt")});
        const QRect cell = list.visualRect(list.model()->index(row("one.txt"), int(c.column)));
        click(list.viewport(), QPoint(cell.left() + offset, cell.center().y()), c.modifiers);
        EXPECT_EQ(slowClick_->isPending(), c.schedules);
    }
    // A middle click lets the pending rename be; a right click ends it.
    click(list.window(), QPoint(1, 1), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_TRUE(slowClick_->isPending());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !log_.calls.isEmpty(); }));
    EXPECT_EQ(log_.calls, QStringList{"rename one.txt"});
    pane_->setSelection({url("one.txt")});
    // The rename is scheduled again by hand, because the earlier one has already fired and has
    // nothing left to cancel.
    list.slowClick(row("one.txt"), offset);
    ASSERT_TRUE(slowClick_->isPending());
    click(list.window(), QPoint(1, 1), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(slowClick_->isPending());

    log_.calls.clear();
    // With two rows selected, a click on one of them is a new selection and not a slow second
    // click.
    pane_->setSelection({url("one.txt"), url("two.txt")});
    click(list.viewport(), onName(list, "one.txt"));
    EXPECT_FALSE(slowClick_->isPending());

    pane_->setSelection({url("one.txt")});
    // The first press lands on the only selected name, as a slow click would. The double click
    // must end that wait, so that only the open command is logged.
    doubleClick(list.viewport(), onName(list, "one.txt"));
    EXPECT_FALSE(slowClick_->isPending());
    EXPECT_EQ(log_.calls, QStringList{"open one.txt"});
}

// A cut item fades in its Name cell; its other cells stay as they are.
TEST_F(ListViewTest, ACutItemFadesOnlyItsName)
{
    // Both files have the same ending and the same length, so their Kind and Size cells are drawn
    // alike and can be compared pixel by pixel.
    makeFile("list/cut.txt", "same");
    makeFile("list/kept.txt", "same");
    FileListView& list = openList("list");
    pane_->setSelection({});
    list.setCurrentIndex(QModelIndex()); // no focus ring on the first row
    // Cuts one cell out of a picture of the whole viewport, using the position the row has when
    // this is called.
    const auto cell = [&](const QImage& shown, const QString& name, FileColumn column) {
        return shown.copy(list.visualRect(list.model()->index(row(name), int(column))));
    };
    const QImage before = list.viewport()->grab().toImage();
    CutItems::shared().setUrls({url("cut.txt")});
    QApplication::processEvents();
    const QImage after = list.viewport()->grab().toImage();
    // The cut list is shared by the whole application. It is emptied once the picture is taken, so
    // that no later test starts with a faded item.
    CutItems::shared().setUrls({});
    EXPECT_NE(cell(after, "cut.txt", FileColumn::name), cell(before, "cut.txt", FileColumn::name));
    // The cells are compared with the other row and with their own earlier state, so a change to
    // both rows would be noticed as well.
    for (const FileColumn column : {FileColumn::kind, FileColumn::size}) {
        SCOPED_TRACE(int(column));
        EXPECT_EQ(cell(after, "cut.txt", column), cell(after, "kept.txt", column));
        EXPECT_EQ(cell(after, "cut.txt", column), cell(before, "cut.txt", column));
    }
}

// Rows are marked by the highlight alone: the current row has no focus frame, and the hover
// follows the rows scrolled under a resting pointer.
TEST_F(ListViewTest, TheHoverFollowsTheRowsUnderThePointerAndNoFrameIsDrawn)
{
    // The numbers are padded to two digits, so the order by name is also the order by number, and
    // 60 rows are more than the view can show.
    for (int i = 0; i < 60; ++i)
        makeFile(QString("list/file %1.txt").arg(i, 2, 10, QLatin1Char('0')));
    FileListView& list = openList("list");
    // NoUpdate makes the row current without selecting it. That is the state in which a focus
    // frame could show and no highlight would hide it.
    list.selectionModel()->setCurrentIndex(list.model()->index(0, 0),
                                           QItemSelectionModel::NoUpdate);
    pane_->setSelection({});
    QApplication::processEvents();
    ASSERT_TRUE(list.currentIndex().isValid());
    const QColor base = list.palette().color(QPalette::Base);
    const QRect first = list.visualRect(list.model()->index(0, 0));
    const QImage plain = list.viewport()->grab().toImage();
    // A frame would run along the top edge of the row, so that line is sampled near both ends and
    // in the middle.
    for (const int x : {10, first.center().x(), list.viewport()->width() - 10})
        EXPECT_EQ(plain.pixelColor(x, first.top()), base) << x;

    // Left of the row's icon, where only the highlight is drawn.
    const QPoint at(8, list.visualRect(list.model()->index(3, 0)).center().y());
    // The event goes straight to the viewport, and it is the only mouse event in this test; the
    // later change of hover must come from scrolling.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), list.viewport()->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    const QColor hover = ExplorerHighlight::hover(list.palette());
    EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(at), hover);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() + 5);
    QApplication::processEvents();
    // Confirms that the scroll really brought another row under the point. If row 3 were still
    // there, the colour would prove nothing.
    ASSERT_NE(list.indexAt(at).row(), 3);
    EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(at), hover);
    const QRect third = list.visualRect(list.model()->index(3, 0));
    // After the scroll, row 3 may be out of view. Its colour can only be sampled while it is
    // visible, and then it must have lost the hover.
    if (third.isValid() && list.viewport()->rect().intersects(third)) {
        EXPECT_NE(list.viewport()->grab().toImage().pixelColor(at.x(), third.center().y()), hover);
    }
}

TEST_F(ListViewTest, TheDisclosureExpandsAndCollapsesAFolder)
{
    makeFile("list/folder/inner.txt");
    makeFile("list/top.txt");
    FileListView& list = openList("list");
    const QRect cell = list.visualRect(list.model()->index(row("folder"), 0));
    // The folder is at the top level, so the disclosure takes the first 18 of the cell and 7 lies
    // well inside it.
    const QPoint disclosure(cell.left() + 7, cell.center().y());
    click(list.viewport(), disclosure);
    // The children are listed after the click returns, so their row has to be waited for.
    // Collapsing only takes rows away and is checked at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return row("inner.txt") >= 0; }));
    EXPECT_EQ(pane_->displayedItems()[row("inner.txt")].depth, 1);
    // A click on the disclosure must not select the folder as a click on its name would.
    EXPECT_TRUE(pane_->selection().isEmpty());
    click(list.viewport(), disclosure);
    EXPECT_EQ(row("inner.txt"), -1);
}

TEST_F(ListViewTest, ColumnsFollowTheSettingsAndTheHeaderSorts)
{
    makeFile("list/b", "12345");
    makeFile("list/a", "1");
    FileListView& list = openList("list");
    // Columns are addressed by the value of the enum, which does not change when the user drags
    // them to another place.
    const auto hidden = [&](FileColumn column) { return list.isColumnHidden(int(column)); };
    EXPECT_FALSE(hidden(FileColumn::name));
    EXPECT_TRUE(hidden(FileColumn::status)); // not a cloud folder
    EXPECT_FALSE(hidden(FileColumn::size));
    EXPECT_TRUE(hidden(FileColumn::dimensions));
    // The open list has to follow these settings at once; it is neither made again nor reloaded.
    AppSettings::shared().setColumnVisibility("dimensions", AppSettings::ColumnVisibility::visible);
    AppSettings::shared().setColumnVisibility("kind", AppSettings::ColumnVisibility::hidden);
    EXPECT_FALSE(hidden(FileColumn::dimensions));
    EXPECT_TRUE(hidden(FileColumn::kind));

    // The header's signal is emitted directly, so no click position is needed. The first one sorts
    // upwards and puts the file of 1 byte first, the second turns the order round and puts the one
    // of 5 bytes first.
    emit list.header()->sectionClicked(int(FileColumn::size));
    EXPECT_EQ(pane_->sortOrder().first(), (SortDescriptor{SortDescriptor::Field::size, true}));
    EXPECT_EQ(pane_->displayedItems().first().name, "a");
    emit list.header()->sectionClicked(int(FileColumn::size));
    EXPECT_EQ(pane_->displayedItems().first().name, "b");
    emit list.header()->sectionClicked(int(FileColumn::dimensions));
    EXPECT_EQ(pane_->sortOrder().first().field, SortDescriptor::Field::pixels);
    // Status cannot be sorted by, so the order stays as the click on Dimensions left it.
    emit list.header()->sectionClicked(int(FileColumn::status));
    EXPECT_EQ(pane_->sortOrder().first().field, SortDescriptor::Field::pixels);
}

TEST_F(ListViewTest, ColumnsKeepTheOrderAndWidthsTheUserGaveThem)
{
    makeFile("list/a", "1");
    FileListView& first = openList("list");
    QHeaderView* header = first.header();
    // Size moves to the second place and pushes Status on to the third. The stored order lists
    // Status too, although that column is hidden here.
    header->moveSection(header->visualIndex(int(FileColumn::size)), 1);
    header->resizeSection(int(FileColumn::modified), 233);
    EXPECT_EQ(AppSettings::shared().columnOrder().mid(0, 3),
              QStringList({"name", "size", "status"}));
    EXPECT_EQ(AppSettings::shared().columnWidths().value("modified"), 233);

    // Another table, made later, shows them so, and follows a later change.
    auto second = std::make_unique<FileListView>(pane_, *state_, recording(log_), nullptr);
    EXPECT_EQ(second->header()->visualIndex(int(FileColumn::size)), 1);
    EXPECT_EQ(second->header()->sectionSize(int(FileColumn::modified)), 233);
    // The width is set in the first table and read in the second, and the shared settings carry it
    // across.
    header->resizeSection(int(FileColumn::kind), 150);
    EXPECT_EQ(second->header()->sectionSize(int(FileColumn::kind)), 150);
    // A new listing keeps them.
    waitForListing(*pane_, [&] { pane_->reload(); });
    EXPECT_EQ(header->visualIndex(int(FileColumn::size)), 1);
    EXPECT_EQ(header->sectionSize(int(FileColumn::modified)), 233);

    // Each column keeps within its least width (and Status its greatest), dragged or stored.
    header->resizeSection(int(FileColumn::name), 100);
    EXPECT_EQ(header->sectionSize(int(FileColumn::name)), 180);
    header->resizeSection(int(FileColumn::kind), 20);
    EXPECT_EQ(header->sectionSize(int(FileColumn::kind)), 70);
    EXPECT_EQ(AppSettings::shared().columnWidths().value("kind"), 70);
    // Here the small widths are written to the settings directly, past any header. The tables
    // still have to show at least 180 and 60.
    AppSettings::shared().setColumnLayout(AppSettings::shared().columnOrder(),
                                          {{"name", 10}, {"size", 30}});
    EXPECT_EQ(second->header()->sectionSize(int(FileColumn::name)), 180);
    EXPECT_EQ(second->header()->sectionSize(int(FileColumn::size)), 60);
}

TEST_F(ListViewTest, RenamingInARowEditsTheNameOnDisk)
{
    makeFile("list/report.txt");
    makeFile("list/trailing.");
    // Real commands are needed, because the new name is checked on disk.
    FileListView& list = openList("list", false);
    // A name that ends in its dot has no extension: all of it is selected.
    PaneCommands::forWindow(*state_).beginRename(url("trailing."));
    ASSERT_NE(list.renameField(), nullptr);
    // The field is fetched anew on each try, as the wait may run while the field is being set up.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return list.renameField() && list.renameField()->selectedText() == "trailing."; }));
    // The first rename has to be over, and its field gone, before the second begins, or
    // renameField could still return the old one.
    press(Qt::Key_Escape);
    EXPECT_TRUE(testing_support::waitUntil([&] { return list.renameField() == nullptr; }));
    pane_->setSelection({url("report.txt")});
    PaneCommands::forWindow(*state_).beginRename(url("report.txt"));
    InlineRenameField* field = list.renameField();
    ASSERT_NE(field, nullptr);
    // Only the part before the extension is selected, so the letters typed next replace "report"
    // and leave ".txt" in place.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return QApplication::focusWidget() == field && field->selectedText() == "report"; }));
    for (const QChar character : QStringLiteral("summary"))
        press(0, Qt::NoModifier, QString(character));
    EXPECT_EQ(field->text(), "summary.txt");
    waitForListing(*pane_, [&] { press(Qt::Key_Return); });
    EXPECT_TRUE(QFile::exists(path("list/summary.txt")));
    EXPECT_EQ(pane_->selection(), QSet<QString>{path("list/summary.txt")});
    EXPECT_TRUE(testing_support::waitUntil([&] { return list.renameField() == nullptr; }));
}

TEST_F(ListViewTest, ANameThatIsNoTextIsEditedInItsRowAsShown)
{
    // The bytes FF and FE never occur in valid UTF-8. decodePath gives a string for such a name
    // that can be turned back into the same bytes.
    makeFile(platform::decodePath("list/bad\xff\xfename.txt"));
    FileListView& list = openList("list", false);
    const QString item = url(platform::decodePath("bad\xff\xfename.txt"));
    pane_->setSelection({item});
    PaneCommands::forWindow(*state_).beginRename(item);
    InlineRenameField* field = list.renameField();
    ASSERT_NE(field, nullptr);
    // Each byte that is no text is shown as four characters, a backslash, an x and two hex digits.
    EXPECT_EQ(field->text(), "bad\\xFF\\xFEname.txt");
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return QApplication::focusWidget() == field && field->selectedText() == "bad\\xFF\\xFEname";
    }));
    // Only "name" becomes "nom": the bytes before it stay as they were.
    field->setSelection(11, 4);
    for (const QChar character : QStringLiteral("nom"))
        press(0, Qt::NoModifier, QString(character));
    EXPECT_EQ(field->text(), "bad\\xFF\\xFEnom.txt");
    waitForListing(*pane_, [&] { press(Qt::Key_Return); });
    // The check uses the raw bytes and a system call, so a mistake in converting the name cannot
    // hide itself by being made twice.
    const QByteArray folder = QFile::encodeName(path("list")) + '/';
    EXPECT_EQ(::access((folder + "bad\xff\xfenom.txt").constData(), F_OK), 0);
    EXPECT_NE(::access((folder + "bad\xff\xfename.txt").constData(), F_OK), 0);
    EXPECT_FALSE(state_->errorMessage());
}

TEST_F(ListViewTest, ARenameThatFailsLeavesTheItemAndSaysWhy)
{
    makeFile("list/a.txt");
    makeFile("list/b.txt");
    FileListView& list = openList("list", false);
    PaneCommands::forWindow(*state_).beginRename(url("a.txt"));
    ASSERT_NE(list.renameField(), nullptr);
    // The text is put into the window state directly instead of being typed, and commitRename
    // reads it from there. The name belongs to the other file, so the rename has to be refused.
    state_->setRenameText("b.txt");
    PaneCommands::forWindow(*state_).commitRename();
    // The rename runs off the main thread; its refusal comes back as the window's error.
    EXPECT_TRUE(testing_support::waitUntil([&] { return state_->errorMessage().has_value(); }));
    EXPECT_TRUE(QFile::exists(path("list/a.txt")));
    // The file that was in the way must keep its content, since a plain rename on Linux would have
    // replaced it.
    EXPECT_EQ(contents("list/b.txt"), "x");
    EXPECT_FALSE(state_->renameTarget());
}

TEST_F(ListViewTest, AHundredThousandRowsScrollWithoutAWidgetPerRow)
{
    const QString folder = makeFolder("many");
    for (int index = 0; index < 100000; ++index) {
        const QByteArray name = (folder + QStringLiteral("/f%1").arg(index)).toLocal8Bit();
        // Each file is opened and closed at once, so the number of open descriptors stays flat
        // over the 100000 rounds.
        const int descriptor = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
    FileListView& list = openList("many");
    ASSERT_EQ(pane_->displayedItems().size(), 100000);
    // Counts all widgets below the list, however deep, so one made for a row or a cell would be
    // seen wherever it was attached.
    const auto widgets = [&] { return list.findChildren<QWidget*>().size(); };
    const qsizetype before = widgets();
    EXPECT_LT(before, 40);
    for (int step = 0; step < 20; ++step) {
        // Steps 0 to 19 divided by 19 run from the very top to the very bottom, both ends
        // included.
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() * step / 19);
        // repaint draws at once and not at the next turn of the event loop, so each position is
        // really painted before the next one is set.
        list.viewport()->repaint();
    }
    EXPECT_EQ(widgets(), before);
    // After the last step the list is at its end, and a point near the top of the view must still
    // find a row.
    EXPECT_TRUE(list.indexAt(QPoint(40, 5)).isValid());

    pane_->setViewMode(ViewMode::smallIcons);
    // The grid gets the same folder and the same test, as it must not make a widget per cell
    // either.
    auto made = std::make_unique<FileGridView>(pane_, *state_, recording(log_), nullptr);
    FileGridView& grid = *made;
    host(std::move(made), *state_);
    const qsizetype gridWidgets = grid.findChildren<QWidget*>().size();
    EXPECT_LT(gridWidgets, 10);
    for (int step = 0; step < 20; ++step) {
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() * step / 19);
        grid.viewport()->repaint();
    }
    EXPECT_EQ(grid.findChildren<QWidget*>().size(), gridWidgets);
    // cellRect counts from the top of the whole content and cellAt from the top of the view, so
    // the scroll value is taken off. The loop ended at the bottom, where the last cell is in view.
    EXPECT_EQ(
        grid.cellAt(grid.cellRect(99999).center() - QPoint(0, grid.verticalScrollBar()->value())),
        99999);
}

} // namespace
