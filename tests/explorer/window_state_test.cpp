/*
 * Checks the state behind an explorer window, mostly without the window itself: openWindow gives a
 * WindowState, and plain widgets are attached where a test needs a window to look up, activate or
 * close. Tabs and panes, the lookup from a window to its state, background work and the JSON form
 * of a seed are covered. Background work is driven through promises or ready futures, and its end
 * reaches the state only later, so tests wait for the busy text or a row to change. The rules for
 * tabs run as a table, with a fresh state for each row.
 */
#include "explorer/fileops/file_names.h"
#include "explorer/window/window_seed.h"
#include "explorer/window_fixture.h"

#include <QApplication>
#include <QJsonObject>
#include <QPromise>
#include <QWidget>

#include <functional>

using namespace explorer_testing;

namespace {

// Tabs have random ids, so the tests tell them apart by the folders they show.
class WindowStateTest : public WindowTest {
protected:
    // A window on folders "a", "b" and "c", one tab each, the tab at `selected` chosen.
    std::unique_ptr<WindowState> threeTabs(qsizetype selected)
    {
        makeFolder("a");
        makeFolder("b");
        makeFolder("c");
        // No tab is opened on this one; it is the target of the row that opens a new tab at a
        // given folder.
        makeFolder("d");
        auto state = openWindow("a");
        state->newTab(path("b"));
        state->newTab(path("c"));
        // Each new tab goes after the selected one and is then selected itself, so the calls above
        // give "a", "b", "c" with "c" chosen. The choice is therefore made last. `selected`
        // indexes the list directly and must be 0, 1 or 2.
        state->setSelectedTabID(state->tabs()[selected]->id());
        return state;
    }
};

TEST_F(WindowStateTest, StartsWithOneSinglePaneTabAtItsFolder)
{
    const auto state = openWindow();
    ASSERT_EQ(state->tabs().size(), 1);
    const TabState& tab = *state->tabs().first();
    EXPECT_EQ(state->selectedTabID(), tab.id());
    // Compares addresses: the current tab is the very object in the list, not a copy of it.
    EXPECT_EQ(&state->currentTab(), &tab);
    EXPECT_FALSE(tab.isDualPane());
    EXPECT_EQ(tab.right(), nullptr);
    EXPECT_EQ(tab.activeSide(), PaneSide::left);
    EXPECT_EQ(state->activePane(), tab.left());
    EXPECT_EQ(tab.left()->currentURL(), files());
    EXPECT_EQ(tab.otherPane(), nullptr);
    EXPECT_TRUE(state->transfers().isEmpty());
    // All three are optional texts, so the whole is false only if none of them is set.
    EXPECT_FALSE(state->errorMessage() || state->busyMessage() || state->previewURL());
}

TEST_F(WindowStateTest, TheRegistryFindsEachWindowsStateAndForgetsFreedOnes)
{
    // Declared before the states so that the widgets are destroyed after them and no state is left
    // pointing at a dead window.
    QWidget firstWindow;
    QWidget secondWindow;
    auto first = openWindow();
    // Made between the two others and never attached, so that it is the one left over for "no
    // window" later.
    auto unattached = openWindow();
    auto second = openWindow();
    // Before any is attached, the first one made stands for "no window".
    EXPECT_EQ(WindowState::state(nullptr), first.get());

    first->setWindow(&firstWindow);
    second->setWindow(&secondWindow);
    EXPECT_EQ(WindowState::state(&firstWindow), first.get());
    EXPECT_EQ(WindowState::state(&secondWindow), second.get());
    // A null window matches a state without a window, and `first` no longer is one. What counts is
    // being unattached, not being the oldest.
    EXPECT_EQ(WindowState::state(nullptr), unattached.get());

    first.reset();
    // The freed state is gone from the lookup, and the unattached one does not step in for it: a
    // window without a state gives null.
    EXPECT_EQ(WindowState::state(&firstWindow), nullptr);
    EXPECT_EQ(WindowState::state(&secondWindow), second.get());
    QWidget stranger;
    EXPECT_EQ(WindowState::state(&stranger), nullptr);
}

TEST_F(WindowStateTest, FocusedIsTheStateOfTheActiveWindow)
{
    QWidget firstWindow;
    QWidget secondWindow;
    const auto first = openWindow();
    const auto second = openWindow();
    first->setWindow(&firstWindow);
    second->setWindow(&secondWindow);
    firstWindow.show();
    secondWindow.show();

    // Both windows are activated in turn, so whichever was active after being shown, at least one
    // turn has to change the active window. A state that was merely made or attached last would
    // fail one of the two.
    for (QWidget* window : {&secondWindow, &firstWindow}) {
        window->activateWindow();
        // The window system may activate a window some time after the request, so the answer is
        // checked only once Qt reports the change.
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return QApplication::activeWindow() == window; }));
        EXPECT_EQ(WindowState::focused(), window == &firstWindow ? first.get() : second.get());
    }
    firstWindow.hide();
    secondWindow.hide();
    ASSERT_TRUE(testing_support::waitUntil([] { return !QApplication::activeWindow(); }));
    EXPECT_EQ(WindowState::focused(), nullptr);
}

