/*
 * Makes the context menu for chosen targets, compares its entries with expected lists, and runs
 * entries to see their effect on the window, the pasteboard or the disk. In the lists a leading
 * "!" marks an entry that is off, " >" one with a submenu, and "—" a separator. A menu shows the
 * state at the time it was made, so tests make a new one after changing the clipboard, the pins or
 * the files. The last tests send a real right-click event to a pane and draw the menus.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/menu_fixture.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/panes/file_tags.h"
#include "explorer/view_fixture.h"
#include "explorer/views/file_context_menu.h"
#include "explorer/views/file_list_view.h"
#include "explorer/views/pane_view.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/tab_state.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>

using namespace explorer_testing;

namespace {

// Expected in two tests, for a menu made directly and for one opened by a right-click. It holds
// for a folder that is not pinned and a clipboard without files, hence "Pin" and "!Paste".
const QStringList backgroundMenu = {"View >",
                                    "Sort by >",
                                    "Refresh",
                                    "—",
                                    "!Paste",
                                    "—",
                                    "New >",
                                    "—",
                                    "Open in Terminal",
                                    "Show in File Manager",
                                    "Pin to Quick Access",
                                    "Copy Path",
                                    "—",
                                    "Properties"};

// Adds sample files and short ways to a menu. Targets are passed to the menu on their own, so a
// test can give it items that are not selected.
class ContextMenuTest : public MenuTest {
protected:
    // A window on the test's files: "a.txt", "b.txt", the folders "Docs" and "Fake.zip", the
    // archives "box.zip" and "Backup.TAR.GZ".
    std::unique_ptr<WindowState> openSample()
    {
        makeFile("a.txt", "A");
        makeFile("b.txt", "B");
        makeFile("Docs/inside.txt");
        // A folder that looks like an archive by name, to show that "Extract Here" needs a file.
        makeFolder("Fake.zip");
        EXPECT_EQ(makeArchive(path("box.zip"), MadeFormat::zip,
                              {MadeEntry::file("in.txt", "I"), MadeEntry::file("two.txt", "2")}),
                  "");
        EXPECT_EQ(
            makeArchive(path("Backup.TAR.GZ"), MadeFormat::tarGz, {MadeEntry::file("x.txt", "X")}),
            "");
        // The lists below expect "Pin to Quick Access", so no folder may be pinned at the start.
        AppSettings::shared().setQuickAccess({});
        return openWindow();
    }
    // The menu opened on items (by name in the active pane; none: the background).
    QMenu& menuOn(WindowState& state, const QStringList& names)
    {
        // Names are joined to the test's own folder, whatever folder the pane shows, so
        // "Docs/inside.txt" works here too.
        QStringList urls;
        for (const QString& name : names)
            urls << path(name);
        return menuOnURLs(state, urls);
    }
    QMenu& menuOnURLs(WindowState& state, const QStringList& urls)
    {
        // The menu has no parent, so keep() has to hold it for as long as the test uses it. The
        // FileContextMenu is a temporary that is gone when this returns, so the menu's entries
        // have to work without it.
        return keep(FileContextMenu(urls, state.activePane(), state).make(nullptr));
    }
    void openBox(WindowState& state)
    {
        // Entering an archive is a listing like any other and must have arrived before a menu is
        // made on its entries.
        waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("box.zip")); });
        ASSERT_TRUE(state.activePane()->isInArchive());
    }
    // Ends with the left side active again, so that menus and selections keep acting on the pane
    // the test began with.
    void splitTab(WindowState& state)
    {
        state.currentTab().toggleDualPane();
        // The new pane lists its folder on its own; waiting here keeps that listing out of the
        // waits that follow.
        waitListed(*state.currentTab().right());
        state.currentTab().setActiveSide(PaneSide::left);
    }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }
};

TEST_F(ContextMenuTest, ItemMenuEntriesFollowTheTargets)
{
    const auto state = openSample();
    // The end shared by all the cases below. "Get Checksum…" is not part of it because it is on
    // for one file only.
    const QStringList tail = {"—", "Copy as Path", "Show in File Manager", "—", "Properties"};
    // The count and the kind of the targets decide. One file has "Open With", "Rename" and a
    // checksum; several items get "Batch Rename…" and no shortcut; one folder can be pinned. In
    // the archives case the folder brings "Open in New Tab" and the real archive "Extract Here".
    // The vanished item gives the same menu as two files, since no single item is found for it.
    const struct {
        const char* name;
        QStringList targets;
        QStringList entries;
    } cases[] = {
        {"one file",
         {"a.txt"},
         QStringList{"Open",
                     "!Open Enclosing Folder",
                     "Open With >",
                     "Quick Look",
                     "Add to File Basket",
                     "—",
                     "New >",
                     "—",
                     "Tags >",
                     "Compress >",
                     "Open in Terminal",
                     "—",
                     "Send To >",
                     "—",
                     "Cut",
                     "Copy",
                     "!Paste",
                     "—",
                     "Rename",
                     "Delete",
                     "Delete Permanently…",
                     "Duplicate",
                     "Create Shortcut"} +
             tail + QStringList{"Get Checksum…"}},
        {"two files",
         {"a.txt", "b.txt"},
         QStringList{"Open",       "!Open Enclosing Folder",
                     "Quick Look", "Add to File Basket",
                     "—",          "New >",
                     "—",          "Tags >",
                     "Compress >", "Open in Terminal",
                     "—",          "Send To >",
                     "—",          "Cut",
                     "Copy",       "!Paste",
                     "—",          "Batch Rename…",
                     "Delete",     "Delete Permanently…",
                     "Duplicate",  "!Create Shortcut"} +
             tail + QStringList{"!Get Checksum…"}},
        {"a folder",
         {"Docs"},
         QStringList{"Open",
                     "!Open Enclosing Folder",
                     "Open in New Tab",
                     "Quick Look",
                     "Add to File Basket",
                     "—",
                     "New >",
                     "—",
                     "Pin to Quick Access",
                     "Tags >",
                     "Compress >",
                     "Open in Terminal",
                     "—",
                     "Send To >",
                     "—",
                     "Cut",
                     "Copy",
                     "!Paste",
                     "—",
                     "Rename",
                     "Delete",
                     "Delete Permanently…",
                     "Duplicate",
                     "Create Shortcut"} +
             tail + QStringList{"!Get Checksum…"}},
        // A folder named like an archive is a folder; an archive suffix in capitals counts.
        {"archives",
         {"Fake.zip", "Backup.TAR.GZ"},
         QStringList{"Open",
                     "!Open Enclosing Folder",
                     "Open in New Tab",
                     "Quick Look",
                     "Add to File Basket",
                     "—",
                     "New >",
                     "—",
                     "Tags >",
                     "Compress >",
                     "Extract Here",
                     "Open in Terminal",
                     "—",
                     "Send To >",
                     "—",
                     "Cut",
                     "Copy",
                     "!Paste",
                     "—",
                     "Batch Rename…",
                     "Delete",
                     "Delete Permanently…",
                     "Duplicate",
                     "!Create Shortcut"} +
             tail + QStringList{"!Get Checksum…"}},
        {"only the folder named like an archive", {"Fake.zip"}, {}},
        // A target that is not listed any more gives no item.
        {"a vanished item",
         {"gone.txt"},
         QStringList{"Open",       "!Open Enclosing Folder",
                     "Quick Look", "Add to File Basket",
                     "—",          "New >",
                     "—",          "Tags >",
                     "Compress >", "Open in Terminal",
                     "—",          "Send To >",
                     "—",          "Cut",
                     "Copy",       "!Paste",
                     "—",          "Batch Rename…",
                     "Delete",     "Delete Permanently…",
                     "Duplicate",  "!Create Shortcut"} +
             tail + QStringList{"!Get Checksum…"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList entries = describe(menuOn(*state, c.targets));
        // An empty list does not mean an empty menu: this case only checks that extracting is not
        // offered.
        if (c.entries.isEmpty())
            EXPECT_FALSE(entries.contains("Extract Here"));
        else
            EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(ContextMenuTest, TwoPanesAddTheComparisonAndTheOtherPaneEntries)
{
    const auto state = openSample();
    splitTab(*state);
    const QStringList folder = describe(menuOn(*state, {"Docs"}));
    // indexOf() gives -1 for a missing entry, so the position is checked before it is used to cut
    // out a part.
    const qsizetype newAt = folder.indexOf("New >");
    ASSERT_GE(newAt, 0);
    // Four entries from "New >" on, enough to show where the comparison sits and that separators
    // enclose it without writing out the whole menu.
    EXPECT_EQ(folder.mid(newAt, 4), (QStringList{"New >", "—", "Compare Both Panes", "—"}));
    const qsizetype sendAt = folder.indexOf("Send To >");
    // Both entries for the other pane come directly after "Send To >", in the same group.
    EXPECT_EQ(folder.mid(sendAt, 4),
              (QStringList{"Send To >", "Copy to Other Pane", "Move to Other Pane", "—"}));
    // A file is not compared.
    EXPECT_FALSE(describe(menuOn(*state, {"a.txt"})).contains("Compare Both Panes"));
}

TEST_F(ContextMenuTest, InsideAnArchiveWritingEntriesAreOff)
{
    const auto state = openSample();
    openBox(*state);
    // Split after the archive was opened, with the left side active again, so the menu is made for
    // the pane inside the archive.
    splitTab(*state);
    // The whole list, because entries differ in two ways here: those that would change the archive
    // are off, while "Tags >" is missing altogether. Copying to the other pane stays on and moving
    // does not, since a move would take the entry out of the archive.
    const QStringList entries = describe(menuOnURLs(*state, {path("box.zip/in.txt")}));
    EXPECT_EQ(entries, (QStringList{"Open",
                                    "!Open Enclosing Folder",
                                    "Quick Look",
                                    "Add to File Basket",
                                    "—",
                                    "!New >",
                                    "—",
                                    "!Compress >",
                                    "Extract to “files”",
                                    "Open in Terminal",
                                    "—",
                                    "Send To >",
                                    "Copy to Other Pane",
                                    "!Move to Other Pane",
                                    "—",
                                    "!Cut",
                                    "Copy",
                                    "!Paste",
                                    "—",
                                    "!Rename",
                                    "!Delete",
                                    "!Delete Permanently…",
                                    "!Duplicate",
                                    "!Create Shortcut",
                                    "—",
                                    "Copy as Path",
                                    "Show in File Manager",
                                    "—",
                                    "Properties",
                                    "Get Checksum…"}));
    // Files on the pasteboard do not make pasting into an archive possible here; the
    // background keeps it, and the window refuses.
    FileClipboard::write({path("a.txt")}, false);
    // The clipboard now holds a file, so this entry is off because of the archive and not for want
    // of something to paste.
    EXPECT_TRUE(describe(menuOnURLs(*state, {path("box.zip/in.txt")})).contains("!Paste"));
    QMenu& background = menuOn(*state, {});
    EXPECT_TRUE(describe(background).contains("Paste"));
    choose(background, "Paste");
    // The entry could be chosen, and the only result is the window's alert with the read-only
    // text.
    EXPECT_EQ(waitAlert(*state), readOnly);
}

TEST_F(ContextMenuTest, BackgroundMenuEntriesAndTheirCommands)
{
    const auto state = openSample();
    PaneState& pane = *state->activePane();
    // Selects an item although the menu is for the background; it must neither become a target nor
    // lose its selection.
    select(*state, {"a.txt"});
    QMenu& menu = menuOn(*state, {});
    EXPECT_EQ(describe(menu), backgroundMenu);
    // Nothing in it changes the selection.
    choose(menu, "Open in Terminal");
    // The same menu serves for all these entries, since none of them changes what it shows.
    choose(menu, "Show in File Manager");
    choose(menu, "Copy Path");
    choose(menu, "Properties");
    // Each command got the folder shown and not the selected file. Comparing whole lists also
    // shows that each ran once.
    EXPECT_EQ(workspace().terminalFolders(), QStringList{files()});
    EXPECT_EQ(workspace().openedFiles(), QStringList{files()});
    EXPECT_EQ(desktop().pasteboard().string(), files());
    // Must stop the test on failure, as the next line reads through the value.
    ASSERT_TRUE(state->properties());
    EXPECT_EQ(state->properties()->urls, QStringList{files()});
    EXPECT_EQ(pane.selectedURLs(), QStringList{path("a.txt")});

    choose(menu, "Pin to Quick Access");
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList{files()});
    // A new menu is needed, because the title was chosen when the first one was made.
    EXPECT_TRUE(describe(menuOn(*state, {})).contains("Unpin from Quick Access"));
    choose(menuOn(*state, {}), "Unpin from Quick Access");
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList{});

    FileClipboard::write({path("a.txt")}, false);
    // Made after the write to the clipboard, which is what turns "Paste" on here.
    QMenu& withFiles = menuOn(*state, {});
    EXPECT_TRUE(describe(withFiles).contains("Paste"));

    // The Recents view has no properties.
    waitForListing(pane, [&] { pane.navigate(PaneState::recentsURL()); });
    // Recents is no folder on disk, so with no targets there is nothing whose properties could be
    // shown.
    EXPECT_TRUE(describe(menuOn(*state, {})).contains("!Properties"));
}

TEST_F(ContextMenuTest, ChoosingAnEntryFirstSelectsItsTargets)
{
    const auto state = openSample();
    PaneState& pane = *state->activePane();
    // A selection of other items, so that the check below can tell the menu's target from what was
    // selected before.
    select(*state, {"a.txt", "Docs"});
    // Opened on an item outside the selection, the menu acts on that item alone.
    choose(menuOn(*state, {"b.txt"}), "Copy");
    EXPECT_EQ(pane.selectedURLs(), QStringList{path("b.txt")});
    EXPECT_EQ(FileClipboard::read().urls, QStringList{path("b.txt")});

    // The cases share the files, so the order counts: "Delete" removes "b.txt" and has to stay
    // last. A slash in an entry, as in the Compress case, leads into a submenu.
    const struct {
        const char* entry;
        QStringList targets;
        // Tells whether the command took effect; polled, because some commands work in the
        // background.
        std::function<bool()> done;
    } cases[] = {
        {"Rename", {"a.txt"}, [&] { return state->renameTarget() == path("a.txt"); }},
        {"Batch Rename…",
         {"a.txt", "b.txt"},
         [&] {
             return state->batchRename() &&
                    state->batchRename()->urls == QStringList{path("a.txt"), path("b.txt")};
         }},
        {"Properties",
         {"b.txt", "Docs"},
         [&] {
             // The targets were given as "b.txt", "Docs" but arrive as "Docs", "b.txt": the sheet
             // gets them in the order the pane shows, folders first.
             return state->properties() &&
                    state->properties()->urls == QStringList{path("Docs"), path("b.txt")};
         }},
        {"Get Checksum…", {"b.txt"}, [&] { return state->checksumURL() == path("b.txt"); }},
        {"Add to File Basket",
         {"a.txt"},
         [&] { return FileBasket::shared().items() == QStringList{path("a.txt")}; }},
        {"Copy as Path",
         {"a.txt", "b.txt"},
         [&] { return desktop().pasteboard().string() == path("a.txt") + "\n" + path("b.txt"); }},
        {"Open in Terminal",
         {"Docs"},
         [&] { return workspace().terminalFolders().endsWith(path("Docs")); }},
        {"Quick Look", {"b.txt"}, [&] { return state->previewURL() == path("b.txt"); }},
        {"Duplicate", {"a.txt"}, [&] { return QFileInfo::exists(path("a copy.txt")); }},
        {"Compress/ZIP File (works everywhere)",
         {"b.txt"},
         [&] { return QFileInfo::exists(path("b.txt.zip")); }},
        {"Create Shortcut",
         {"b.txt"},
         [&] { return QFileInfo(path("b.txt shortcut")).isSymLink(); }},
        {"Delete", {"b.txt"}, [&] { return !QFileInfo::exists(path("b.txt")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Starts from nothing, so whatever is selected afterwards was selected by choosing the
        // entry.
        pane.setSelection({});
        state->setRenameTarget(std::nullopt);
        const QStringList targets = paths(c.targets);
        choose(menuOn(*state, c.targets), c.entry);
        // Checked before the wait, since a command may change the selection when it finishes, as
        // compressing selects the new archive. Compared as sets, for the selection has no order.
        EXPECT_EQ(pane.selection(), QSet<QString>(targets.begin(), targets.end()));
        EXPECT_TRUE(testing_support::waitUntil(c.done));
        waitIdle(*state);
        // Ends a rename that the case may have begun before the next menu is opened.
        state->cancelRename();
    }
}

TEST_F(ContextMenuTest, FolderEntriesOpenPinAndCompareWithoutSelecting)
{
    const auto state = openSample();
    splitTab(*state);
    PaneState& pane = *state->activePane();
    // Taken while the split tab is the current one; the pointer keeps that pane alive for the
    // comparison below.
    const std::shared_ptr<PaneState> other = state->currentTab().otherPane();
    select(*state, {"a.txt"});
    choose(menuOn(*state, {"Docs"}), "Compare Both Panes");
    ASSERT_TRUE(state->folderSync());
    // The folder clicked becomes the left side and the folder of the other pane the right one.
    EXPECT_EQ(state->folderSync()->left, path("Docs"));
    EXPECT_EQ(state->folderSync()->right, other->currentURL());
    EXPECT_TRUE(state->folderSync()->compareOnly);
    choose(menuOn(*state, {"Docs"}), "Open in New Tab");
    EXPECT_EQ(tabFolders(*state), (QStringList{"files", "Docs"}));
    // "pane" is still the one in the first tab, and its selection must be as before: these folder
    // entries do not select their target.
    EXPECT_EQ(pane.selectedURLs(), QStringList{path("a.txt")});
    // The menu helpers take the active pane, so the first tab has to be the current one again.
    state->setSelectedTabID(state->tabs().first()->id());

    choose(menuOn(*state, {"Docs"}), "Pin to Quick Access");
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList{path("Docs")});
    // Pinned in another spelling of the same folder, it reads as pinned all the same.
    AppSettings::shared().setQuickAccess({path("Docs/../Docs/")});
    // "Docs/../Docs/" leads to the same folder as "Docs", so a plain comparison of the two texts
    // would wrongly offer to pin it again.
    EXPECT_TRUE(describe(menuOn(*state, {"Docs"})).contains("Unpin from Quick Access"));

    // Opening moves this pane to the folder, so the choice runs inside the wait for the new
    // listing.
    waitForListing(pane, [&] { choose(menuOn(*state, {"Docs"}), "Open"); });
    EXPECT_EQ(pane.currentURL(), path("Docs"));
}

TEST_F(ContextMenuTest, EnclosingFolderOfASearchResult)
{
    const auto state = openSample();
    PaneState& pane = *state->activePane();
    // Lets the filter look into subfolders, without which "inside" would match nothing at the top
    // level.
    pane.setRecursiveSearch(true);
    waitForListing(pane, [&] { pane.setFilterText("inside"); });
    // The entry for the enclosing folder is off in ordinary listings, so the test has no meaning
    // unless the pane shows results from below its folder.
    ASSERT_TRUE(pane.isRecursiveResult());
    QMenu& menu = menuOn(*state, {"Docs/inside.txt"});
    EXPECT_TRUE(describe(menu).contains("Open Enclosing Folder"));
    waitForListing(pane, [&] { choose(menu, "Open Enclosing Folder"); });
    EXPECT_EQ(pane.currentURL(), path("Docs"));
    // The item is selected in a step of its own once the folder has changed, so it needs its own
    // wait.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return pane.selectedURLs() == QStringList{path("Docs/inside.txt")}; }));
}

TEST_F(ContextMenuTest, PasteGoesIntoTheTargetFolderAndTagsReloadThePane)
{
    const auto state = openSample();
    FileClipboard::write({path("a.txt")}, false);
    // A single folder as the target takes the files itself, so the copy lands in "Docs" and not
    // beside it.
    choose(menuOn(*state, {"Docs"}), "Paste");
    // The next paste may only start when the first copy is done, as the check between them reads
    // the disk.
    waitForTransfers();
    EXPECT_TRUE(QFileInfo::exists(path("Docs/a.txt")));
    // Pasted on a file, the copy goes into the pane's folder.
    choose(menuOn(*state, {"b.txt"}), "Paste");
    waitForTransfers();
    // The pane's folder already holds "a.txt", so the copy gets the next free name, "a 2.txt".
    EXPECT_TRUE(QFileInfo::exists(path("a 2.txt")));

    PaneState& pane = *state->activePane();
    // Waiting for a listing is part of the check: the pane must load again by itself to show the
    // new tags.
    waitForListing(pane, [&] { choose(menuOn(*state, {"a.txt", "b.txt"}), "Tags/Red"); });
    EXPECT_EQ(FileTags::names(path("a.txt")), QStringList{"Red"});
    EXPECT_EQ(FileTags::names(path("b.txt")), QStringList{"Red"});
}

using ContextMenuViewTest = ViewTest;

TEST_F(ContextMenuViewTest, RightClickInAPaneOpensTheMenuOfItsTargets)
{
    makeFile("a.txt");
    const auto state = openWindow();
    auto content = std::make_unique<TabContentView>(state->currentTab(), *state);
    // Taken before the move below hands the view to its host; the pointer stays good because the
    // object itself does not move.
    TabContentView* view = content.get();
    QWidget& window = host(std::move(content), *state);
    // The host's window is not needed by name; it only has to exist so that the view is laid out.
    Q_UNUSED(window);
    PaneView* paneView = view->paneView(PaneSide::left);
    ASSERT_NE(paneView, nullptr);
    // The Details view: right-click on empty space below the rows.
    auto* list = paneView->findChild<FileListView*>();
    ASSERT_NE(list, nullptr);
    QWidget* viewport = list->viewport();
    // Five pixels above the lower edge. With one file listed this lies below its row, so the click
    // has no item as its target.
    const QPoint below(20, viewport->height() - 5);
    // The event carries the point twice, in the viewport for finding the item and on the screen
    // for placing the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, viewport->mapToGlobal(below));
    QApplication::sendEvent(viewport, &event);
    // sendEvent() has returned, so the menu opened without blocking and can be found as the active
    // popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(describe(*menu), backgroundMenu);
    menu->close();
    // Lets what closing the menu has queued run while the view and the window still exist.
    QApplication::processEvents();
}

// Draws the menu of one file in a two-pane tab. With TAVELIN_VIEW_PICTURES naming a folder, the
// picture is kept there to be looked at.
TEST_F(ContextMenuTest, PictureOfTheItemMenu)
{
    const auto state = openSample();
    splitTab(*state);
    QMenu& menu = menuOn(*state, {"a.txt"});
    // The menu is shown first and its events handled, so that it has its final size when it is
    // drawn.
    menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    const QImage picture = menu.grab().toImage();
    menu.close();
    // A lower bound only, as the exact height depends on fonts and style; a menu with few or no
    // entries would stay below it.
    EXPECT_GT(picture.height(), 400);
    // The background's View submenu, with its symbols and check marks.
    QMenu& background = menuOn(*state, {});
    // The submenu belongs to the background menu, which keep() holds, so it can be shown by
    // itself.
    QMenu* view = entry(background, "View")->menu();
    view->popup(QPoint(10, 10));
    QApplication::processEvents();
    const QImage viewPicture = view->grab().toImage();
    view->close();
    EXPECT_GT(viewPicture.height(), 250);
    const QString keep = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
    // Unset and empty mean the same: the pictures are drawn and measured but not saved.
    if (!keep.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(keep).filePath("itemContextMenu.png")));
        EXPECT_TRUE(viewPicture.save(QDir(keep).filePath("viewMenu.png")));
    }
}

} // namespace
