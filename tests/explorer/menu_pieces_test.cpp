/*
 * Builds the explorer's menus, compares their described entries with the expected ones, then
 * triggers entries and checks the effect on files, pane, window state or settings. Menus come from
 * a make() function that returns a whole menu or from an addTo() function that fills one made
 * here, and either way the fixture keeps them. Check marks are read from a menu built after the
 * change, while entries of older menus are still triggered to show that they act on the current
 * state. Several settings live in AppSettings::shared(), outside the pane and window of a test.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/menu_fixture.h"
#include "explorer/panes/file_tags.h"
#include "explorer/views/menu_pieces.h"
#include "explorer/views/view_menu_items.h"
#include "explorer/window/tab_state.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/sim/sim_workspace.h"
#include "platform/user_defaults.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

using namespace explorer_testing;

namespace {

class MenuPiecesTest : public MenuTest {
protected:
    QMenu& newMenu() { return keep(new QMenu); }
    // Fills a new menu for each call, so the marks show the pane as it is at that moment.
    QStringList sortMenu(PaneState& pane)
    {
        QMenu& menu = newMenu();
        SortMenuItems::addTo(&menu, pane);
        return describe(menu);
    }
};

TEST_F(MenuPiecesTest, OpenWithListsTheFirstTwentyApplicationsInTheDesktopsOrder)
{
    const QString file = makeFile("notes.txt");
    QList<platform::ApplicationChoice> applications;
    QStringList names;
    // Registers 25 applications but expects names only up to OpenWithMenu::limit, so one
    // comparison covers both the cut and the order. Sorting by text would put "App 10" right after
    // "App 1" and fail.
    for (int i = 1; i <= 25; ++i) {
        applications << platform::ApplicationChoice{
            QString("app%1.desktop").arg(i), QString("App %1").arg(i), {}};
        if (i <= OpenWithMenu::limit)
            names << QString("App %1").arg(i);
    }
    desktop().workspace().setApplicationsToOpen(file, applications);
    QMenu& menu = keep(OpenWithMenu::make(file, nullptr));
    EXPECT_EQ(menu.title(), "Open With");
    EXPECT_EQ(describe(menu), names);
    // The workspace records the file with the application's id, "app3.desktop", not with the name
    // shown in the menu.
    choose(menu, "App 3");
    EXPECT_EQ(desktop().workspace().filesOpenedWith(),
              (QList<platform::SimWorkspace::FileOpening>{{file, "app3.desktop"}}));
    // A file nothing opens gives an empty submenu.
    EXPECT_TRUE(keep(OpenWithMenu::make(makeFile("other.bin"), nullptr)).actions().isEmpty());
}

TEST_F(MenuPiecesTest, TagsAreCheckedOnlyWhenEveryItemHasThem)
{
    const QString tagged = makeFile("tagged.txt");
    const QString plain = makeFile("plain.txt");
    const QString lower = makeFile("lower.txt");
    ASSERT_TRUE(platform::setFileTags(tagged, {"Red", "Blue"}));
    ASSERT_TRUE(platform::setFileTags(lower, {"red"}));
    // The menus in the loop below are only described, so the count comes from the two choices
    // after it.
    int changes = 0;
    const auto onChange = [&changes] { ++changes; };
    // With no items, "every item has it" would hold for all the tags, yet none may be checked. The
    // stored tag "red" does not count as "Red", and in the mixed selection the untagged file alone
    // is enough to clear both marks.
    const struct {
        const char* name;
        QStringList urls;
        QStringList entries;
    } cases[] = {
        {"one tagged item",
         {tagged},
         {"*Red", "Orange", "Yellow", "Green", "*Blue", "Purple", "Grey"}},
        {"a mixed selection",
         {tagged, plain},
         {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Grey"}},
        {"another letter case",
         {lower},
         {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Grey"}},
        {"no items", {}, {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Grey"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu& menu = keep(TagsMenu::make(c.urls, onChange, nullptr));
        EXPECT_EQ(menu.title(), "Tags");
        EXPECT_EQ(describe(menu), c.entries);
    }
    // Choosing an unchecked tag adds it to both, choosing it again takes it from both.
    choose(keep(TagsMenu::make({tagged, plain}, onChange, nullptr)), "Red");
    // This file had "Red" before, so adding it must not give it twice. The names come back as
    // Blue, Red although they were set as Red, Blue.
    EXPECT_EQ(FileTags::names(tagged), (QStringList{"Blue", "Red"}));
    EXPECT_EQ(FileTags::names(plain), QStringList{"Red"});
    // Built anew after the first choice: both files now have "Red", so the entry starts out
    // checked and choosing it removes the tag.
    choose(keep(TagsMenu::make({tagged, plain}, onChange, nullptr)), "Red");
    EXPECT_EQ(FileTags::names(tagged), QStringList{"Blue"});
    EXPECT_EQ(FileTags::names(plain), QStringList{});
    // The callback runs once for a choice, not once for a file: two choices over two files give 2,
    // not 4.
    EXPECT_EQ(changes, 2);
}

TEST_F(MenuPiecesTest, SendToCopiesIntoTheUsersFoldersAndSharingIsOff)
{
    const QString documents =
        platform::Platform::current().folders().path(platform::Folder::documents);
    makeFile("report.txt", "new");
    // Opening a file for writing does not create its folder, so the folder has to be there first.
    QDir().mkpath(documents);
    QFile existing(documents + "/report.txt");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    // Closing writes the buffered "old" to disk before anything is copied beside it.
    existing.close();
    const auto state = openWindow();
    QMenu& menu =
        keep(SendToMenu::make({path("report.txt")}, *state->activePane(), *state, nullptr));
    EXPECT_EQ(menu.title(), "Send To");
    // Nothing like AirDrop here; no sharing service at all on this system.
    EXPECT_EQ(describe(menu),
              (QStringList{"Desktop", "Documents", "Downloads", "—", "!Mail", "!Messages"}));
    choose(menu, "Documents");
    // The files are looked at only after the transfers have been waited for, as the copy need not
    // be done when choose() returns.
    waitForTransfers();
    // A copy under a free name beside the one there.
    EXPECT_TRUE(QFileInfo::exists(path("report.txt")));
    EXPECT_TRUE(QFileInfo::exists(documents + "/report 2.txt"));
    QFile old(documents + "/report.txt");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

TEST_F(MenuPiecesTest, NewMenuMakesFoldersAndDocuments)
{
    // Needed only at the end of the test, where the pane goes into this archive.
    EXPECT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("in.txt", "I")}), "");
    const auto state = openWindow();
    QMenu& menu = newMenu();
    NewMenuItems::addTo(&menu, *state);
    EXPECT_EQ(
        describe(menu),
        (QStringList{"Folder", "—", "Text Document (.txt)", "Markdown Document (.md)",
                     "Rich Text Document (.rtf)", "—", "HTML Document (.html)", "JSON File (.json)",
                     "CSV File (.csv)", "—", "Word Document (.docx)", "Excel Workbook (.xlsx)",
                     "PowerPoint Presentation (.pptx)", "—", "Other…"}));
    choose(menu, "Folder");
    // The folder is polled for because it need not exist as soon as the entry is triggered. The
    // window is then left to become idle and a rename of the new item is cancelled, so the next
    // entry starts from a quiet window.
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFileInfo(path("New Folder")).isDir(); }));
    waitIdle(*state);
    state->cancelRename();
    choose(menu, "Markdown Document (.md)");
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return QFileInfo::exists(path("New Markdown Document.md")); }));
    waitIdle(*state);
    state->cancelRename();
    choose(menu, "Other…");
    // "Other…" creates no file by itself here: it raises the naming flag and proposes a name.
    EXPECT_TRUE(state->isNamingNewFile());
    EXPECT_EQ(state->newFileName(), "New File.txt");
    // Lowered by hand, or the last check could not tell that the choice inside the archive left
    // the flag alone.
    state->setNamingNewFile(false);

    // Inside an archive, "Other…" only says that archives are read-only.
    PaneState& pane = *state->activePane();
    // The menu was built while the pane showed an ordinary folder, so "Other…" has to look at the
    // pane's place when it is triggered, not when it was made.
    waitForListing(pane, [&] { pane.navigate(path("box.zip")); });
    choose(menu, "Other…");
    EXPECT_EQ(waitAlert(*state), readOnly);
    EXPECT_FALSE(state->isNamingNewFile());
}

TEST_F(MenuPiecesTest, SortEntriesShowAndKeepTheDirection)
{
    makeFile("a.txt");
    auto pane = openPane();
    // The part of the menu after the columns, the same for each column while the direction is
    // descending.
    const QStringList rest = {"—", "Ascending", "*Descending", "—", "*Folders First"};
    pane->sort(SortColumn::size, false);
    EXPECT_EQ(sortMenu(*pane), (QStringList{"Name", "Date Modified", "Type", "*Size"} + rest));
    // Another column keeps the direction.
    QMenu& menu = newMenu();
    // Made while the pane is sorted by size, descending; choosing "Name" from it must change the
    // column and leave the direction.
    SortMenuItems::addTo(&menu, *pane);
    choose(menu, "Name");
    EXPECT_EQ(pane->sortColumn(), SortColumn::name);
    EXPECT_FALSE(pane->sortOrder().first().ascending);
    // The checked one again changes nothing.
    choose(menu, "Name");
    EXPECT_FALSE(pane->sortOrder().first().ascending);
    QMenu& again = newMenu();
    SortMenuItems::addTo(&again, *pane);
    // The opposite case: the direction changes and the column stays.
    choose(again, "Ascending");
    EXPECT_EQ(pane->sortColumn(), SortColumn::name);
    EXPECT_TRUE(pane->sortOrder().first().ascending);

    // Without a sort order: name, ascending.
    pane->setSortOrder({});
    // The fallback is read from the menu rather than with sortOrder().first(), which needs a list
    // that is not empty.
    EXPECT_EQ(sortMenu(*pane), (QStringList{"*Name", "Date Modified", "Type", "Size", "—",
                                            "*Ascending", "Descending", "—", "*Folders First"}));
    // This menu is older than the emptied sort order, which does not matter here: the entry
    // switches a shared setting, not something of the pane.
    choose(again, "Folders First");
    EXPECT_FALSE(AppSettings::shared().foldersFirst());
    // endsWith() on a list compares the whole last entry, so "*Folders First" would not pass and
    // the mark is proved to be gone.
    EXPECT_TRUE(sortMenu(*pane).endsWith("Folders First"));
}

class ViewMenuTest : public MenuPiecesTest {
protected:
    QStringList viewMenu(WindowState& state)
    {
        QMenu& menu = newMenu();
        ViewMenuItems::addTo(&menu, state);
        return describe(menu);
    }
    // The layouts are the first nine entries, "Columns" included; the switches follow from index
    // 9, where the separator stands.
    static QStringList layouts(const QStringList& menu) { return menu.mid(0, 9); }
};

TEST_F(ViewMenuTest, TheLayoutOfTheActivePaneIsChecked)
{
    const auto state = openWindow();
    PaneState& pane = *state->activePane();
    const QStringList titles = {"Extra large icons", "Large icons", "Medium icons",
                                "Small icons",       "List",        "Details",
                                "Columns",           "Tiles",       "Content"};
    // The icon size counts only in the icons mode. There 160 checks "Large icons" and 72 fits no
    // layout, so nothing is checked; with smallIcons the same 160 checks "Small icons". The list
    // mode is the one titled "Details".
    const struct {
        ViewMode::Value mode;
        double iconSize;
        int checked; // index in `titles`, -1 for none
        const char* symbol;
    } cases[] = {
        {ViewMode::icons, 72, -1, "square.grid.2x2"},
        {ViewMode::icons, 160, 1, "rectangle.inset.filled"},
        {ViewMode::icons, 256, 0, "rectangle"},
        {ViewMode::smallIcons, 160, 3, "square.grid.3x3"},
        {ViewMode::list, 96, 5, "list.bullet"},
        {ViewMode::content, 72, 8, "list.bullet.below.rectangle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ViewMode::rawValue(c.mode).toStdString() + " " + std::to_string(c.iconSize));
        AppSettings::shared().setIconSize(c.iconSize);
        pane.setViewMode(c.mode);
        QStringList expected;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            QString title = titles[i];
            if (i == c.checked)
                title.prepend('*');
            // "Columns" holds a submenu, so describe() ends it with " >". It is index 6, which no
            // case checks, so the comparison with the unmarked title is enough.
            expected << (title == "Columns" ? "Columns >" : title);
        }
        EXPECT_EQ(layouts(viewMenu(*state)), expected);
        EXPECT_EQ(ViewMenuItems::symbol(pane), c.symbol);
    }
    const QStringList all = viewMenu(*state);
    EXPECT_EQ(all.mid(9),
              (QStringList{"—", "*Navigation pane", "Details pane", "Dual pane", "—", "Show >"}));
}

TEST_F(ViewMenuTest, ApplyingALayoutSetsTheSizeThenTheMode)
{
    const auto state = openWindow();
    PaneState& pane = *state->activePane();
    // Starts from a size that fits no layout, so the change to 160 can only come from apply().
    AppSettings::shared().setIconSize(72);
    ViewMenuItems::apply(1, *state);
    EXPECT_EQ(AppSettings::shared().iconSize(), 160);
    EXPECT_EQ(pane.viewMode(), ViewMode::icons);
    ViewMenuItems::apply(3, *state);
    // Small icons leave the stored size alone. That is why going back to the icons mode further
    // down shows "Large icons" again.
    EXPECT_EQ(AppSettings::shared().iconSize(), 160);
    EXPECT_EQ(pane.viewMode(), ViewMode::smallIcons);
    EXPECT_EQ(AppSettings::shared().viewMode(files()), ViewMode::smallIcons);
    // Back to the icons by another road, "Large icons" is checked again.
    pane.setViewMode(ViewMode::icons);
    EXPECT_TRUE(ViewMenuItems::isShown(1, pane));
    // apply() counts the layouts without "Columns": 6 gives tiles below, although "Tiles" is at 7
    // in the menu. So 8 is already past the end, and like -1 it must change neither mode nor size.
    for (int outside : {-1, 8}) {
        ViewMenuItems::apply(outside, *state);
        EXPECT_EQ(pane.viewMode(), ViewMode::icons);
        EXPECT_EQ(AppSettings::shared().iconSize(), 160);
    }
    // Choosing the checked entry keeps it checked and stores the folder's mode again.
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    QMenu& menu = newMenu();
    ViewMenuItems::addTo(&menu, *state);
    // Drops what the earlier calls stored, so the mode read after the choice does not come from
    // them.
    defaults.removeValue("viewModes");
    choose(menu, "Large icons");
    EXPECT_TRUE(ViewMenuItems::isShown(1, pane));
    EXPECT_EQ(AppSettings::shared().viewMode(files()), ViewMode::icons);

    // In the Recents view the pane changes, the remembered modes do not.
    waitForListing(pane, [&] { pane.navigate(PaneState::recentsURL()); });
    // Removed after the navigation and right before apply(), so that a value found afterwards
    // could only have been written by it.
    defaults.removeValue("viewModes");
    ViewMenuItems::apply(6, *state);
    EXPECT_EQ(pane.viewMode(), ViewMode::tiles);
    EXPECT_FALSE(defaults.contains("viewModes"));
}

TEST_F(ViewMenuTest, SwitchesChangeTheirSettingsAndTheTab)
{
    const auto state = openWindow();
    AppSettings& settings = AppSettings::shared();
    QMenu& menu = newMenu();
    ViewMenuItems::addTo(&menu, *state);
    // entry() gives the action that opens the submenu; its menu() holds the entries to describe.
    EXPECT_EQ(describe(*entry(menu, "Show")->menu()),
              (QStringList{"Hidden items", "*Thumbnails (pictures, videos, PDFs)",
                           "*Folder sizes in Details", "*Windows-style yellow folders"}));
    // One menu serves all the choices, and the results are read from the settings rather than from
    // its marks. Each choice flips its entry: "Details pane" was off and goes on, "Navigation
    // pane" was on and goes off.
    choose(menu, "Navigation pane");
    choose(menu, "Details pane");
    choose(menu, "Show/Hidden items");
    choose(menu, "Show/Windows-style yellow folders");
    EXPECT_FALSE(settings.showNavigationPane());
    EXPECT_TRUE(settings.showDetailsPane());
    EXPECT_TRUE(settings.showHidden());
    EXPECT_FALSE(settings.windowsFolderIcons());
    choose(menu, "Dual pane");
    // Dual pane is kept by the tab, not by the settings, and a new menu has to show it checked.
    EXPECT_TRUE(state->currentTab().isDualPane());
    EXPECT_TRUE(viewMenu(*state).contains("*Dual pane"));
}

TEST_F(ViewMenuTest, ColumnsShowTheirVisibilityAndStoreTheChoice)
{
    QMenu& menu = keep(ColumnsMenu::make(nullptr));
    EXPECT_EQ(menu.title(), "Columns");
    // "Name" is not among the entries, so this menu offers no way to hide that column.
    EXPECT_EQ(describe(menu), (QStringList{"*Date Modified", "*Type", "*Size", "Dimensions",
                                           "Length", "Date Taken"}));
    choose(menu, "Size");
    choose(menu, "Dimensions");
    // The settings use lower-case keys such as "size", not the titles in the menu. "Size" was
    // checked and becomes hidden, "Dimensions" was unchecked and becomes visible.
    EXPECT_EQ(AppSettings::shared().columnVisibility("size"),
              AppSettings::ColumnVisibility::hidden);
    EXPECT_EQ(AppSettings::shared().columnVisibility("dimensions"),
              AppSettings::ColumnVisibility::visible);
    // A second menu, made after the choices, has to take its marks from what was stored.
    EXPECT_EQ(
        describe(keep(ColumnsMenu::make(nullptr))),
        (QStringList{"*Date Modified", "*Type", "Size", "*Dimensions", "Length", "Date Taken"}));
}

} // namespace
