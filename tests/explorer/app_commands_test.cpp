/*
 * Opens an explorer window on a small sample folder, triggers items of its menu bar by "Menu/Item"
 * paths, and compares window state, settings, clipboard, simulated desktop and files on disk with
 * what the item should have caused. Most of the work goes through openSample(), which makes the
 * files and waits for the listing, and run(), which finds the item and triggers it. File
 * operations and listings can end after the trigger returns, so checks on them follow a wait.
 * Settings, clipboard and file basket are shared objects, so tests first set the values their
 * checks compare against. Two tests also build AppCommands on a bare menu bar, with their own
 * callbacks for the target window and for opening new ones.
 */
#include "explorer/app_commands.h"
#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/menu_fixture.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/views/pane_view.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/tab_state.h"
#include "explorer/window_shortcuts.h"
#include "platform/folders.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <functional>

using namespace explorer_testing;

namespace {

// Adds to MenuTest a sample window, access to its menus by title, and ownership of windows that a
// command opened by itself.
class AppCommandsTest : public MenuTest {
protected:
    // Deletes the windows that a command opened and a test put into opened_. A window that is
    // already gone has left its QPointer null, and deleting null does nothing.
    ~AppCommandsTest() override
    {
        for (const QPointer<ExplorerMainWindow>& window : opened_)
            delete window.data();
    }
    // A window on "a.txt", "b.txt" and the folder "Docs", listed.
    std::unique_ptr<ExplorerMainWindow> openSample()
    {
        // The files exist before the window does, so its first listing has exactly three entries,
        // a count that later tests rely on (for example, inverting an empty selection gives 3).
        makeFile("a.txt", "A");
        makeFile("b.txt", "B");
        makeFolder("Docs");
        // Quick Access starts empty, so pinning "Docs" must leave a list holding "Docs" alone.
        AppSettings::shared().setQuickAccess({});
        auto window = std::make_unique<ExplorerMainWindow>(WindowSeed{.path = files()});
        // Tests select items by name right after this call, so the listing has to be there before
        // the window is handed out. The caller owns the window and closes it by letting the
        // pointer go.
        waitListed(*window->state().activePane());
        return window;
    }
    // Finds a menu of the bar by its exact title. An unknown title records a failure but doesn't
    // end the test: the first menu is returned, because a reference has to refer to something. The
    // bar must therefore have at least one menu.
    static QMenu& menu(const ExplorerMainWindow& window, const QString& title)
    {
        for (QAction* top : window.menuBar()->actions()) {
            if (top->text() == title)
                return *top->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return *window.menuBar()->actions().first()->menu();
    }
    // Triggers "Menu/Item".
    static void run(const ExplorerMainWindow& window, const QString& path)
    {
        // Splits at the first slash only: "File/Open  (Enter)" gives the menu "File" and the item
        // "Open  (Enter)". A further slash would stay in the second part.
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        choose(menu(window, path.left(slash)), path.mid(slash + 1));
    }
    // Every item of the bar with its key: "Menu/Item" -> key in portable text.
    static QMap<QString, QString> keys(const QMenuBar& bar)
    {
        // Keyed by title, so two items with the same title in one menu leave a single entry, the
        // later one. Separators and submenus are left out, and items inside a submenu are not
        // visited.
        QMap<QString, QString> all;
        for (const QAction* top : bar.actions()) {
            for (const QAction* item : top->menu()->actions()) {
                if (!item->isSeparator() && !item->menu())
                    all.insert(top->text() + "/" + item->text(),
                               QKeySequence::listToString(item->shortcuts()));
            }
        }
        return all;
    }
    // Windows not held by a unique_ptr in a test. QPointer is used because such a window may be
    // destroyed before the fixture is.
    QList<QPointer<ExplorerMainWindow>> opened_;
};

// Compares the whole map of titles and keys, so an item that is added, removed, renamed or given
// another key fails here until the table is changed with it.
TEST_F(AppCommandsTest, EveryItemHasItsKeyAndNoneIsDisabledOrChecked)
{
    const auto window = openSample();
    // Keys are in portable text, and several keys of one item are joined with "; ", as for
    // "Previous Tab". A key in brackets belongs to the title only: "Open  (Enter)" has the
    // shortcut Ctrl+Down. The double space before the bracket is part of the title and has to
    // match.
    const QMap<QString, QString> expected = {
        {"File/New Window", "Ctrl+N"},
        {"File/New Tab", "Ctrl+T"},
        {"File/New Folder", "Ctrl+Shift+N"},
        {"File/New Text Document", "Ctrl+Alt+N"},
        {"File/Open  (Enter)", "Ctrl+Down"},
        {"File/Quick Look  (Space)", "Ctrl+Y"},
        {"File/Properties  (Alt+Enter)", "Ctrl+I"},
        {"File/Settings…", "Ctrl+,"},
        {"File/Close Tab  (Ctrl+W)", ""},
        {"File/Close Window", "Ctrl+W"},
        {"Edit/Undo", "Ctrl+Z"},
        {"Edit/Redo", "Ctrl+Shift+Z"},
        {"Edit/Cut", "Ctrl+X"},
        {"Edit/Copy", "Ctrl+C"},
        {"Edit/Paste", "Ctrl+V"},
        {"Edit/Select All", "Ctrl+A"},
        {"Edit/Select None", ""},
        {"Edit/Invert Selection", ""},
        {"Edit/Rename", "F2"},
        {"Edit/Duplicate", "Ctrl+D"},
        {"Edit/Delete  (Del)", "Ctrl+Backspace"},
        {"Edit/Delete Permanently…  (Shift+Del)", ""},
        {"Edit/Copy as Path", "Ctrl+Alt+C"},
        {"Edit/Copy to Other Pane", ""},
        {"Edit/Move to Other Pane", ""},
        {"View/Icons", "Ctrl+2"},
        {"View/Extra large icons", "Ctrl+Shift+1"},
        {"View/Large icons", "Ctrl+Shift+2"},
        {"View/Medium icons", "Ctrl+Shift+3"},
        {"View/Small icons", "Ctrl+Shift+4"},
        {"View/List", "Ctrl+Shift+5"},
        {"View/Tiles", "Ctrl+Shift+7"},
        {"View/Content", "Ctrl+Shift+8"},
        {"View/Bigger Icons", "Ctrl++"},
        {"View/Smaller Icons", "Ctrl+-"},
        {"View/Show Hidden Items", "Ctrl+Shift+."},
        {"View/Navigation Pane", ""},
        {"View/Details Pane", "Ctrl+Alt+P"},
        {"View/Dual Pane", "Ctrl+Alt+D"},
        {"View/Other Pane (Tab)", ""},
        {"View/Next Tab", "Ctrl+Tab"},
        {"View/Previous Tab", "Ctrl+Shift+Tab; Ctrl+Shift+Backtab"},
        {"View/Search", "Ctrl+F"},
        {"View/Search  (F3)", "F3"},
        {"View/Refresh", "F5"},
        {"Go/Back  (Backspace or Alt+Left)", "Ctrl+["},
        {"Go/Forward  (Alt+Right)", "Ctrl+]"},
        {"Go/Up  (Alt+Up)", "Ctrl+Up"},
        {"Go/Recents", ""},
        {"Go/Home", "Ctrl+Shift+H"},
        {"Go/Desktop", "Ctrl+Shift+D"},
        {"Go/Documents", "Ctrl+Shift+O"},
        {"Go/Downloads", "Ctrl+Alt+L"},
        {"Go/Applications", "Ctrl+Shift+A"},
        {"Go/Address Bar", "Ctrl+L"},
        {"Go/Go to Folder…", "Ctrl+Shift+G"},
        {"Tools/Compare Folders…", ""},
        {"Tools/Folder Sync…", "Ctrl+Alt+S"},
        {"Tools/Folder Snapshots…", ""},
        {"Tools/Disk Usage…", "Ctrl+Alt+U"},
        {"Tools/Add to File Basket", "Ctrl+Alt+A"},
        {"Tools/Batch Rename…", "Ctrl+Shift+R"},
        {"Tools/Check File Fingerprints…", "Ctrl+Alt+K"},
        {"Tools/Compress to ZIP File", ""},
        {"Tools/Extract Here", ""},
        {"Tools/Create Shortcut", ""},
        {"Tools/Pin or unpin in Quick Access", "Ctrl+Shift+P"},
        {"Tools/Show in File Manager", "Ctrl+Alt+R"},
        {"Tools/Open in Terminal", "Ctrl+Alt+T"},
    };
    // Holds one "View/Details" entry for two items, so that title is checked by itself from the
    // menu's actions and then removed before the maps are compared.
    QMap<QString, QString> actual = keys(*window->menuBar());
    // The layout "Details" shares its title with the Ctrl+1 item.
    QStringList details;
    for (const QAction* item : menu(*window, "View").actions()) {
        if (item->text() == "Details")
            details << item->shortcut().toString();
    }
    // The order is the order in the menu: the Ctrl+1 item stands before the layout with
    // Ctrl+Shift+6.
    EXPECT_EQ(details, (QStringList{"Ctrl+1", "Ctrl+Shift+6"}));
    actual.remove("View/Details");
    EXPECT_EQ(actual, expected);

    // The map above is sorted by title and can't show the order of the menus, so this is checked
    // separately.
    QStringList menus;
    for (const QAction* top : window->menuBar()->actions())
        menus << top->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "View", "Go", "Tools"}));
    for (const QAction* top : window->menuBar()->actions()) {
        for (const QAction* item : top->menu()->actions()) {
            // Nothing is selected and nothing has been done that could be undone, yet the items
            // stay enabled: whether a command has something to act on is decided when it is
            // triggered.
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
            EXPECT_FALSE(item->isCheckable()) << item->text().toStdString();
        }
    }
    // "Columns" is a submenu, which keys() skips, so one of its entries is looked up here.
    EXPECT_NE(entry(menu(*window, "View"), "Columns/Size"), nullptr);
}

