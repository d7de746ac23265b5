/*
 * Makes a CommandBar over a window on real files and checks that its buttons, labels and menus
 * follow the window's state. A test opens the sample window, changes a selection, a folder, a tab
 * or a setting, and reads the bar back; other tests click a control and look for the effect in the
 * window state, on the pasteboard or on disk. Listings, transfers and background commands finish
 * later, so their waits must stay between a step and the checks that depend on it. AppSettings and
 * the clipboard are shared objects, not owned by the bar.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/command_fixture.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/command_bar.h"
#include "explorer/views/view_menu_items.h"
#include "explorer/window/tab_state.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTranslator>

#include <functional>

using namespace explorer_testing;

namespace {

using Control = CommandBar::Control;

// Adds the sample files and the More menu lookups to CommandTest. The bar is left to each test,
// because it needs the window state to exist first.
class CommandBarTest : public CommandTest {
protected:
    // a.txt, b.txt, the folders Docs and Backup.zip, the archive box.zip (in.txt) and a file
    // named like a compressed tar.
    std::unique_ptr<WindowState> openSample()
    {
        makeFile("a.txt", "A");
        makeFile("b.txt", "BB");
        makeFile("Docs/inside.txt");
        // A folder with an archive's suffix: the bar must not offer to extract it, so the suffix
        // alone cannot decide.
        makeFolder("Backup.zip");
        // The content is plain text and no tar, so the case that offers Extract for this file
        // passes only if its name is enough.
        makeFile("Photos.TAR.GZ", "not read");
        // The entry below "sub" gives the archive a folder to enter; "in.txt" is the entry the
        // tests select.
        EXPECT_EQ(makeArchive(path("box.zip"), MadeFormat::zip,
                              {MadeEntry::file("in.txt", "I"), MadeEntry::file("two.txt", "2"),
                               MadeEntry::file("sub/deep.txt", "D")}),
                  "");
        return openWindow();
    }
    void openBox(WindowState& state)
    {
        // The navigation runs inside the wait, so the wait covers the listing that this very step
        // starts.
        waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("box.zip")); });
        ASSERT_TRUE(state.activePane()->isInArchive());
    }
    // Refills the caller's menu and gives its first entry with this title, or null after recording
    // a failure. The action is found in that menu, so use it before the next call clears the menu.
    static QAction* moreEntry(CommandBar& bar, QMenu& menu, const QString& title)
    {
        // Without this, entries of an earlier call would stay in front, and "Pin to Quick Access"
        // could still be found after the folder was pinned.
        menu.clear();
        bar.fillMoreMenu(&menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == title)
                return action;
        }
        ADD_FAILURE() << "no entry " << title.toStdString();
        return nullptr;
    }
    // The titles are copied into the list because the menu, and the actions it owns, end with this
    // function.
    static QStringList enabledMoreEntries(CommandBar& bar)
    {
        QMenu menu;
        bar.fillMoreMenu(&menu);
        QStringList enabled;
        for (QAction* action : menu.actions()) {
            // A separator is an action too and counts as enabled, so it has to be left out by its
            // own test.
            if (!action->isSeparator() && action->isEnabled())
                enabled.append(action->text());
        }
        return enabled;
    }
};

// Which controls act, per selection and place, and what the Extract button says.
TEST_F(CommandBarTest, ControlsFollowTheSelectionAndThePlace)
{
    // These seven are expected in each case below on top of its own list. "Pin to Quick Access"
    // belongs here only while the folder shown is not pinned; afterwards the entry has another
    // title.
    const QStringList always = {"Copy as Path",        "Open in Terminal", "Show in File Manager",
                                "Pin to Quick Access", "Select All",       "Select None",
                                "Invert Selection"};
    // One selected item is enough for these four, whether it is a file, a folder or an entry
    // inside an archive.
    const QStringList withSelection = {"Compress to ZIP File", "Batch Rename…",
                                       "Check File Fingerprints…", "Create Shortcut"};
    // Any selection in an ordinary folder turns on all four. Inside an archive only copy stays, as
    // the last case shows.
    const QList<Control> editing = {Control::cut, Control::copy, Control::rename, Control::trash};
    // Each case lists what is on; whatever it leaves out must be off. Paste and disk usage do not
    // need a selection, but both go off inside an archive.
    const struct {
        const char* name;
        bool inArchive;
        QStringList selected;
        QList<Control> enabled; // of cut, copy, paste, rename, trash, diskUsage
        // No value means that the Extract button is hidden, and extractHelp is then not compared.
        std::optional<QString> extractLabel;
        QString extractHelp;
        QStringList more; // enabled entries beyond those always there
    } cases[] = {
        {"nothing selected", false, {}, {Control::paste, Control::diskUsage}, {}, {}, {}},
        {"one file",
         false,
         {"a.txt"},
         editing + QList{Control::paste, Control::diskUsage},
         {},
         {},
         withSelection},
        {"several files",
         false,
         {"a.txt", "b.txt"},
         editing + QList{Control::paste, Control::diskUsage},
         {},
         {},
         withSelection},
        {"a folder",
         false,
         {"Docs"},
         editing + QList{Control::paste, Control::diskUsage},
         {},
         {},
         withSelection},
        {"a folder named like an archive",
         false,
         {"Backup.zip"},
         editing + QList{Control::paste, Control::diskUsage},
         {},
         {},
         withSelection},
        {"an archive, its name in capitals",
         false,
         {"Photos.TAR.GZ"},
         editing + QList{Control::paste, Control::diskUsage},
         "Extract all",
         "Extract the selected archive here",
         withSelection + QStringList{"Extract Here"}},
        {"an archive among other items",
         false,
         {"Docs", "box.zip"},
         editing + QList{Control::paste, Control::diskUsage},
         "Extract all",
         "Extract the selected archive here",
         withSelection + QStringList{"Extract Here"}},
        {"inside an archive, nothing selected",
         true,
         {},
         {},
         "Extract all",
         "Extract everything next to the archive",
         {"Extract Here"}},

        {"inside an archive, an entry selected",
         true,
         {"in.txt"},
         {Control::copy},
         "Extract",
         "Extract the selected items next to the archive",
         withSelection + QStringList{"Extract Here"}},
    };
    // The controls whose state can change from case to case. Each is compared both ways, so one
    // that is on without being listed fails as well.
    const QList<Control> checked = {Control::cut,    Control::copy,  Control::paste,
                                    Control::rename, Control::trash, Control::diskUsage};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens its own window and bar, so neither a selection nor a visit to the
        // archive carries over.
        const auto state = openSample();
        CommandBar bar(*state, AppSettings::shared());
        if (c.inArchive)
            openBox(*state);
        if (c.inArchive && c.selected.isEmpty()) {
            // A folder of the archive, nothing selected: its contents, which the help names.
            waitForListing(*state->activePane(),
                           [&] { state->activePane()->navigate(path("box.zip/sub")); });
            // Both cases inside the archive have a label, so the optional can be read here without
            // asking first.
            EXPECT_EQ(bar.extractLabel(), *c.extractLabel);
            EXPECT_EQ(bar.extractHelp(), "Extract the contents of “sub” next to the archive");
            // Back to the top of the archive, since the case's own help text speaks of everything
            // and not of one folder.
            openBox(*state);
        }
        // Names are resolved against the folder the pane shows, so this has to follow the
        // navigation.
        select(*state, c.selected);
        for (Control control : checked) {
            SCOPED_TRACE(int(control));
            EXPECT_EQ(bar.control(control)->isEnabled(), c.enabled.contains(control));
        }
        // The bar is never shown, so isVisible() would be false for all its buttons. isVisibleTo()
        // tells whether the button would show if the bar did.
        EXPECT_EQ(bar.control(Control::extract)->isVisibleTo(&bar), c.extractLabel.has_value());
        if (c.extractLabel) {
            EXPECT_EQ(bar.extractLabel(), *c.extractLabel);
            EXPECT_EQ(bar.extractHelp(), c.extractHelp);
        }
        // Both lists are sorted, so the order in the menu does not count but a missing or extra
        // entry does. For one file that makes 4 + 7 = 11 entries, and for an entry inside the
        // archive 4 + 1 + 7 = 12.
        QStringList more = c.more + always;
        more.sort();
        QStringList enabled = enabledMoreEntries(bar);
        enabled.sort();
        EXPECT_EQ(enabled, more);
        // Controls that never depend on the selection.
        for (Control control :
             {Control::newMenu, Control::sort, Control::view, Control::refresh, Control::folderSync,
              Control::snapshots, Control::compareFolders, Control::more})
            EXPECT_TRUE(bar.control(control)->isEnabled());
    }
}

TEST_F(CommandBarTest, RecentsHasNoDiskUsage)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    EXPECT_TRUE(bar.control(Control::diskUsage)->isEnabled());
    // The navigation is not waited for: the button must go off as soon as the pane's place
    // changes, before any listing arrives.
    state->activePane()->navigate(PaneState::recentsURL());
    EXPECT_FALSE(bar.control(Control::diskUsage)->isEnabled());
    // Lets the listing started above finish while the window and the bar still exist.
    settle();
}

// The other side of a two-pane tab brings its own selection; the switch shows the tab's state.
TEST_F(CommandBarTest, TheActiveSideOfATwoPaneTabDecides)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    // Stays bound to the first tab, also after the new tab below becomes the active one.
    TabState& tab = state->currentTab();
    select(*state, {"a.txt"});
    EXPECT_TRUE(bar.control(Control::cut)->isEnabled());
    EXPECT_FALSE(bar.isOn(Control::dualPane));

    bar.control(Control::dualPane)->click();
    EXPECT_TRUE(tab.isDualPane());
    EXPECT_TRUE(bar.isOn(Control::dualPane));
    // The second pane loads its own listing; it has to be there before that side becomes active.
    waitListed(*tab.right());
    tab.setActiveSide(PaneSide::right);
    // "a.txt" is still selected on the left, so Cut can only be off because the right side, with
    // nothing selected, now decides.
    EXPECT_FALSE(bar.control(Control::cut)->isEnabled());
    waitForListing(*tab.right(), [&] { tab.right()->navigate(path("box.zip")); });
    EXPECT_TRUE(bar.control(Control::extract)->isVisibleTo(&bar));
    // Paste goes off with the right side inside the archive, though the left side still shows an
    // ordinary folder.
    EXPECT_FALSE(bar.control(Control::paste)->isEnabled());

    // Back to one pane: the left side, with its selection, is active again.
    bar.control(Control::dualPane)->click();
    EXPECT_FALSE(tab.isDualPane());
    EXPECT_FALSE(bar.isOn(Control::dualPane));
    EXPECT_TRUE(bar.control(Control::cut)->isEnabled());
    EXPECT_FALSE(bar.control(Control::extract)->isVisibleTo(&bar));

    // Another tab brings its own state.
    state->newTab(path("Docs"));
    waitListed(*state->activePane());
    // The new tab has no selection, while the first tab keeps "a.txt" for the check after the
    // switch back.
    EXPECT_FALSE(bar.control(Control::cut)->isEnabled());
    state->selectTab(-1);
    EXPECT_TRUE(bar.control(Control::cut)->isEnabled());
}

TEST_F(CommandBarTest, EachButtonRunsItsCommand)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    PaneState& pane = *state->activePane();
    // The cases run in this order and build on each other: copy puts "b.txt" on the clipboard,
    // paste makes "b 2.txt" of it because the name is taken, and trash removes that copy. Folder
    // sync and folder comparison fill the same state, so compareOnly is what tells them apart.
    const struct {
        Control control;
        QStringList selected;
        // Polled until it holds, since several commands finish after the click has returned.
        std::function<bool()> done;
    } cases[] = {
        {Control::cut,
         {"a.txt"},
         [&] {
             return FileClipboard::read().isCut && FileClipboard::read().urls == paths({"a.txt"});
         }},
        {Control::copy,
         {"b.txt"},
         [&] {
             return !FileClipboard::read().isCut && FileClipboard::read().urls == paths({"b.txt"});
         }},
        {Control::paste, {}, [&] { return QFileInfo::exists(path("b 2.txt")); }},
        {Control::rename, {"a.txt"}, [&] { return state->renameTarget() == path("a.txt"); }},
        {Control::trash, {"b 2.txt"}, [&] { return !QFileInfo::exists(path("b 2.txt")); }},
        {Control::folderSync,
         {},
         [&] { return state->folderSync() && !state->folderSync()->compareOnly; }},
        {Control::compareFolders,
         {},
         [&] { return state->folderSync() && state->folderSync()->compareOnly; }},
        {Control::snapshots, {}, [&] { return state->showSnapshots(); }},
        {Control::diskUsage, {}, [&] { return state->diskUsage().has_value(); }},
        {Control::extract, {"box.zip"}, [&] { return QFileInfo::exists(path("box")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.control));
        // Clears what the rename case leaves, so the cases after it do not start with a rename
        // under way.
        state->setRenameTarget(std::nullopt);
        // Files made by the case before, such as "b 2.txt", must be listed before they are
        // selected.
        waitForListing(pane, [&] { pane.reload(); });
        select(*state, c.selected);
        // click() on a disabled button does nothing, so without this check the case would only
        // fail once the wait below ran out.
        ASSERT_TRUE(bar.control(c.control)->isEnabled());
        bar.control(c.control)->click();
        EXPECT_TRUE(testing_support::waitUntil(c.done));
        // The awaited file can appear before the command has ended. The busy text and the
        // transfers must both be finished before the next case reloads the pane.
        waitIdle(*state);
        waitForTransfers();
    }
    // Refresh lists the panes again.
    waitForListing(pane, [&] { bar.control(Control::refresh)->click(); });
}

// The switches flip their settings at once and show changes made elsewhere.
TEST_F(CommandBarTest, SwitchesFollowAndFlipTheirSettings)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    // The same object the bar was given, so a change made through it has to reach the bar.
    AppSettings& settings = AppSettings::shared();
    const struct {
        Control control;
        std::function<bool()> get;
        std::function<void(bool)> set;
    } cases[] = {
        {Control::transfersBar, [&] { return settings.showTransfersBar(); },
         [&](bool on) { settings.setShowTransfersBar(on); }},
        {Control::navigationPane, [&] { return settings.showNavigationPane(); },
         [&](bool on) { settings.setShowNavigationPane(on); }},
        {Control::detailsPane, [&] { return settings.showDetailsPane(); },
         [&](bool on) { settings.setShowDetailsPane(on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.control));
        // Read and not assumed, so the test holds for either default. Starting from true, the
        // click must give false in the setting and in the bar, and the last step true in both.
        const bool first = c.get();
        EXPECT_EQ(bar.isOn(c.control), first);
        bar.control(c.control)->click();
        EXPECT_EQ(c.get(), !first);
        EXPECT_EQ(bar.isOn(c.control), !first);
        // Sets the value past the bar, which must follow all the same, and so puts the shared
        // setting back as it was.
        c.set(first);
        EXPECT_EQ(bar.isOn(c.control), first);
    }
}

TEST_F(CommandBarTest, TheMoreMenuRunsItsEntries)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    platform::SimDesktop& sim = desktop();
    QMenu menu;
    // Builds the menu again for each title, so the enabled state belongs to the selection of that
    // moment. A failed ASSERT leaves only this lambda and the test goes on.
    const auto run = [&](const QString& title) {
        QAction* action = moreEntry(bar, menu, title);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    };

    // Copy as Path: the selection, else the folder shown.
    run("Copy as Path");
    EXPECT_EQ(sim.pasteboard().string(), files());
    select(*state, {"a.txt", "b.txt"});
    run("Copy as Path");
    // The selection is held as a set, yet the paths come one per line in the order shown.
    EXPECT_EQ(sim.pasteboard().string(), paths({"a.txt", "b.txt"}).join('\n'));

    run("Batch Rename…");
    ASSERT_TRUE(state->batchRename().has_value());
    select(*state, {"a.txt"});
    run("Check File Fingerprints…");
    EXPECT_EQ(state->checksumURL(), path("a.txt"));
    run("Create Shortcut");
    // The shortcut is a symbolic link beside the file, and it is made in the background.
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return QFileInfo(path("a.txt shortcut")).isSymLink(); }));
    waitIdle(*state);
    select(*state, {"b.txt"});
    run("Compress to ZIP File");
    // The new archive ends up selected, which also shows that the pane has listed it. A ZIP keeps
    // the whole file name, so "b.txt" gives "b.txt.zip".
    EXPECT_TRUE(waitSelected(*state, {"b.txt.zip"}));
    waitIdle(*state);

    // With nothing selected the next two entries act on the folder shown.
    select(*state, {});
    run("Open in Terminal");
    EXPECT_EQ(sim.workspace().terminalFolders(), QStringList{files()});
    run("Show in File Manager");
    EXPECT_EQ(sim.workspace().openedFiles(), QStringList{files()});

    // The Pin entry names what it would do with the folder shown.
    EXPECT_NE(moreEntry(bar, menu, "Pin to Quick Access"), nullptr);
    run("Pin to Quick Access");
    EXPECT_TRUE(AppSettings::shared().quickAccess().contains(files()));
    // This title is only found if the run before really pinned the folder, since the menu is
    // filled anew in between.
    run("Unpin from Quick Access");
    EXPECT_FALSE(AppSettings::shared().quickAccess().contains(files()));

    run("Select All");
    EXPECT_EQ(state->activePane()->selection().size(),
              state->activePane()->displayedItems().size());
    select(*state, {"a.txt"});
    run("Invert Selection");
    // Inverting a selection of one leaves all the others: with 8 items shown, 7 are selected, and
    // "a.txt" is not among them.
    EXPECT_EQ(state->activePane()->selection().size(),
              state->activePane()->displayedItems().size() - 1);
    EXPECT_FALSE(state->activePane()->selection().contains(path("a.txt")));
    run("Select None");
    EXPECT_TRUE(state->activePane()->selection().isEmpty());

    select(*state, {"box.zip"});
    run("Extract Here");
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFileInfo::exists(path("box")); }));
    waitIdle(*state);
}

// The menus are made again each time they open.
TEST_F(CommandBarTest, MenusAreMadeWhenTheyOpen)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    for (Control control : {Control::newMenu, Control::sort, Control::view, Control::more}) {
        SCOPED_TRACE(int(control));
        // The menu and the popup mode belong to QToolButton, so the control has to be cast before
        // they can be read.
        auto* button = qobject_cast<QToolButton*>(bar.control(control));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->menu(), nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        // A marker that must be gone after the refill. The signal is sent by hand, so no popup has
        // to open.
        button->menu()->addAction("stale");
        emit button->menu()->aboutToShow();
        for (QAction* action : button->menu()->actions())
            EXPECT_NE(action->text(), "stale");
    }
}

TEST_F(CommandBarTest, TheViewSymbolNamesThePanesLayout)
{
    const auto state = openSample();
    PaneState& pane = *state->activePane();
    // The icon size counts only in the icons mode, where 72, 96, 160 and 256 each give another
    // symbol. Small icons at 160 keep their own.
    const struct {
        ViewMode::Value mode;
        double iconSize;
        const char* symbol;
    } cases[] = {
        {ViewMode::icons, 72, "square.grid.2x2"},
        {ViewMode::icons, 256, "rectangle"},
        {ViewMode::icons, 160, "rectangle.inset.filled"},
        {ViewMode::icons, 96, "square"},
        {ViewMode::smallIcons, 160, "square.grid.3x3"},
        {ViewMode::flowList, 72, "list.dash"},
        {ViewMode::list, 72, "list.bullet"},
        {ViewMode::tiles, 72, "rectangle.grid.2x2"},
        {ViewMode::content, 72, "list.bullet.below.rectangle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        pane.setViewMode(c.mode);
        // The mode is read from the pane, but the size is passed in, so no setting has to change
        // for the size cases.
        EXPECT_EQ(ViewMenuItems::symbol(pane, c.iconSize), c.symbol);
    }
    settle();
}

TEST_F(CommandBarTest, TheBusyTextShowsWhileSet)
{
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    EXPECT_FALSE(bar.showsBusy());
    state->setBusyMessage(QStringLiteral("Compressing 3 item(s)"));
    // Checked with no wait: the bar must show the text as soon as the state changes.
    EXPECT_TRUE(bar.showsBusy());
    EXPECT_EQ(bar.busyText(), "Compressing 3 item(s)");
    // In the callout font and the secondary colour of the sheets.
    QLabel callout;
    // A label styled by the same helper supplies the expected values, so the test holds no font
    // size or colour of its own.
    SheetParts::style(&callout, SheetParts::Tone::secondary, SheetParts::Font::callout);
    // Found by its object name, which therefore has to stay "busy".
    const auto* text = bar.findChild<QLabel*>(QStringLiteral("busy"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->font().pointSizeF(), callout.font().pointSizeF());
    EXPECT_EQ(text->palette().color(QPalette::WindowText),
              callout.palette().color(QPalette::WindowText));
    // The text alone: no tip repeats it.
    EXPECT_EQ(text->toolTip(), "");
    state->setBusyMessage(std::nullopt);
    EXPECT_FALSE(bar.showsBusy());
}

// The in-archive help is one sentence whose middle names what is extracted, so a translation
// can place that part where its language puts it.
TEST_F(CommandBarTest, TheInArchiveExtractHelpIsOneTranslatedSentence)
{
    QTranslator french;
    // Without the loaded file the texts would stay English, so the test stops here instead of
    // failing three times below.
    ASSERT_TRUE(french.load(":/i18n/explorer_fr.qm"));
    // Installed before the bar is made, so texts translated while it is being built are French
    // too.
    QCoreApplication::installTranslator(&french);
    const auto state = openSample();
    CommandBar bar(*state, AppSettings::shared());
    openBox(*state);
    const QString everything = bar.extractHelp();
    select(*state, {"in.txt"});
    const QString selected = bar.extractHelp();
    // Entering the folder leaves the selected entry behind, so the help now speaks of the folder's
    // contents.
    waitForListing(*state->activePane(),
                   [&] { state->activePane()->navigate(path("box.zip/sub")); });
    const QString contents = bar.extractHelp();
    // The translator acts on the whole application, so it must go before other tests read English
    // texts. The three strings were fetched before and keep their French.
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(everything, "Extraire tout à côté de l’archive");
    EXPECT_EQ(selected, "Extraire les éléments sélectionnés à côté de l’archive");
    EXPECT_EQ(contents, "Extraire le contenu de « sub » à côté de l’archive");
}

} // namespace