TEST_F(WindowStateTest, EqualValuesAreNotAnnouncedButEveryRequestIs)
{
    const auto state = openWindow();
    // Counting starts after the window is open, so only the two calls below can add to it.
    SignalCount previews(state.get(), &WindowState::previewURLChanged);
    state->setPreviewURL(path("x"));
    state->setPreviewURL(path("x"));
    EXPECT_EQ(previews.count(), 1);

    // Properties are a request and not a value to compare: asking twice for the same item gives 2
    // signals, where the same preview path set twice gave 1.
    SignalCount properties(state.get(), &WindowState::propertiesChanged);
    state->setProperties(URLList{.urls = {path("x")}});
    state->setProperties(URLList{.urls = {path("x")}});
    EXPECT_EQ(properties.count(), 2);
}

TEST_F(WindowStateTest, TheSecondPaneComesBackAsItWasAndIsRefreshedWhileHidden)
{
    makeFolder("inner");
    const auto state = openWindow();
    TabState& tab = state->currentTab();
    tab.toggleDualPane();
    ASSERT_NE(tab.right(), nullptr);
    // Keeps the pane at hand while the tab is back to a single one, and lets the end of the test
    // check that the same object returns.
    const std::shared_ptr<PaneState> right = tab.right();
    // A second pane opened for the first time starts at the folder of the tab.
    EXPECT_EQ(right->currentURL(), files());
    waitListed(*right);
    // Moves the pane away from the folder a new one would start in. If toggling built another pane
    // instead of bringing this one back, it would be at files() and not at "inner".
    waitForListing(*right, [&] { right->navigate(path("inner")); });

    // The pane about to be hidden is made the active one. Hiding it has to move the active side
    // back to the left, or commands would go on acting on a pane that nobody sees.
    tab.setActiveSide(PaneSide::right);
    EXPECT_EQ(state->activePane(), right);
    EXPECT_EQ(tab.otherPane(), tab.left());
    tab.toggleDualPane();
    EXPECT_EQ(tab.activeSide(), PaneSide::left);
    EXPECT_EQ(state->activePane(), tab.left());
    EXPECT_EQ(tab.otherPane(), nullptr);

    // Hidden, the pane is still refreshed with the others.
    waitForListing(*right, [&] { state->refreshAll(); });

    tab.toggleDualPane();
    EXPECT_EQ(tab.right(), right);
    EXPECT_EQ(right->currentURL(), path("inner"));
}

TEST_F(WindowStateTest, BackgroundWorkReportsItsEndInTheRowAndTheAlert)
{
    const auto state = openWindow();
    // A promise keeps the work open for as long as the test wants, so the running state can be
    // looked at before the end.
    QPromise<FileResult<void>> work;
    work.start();
    state->performAsync("Working", work.future());
    EXPECT_EQ(state->busyMessage(), "Working");
    EXPECT_EQ(state->transfers().first().status.value, TransferEntry::Status::running);
    // Gives the event loop a chance to run: the text must stay until the future finishes, however
    // long that takes.
    settle();
    EXPECT_EQ(state->busyMessage(), "Working");
    // The result has to be added before finish(), since a finished promise takes no more results.
    // An empty FileResult<void> stands for success.
    work.addResult(FileResult<void>());
    work.finish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state->busyMessage(); }));
    EXPECT_EQ(state->transfers().first().status.value, TransferEntry::Status::done);
    EXPECT_FALSE(state->errorMessage());

    // This future is finished before it is handed over. Its end is still reported later, and the
    // text of the error reaches both the alert and the row. The row is the first one, as new rows
    // go to the front.
    state->performAsync("Failing",
                        QtFuture::makeReadyFuture(FileResult<void>(FileOpError{"It broke."})));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state->busyMessage(); }));
    EXPECT_EQ(state->errorMessage(), "It broke.");
    EXPECT_EQ(state->transfers().first().title, "Failing");
    EXPECT_EQ(state->transfers().first().status, TransferEntry::Status::failedWith("It broke."));
}

