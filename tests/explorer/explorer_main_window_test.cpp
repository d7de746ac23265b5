#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/window_fixture.h"

#include <QDir>

using namespace explorer_testing;

namespace {

class MainWindowTest : public WindowTest {
protected:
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
    state.selectTab(1);
    EXPECT_EQ(window->windowTitle(), "a");
    waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("a/inner")); });
    EXPECT_EQ(window->windowTitle(), "inner");

    TabState& tab = state.currentTab();
    tab.toggleDualPane();
    waitListed(*tab.right());
    waitForListing(*tab.right(), [&] { tab.right()->navigate(path("b")); });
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
    waitListed(*state.activePane());
    PaneState& first = *state.tabs()[0]->left();
    PaneState& second = *state.tabs()[1]->left();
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
    window->state().closeTab();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
