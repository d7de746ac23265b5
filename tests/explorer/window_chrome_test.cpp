/*
 * Opens whole main windows offscreen and checks that the tab strip, command bar and details pane
 * agree with the window state. One test changes tabs and sides, partly through the real buttons,
 * and compares the chrome after each step. The other brings a window into several typical states
 * and grabs it in each.
 */
#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/view_fixture.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/window/tab_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>

using namespace explorer_testing;

namespace {

class WindowChromeTest : public ViewTest {
protected:
    // Returns with the first listing of the active pane finished, so tests can select items or
    // compare panes straight away.
    std::unique_ptr<ExplorerMainWindow> openMainWindow(const QString& relative)
    {
        auto window = std::make_unique<ExplorerMainWindow>(WindowSeed{.path = path(relative)});
        waitListed(*window->state().activePane());
        return window;
    }
    // Events are handled twice: first so that widgets can start their background work, then, once
    // the thread pool is idle, so that results posted to this thread are taken in before a grab.
    static void drawn()
    {
        QApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
    }
};

// The window's chrome follows the selected tab and its active pane.
TEST_F(WindowChromeTest, TheChromeFollowsTheActivePane)
{
    makeSampleFolder("sample");
    makeFolder("other");
    // Set before the window is made, so the details pane is there from the start.
    AppSettings::shared().setShowDetailsPane(true);
    const auto window = openMainWindow("sample");
    window->show();
    WindowState& state = window->state();
    EXPECT_EQ(window->tabStrip()->chips().size(), 1);
    EXPECT_EQ(window->detailsPane()->pane(), state.activePane());

    // The new tab becomes the selected one, so activePane() now means its pane. With nothing
    // selected there, the details describe the folder itself, hence the headline "other".
    state.newTab(path("other"));
    waitListed(*state.activePane());
    EXPECT_EQ(window->tabStrip()->chips().size(), 2);
    EXPECT_EQ(window->detailsPane()->pane(), state.activePane());
    EXPECT_EQ(window->detailsPane()->headline(), "other");

    TabState& tab = state.currentTab();
    // The click creates the right pane, which has to exist before it can be waited for.
    window->commandBar()->control(CommandBar::Control::dualPane)->click();
    waitListed(*tab.right());
    tab.setActiveSide(PaneSide::right);
    EXPECT_EQ(window->detailsPane()->pane(), tab.right());
    // Closes the first tab while the second is selected, so `tab` stays valid and the active pane
    // must not change.
    window->tabStrip()->chips()[0]->closeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(window->tabStrip()->chips().size(), 1);
    EXPECT_EQ(window->detailsPane()->pane(), state.activePane());

    // The details switch of the bar takes the column away, and brings a new one describing the
    // active pane.
    QPointer<DetailsPane> shown = window->detailsPane();
    window->commandBar()->control(CommandBar::Control::detailsPane)->click();
    EXPECT_EQ(window->detailsPane(), nullptr);
    EXPECT_FALSE(window->detailsRegion()->isVisibleTo(window.get()));
    // The window gives up its pointer at once, but the widget is deleted through a deferred event.
    // Sending those events by hand makes the deletion happen now, and the QPointer turns null when
    // it does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    window->commandBar()->control(CommandBar::Control::detailsPane)->click();
    ASSERT_NE(window->detailsPane(), nullptr);
    EXPECT_TRUE(window->detailsPane()->isVisibleTo(window.get()));
    EXPECT_EQ(window->detailsPane()->pane(), state.activePane());
    window->close();
}

// Draws a whole window offscreen: two panes, a selection, the details pane. With
// TAVELIN_VIEW_PICTURES naming a folder, the pictures are kept there to be looked at.
TEST_F(WindowChromeTest, AFullWindowDraws)
{
    makeSampleFolder("sample");
    makeFolder("other/Reports");
    makeFile("other/notes.txt", "Meeting notes\nSecond line\n");
    AppSettings::shared().setShowDetailsPane(true);
    AppSettings::shared().setShowTransfersBar(true);
    const auto window = openMainWindow("sample");
    WindowState& state = window->state();
    state.newTab(path("other"));
    waitListed(*state.activePane());
    TabState& tab = state.currentTab();
    tab.toggleDualPane();
    waitListed(*tab.right());
    // The right pane's first listing is finished before this, so the wait here can only be met by
    // the listing that the navigation starts.
    waitForListing(*tab.right(), [&] { tab.right()->navigate(path("sample")); });
    tab.setActiveSide(PaneSide::left);
    state.activePane()->setSelection({path("other/notes.txt")});
    window->resize(1400, 760);
    window->show();
    // Puts the busy message into the first picture; it is cleared before the next one.
    state.setBusyMessage(QStringLiteral("Compressing 2 item(s)"));
    drawn();
    const QString keep = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
    const QImage picture = window->grab().toImage();
    // Only an empty grab fails here; how the window looks is left to the kept pictures.
    EXPECT_FALSE(picture.isNull());
    if (!keep.isEmpty())
        picture.save(QDir(keep).filePath("windowChrome.png"));

    // Several items on the other side, in one pane.
    state.setBusyMessage(std::nullopt);
    // selectAll() takes no pane, so the side has to be made active first.
    tab.setActiveSide(PaneSide::right);
    state.selectAll();
    drawn();
    const QImage several = window->grab().toImage();
    if (!keep.isEmpty())
        several.save(QDir(keep).filePath("windowChromeSeveral.png"));

    // One picture, and nothing at all in a single-pane tab.
    state.activePane()->setSelection({path("sample/sea.png")});
    drawn();
    if (!keep.isEmpty())
        window->grab().toImage().save(QDir(keep).filePath("windowChromePicture.png"));
    // Back to a single pane. The selection is cleared through activePane(), whichever pane that
    // now is.
    tab.toggleDualPane();
    state.activePane()->setSelection({});
    drawn();
    if (!keep.isEmpty())
        window->grab().toImage().save(QDir(keep).filePath("windowChromeFolder.png"));
    window->close();
}

} // namespace