// No two items share a key, and the window's own shortcuts take only the keys whose items do
// what they do (undo, redo, closing a tab while there are others).
TEST_F(AppCommandsTest, KeysDoNotClashWithTheWindowShortcuts)
{
    const auto window = openSample();
    // The second tab makes the window claim Ctrl+W for closing a tab. With a single tab it would
    // leave the key to "Close Window", and the comparison below would fail for that item.
    window->state().newTab(files());
    QHash<QKeySequence, QString> owners;
    for (const QAction* top : window->menuBar()->actions()) {
        for (const QAction* item : top->menu()->actions()) {
            for (const QKeySequence& key : item->shortcuts()) {
                // The owners are collected across the menus, so a clash between, say, "File" and
                // "Tools" is found too. The message names both items.
                EXPECT_FALSE(owners.contains(key))
                    << key.toString().toStdString() << " of " << item->text().toStdString()
                    << " and " << owners.value(key).toStdString();
                owners.insert(key, item->text());
                // Only the first key press of a sequence is compared. That is enough here, as the
                // menu keys are single combinations.
                const QKeyCombination combination = key[0];
                // Asks whether the window would handle this combination itself. The result is only
                // tested for being set.
                const bool taken = bool(WindowShortcuts::keyAction(
                    window.get(), combination.key(), combination.keyboardModifiers()));
                const QStringList shared = {"Undo", "Redo", "Close Window"};
                // An equality, so it fails both ways: when the window takes the key of another
                // item, and when it no longer takes one of these three.
                EXPECT_EQ(taken, shared.contains(item->text())) << item->text().toStdString();
            }
        }
    }
}