// Busy work that overlaps: the text is the newest running work's, whichever ends first, and
// goes only with the last.
TEST_F(WindowStateTest, OverlappingWorkKeepsTheBusyTextUntilTheLastEnds)
{
    const struct {
        const char* name;
        int endsFirst; // 0: the older work, 1: the newer
        const char* busyBetween;
    } cases[] = {
        {"the older ends first", 0, "Second"},
        {"the newer ends first", 1, "First"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = openWindow();
        // Started by hand and finished in the order each row asks for, which work that finishes by
        // itself could not guarantee.
        QPromise<FileResult<void>> works[2];
        for (QPromise<FileResult<void>>& work : works)
            work.start();
        state->performAsync("First", works[0].future());
        state->performAsync("Second", works[1].future());
        EXPECT_EQ(state->busyMessage(), "Second");
        // Ends one of the works and waits for its row to be done. The row is found by title, since
        // "Second" stands before "First" in the list. Waiting for the busy text to clear would not
        // do: after the first end it must still be there.
        const auto finish = [&](int index) {
            works[index].addResult(FileResult<void>());
            works[index].finish();
            const QString title = index == 0 ? "First" : "Second";
            return testing_support::waitUntil([&] {
                for (const TransferEntry& row : state->transfers()) {
                    if (row.title == title)
                        return row.status.value == TransferEntry::Status::done;
                }
                return false;
            });
        };
        ASSERT_TRUE(finish(c.endsFirst));
        // With endsFirst 0 the older work ends and "Second" stays; with 1 the newer one ends and
        // the text falls back to "First".
        EXPECT_EQ(state->busyMessage(), c.busyBetween);
        // 1 - endsFirst is the index of the other work: 0 gives 1, and 1 gives 0.
        ASSERT_TRUE(finish(1 - c.endsFirst));
        EXPECT_FALSE(state->busyMessage());
    }
}

TEST_F(WindowStateTest, TheTransfersListKeepsTheFiftyNewest)
{
    const auto state = openWindow();
    // One more than the list holds. Row 51 pushes out the oldest, so "work 51" is first and "work
    // 2" last, and the list is already cut when performAsync returns.
    for (int i = 1; i <= 51; ++i)
        state->performAsync(QString("work %1").arg(i),
                            QtFuture::makeReadyFuture(FileResult<void>()));
    ASSERT_EQ(state->transfers().size(), WindowState::transfersLimit);
    EXPECT_EQ(state->transfers().first().title, "work 51");
    EXPECT_EQ(state->transfers().last().title, "work 2");
    // "work 1" has no row any more but still counts as busy work, so its end has to be noticed
    // without one.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state->busyMessage(); }));

    state->clearTransfers();
    EXPECT_TRUE(state->transfers().isEmpty());
}

// The tab commands on tabs at "a", "b" and "c".
struct TabCase {
    const char* name;
    qsizetype selected;
    // Runs the command under test. `ids` are the tabs' ids in their order before the command, and
    // `files` is the path of the test's folder without a slash at the end.
    std::function<void(WindowState&, const QList<QUuid>& ids, const QString& files)> command;
    QStringList order;
    // Index in the new order, so a tab that keeps its selection may still have another number
    // here.
    qsizetype selectedAfter;
};

TEST_F(WindowStateTest, TabRules)
{
    // A freshly made id that belongs to none of the tabs.
    const QUuid unknown = QUuid::createUuid();
    // selectTab takes a number of steps and wraps around: from index 2, two steps on three tabs
    // give (2 + 2) % 3 = 1, and one step back from 0 gives 2. moveTab puts a tab directly before
    // another, and the selection follows the tab, not the place: with "a" selected, moving "c"
    // before "a" gives "c", "a", "b" and index 1.
    const QList<TabCase> cases = {
        {"a new tab goes after the selected one, at its folder",
         1,
         [](WindowState& s, auto&, auto&) { s.newTab(); },
         {"a", "b", "b", "c"},
         2},
        {"a new tab at a folder",
         0,
         [](WindowState& s, auto&, auto& f) { s.newTab(f + "/d"); },
         {"a", "d", "b", "c"},
         1},
        {"closing the selected last tab selects the one before",
         2,
         [](WindowState& s, auto&, auto&) { s.closeTab(); },
         {"a", "b"},
         1},
        {"closing the selected middle tab selects the one after",
         1,
         [](WindowState& s, auto&, auto&) { s.closeTab(); },
         {"a", "c"},
         1},
        {"closing another tab keeps the selection",
         0,
         [](WindowState& s, auto& ids, auto&) { s.closeTab(ids[1]); },
         {"a", "c"},
         0},
        {"closing an unknown tab does nothing",
         0,
         [&](WindowState& s, auto&, auto&) { s.closeTab(unknown); },
         {"a", "b", "c"},
         0},
        {"next after the last is the first",
         2,
         [](WindowState& s, auto&, auto&) { s.selectTab(1); },
         {"a", "b", "c"},
         0},
        {"previous before the first is the last",
         0,
         [](WindowState& s, auto&, auto&) { s.selectTab(-1); },
         {"a", "b", "c"},
         2},
        {"two steps on",
         2,
         [](WindowState& s, auto&, auto&) { s.selectTab(2); },
         {"a", "b", "c"},
         1},
        {"a tab moved before a later one",
         0,
         [](WindowState& s, auto& ids, auto&) { s.moveTab(ids[0], ids[2]); },
         {"b", "a", "c"},
         1},
        {"a tab moved before an earlier one",
         0,
         [](WindowState& s, auto& ids, auto&) { s.moveTab(ids[2], ids[0]); },
         {"c", "a", "b"},
         1},
        {"a tab moved before itself",
         1,
         [](WindowState& s, auto& ids, auto&) { s.moveTab(ids[1], ids[1]); },
         {"a", "b", "c"},
         1},
        {"a tab moved before an unknown one goes last",
         0,
         [&](WindowState& s, auto& ids, auto&) { s.moveTab(ids[0], unknown); },
         {"b", "c", "a"},
         2},
        {"an unknown tab is not moved",
         0,
         [&](WindowState& s, auto& ids, auto&) { s.moveTab(unknown, ids[0]); },
         {"a", "b", "c"},
         0},
        {"switching panes in a single-pane tab",
         0,
         [](WindowState& s, auto&, auto&) { s.switchPane(); },
         {"a", "b", "c"},
         0},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own state, so a command cannot affect the rows after it.
        const auto state = threeTabs(c.selected);
        QList<QUuid> ids;
        // Collected before the command runs, because closing or moving tabs changes which id
        // stands at which index.
        for (const auto& tab : state->tabs())
            ids.append(tab->id());
        c.command(*state, ids, files());
        EXPECT_EQ(tabFolders(*state), c.order);
        // The folder names alone are not enough: the first row ends with two tabs at "b", and only
        // the index tells that the new one is selected.
        EXPECT_EQ(selectedIndex(*state), c.selectedAfter);
        // The active pane has to belong to the selected tab and be its left one, which also shows
        // that switching panes in a single-pane tab changed nothing.
        EXPECT_EQ(state->activePane()->currentURL(),
                  state->tabs()[c.selectedAfter]->left()->currentURL());
        settle();
    }
}

TEST_F(WindowStateTest, ClosingTheLastTabClosesTheWindow)
{
    const auto state = openWindow();
    state->closeTab(QUuid::createUuid()); // no window yet: nothing at all
    EXPECT_EQ(state->tabs().size(), 1);

    QWidget window;
    window.show();
    state->setWindow(&window);
    // On a sole tab the id makes no difference: even an unknown one closes the window, while with
    // three tabs it does nothing.
    state->closeTab(QUuid::createUuid());
    EXPECT_FALSE(window.isVisible());
    // The tab itself is kept, so the state still has a current tab and an active pane while its
    // window goes away.
    EXPECT_EQ(state->tabs().size(), 1);
}

TEST_F(WindowStateTest, SwitchingPanesInADualPaneTab)
{
    const auto state = openWindow();
    TabState& tab = state->currentTab();
    tab.toggleDualPane();
    // The second pane lists its folder on its own, so that is let finish before the panes are
    // switched.
    waitListed(*tab.right());
    state->switchPane();
    EXPECT_EQ(state->activePane(), tab.right());
    state->switchPane();
    EXPECT_EQ(state->activePane(), tab.left());
}

// Needs neither a window nor files, hence no fixture.
TEST(WindowSeedTest, IsCodedAsItsIdAndPath)
{
    const WindowSeed seed{QUuid::createUuid(), "/home/someone/Documents"};
    const QJsonObject coded = seed.toJson();
    // QJsonObject returns its keys sorted, so this does not depend on the order in which they were
    // written.
    EXPECT_EQ(coded.keys(), QStringList({"id", "path"}));
    EXPECT_EQ(coded.value("id").toString(), seed.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(WindowSeed::fromJson(coded), seed);

    // Each object spoils one part. Qt does not complain by itself: toString() on the number 3
    // gives an empty text, and "window-1" turns into a null QUuid. fromJson therefore has to check
    // both and return nothing, not a seed with an empty path or id.
    const struct {
        const char* name;
        QJsonObject object;
    } broken[] = {
        {"no path", {{"id", seed.id.toString(QUuid::WithoutBraces)}}},
        {"no id", {{"path", "/tmp"}}},
        {"a path that is no text", {{"id", seed.id.toString(QUuid::WithoutBraces)}, {"path", 3}}},
        {"an id that is no UUID", {{"id", "window-1"}, {"path", "/tmp"}}},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WindowSeed::fromJson(c.object));
    }
}

} // namespace
