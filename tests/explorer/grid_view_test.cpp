/*
 * Runs the icon, tile, flow list and content grid against real folders: layout numbers, arrow
 * keys, mouse selection, hover and renaming. Most tests call openGrid, which makes the files,
 * opens a window on them and passes on to showGrid for a hosted, focused grid. The pane holds the
 * selection and the view mode, while the grid keeps a cursor and a range anchor of its own, so
 * tests look at both sides after each key or click. Commands either go to a log or act on the
 * disk, depending on the recorded flag.
 */
#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/view_fixture.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/file_grid_view.h"
#include "explorer/views/inline_rename_field.h"
#include "explorer/views/slow_click_rename.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>

using namespace explorer_testing;

namespace {

class GridViewTest : public ViewTest {
protected:
    // The interval belongs to the whole application, so the destructor sets it to 400 for whatever
    // test runs next.
    GridViewTest() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(40); }
    ~GridViewTest() override { QGuiApplication::styleHints()->setMouseDoubleClickInterval(400); }

    // A window on a folder of `count` files "item 0"... and a grid of its pane in `mode`.
    FileGridView& openGrid(ViewMode::Value mode, int count, QSize size = {440, 500},
                           bool recorded = true)
    {
        // The files come first, so that the window finds them when it lists the folder.
        for (int index = 0; index < count; ++index)
            makeFile(QStringLiteral("items/item %1").arg(index));
        state_ = openWindow("items");
        pane_ = state_->activePane();
        pane_->setViewMode(mode);
        // A fixed icon size makes the column count predictable: 72 gives a tile of 88, and a
        // window 440 wide then holds four columns, which the arrow test relies on.
        AppSettings::shared().setIconSize(72);
        // This has to exist before showGrid, which hands the grid a plain pointer to it.
        slowClick_ = std::make_unique<SlowClickRename>(
            *state_, [this](const QString& url) { log_.calls.append("rename " + name(url)); });
        recorded_ = recorded;
        return showGrid(size);
    }

    // A new grid of the pane (no cursor yet) in a new window.
    FileGridView& showGrid(QSize size = {440, 500})
    {
        // Recorded commands leave lines such as "open item 2" in the log; the window's own
        // commands really rename on disk.
        PaneCommands commands = recorded_ ? recording(log_) : PaneCommands::forWindow(*state_);
        auto grid = std::make_unique<FileGridView>(pane_, *state_, commands, slowClick_.get());
        // The plain pointer is taken before host receives the ownership, because grid is empty
        // after the move.
        FileGridView* view = grid.get();
        host(std::move(grid), *state_, size);
        view->setFocus();
        QApplication::processEvents();
        return *view;
    }

    static QString name(const QString& url) { return url.section('/', -1); }
    // An index is a place in the pane's displayed order at the time of the call, not the number in
    // the file name. It must be below the item count.
    QString url(int index) const { return pane_->displayedItems()[index].url; }
    QSet<QString> urls(std::initializer_list<int> indexes) const
    {
        QSet<QString> set;
        for (int index : indexes)
            set.insert(url(index));
        return set;
    }
    QPoint centre(FileGridView& grid, int index) const { return grid.cellRect(index).center(); }

    // The window state is declared first and so destroyed last, after the slow click object that
    // was built on it.
    std::unique_ptr<WindowState> state_;
    std::shared_ptr<PaneState> pane_;
    std::unique_ptr<SlowClickRename> slowClick_;
    CommandLog log_;
    bool recorded_ = true;
};

