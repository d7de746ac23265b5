/*
 * Exercises the file basket's button and the popover it opens, by clicks, by made-up drag events
 * and by direct calls. The button, the popover and the tests all work on the one shared basket, so
 * a change made through one is checked through another. Opening the popover first drops entries
 * whose files are gone, and its actions then run on the window's active pane. Closing and file
 * work may finish after the call returns, so the tests wait for their results.
 */
#include "explorer/command_fixture.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/file_basket_button.h"
#include "explorer/views/file_basket_popover.h"
#include "explorer/window/file_basket.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace explorer_testing;

namespace {

class FileBasketButtonTest : public CommandTest {
protected:
    // A button in a shown window of its own.
    FileBasketButton& makeButton(WindowState& state)
    {
        // The host owns the button as its child. A second call replaces the host and deletes the
        // earlier button, so a reference is good only until then.
        host_ = std::make_unique<QWidget>();
        host_->resize(200, 60);
        auto* button = new FileBasketButton(state, FileBasket::shared(), host_.get());
        button->move(80, 10);
        host_->show();
        return *button;
    }
    // Drops URLs on a widget as a drag from outside would.
    static bool drop(QWidget* target, const QList<QUrl>& urls)
    {
        // The events hold only a pointer to this data, which must outlive both of them. It may
        // live on the stack because sendEvent() returns after the event has been handled.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Qt sends a drop only to a widget that accepted the drag, so a refused drag ends here and
        // counts as not dropped.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    static QList<QUrl> urls(const QStringList& paths)
    {
        QList<QUrl> list;
        for (const QString& path : paths)
            list.append(QUrl::fromLocalFile(path));
        return list;
    }

    // Keeps the button's parent widget alive until the fixture goes or makeButton() is called
    // again.
    std::unique_ptr<QWidget> host_;
};

TEST_F(FileBasketButtonTest, TheBadgeCountsTheEntries)
{
    auto state = openWindow();
    FileBasketButton& button = makeButton(*state);
    EXPECT_EQ(FileBasketButton::badgeText(0), QString());
    EXPECT_EQ(FileBasketButton::badgeText(1), "1");
    EXPECT_EQ(FileBasketButton::badgeText(12), "12");
    // One digit still gets a badge at least as wide as it is high, and longer numbers widen it
    // while the height stays 15.
    EXPECT_GE(button.badgeRect("1").width(), 15);
    EXPECT_EQ(button.badgeRect("1").height(), 15);
    EXPECT_GE(button.badgeRect("128").width(), 15);
    EXPECT_GT(button.badgeRect("128").width(), button.badgeRect("1").width());
    EXPECT_EQ(button.badgeRect("1").right(), button.width()); // at the trailing corner
    EXPECT_EQ(button.size(), FileBasketButton::frame);
    EXPECT_EQ(button.toolTip(), "File Basket: drop files here to collect them");
}

TEST_F(FileBasketButtonTest, DropsOnTheButtonJoinTheBasketWithoutOpeningIt)
{
    makeFile("a.txt");
    makeFile("b.txt");
    auto state = openWindow();
    FileBasketButton& button = makeButton(*state);

    EXPECT_TRUE(drop(&button, urls(paths({"a.txt", "b.txt"}))));
    EXPECT_EQ(FileBasket::shared().items(), paths({"a.txt", "b.txt"}));
    EXPECT_FALSE(button.isOpen());
    EXPECT_FALSE(button.isTargeted()); // the highlight goes with the drop

    // A file already there adds nothing; a drag without files is not taken.
    EXPECT_TRUE(drop(&button, urls(paths({"a.txt"}))));
    EXPECT_EQ(FileBasket::shared().items(), paths({"a.txt", "b.txt"}));
    EXPECT_FALSE(drop(&button, {QUrl("https://example.com/c.txt")}));
    EXPECT_EQ(FileBasket::shared().items().size(), 2);
}

TEST_F(FileBasketButtonTest, TheHighlightFollowsADragWithFiles)
{
    makeFile("a.txt");
    auto state = openWindow();
    FileBasketButton& button = makeButton(*state);
    QMimeData data;
    data.setUrls(urls(paths({"a.txt"})));
    // Sent by hand, since drop() would go straight on to the drop, which ends the highlight.
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isTargeted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isTargeted());
}

TEST_F(FileBasketButtonTest, ClicksOpenAndCloseThePopover)
{
    auto state = openWindow();
    FileBasketButton& button = makeButton(*state);
    button.click();
    ASSERT_TRUE(button.isOpen());
    EXPECT_TRUE(button.popover()->isVisible());
    EXPECT_EQ(button.popover()->width(), FileBasketPopover::fixedWidth);
    EXPECT_GE(button.popover()->geometry().top(),
              button.mapToGlobal(QPoint(0, 0)).y() + button.height()); // below the button
    button.setOpen(false);                                             // what a second click does
    // Closing may take a few turns of the event loop, so it is waited for, while opening is
    // checked at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !button.isOpen(); }));
}

TEST_F(FileBasketButtonTest, CountTexts)
{
    const std::pair<qsizetype, const char*> cases[] = {
        {0, "0 items"}, {1, "1 item"}, {2, "2 items"}, {12, "12 items"}};
    // Only a count of one takes the singular. The count is printed on failure to tell the cases
    // apart.
    for (const auto& [count, text] : cases)
        EXPECT_EQ(FileBasketPopover::countText(count), text) << count;
}

TEST_F(FileBasketButtonTest, AnEmptyBasketShowsTheNoticeAndNothingToDo)
{
    auto state = openWindow();
    FileBasketButton& button = makeButton(*state);
    button.setOpen(true);
    // Fetched only after opening, an order the other tests keep as well.
    FileBasketPopover& popover = *button.popover();
    EXPECT_TRUE(popover.showsEmptyNotice());
    EXPECT_EQ(popover.count()->text(), "0 items");
    EXPECT_FALSE(popover.clearButton()->isEnabled());
    EXPECT_FALSE(popover.actions()->isEnabled());
    EXPECT_EQ(popover.target()->text(), "Target: " + state->activePane()->title());
}

TEST_F(FileBasketButtonTest, OpeningPrunesAndTheListFollowsTheBasket)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFile("other/c.txt");
    auto state = openWindow();
    FileBasket::shared().add(paths({"a.txt", "b.txt"}));
    // The file goes after it was added and before the popover opens, so the basket holds a dead
    // entry for the opening to prune.
    QFile::remove(path("b.txt")); // deleted elsewhere
    FileBasketButton& button = makeButton(*state);
    button.setOpen(true);
    FileBasketPopover& popover = *button.popover();
    EXPECT_EQ(popover.rows(), paths({"a.txt"}));
    EXPECT_EQ(popover.count()->text(), "1 item");

