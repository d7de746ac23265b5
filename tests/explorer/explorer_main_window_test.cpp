/*
 * Drives main windows with a temporary folder behind them and checks where they open, their title,
 * their regions and sizes, and how they take up settings. Settings are changed through the one
 * shared AppSettings object, and the windows react without being told directly. Listing runs on
 * its own time, so the tests wait for a pane to be listed before they go on. Titles, visibility
 * and colours are expected to be right as soon as the call returns.
 */
#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QSplitter>

using namespace explorer_testing;

namespace {

class MainWindowTest : public WindowTest {
protected:
    // Passes a seed, which wins over the last folder and home, so the reopening settings do not
    // matter here. The caller owns the window, and leaving its scope destroys it.
    std::unique_ptr<ExplorerMainWindow> openMainWindow(const QString& relative)
    {
        auto window = std::make_unique<ExplorerMainWindow>(WindowSeed{.path = path(relative)});
        waitListed(*window->state().activePane());
        return window;
    }
};

TEST_F(MainWindowTest, AWindowOpensAtItsSeedTheLastFolderOrHome)
{
    makeFolder("last");
    makeFolder("seeded");
    const struct {
        const char* name;
        std::optional<QString> seed;
        bool reopen;
        std::optional<QString> last;
        QString start;
    } cases[] = {
        {"a seed", path("seeded"), true, path("last"), path("seeded")},
        {"the last folder", std::nullopt, true, path("last"), path("last")},
        {"a last folder that is gone", std::nullopt, true, path("gone"), QDir::homePath()},
        {"a last folder that is a file", std::nullopt, true, makeFile("file"), QDir::homePath()},
        {"no last folder", std::nullopt, true, std::nullopt, QDir::homePath()},
        {"the last folder not wanted", std::nullopt, false, path("last"), QDir::homePath()},
    };
    // The start is the seed if there is one, then the last folder if reopening is on and it still
    // is a folder, else home. The last case names a folder that exists, so only the switch sends
    // it home.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::shared().setReopenLastFolder(c.reopen);
        AppSettings::shared().setLastFolder(c.last);
        const std::optional<WindowSeed> seed =
            c.seed ? std::optional(WindowSeed{.path = *c.seed}) : std::nullopt;
        EXPECT_EQ(ExplorerMainWindow::startURL(seed), c.start);
    }
}

TEST_F(MainWindowTest, TheWindowIsTitledAfterTheActivePaneAndFoundByItsState)
{
    makeFolder("a/inner");
    makeFolder("b");
    const auto window = openMainWindow("a");
    WindowState& state = window->state();
    EXPECT_EQ(WindowState::state(window.get()), &state);
    EXPECT_EQ(window->windowTitle(), "a");

    state.newTab(path("b"));
    EXPECT_EQ(window->windowTitle(), "b");
    // Starting from the second of two tabs, 1 leads to the first, as -1 does in the address row
    // test, so the argument is not a zero-based position.
    state.selectTab(1);
    EXPECT_EQ(window->windowTitle(), "a");
    // The navigation runs inside the wait, so the listing waited for is the one it starts.
    waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("a/inner")); });
    EXPECT_EQ(window->windowTitle(), "inner");

    TabState& tab = state.currentTab();
    tab.toggleDualPane();
    waitListed(*tab.right());
    waitForListing(*tab.right(), [&] { tab.right()->navigate(path("b")); });
    // The right pane shows b by now, but the left one is still active, and only the active pane
    // gives the title.
    EXPECT_EQ(window->windowTitle(), "inner");
    state.switchPane();
    EXPECT_EQ(window->windowTitle(), "b");
}

TEST_F(MainWindowTest, SettingsThatShapeListingsListEveryPaneAgain)
{
    makeFolder("a");
    makeFolder("b");
    const auto window = openMainWindow("a");
    WindowState& state = window->state();
    state.newTab(path("b"));
    // Both panes must have finished their first listing here, or it could pass for the one the
    // setting causes.
    waitListed(*state.activePane());
    PaneState& first = *state.tabs()[0]->left();
    PaneState& second = *state.tabs()[1]->left();
    // The waits are nested so that a single change has to list both panes again. The first pane
    // belongs to a tab that is not selected, so background tabs must follow too.
    waitForListing(
        first, [&] { waitForListing(second, [&] { AppSettings::shared().setShowHidden(true); }); });
    waitForListing(first, [&] {
        waitForListing(second, [&] { AppSettings::shared().setFoldersFirst(false); });
    });
}

TEST_F(MainWindowTest, ClosingTheLastTabClosesTheWindowWhichKeepsItsMinimumSize)
{
    const auto window = openMainWindow("");
    window->show();
    window->resize(100, 100);
    EXPECT_GE(window->width(), ExplorerMainWindow::minimumWidth);
    EXPECT_GE(window->height(), ExplorerMainWindow::minimumHeight);
    // Closing the tab hides the window but does not delete it, since the test still owns it and
    // asks for its visibility next.
    window->state().closeTab();
    EXPECT_FALSE(window->isVisible());
}