// Runs the rows of a table in order on one window and one folder. A row may depend on those before
// it, so moving one can break others.
TEST_F(AppCommandsTest, ItemsReachTheirCommands)
{
    makeFile("Docs/inside.txt");
    const auto window = openSample();
    WindowState& state = window->state();
    PaneState& pane = *state.activePane();
    // Each row has the item, the names to select before it is triggered, and a condition that is
    // polled until it holds. Some conditions count on earlier rows: "New Tab" brings two tabs and
    // "Close Tab" goes back to one, the new text document is the third *.txt beside a.txt and
    // b.txt, and the two searches are requests 1 and 2. "Delete" stands last because it removes
    // b.txt, which earlier rows select.
    const struct {
        const char* item;
        QStringList selected;
        std::function<bool()> done;
    } cases[] = {
        {"File/New Tab", {}, [&] { return state.tabs().size() == 2; }},
        {"File/Close Tab  (Ctrl+W)", {}, [&] { return state.tabs().size() == 1; }},
        {"File/New Folder", {}, [&] { return QFileInfo(path("New Folder")).isDir(); }},
        {"File/New Text Document",
         {},
         [&] { return QDir(files()).entryList({"*.txt"}).size() == 3; }},
        {"File/Quick Look  (Space)",
         {"b.txt"},
         [&] { return state.previewURL() == path("b.txt"); }},
        {"File/Properties  (Alt+Enter)",
         {"b.txt"},
         [&] { return state.properties() && state.properties()->urls == paths({"b.txt"}); }},
        {"Edit/Copy", {"a.txt"}, [&] { return FileClipboard::read().urls == paths({"a.txt"}); }},
        {"Edit/Cut",
         {"b.txt"},
         [&] {
             // The list of paths alone would look the same after a copy, so the cut flag is
             // checked as well.
             return FileClipboard::read().urls == paths({"b.txt"}) && FileClipboard::read().isCut;
         }},
        {"Edit/Select All",
         {},
         [&] { return pane.selection().size() == pane.displayedItems().size(); }},
        {"Edit/Select None", {"a.txt"}, [&] { return pane.selection().isEmpty(); }},
        {"Edit/Invert Selection",
         {"a.txt"},
         [&] {
             // Starting from a.txt alone, the inverse is everything else: one fewer than the
             // displayed items, and without a.txt.
             return pane.selection().size() == pane.displayedItems().size() - 1 &&
                    !pane.selection().contains(path("a.txt"));
         }},
        {"Edit/Rename", {"a.txt"}, [&] { return state.renameTarget() == path("a.txt"); }},
        {"Edit/Duplicate", {"a.txt"}, [&] { return QFileInfo::exists(path("a copy.txt")); }},
        {"Edit/Delete Permanently…  (Shift+Del)",
         {"a.txt"},
         [&] { return state.confirmDelete() && state.confirmDelete()->urls == paths({"a.txt"}); }},
        {"Edit/Copy as Path",
         {"a.txt", "b.txt"},
         [&] { return desktop().pasteboard().string() == path("a.txt") + "\n" + path("b.txt"); }},
        {"View/Search", {}, [&] { return pane.searchFocusRequest() == 1; }},
        {"View/Search  (F3)", {}, [&] { return pane.searchFocusRequest() == 2; }},
        {"Go/Address Bar", {}, [&] { return pane.isEditingPath(); }},
        {"Tools/Compare Folders…",
         {},
         [&] { return state.folderSync() && state.folderSync()->compareOnly; }},
        {"Tools/Folder Sync…",
         {},
         [&] { return state.folderSync() && !state.folderSync()->compareOnly; }},
        {"Tools/Folder Snapshots…", {}, [&] { return state.showSnapshots(); }},
        {"Tools/Disk Usage…", {}, [&] { return state.diskUsage().has_value(); }},
        {"Tools/Add to File Basket",
         {"b.txt"},
         [&] { return FileBasket::shared().items() == paths({"b.txt"}); }},
        {"Tools/Batch Rename…",
         {"a.txt", "b.txt"},
         [&] {
             return state.batchRename() && state.batchRename()->urls == paths({"a.txt", "b.txt"});
         }},
        {"Tools/Check File Fingerprints…",
         {"b.txt"},
         [&] { return state.checksumURL() == path("b.txt"); }},
        {"Tools/Compress to ZIP File",
         {"b.txt"},
         [&] { return QFileInfo::exists(path("b.txt.zip")); }},
        {"Tools/Create Shortcut",
         {"b.txt"},
         [&] { return QFileInfo(path("b.txt shortcut")).isSymLink(); }},
        {"Tools/Pin or unpin in Quick Access",
         {"Docs"},
         [&] { return AppSettings::shared().quickAccess() == paths({"Docs"}); }},
        {"Tools/Open in Terminal",
         {"Docs"},
         [&] { return desktop().workspace().terminalFolders().endsWith(path("Docs")); }},
        {"Edit/Delete  (Del)", {"b.txt"}, [&] { return !QFileInfo::exists(path("b.txt")); }},
    };
    // A failed row is reported with its title through the trace, and the loop goes on, so one run
    // shows the broken items together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Nothing is left open over the window from the case before.
        state.cancelRename();
        // These are the same states that the conditions look at. "Compare Folders" and "Folder
        // Sync", for example, both set folderSync(), so a value left by the first would still be
        // there while the second is awaited.
        state.setFolderSync(std::nullopt);
        state.setPreviewURL(std::nullopt);
        state.setProperties(std::nullopt);
        state.setConfirmDelete(std::nullopt);
        state.setBatchRename(std::nullopt);
        state.setChecksumURL(std::nullopt);
        state.setDiskUsage(std::nullopt);
        state.setShowSnapshots(false);
        // The "Address Bar" row leaves the path open for editing, and this closes it again before
        // the next selection.
        pane.setEditingPath(false);
        select(state, c.selected);
        run(*window, c.item);
        EXPECT_TRUE(testing_support::waitUntil(c.done));
        // The condition can hold before the operation has ended, for example as soon as a file
        // exists. Waiting here keeps the rest of that work out of the next row.
        waitIdle(state);
    }
}