    // A drop on the popover joins the basket, and the list shows it at once.
    EXPECT_TRUE(drop(&popover, urls(paths({"other/c.txt"}))));
    EXPECT_EQ(popover.rows(), paths({"a.txt", "other/c.txt"}));
    EXPECT_EQ(popover.count()->text(), "2 items");
    EXPECT_TRUE(popover.clearButton()->isEnabled());
    EXPECT_TRUE(popover.actions()->isEnabled());

    // "Show in Folder" takes the pane to the entry's folder with it selected; the popover stays.
    popover.runRowAction(path("other/c.txt"), "show");
    // The folder has to be listed before the entry can be selected, so this wait comes before the
    // other checks.
    EXPECT_TRUE(waitSelected(*state, {"other/c.txt"}));
    EXPECT_EQ(state->activePane()->currentURL(), path("other"));
    EXPECT_TRUE(button.isOpen());
    EXPECT_EQ(popover.target()->text(), "Target: other");

    // Removing every entry switches to the notice, still open.
    popover.runRowAction(path("a.txt"), "remove");
    popover.runRowAction(path("other/c.txt"), "remove");
    EXPECT_TRUE(popover.showsEmptyNotice());
    EXPECT_FALSE(popover.clearButton()->isEnabled());
    EXPECT_FALSE(popover.actions()->isEnabled());
    EXPECT_TRUE(button.isOpen());
    EXPECT_TRUE(QFileInfo::exists(path("a.txt"))); // the basket forgets, the file stays
}

TEST_F(FileBasketButtonTest, ClearEmptiesTheBasketAndStaysOpen)
{
    makeFile("a.txt");
    auto state = openWindow();
    FileBasket::shared().add(paths({"a.txt"}));
    FileBasketButton& button = makeButton(*state);
    button.setOpen(true);
    // Unlike the actions below, clearing leaves the popover open, now with the notice in place of
    // the list.
    button.popover()->clearButton()->click();
    EXPECT_EQ(FileBasket::shared().items(), QStringList());
    EXPECT_TRUE(button.isOpen());
    EXPECT_TRUE(button.popover()->showsEmptyNotice());
}