// The side panes and the transfers bar follow their settings at once, in every window.
TEST_F(MainWindowTest, RegionsFollowTheirSettingsInEveryWindow)
{
    makeFolder("a");
    const auto first = openMainWindow("a");
    const auto second = openMainWindow("a");
    AppSettings& settings = AppSettings::shared();
    const struct {
        const char* name;
        std::function<void(bool)> set;
        // A function rather than a widget, because each window has a region of its own to look up.
        std::function<QWidget*(const ExplorerMainWindow&)> region;
        bool shownAtFirst;
    } cases[] = {
        {"the navigation pane", [&](bool on) { settings.setShowNavigationPane(on); },
         [](const ExplorerMainWindow& w) { return w.navigationPane(); }, true},
        {"the details pane", [&](bool on) { settings.setShowDetailsPane(on); },
         [](const ExplorerMainWindow& w) { return w.detailsRegion(); }, false},
        {"the transfers bar", [&](bool on) { settings.setShowTransfersBar(on); },
         [](const ExplorerMainWindow& w) { return w.transfersBar(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These windows are never shown, so isVisible() would be false throughout. isVisibleTo()
        // tells whether the region would appear if its window did.
        for (const ExplorerMainWindow* window : {first.get(), second.get()})
            EXPECT_EQ(c.region(*window)->isVisibleTo(window), c.shownAtFirst);
        c.set(!c.shownAtFirst);
        for (const ExplorerMainWindow* window : {first.get(), second.get()})
            EXPECT_EQ(c.region(*window)->isVisibleTo(window), !c.shownAtFirst);
        // Checks the way back as well, and leaves the setting as the case found it.
        c.set(c.shownAtFirst);
        for (const ExplorerMainWindow* window : {first.get(), second.get()})
            EXPECT_EQ(c.region(*window)->isVisibleTo(window), c.shownAtFirst);
    }
}

TEST_F(MainWindowTest, TheAddressRowGivesWayToThePanesOwnInADualPaneTab)
{
    makeFolder("a");
    makeFolder("b");
    const auto window = openMainWindow("a");
    WindowState& state = window->state();
    EXPECT_TRUE(window->addressRow()->isVisibleTo(window.get()));
    state.currentTab().toggleDualPane();
    waitListed(*state.currentTab().right());
    EXPECT_FALSE(window->addressRow()->isVisibleTo(window.get()));
    // A single-pane tab beside it shows the row again while selected.
    state.newTab(path("b"));
    EXPECT_TRUE(window->addressRow()->isVisibleTo(window.get()));
    state.selectTab(-1);
    EXPECT_FALSE(window->addressRow()->isVisibleTo(window.get()));
    // The second toggle ends the dual pane, and the row returns without a change of tab.
    state.currentTab().toggleDualPane();
    EXPECT_TRUE(window->addressRow()->isVisibleTo(window.get()));
}

// Between the side panes, the tab's content takes the room left, never less than its least.
TEST_F(MainWindowTest, TheSplitKeepsEachRegionWithinItsWidths)
{
    makeFolder("a");
    // The details pane is hidden by default and must be on for its width to mean anything.
    AppSettings::shared().setShowDetailsPane(true);
    const auto window = openMainWindow("a");
    window->show();
    const struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"the first size", ExplorerMainWindow::defaultSize},
        {"the least size",
         QSize(ExplorerMainWindow::minimumWidth, ExplorerMainWindow::minimumHeight)},
        {"a wide window", QSize(2400, 900)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->resize(c.size);
        // Lets pending resize and layout events run before the widths are read.
        QApplication::processEvents();
        const int navigation = window->navigationPane()->width();
        const int details = window->detailsRegion()->width();
        EXPECT_GE(navigation, ExplorerMainWindow::navigationMinimumWidth);
        EXPECT_LE(navigation, ExplorerMainWindow::navigationMaximumWidth);
        EXPECT_GE(details, ExplorerMainWindow::detailsMinimumWidth);
        EXPECT_LE(details, ExplorerMainWindow::detailsMaximumWidth);
        EXPECT_GE(window->tabContent()->width(), ExplorerMainWindow::contentMinimumWidth);
    }
    // Selecting another tab puts that tab's content in the same place.
    window->state().newTab(path("a"));
    // Index 1 lies between the two side panes. The count of 3 shows that the former tab's content
    // has left the split instead of piling up in it.
    EXPECT_EQ(window->split()->indexOf(window->tabContent()), 1);
    EXPECT_EQ(&window->tabContent()->tab(), &window->state().currentTab());
    EXPECT_EQ(window->split()->count(), 3);
    window->close();
}

TEST_F(MainWindowTest, TheAccentTintsTheWindow)
{
    makeFolder("a");
    const auto window = openMainWindow("a");
    // Read before any accent is chosen, to be compared once the choice is back to system.
    const QColor system = window->palette().color(QPalette::Highlight);
    AppSettings::shared().setAccent(AccentChoice::green);
    EXPECT_EQ(window->palette().color(QPalette::Highlight),
              *AccentChoice::color(AccentChoice::green));
    AppSettings::shared().setAccent(AccentChoice::system);
    EXPECT_EQ(window->palette().color(QPalette::Highlight), system);
}

// A window opens at the size of the one closed last.
TEST_F(MainWindowTest, ANewWindowTakesTheSizeOfTheOneClosedLast)
{
    makeFolder("a");
    {
        // The inner scope destroys this window before the next is made, so the size has to be kept
        // outside it.
        const auto window = openMainWindow("a");
        EXPECT_EQ(window->size(), ExplorerMainWindow::defaultSize);
        window->show();
        window->resize(1000, 700);
        window->close();
    }
    const auto next = openMainWindow("a");
    // This window is never shown, so the size is already set when it is constructed.
    EXPECT_EQ(next->size(), QSize(1000, 700));
}

} // namespace