// Walks Docs, back, forward and up, then through the fixed places of the "Go" menu, looking at the
// pane's address after each step.
TEST_F(AppCommandsTest, NavigationItemsMoveTheActivePane)
{
    const auto window = openSample();
    WindowState& state = window->state();
    PaneState& pane = *state.activePane();
    select(state, {"Docs"});
    // The trigger is passed in as a function, so the wait is tied to the listing that the trigger
    // starts and not to the one already shown.
    waitForListing(pane, [&] { run(*window, "File/Open  (Enter)"); });
    EXPECT_EQ(pane.currentURL(), path("Docs"));
    waitForListing(pane, [&] { run(*window, "Go/Back  (Backspace or Alt+Left)"); });
    EXPECT_EQ(pane.currentURL(), files());
    waitForListing(pane, [&] { run(*window, "Go/Forward  (Alt+Right)"); });
    EXPECT_EQ(pane.currentURL(), path("Docs"));
    waitForListing(pane, [&] { run(*window, "Go/Up  (Alt+Up)"); });
    EXPECT_EQ(pane.currentURL(), files());

    const QString home = QDir::homePath();
    const platform::Folders& userFolders = platform::Platform::current().folders();
    // Makes sure the check below means something: if the platform's desktop folder were the one
    // under the home folder, a command that merely appended "Desktop" to the home path would pass
    // as well.
    ASSERT_NE(userFolders.path(platform::Folder::desktop), QDir(home).filePath("Desktop"));
    const struct {
        const char* item;
        QString folder;
    } cases[] = {
        {"Go/Home", QDir::cleanPath(home)},
        // The user's folders where the platform says (the desktop's user folders here).
        {"Go/Desktop", userFolders.path(platform::Folder::desktop)},
        {"Go/Documents", userFolders.path(platform::Folder::documents)},
        {"Go/Downloads", userFolders.path(platform::Folder::downloads)},
        {"Go/Applications", userFolders.path(platform::Folder::applications)},
        {"Go/Recents", PaneState::recentsURL()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Taken before the trigger, to show that a jump adds exactly one step to the back history.
        // Neighbouring rows lead to different places, so there is a real move to record.
        const qsizetype history = pane.backStack().size();
        run(*window, c.item);
        EXPECT_TRUE(testing_support::waitUntil([&] { return !pane.isLoading(); }));
        EXPECT_EQ(pane.currentURL(), c.folder);
        EXPECT_EQ(pane.backStack().size(), history + 1);
    }
    // Both items open the path for editing. The second is triggered while it is already open and
    // has to leave it open, so neither may work as a toggle.
    run(*window, "Go/Go to Folder…");
    EXPECT_TRUE(pane.isEditingPath());
    run(*window, "Go/Address Bar");
    EXPECT_TRUE(pane.isEditingPath());
}

// In a two-pane tab the window's own address row is hidden; the address bar opens in the
// active pane's row, holds the keyboard and takes that pane where the typed path says.
TEST_F(AppCommandsTest, TheAddressBarOfATwoPaneTabTypesIntoTheActivePane)
{
    const auto window = openSample();
    // The window has to be shown and active, because QApplication::focusWidget() below gives
    // nothing as long as no window of the application has the focus.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    WindowState& state = window->state();
    TabState& tab = state.currentTab();
    tab.toggleDualPane();
    waitListed(*tab.right());
    // The left side comes round twice, so the field is also tried on a side that has already
    // opened and closed it, after the other side has had its turn.
    for (const PaneSide side : {PaneSide::left, PaneSide::right, PaneSide::left}) {
        SCOPED_TRACE(side == PaneSide::left ? "left" : "right");
        tab.setActiveSide(side);
        settle();
        PaneState& pane = *state.activePane();
        PaneState& other = *tab.otherPane();
        // Holds in each round only because the round before went back at its end.
        ASSERT_EQ(pane.currentURL(), files());
        run(*window, "Go/Address Bar");
        settle();
        // The cast gives null when something other than a line edit has the focus, so this is
        // asserted before the field is used.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isVisible());
        // Having the focus isn't enough: the field has to sit inside the view of the active side,
        // not in the other pane or in the window's own row.
        EXPECT_TRUE(window->tabContent()->paneView(side)->isAncestorOf(field));
        EXPECT_TRUE(pane.isEditingPath());
        EXPECT_FALSE(other.isEditingPath());
        // The path is typed without clearing the field first. It arrives correctly only if opening
        // the address bar left the field empty or its text selected; otherwise the typed path
        // would be mixed with the old one.
        waitForListing(pane, [&] {
            QTest::keyClicks(field, path("Docs"));
            QTest::keyClick(field, Qt::Key_Return);
        });
        EXPECT_EQ(pane.currentURL(), path("Docs"));
        EXPECT_EQ(other.currentURL(), files());
        EXPECT_FALSE(pane.isEditingPath());
        // Takes the pane back to the sample folder, which the assertion at the start of a round
        // expects when the left side comes up again.
        waitForListing(pane, [&] { pane.goBack(); });
    }
}

TEST_F(AppCommandsTest, ViewItemsChangeTheLayoutAndTheWindow)
{
    const auto window = openSample();
    WindowState& state = window->state();
    AppSettings& settings = AppSettings::shared();
    const auto mode = [&] { return state.activePane()->viewMode(); };

    // A size other than 256, so that the change made by "Extra large icons" can be seen.
    settings.setIconSize(72);
    run(*window, "View/Extra large icons");
    EXPECT_EQ(mode(), ViewMode::icons);
    EXPECT_EQ(settings.iconSize(), 256);
    run(*window, "View/Small icons");
    EXPECT_EQ(mode(), ViewMode::smallIcons);
    // The small layout changes the view mode only and leaves the stored icon size at the 256 from
    // before.
    EXPECT_EQ(settings.iconSize(), 256);
    run(*window, "View/Details");
    // The layout titled "Details" is ViewMode::list in the code, not to be confused with the item
    // titled "List".
    EXPECT_EQ(mode(), ViewMode::list);
    run(*window, "View/Icons");
    EXPECT_EQ(mode(), ViewMode::icons);
    run(*window, "View/Tiles");
    EXPECT_EQ(mode(), ViewMode::tiles);

    // The starting value is read, not assumed: the item has to flip whatever the setting holds.
    const bool navigation = settings.showNavigationPane();
    run(*window, "View/Navigation Pane");
    EXPECT_EQ(settings.showNavigationPane(), !navigation);
    // This window is never shown, so isVisible() would be false either way. isVisibleTo() tells
    // whether the pane would be visible if the window were.
    EXPECT_EQ(window->navigationPane()->isVisibleTo(window.get()), !navigation);
    const bool details = settings.showDetailsPane();
    run(*window, "View/Details Pane");
    EXPECT_EQ(settings.showDetailsPane(), !details);

    run(*window, "View/Dual Pane");
    ASSERT_TRUE(state.currentTab().isDualPane());
    waitListed(*state.currentTab().right());
    const PaneSide side = state.currentTab().activeSide();
    run(*window, "View/Other Pane (Tab)");
    EXPECT_NE(state.currentTab().activeSide(), side);

    // Copy and move to the other pane, which shows "Docs".
    state.currentTab().setActiveSide(PaneSide::right);
    // navigate() works on the active pane, so the right side is made active to send it to "Docs",
    // and then the left side again, as the source of the copy and the move.
    waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("Docs")); });
    state.currentTab().setActiveSide(PaneSide::left);
    select(state, {"a.txt"});
    run(*window, "Edit/Copy to Other Pane");
    // The transfer goes on after the command has returned, so the files are looked at only when it
    // is done. A copy has to leave the source in place, and the move below has to remove it.
    waitForTransfers();
    EXPECT_TRUE(QFileInfo::exists(path("Docs/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
    select(state, {"b.txt"});
    run(*window, "Edit/Move to Other Pane");
    waitForTransfers();
    EXPECT_TRUE(QFileInfo::exists(path("Docs/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("b.txt")));
    run(*window, "View/Dual Pane");
    EXPECT_FALSE(state.currentTab().isDualPane());

    // Tabs step round.
    state.newTab(path("Docs"));
    waitListed(*state.activePane());
    // The new tab is the active one, at index 1 of two. "Next Tab" goes past the end to 0, and
    // "Previous Tab" goes from 0 round to 1.
    run(*window, "View/Next Tab");
    EXPECT_EQ(selectedIndex(state), 0);
    run(*window, "View/Previous Tab");
    EXPECT_EQ(selectedIndex(state), 1);

    // Refresh lists what changed behind the pane's back.
    PaneState& pane = *state.activePane();
    // The tab on "Docs" is active again after the steps above, so the new file belongs to the
    // folder that is shown and has to appear after the refresh.
    makeFile("Docs/late.txt");
    waitForListing(pane, [&] { run(*window, "View/Refresh"); });
    EXPECT_TRUE(names(pane).contains("late.txt"));
}

// Steps from values inside the range, close to a limit and on it.
TEST_F(AppCommandsTest, IconSizesStepBy32Between32And512)
{
    const auto window = openSample();
    // 72 + 32 is 104 and 72 - 32 is 40. 500 + 32 would be 532 and is held at 512; 40 - 32 would be
    // 8 and is held at 32. On a limit the size stays as it is.
    const struct {
        double from;
        const char* item;
        double to;
    } cases[] = {
        {72, "View/Bigger Icons", 104},  {500, "View/Bigger Icons", 512},
        {512, "View/Bigger Icons", 512}, {72, "View/Smaller Icons", 40},
        {40, "View/Smaller Icons", 32},  {32, "View/Smaller Icons", 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + c.item);
        // Each row starts in another layout, so the switch to icons is seen even where the size
        // can't change, as from 512 upwards.
        window->state().activePane()->setViewMode(ViewMode::list);
        AppSettings::shared().setIconSize(c.from);
        run(*window, c.item);
        EXPECT_EQ(AppSettings::shared().iconSize(), c.to);
        EXPECT_EQ(window->state().activePane()->viewMode(), ViewMode::icons);
    }
}

TEST_F(AppCommandsTest, HiddenItemsTitleFollowsTheSetting)
{
    const auto window = openSample();
    AppSettings::shared().setShowHidden(false);
    run(*window, "View/Show Hidden Items");
    EXPECT_TRUE(AppSettings::shared().showHidden());
    EXPECT_TRUE(describe(menu(*window, "View")).contains("Hide Hidden Items"));
    // The item's title has changed with the setting, so the same item now has to be addressed by
    // its new title.
    run(*window, "View/Hide Hidden Items");
    EXPECT_FALSE(AppSettings::shared().showHidden());
    EXPECT_TRUE(describe(menu(*window, "View")).contains("Show Hidden Items"));
}

TEST_F(AppCommandsTest, UndoAndRedoTitlesNameTheNewestStep)
{
    const auto window = openSample();
    WindowState& state = window->state();
    // The menu is fetched once and read again after each step: its titles change while the menu
    // object stays the same.
    QMenu& edit = menu(*window, "Edit");
    EXPECT_EQ(describe(edit).mid(0, 2), (QStringList{"Undo", "Redo"}));
    select(state, {"a.txt"});
    run(*window, "Edit/Delete  (Del)");
    // The delete runs on after the command returns. The step has to be recorded before the title
    // can name it, and "Undo Delete" below is found by that very title.
    ASSERT_TRUE(testing_support::waitUntil([] { return undoName().has_value(); }));
    waitIdle(state);
    EXPECT_EQ(describe(edit).mid(0, 2), (QStringList{"Undo Delete", "Redo"}));
    run(*window, "Edit/Undo Delete");
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFileInfo::exists(path("a.txt")); }));
    waitIdle(state);
    // Undoing moves the name from one item to the other: "Undo" is bare again and "Redo" now names
    // the delete.
    EXPECT_EQ(describe(edit).mid(0, 2), (QStringList{"Undo", "Redo Delete"}));
    run(*window, "Edit/Redo Delete");
    EXPECT_TRUE(testing_support::waitUntil([&] { return !QFileInfo::exists(path("a.txt")); }));
    waitIdle(state);
}

// A command that finds nothing to act on does nothing.
TEST_F(AppCommandsTest, EmptySelectionsLeaveThingsAsTheyWere)
{
    const auto window = openSample();
    WindowState& state = window->state();
    // The clipboard is filled with a file that isn't selected, so a "Copy" that wrote something
    // for an empty selection would show.
    FileClipboard::write({path("b.txt")}, false);
    run(*window, "Edit/Copy");
    EXPECT_EQ(FileClipboard::read().urls, paths({"b.txt"}));
    desktop().pasteboard().setString("before");
    run(*window, "Edit/Copy as Path");
    EXPECT_EQ(desktop().pasteboard().string(), "");
    run(*window, "Edit/Invert Selection");
    // The inverse of nothing is everything: a.txt, b.txt and Docs. Inverting once more leaves
    // nothing selected.
    EXPECT_EQ(state.activePane()->selection().size(), 3);
    run(*window, "Edit/Invert Selection");
    EXPECT_TRUE(state.activePane()->selection().isEmpty());
    run(*window, "Edit/Rename");
    EXPECT_FALSE(state.renameTarget());
    // While a rename is open, F2 starts no other one.
    select(state, {"a.txt"});
    run(*window, "Edit/Rename");
    select(state, {"b.txt"});
    run(*window, "Edit/Rename");
    // The selection has moved on to b.txt, but the rename that is open keeps its target.
    EXPECT_EQ(state.renameTarget(), path("a.txt"));
    state.cancelRename();
    state.activePane()->setSelection({});
    run(*window, "Edit/Delete  (Del)");
    // A delete started by mistake would get the time to finish here, so the count below would show
    // it.
    waitIdle(state);
    EXPECT_EQ(entries().size(), 3);
}

// First uses its own AppCommands, whose callback only collects the seeds, then the real item of
// the window.
TEST_F(AppCommandsTest, NewWindowOpensAtTheActiveFolderOrAtHome)
{
    const auto window = openSample();
    QList<WindowSeed> seeds;
    QMenuBar bar;
    // The callback captures this pointer by reference, so setting it to null later makes the same
    // commands act as if no window were there. It is declared before the commands and so outlives
    // them.
    WindowState* target = &window->state();
    AppCommands commands(
        bar, [&] { return target; }, [&](const WindowSeed& seed) { seeds << seed; });
    // Recents is used as the place because it can't be mistaken for the home folder, which is what
    // a missing window falls back to.
    waitForListing(*window->state().activePane(),
                   [&] { window->state().activePane()->navigate(PaneState::recentsURL()); });
    choose(*commands.fileMenu(), "New Window");
    target = nullptr;
    choose(*commands.fileMenu(), "New Window");
    ASSERT_EQ(seeds.size(), 2);
    EXPECT_EQ(seeds[0].path, PaneState::recentsURL());
    EXPECT_EQ(seeds[1].path, QDir::homePath());
    // Two windows opened one after the other need different ids, whatever their folders are.
    EXPECT_NE(seeds[0].id, seeds[1].id);

    // The installed item opens a real window there.
    run(*window, "File/New Window");
    ExplorerMainWindow* opened = nullptr;
    // The command hands no window back, so the new one is found as the explorer window that isn't
    // the test's own.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* other = qobject_cast<ExplorerMainWindow*>(widget); other && other != window.get())
            opened = other;
    }
    ASSERT_NE(opened, nullptr);
    // Handed to the fixture before anything else is checked, so that the window is deleted however
    // the test ends.
    opened_ << opened;
    EXPECT_EQ(opened->seed()->path, PaneState::recentsURL());
}

// Without a window only the settings change: the icon sizes and the three switches.
TEST_F(AppCommandsTest, WithoutAWindowOnlyTheSettingsChange)
{
    makeFile("a.txt");
    QMenuBar bar;
    // The target callback gives null, as with no window open, and there is no callback for opening
    // one. That is why "New Window" is left out of the loop below.
    AppCommands commands(
        bar, [] { return nullptr; }, nullptr);
    AppSettings& settings = AppSettings::shared();
    settings.setIconSize(72);
    settings.setShowHidden(false);
    // Lets the loop's copy, cut and paste items show a mistake: the clipboard must still hold
    // a.txt afterwards, and no pasted file may appear in the folder.
    FileClipboard::write({path("a.txt")}, false);
    const QStringList skipped = {"New Window", "Close Window"};
    for (QMenu* menu : {commands.fileMenu(), commands.editMenu(), commands.viewMenu(),
                        commands.goMenu(), commands.toolsMenu()}) {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && !item->menu() && !skipped.contains(item->text()))
                item->trigger();
        }
    }
    // Gives work that was only queued the chance to run, as the checks below are about things that
    // must not have happened.
    settle();
    // Bigger then smaller: back at 72; the layouts did not touch it.
    EXPECT_EQ(settings.iconSize(), 72);
    // Set to false above and triggered once, so a single flip has to give true.
    EXPECT_TRUE(settings.showHidden());
    EXPECT_EQ(entries(), QStringList{"a.txt"});
    EXPECT_EQ(FileClipboard::read().urls, paths({"a.txt"}));
}