TEST(GridLayoutTest, ColumnsAndRowsFollowTheModeTheIconSizeAndTheArea)
{
    // Widths are the area less 16. For 560 that leaves 544: four tiles of 112, two of 230 or one
    // of 300. Content takes the whole width less another 16, which is 528. At width 0 there is
    // still one column, so nothing that divides by the count meets a zero, and the content tile is
    // 0 and not negative.
    const struct {
        const char* name;
        ViewMode::Value mode;
        qreal iconSize;
        qreal gridWidth;
        int columns;
        qreal tile;
    } cases[] = {
        {"unmeasured icons", ViewMode::icons, 72, 0, 1, 88},
        {"icons at 96 in 560 points", ViewMode::icons, 96, 560 - 16, 4, 112},
        {"small icons in 560 points", ViewMode::smallIcons, 96, 560 - 16, 2, 230},
        {"tiles in 560 points", ViewMode::tiles, 96, 560 - 16, 1, 300},
        {"content is one full-width column", ViewMode::content, 96, 560 - 16, 1, 560 - 32},
        {"content before measuring", ViewMode::content, 96, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileGridView::Layout layout = FileGridView::layout(c.mode, c.iconSize, c.gridWidth);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.tile, c.tile);
    }
    // Without any height there is still one row, so a step of one column's worth of rows is never
    // zero.
    EXPECT_EQ(FileGridView::flowRows(0), 1);
    EXPECT_EQ(FileGridView::flowRows(300 - 16), 11);
}