// Each action reaches the window's basket command and closes the popover at once.
TEST_F(FileBasketButtonTest, TheActionsReachTheBasketCommandsAndClose)
{
    makeFile("a.txt", "alpha");
    makeFile("b.txt", "beta");
    makeFolder("to");
    auto state = openWindow("to");

    struct Case {
        const char* action;
        QStringList basketAfter; // relative; empty: unchanged
        QStringList inTarget;
    };
    // The order matters, as each case adds to what the one before left in the target. Copying puts
    // a.txt and b.txt there, zipping adds the archive, and moving then finds both names taken, so
    // the files arrive as "a 2.txt" and "b 2.txt" and the basket follows them. The names are
    // listed sorted, and a space sorts before a dot.
    const Case cases[] = {
        {"copyHere", {}, {"a.txt", "b.txt"}},
        {"zip", {}, {"File Basket.zip", "a.txt", "b.txt"}},
        {"moveHere",
         {"to/a 2.txt", "to/b 2.txt"},
         {"File Basket.zip", "a 2.txt", "a.txt", "b 2.txt", "b.txt"}},
    };
    FileBasketButton& button = makeButton(*state);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.action);
        FileBasket::shared().setItems(paths({"a.txt", "b.txt"}));
        button.setOpen(true);
        button.popover()->action(test.action)->click();
        // The popover closes without waiting for the files, which are checked separately below.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !button.isOpen(); }));
        EXPECT_TRUE(testing_support::waitUntil([&] { return entries("to") == test.inTarget; }))
            << entries("to").join(",").toStdString();
        const QStringList basket =
            test.basketAfter.isEmpty() ? paths({"a.txt", "b.txt"}) : paths(test.basketAfter);
        // The basket may take up the new paths later than the files appear, so it gets a wait of
        // its own.
        EXPECT_TRUE(testing_support::waitUntil([&] {
            return FileBasket::shared().items() == basket;
        })) << FileBasket::shared().items().join(",").toStdString();
        // The next action must not start while this one is still at work in the same folder.
        waitIdle(*state);
    }
    EXPECT_FALSE(state->errorMessage());
}

TEST_F(FileBasketButtonTest, BatchRenameAsksForTheSheetWithTheBasket)
{
    makeFile("a.txt");
    makeFile("b.txt");
    auto state = openWindow();
    // Added out of alphabetical order, so that the request is seen to keep the basket's order.
    FileBasket::shared().add(paths({"b.txt", "a.txt"}));
    FileBasketButton& button = makeButton(*state);
    button.setOpen(true);
    button.popover()->action("batchRename")->click();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !button.isOpen(); }));
    // Only the request for the sheet is checked, and no file is renamed. It must be there before
    // it is dereferenced below.
    ASSERT_TRUE(state->batchRename());
    EXPECT_EQ(state->batchRename()->urls, paths({"b.txt", "a.txt"}));
    EXPECT_TRUE(state->batchRename()->fromFileBasket);
}

// Draws the popover with a few entries. With TAVELIN_VIEW_PICTURES naming a folder, the
// pictures are kept there to be looked at.
TEST_F(FileBasketButtonTest, ThePopoverDraws)
{
    makeFile("Report.pdf", QByteArray(2000, 'x'));
    makeFolder("Photos");
    makeFile("a rather long folder name for the basket/notes.txt");
    auto state = openWindow();
    FileBasket::shared().add(
        paths({"Report.pdf", "Photos", "a rather long folder name for the basket/notes.txt"}));
    FileBasketButton& button = makeButton(*state);
    button.setOpen(true);
    // Lets pending layout and paint events run, so the picture shows the finished popover.
    QApplication::processEvents();
    const QImage popover = button.popover()->grab().toImage();
    const QImage face = button.grab().toImage();
    // An image is measured in device pixels, so this equality needs a display scale of 1.
    EXPECT_EQ(popover.width(), FileBasketPopover::fixedWidth);
    // An unset variable reads as empty and skips the saving. The folder must exist already,
    // because save() does not create it.
    const QString keep = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
    if (!keep.isEmpty()) {
        popover.save(QDir(keep).filePath("fileBasketPopover.png"));
        face.scaled(face.size() * 4).save(QDir(keep).filePath("fileBasketButton.png"));
        // The open popover is reused for the third picture, so it needs a turn of the event loop
        // after the basket is emptied.
        FileBasket::shared().setItems({});
        QApplication::processEvents();
        button.popover()->grab().save(QDir(keep).filePath("fileBasketPopoverEmpty.png"));
    }
}

} // namespace