// A focused text field keeps the edit items that share its keys; the others act on files.
TEST_F(AppCommandsTest, TextFieldsTakeTheEditItems)
{
    const auto window = openSample();
    WindowState& state = window->state();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The field is a child of the command bar, which places it in the window's focus chain and
    // makes the window delete it.
    auto* field = new QLineEdit(window->commandBar());
    field->setText("some words");
    field->show();
    field->setFocus();
    ASSERT_EQ(window->focusWidget(), field);
    // With a.txt selected in the pane, an edit item that went to the files by mistake would have
    // something to act on and would be noticed.
    select(state, {"a.txt"});

    run(*window, "Edit/Select All");
    EXPECT_EQ(field->selectedText(), "some words");
    // The pane's selection is still a.txt alone, so "Select All" reached the field and not the
    // files as well.
    EXPECT_EQ(state.activePane()->selectedURLs(), paths({"a.txt"}));
    // The cursor stands after "some". With no text selected, the item deletes from there back to
    // the start of the line, leaving " words".
    field->setCursorPosition(4);
    run(*window, "Edit/Delete  (Del)");
    EXPECT_EQ(field->text(), " words");
    run(*window, "Edit/Undo");
    EXPECT_EQ(field->text(), "some words");
    // Position 10 is the end of "some words": 4 letters, a space and 5 letters.
    field->setCursorPosition(10);
    run(*window, "Edit/Delete Permanently…  (Shift+Del)");
    EXPECT_EQ(field->text(), "");
    // For files this item would ask for confirmation, so a request here would mean that it had
    // gone past the field.
    EXPECT_FALSE(state.confirmDelete());
    settle();
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));

    // The keys reach the field too; Ctrl+D and Ctrl+Shift+N still act on the files.
    field->setText("abc");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "abc");
    // A line edit has no use for this key here, so it goes on to the menu and duplicates the
    // selected a.txt, although the field keeps the focus.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFileInfo::exists(path("a copy.txt")); }));
    waitIdle(state);
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFileInfo(path("New Folder")).isDir(); }));
    waitIdle(state);
    window->close();
}