TEST_F(GridViewTest, ArrowsMoveTheCursorWithoutWrappingAndStopAtTheEnds)
{
    ASSERT_EQ(openGrid(ViewMode::icons, 30).currentLayout().columns, 4);
    // With 30 items in four columns, the last full row ends at 27 and the row below holds only 28
    // and 29. Down from 27 would be 31, which is past the end, so the cursor lands on 29. Up from
    // 5 is 5 - 4 = 1.
    const struct {
        const char* name;
        std::optional<int> selected;
        int key;
        int expected;
    } cases[] = {
        {"down from the last full row lands on the last item", 27, Qt::Key_Down, 29},
        {"down from the last item stays", 29, Qt::Key_Down, 29},
        {"right from the last item stays", 29, Qt::Key_Right, 29},
        {"left from the first item stays", 0, Qt::Key_Left, 0},
        {"up moves one row", 5, Qt::Key_Up, 1},
        {"right moves one item", 5, Qt::Key_Right, 6},
        {"nothing selected: any arrow takes the first item", std::nullopt, Qt::Key_Up, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid each time, so the cursor comes from the selection.
        pane_->setSelection(c.selected ? urls({*c.selected}) : QSet<QString>{});
        FileGridView& fresh = showGrid();
        ASSERT_EQ(fresh.currentLayout().columns, 4);
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(pane_->selection(), urls({c.expected}));
        EXPECT_EQ(fresh.cursor(), url(c.expected));
    }
}

TEST_F(GridViewTest, TheColumnListStepsByItsRowsAndContentByOne)
{
    FileGridView& grid = openGrid(ViewMode::flowList, 30, {440, 300});
    // The row count depends on the height, so the window must have its asked size before rows is
    // read.
    EXPECT_TRUE(testing_support::waitUntil([&] { return grid.window()->height() == 300; }));
    QApplication::processEvents();
    const int rows = FileGridView::flowRows(grid.gridHeight());
    // With a single row, Right and Down would both move by one and the test could not tell them
    // apart.
    ASSERT_GT(rows, 1);
    pane_->setSelection(urls({0}));
    // Items fill a column from top to bottom here, so Right jumps a whole column, from 0 to rows,
    // and Down then moves on by one.
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(pane_->selection(), urls({rows}));
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(pane_->selection(), urls({rows + 1}));

    // The cursor stays with the grid across modes: a click puts it on item 3.
    pane_->setViewMode(ViewMode::content);
    EXPECT_EQ(grid.cursor(), url(rows + 1));
    click(grid.viewport(), centre(grid, 3));
    // Content has one column, yet Right and Left still step through it: 3 to 4, then back twice to
    // 2.
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(pane_->selection(), urls({4}));
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(pane_->selection(), urls({2}));
}

TEST_F(GridViewTest, ShiftArrowsGrowAndShrinkARangeFromAFixedStart)
{
    FileGridView& grid = openGrid(ViewMode::icons, 12);
    click(grid.viewport(), centre(grid, 2));
    // The anchor stays on 2 while the cursor walks to 5. Shift and Left brings the cursor back to
    // 4, so the range shrinks from its moving end.
    for (int times = 0; times < 3; ++times)
        EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(pane_->selection(), urls({2, 3, 4, 5}));
    EXPECT_TRUE(press(Qt::Key_Left, Qt::ShiftModifier));
    EXPECT_EQ(pane_->selection(), urls({2, 3, 4}));
    EXPECT_EQ(grid.anchor(), url(2));
    // An arrow without Shift goes on from the cursor, 4 to 5, selects that item alone and drops
    // the anchor.
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(pane_->selection(), urls({5}));
    EXPECT_FALSE(grid.anchor());
}

TEST_F(GridViewTest, KeysTheGridDoesNotMoveWithGoOnOutwards)
{
    const FileGridView& grid = openGrid(ViewMode::icons, 4);
    pane_->setSelection(urls({1}));
    // A false result means the grid left the key for others to handle. Alt or Ctrl with an arrow
    // and Return are refused here, and the selection must not change on the way.
    EXPECT_FALSE(press(Qt::Key_Right, Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_EQ(pane_->selection(), urls({1}));
    // While an item is being renamed, even a plain arrow is refused.
    state_->setRenameTarget(url(1));
    EXPECT_FALSE(press(Qt::Key_Right));
    state_->setRenameTarget(std::nullopt);
    EXPECT_EQ(pane_->selection(), urls({1}));
    // The refused keys must not set a cursor either, although an item is selected that it could
    // have been taken from.
    EXPECT_EQ(grid.cursor(), std::nullopt);
}

TEST_F(GridViewTest, AnEmptyGridDoesNotTakeTheArrows)
{
    // openGrid makes its folder only by way of the files in it, so the empty folder and its grid
    // are set up by hand.
    makeFolder("empty");
    state_ = openWindow("empty");
    pane_ = state_->activePane();
    pane_->setViewMode(ViewMode::icons);
    auto grid = std::make_unique<FileGridView>(pane_, *state_, recording(log_), nullptr);
    FileGridView* view = grid.get();
    host(std::move(grid), *state_);
    view->setFocus();
    EXPECT_FALSE(press(Qt::Key_Down));
}

// The hover follows the cells scrolled under a resting pointer.
TEST_F(GridViewTest, TheHoverFollowsTheCellsUnderThePointer)
{
    FileGridView& grid = openGrid(ViewMode::smallIcons, 90, {440, 300});
    // A selected cell would be painted in another colour at the point sampled below.
    pane_->setSelection({});
    const QRect first = grid.cellRect(0);
    // The right end of the cell, where no name reaches.
    const QPoint at(first.right() - 6, first.center().y());
    // The event is sent straight to the viewport, so the test does not depend on where the real
    // pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), grid.viewport()->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    const QColor hover = ExplorerHighlight::hover(grid.palette());
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(at), hover);
    QScrollBar* bar = grid.verticalScrollBar();
    // The list must be long enough for the scroll below to take effect in full; a clamped value
    // could leave the wrong cell at the point.
    ASSERT_GT(bar->maximum(), 3 * first.height());
    bar->setValue(3 * first.height() + 12);
    QApplication::processEvents();
    // No mouse event follows the scroll. The point must now lie on a cell other than the first,
    // and neither in a gap, so that the colour proves the hover was worked out anew.
    ASSERT_GT(grid.cellAt(at), 0);
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(at), hover);
}

TEST_F(GridViewTest, ClicksSelectTogglesAndRanges)
{
    FileGridView& grid = openGrid(ViewMode::icons, 10);
    // The steps build on each other in one grid. Taking 3 away leaves 5 as the only selected item,
    // so Shift on 8 gives 5 to 8. Ctrl with Shift only toggles 6, and the range start stays at 5,
    // which is why Shift on 1 then gives 1 to 5.
    const struct {
        const char* name;
        int index;
        Qt::KeyboardModifiers modifiers;
        QSet<QString> expected;
    } steps[] = {
        {"a click selects one", 3, Qt::NoModifier, urls({3})},
        {"ctrl adds", 5, Qt::ControlModifier, urls({3, 5})},
        {"ctrl takes away", 3, Qt::ControlModifier, urls({5})},
        {"shift takes the range from the first selected", 8, Qt::ShiftModifier, urls({5, 6, 7, 8})},
        {"ctrl wins over shift", 6, Qt::ControlModifier | Qt::ShiftModifier, urls({5, 7, 8})},
        {"shift before the start", 1, Qt::ShiftModifier, urls({1, 2, 3, 4, 5})},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        click(grid.viewport(), centre(grid, step.index), step.modifiers);
        EXPECT_EQ(pane_->selection(), step.expected);
        EXPECT_EQ(grid.cursor(), url(step.index));
    }
    // Ten items leave the bottom right corner empty, and a click there clears the selection. With
    // nothing selected, Shift has no range to start from and takes the clicked item alone.
    click(grid.viewport(), QPoint(grid.viewport()->width() - 3, grid.viewport()->height() - 3));
    EXPECT_TRUE(pane_->selection().isEmpty());
    click(grid.viewport(), centre(grid, 4), Qt::ShiftModifier);
    EXPECT_EQ(pane_->selection(), urls({4}));
}

TEST_F(GridViewTest, ASecondSlowClickRenamesAndADoubleClickOpensInstead)
{
    FileGridView& grid = openGrid(ViewMode::tiles, 4);
    // The first click only selects. The second one falls on the item that is already the only one
    // selected, and that starts the wait for a rename.
    click(grid.viewport(), centre(grid, 2));
    EXPECT_FALSE(slowClick_->isPending());
    click(grid.viewport(), centre(grid, 2));
    EXPECT_TRUE(slowClick_->isPending());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !log_.calls.isEmpty(); }));
    EXPECT_EQ(log_.calls, QStringList{"rename item 2"});

    log_.calls.clear();
    // Item 2 is still selected, so the double click begins just like a slow second click. The log
    // must hold the open command alone, with no rename before or after it.
    doubleClick(grid.viewport(), centre(grid, 2));
    EXPECT_FALSE(slowClick_->isPending());
    EXPECT_EQ(log_.calls, QStringList{"open item 2"});

    click(grid.viewport(), centre(grid, 2), Qt::ShiftModifier);
    EXPECT_FALSE(slowClick_->isPending());
}

TEST_F(GridViewTest, RenamingInACellEditsTheNameOnDisk)
{
    // The last argument turns recording off, since this test needs commands that reach the disk.
    FileGridView& grid = openGrid(ViewMode::icons, 3, {440, 500}, false);
    PaneCommands commands = PaneCommands::forWindow(*state_);
    pane_->setSelection(urls({1}));
    commands.beginRename(url(1));
    InlineRenameField* field = grid.renameField();
    ASSERT_NE(field, nullptr);
    // The field exists as soon as the rename begins, but its focus may come later, and typing
    // before that would miss it.
    EXPECT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == field; }));
    EXPECT_EQ(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    field->selectAll();
    // Key code 0 with a text enters the letter itself. Each one must also reach the window's
    // rename text, which is what gets committed.
    for (const QChar character : QStringLiteral("renamed"))
        press(0, Qt::NoModifier, QString(character));
    EXPECT_EQ(state_->renameText(), "renamed");
    // While the field is open the arrows stay in it.
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(pane_->selection(), urls({1}));
    // Return is sent inside the wait, so the checks below see the pane after its new listing.
    waitForListing(*pane_, [&] { press(Qt::Key_Return); });
    EXPECT_TRUE(QFile::exists(path("items/renamed")));
    EXPECT_FALSE(QFile::exists(path("items/item 1")));
    EXPECT_FALSE(state_->renameTarget());
    EXPECT_EQ(pane_->selection(), QSet<QString>{path("items/renamed")});
    EXPECT_TRUE(testing_support::waitUntil([&] { return grid.renameField() == nullptr; }));
}

TEST_F(GridViewTest, EscapeLeavesTheNameAsItWas)
{
    FileGridView& grid = openGrid(ViewMode::smallIcons, 2, {440, 500}, false);
    PaneCommands::forWindow(*state_).beginRename(url(0));
    ASSERT_NE(grid.renameField(), nullptr);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return QApplication::focusWidget() == grid.renameField(); }));
    // One letter is typed first, so that Escape has a change to throw away.
    press(Qt::Key_X, Qt::NoModifier, "x");
    press(Qt::Key_Escape);
    // The rename target is cleared at once, while the field itself may go a little later, hence
    // the wait below.
    EXPECT_FALSE(state_->renameTarget());
    EXPECT_TRUE(QFile::exists(path("items/item 0")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return grid.renameField() == nullptr; }));
}

} // namespace