// While a dialog is open over the window, Paste goes to the dialog and pastes no files.
TEST_F(AppCommandsTest, ADialogOverTheWindowTakesThePaste)
{
    const auto window = openSample();
    WindowState& state = window->state();
    FileClipboard::write({path("a.txt")}, false);
    QDialog sheet(window.get());
    // The dialog is shown with show(), which returns at once, so the test can trigger the menu
    // while the window is blocked.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    run(*window, "Edit/Paste");
    settle();
    waitIdle(state);
    // Checked by name and by number, since a pasted file might also get another name.
    EXPECT_FALSE(QFileInfo::exists(path("a copy.txt")));
    EXPECT_EQ(entries().size(), 3);
    sheet.close();
    // The same item with the same clipboard pastes once the dialog is closed: 3 entries become 4.
    // This shows that it was the dialog that held the first paste back.
    run(*window, "Edit/Paste");
    waitForTransfers();
    EXPECT_EQ(entries().size(), 4);
}

// The keys work in a shown window, whatever has the focus there.
TEST_F(AppCommandsTest, KeysReachTheItems)
{
    const auto window = openSample();
    WindowState& state = window->state();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Ctrl+Shift+1 sets 256, so the size starts elsewhere.
    AppSettings::shared().setIconSize(72);
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.activePane()->viewMode(), ViewMode::icons);
    EXPECT_EQ(AppSettings::shared().iconSize(), 256);
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(state.activePane()->viewMode(), ViewMode::list);
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(state.tabs().size(), 2);
    // The new tab has its own pane, which has to be listed before the next keys are sent.
    waitListed(*state.activePane());
    QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(selectedIndex(state), 0);
    // With Shift held, Qt reports the Tab key as Key_Backtab. This is why the item carries both
    // forms of the shortcut.
    QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selectedIndex(state), 1);
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(state.activePane()->searchFocusRequest(), 1);
    window->close();
}

} // namespace
