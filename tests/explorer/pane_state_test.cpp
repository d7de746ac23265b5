/*
 * Follows a pane through listing, history, selection, errors and saved settings. The usual pattern
 * is to act inside waitForListing and then read the pane's state, because listings run in the
 * background and are applied later. Where timing matters, fake archive hooks stand in for the
 * disk: they count their calls and hold the work until a gate opens or a stop is requested, which
 * makes overlapping and abandoned loads repeatable. Reloads after folder changes are timed on the
 * virtual clock.
 */
#include "explorer/app_settings.h"
#include "support/ordinary_user.h"
#include "explorer/pane_fixture.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/path_bar.h"
#include "platform/sim/sim_folder_events.h"
#include "platform/sim/sim_volumes.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stop_token>
#include <sys/stat.h>

namespace {

using explorer_testing::PaneTest;

// Archives that exist only for the pane: every path under `root` lies inside one, and its
// listings are what the test hands out.
std::shared_ptr<ArchiveListing>
fakeArchive(const QString& root,
            std::function<QList<FileItem>(const ArchiveListing::Place&)> listing)
{
    // Starts from the current hooks, so those not replaced here, search among them, stay as they
    // are.
    auto hooks = std::make_shared<ArchiveListing>(*ArchiveListing::current());
    hooks->location = [root](const QString& path) -> std::optional<ArchiveListing::Place> {
        if (path == root)
            return ArchiveListing::Place{root, QString()};
        // The slash keeps siblings out: for the root /t/box.zip, /t/box.zip2 is no match, while
        // /t/box.zip/docs/old gives the inner path docs/old, the + 1 skipping the slash.
        if (path.startsWith(root + '/'))
            return ArchiveListing::Place{root, path.mid(root.size() + 1)};
        return std::nullopt;
    };
    hooks->items = [listing](const ArchiveListing::Place& place, bool,
                             std::stop_token) -> FileResult<QList<FileItem>> {
        return listing(place);
    };
    return hooks;
}

FileItem virtualItem(const QString& folder, const QString& name)
{
    FileItem item;
    item.url = folder + '/' + name;
    item.name = name;
    item.isVirtual = true;
    return item;
}

TEST_F(PaneTest, ListsTheFolderWithoutHiddenItemsUnlessAsked)
{
    makeFile("b.txt");
    makeFile("a.txt");
    makeFile(".dot");
    makeFile("listed-hidden");
    // The .hidden file names entries to hide, so listed-hidden is left out although it has no
    // leading dot.
    makeFile(".hidden", "listed-hidden\n");
    makeFolder("Sub");
    const auto pane = openPane();
    EXPECT_EQ(names(*pane), QStringList({"Sub", "a.txt", "b.txt"}));
    EXPECT_FALSE(pane->isLoading());
    EXPECT_FALSE(pane->errorMessage());

    AppSettings::shared().setShowHidden(true);
    // The reload picks up the changed setting: dot files and the entry named in .hidden appear
    // together, and the folder still comes first.
    waitForListing(*pane, [&] { pane->reload(); });
    EXPECT_EQ(names(*pane),
              QStringList({"Sub", ".dot", ".hidden", "a.txt", "b.txt", "listed-hidden"}));
}

TEST_F(PaneTest, LateListingsAreDropped)
{
    makeFile("Fresh/new.txt");
    const QString archive = path("slow.zip");
    const auto gate = makeGate();
    std::atomic<int> calls = 0;
    ArchiveListing::install(fakeArchive(archive, [&, gate](const ArchiveListing::Place& place) {
        // The first listing is held back; the ones after it answer at once.
        const int call = ++calls;
        if (call == 1)
            gate->wait();
        return QList<FileItem>{virtualItem(place.archive, call == 1 ? "old.txt" : "new.txt")};
    }));
    const auto pane = openPane();

    // Two loads of one location: only the second one's rows are kept.
    pane->navigate(archive);
    // The first listing must be inside the hook before the reload; otherwise the reload could take
    // number 1 and be the one held back.
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(pane->isLoading());
    waitForListing(*pane, [&] { pane->reload(); });
    EXPECT_EQ(names(*pane), QStringList({"new.txt"}));
    EXPECT_FALSE(pane->isLoading());
    // Lets the first listing end with old.txt; settle gives it the time to arrive, and the rows
    // must not change.
    gate->open();
    settle();
    EXPECT_EQ(names(*pane), QStringList({"new.txt"}));

    // A load of a location left meanwhile.
    const auto secondGate = makeGate();
    // Set back so that the wait below sees the new hook's first call.
    calls = 0;
    ArchiveListing::install(fakeArchive(archive, [&, secondGate](const ArchiveListing::Place&) {
        ++calls;
        secondGate->wait();
        return QList<FileItem>{virtualItem(archive, "late.txt")};
    }));
    // The held listing's item is marked for selection, so a result applied after the move could
    // show in the selection as well as in the rows.
    pane->setPendingSelection(path("slow.zip/late.txt"));
    pane->reload();
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    waitForListing(*pane, [&] { pane->navigate(path("Fresh")); });
    secondGate->open();
    settle();
    EXPECT_EQ(pane->currentURL(), path("Fresh"));
    // This new.txt is the real file in Fresh, not the archive's item of that name.
    EXPECT_EQ(names(*pane), QStringList({"new.txt"}));
    EXPECT_TRUE(pane->selection().isEmpty());
}

// Holds the calling thread until `stop` is requested, at most a minute; whether it was.
bool heldUntilStopped(const std::stop_token& stop)
{
    std::mutex lock;
    std::condition_variable_any never;
    std::unique_lock held(lock);
    // The predicate is never true, so the wait ends by a stop request or after the minute. The
    // limit turns work that nobody stops into a failed check instead of a hang, and the token
    // tells which of the two it was.
    never.wait_for(held, stop, std::chrono::minutes(1), [] { return false; });
    return stop.stop_requested();
}

TEST_F(PaneTest, LeavingOrClosingThePaneStopsItsRunningListingOrSearch)
{
    struct Case {
        const char* what;
        bool search;  // else the listing
        bool closing; // else a move to another folder
    };
    const Case cases[] = {
        {"listing, pane moved on", false, false},
        {"listing, pane closed", false, true},
        {"name search, pane moved on", true, false},
        {"name search, pane closed", true, true},
    };
    makeFolder("Elsewhere");
    const QString archive = path("huge.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An archive whose listing (or search) runs until the pane stops it.
        std::atomic<int> started = 0;
        std::atomic<int> stopped = 0;
        // Counts the start and, if a stop was requested, the end. The counters are atomic because
        // this runs on background threads while the test polls them.
        const auto hold = [&](const std::stop_token& stop) {
            ++started;
            if (heldUntilStopped(stop))
                ++stopped;
        };
        auto hooks = fakeArchive(archive, [](const ArchiveListing::Place& place) {
            return QList<FileItem>{virtualItem(place.archive, "first.txt")};
        });
        const bool holdListing = !c.search;
        // In the listing cases this hook blocks. In the search cases it answers at once, since the
        // pane must be inside the archive before a search there can start.
        hooks->items = [archive, hold,
                        holdListing](const ArchiveListing::Place& place, bool,
                                     std::stop_token stop) -> FileResult<QList<FileItem>> {
            if (holdListing) {
                hold(stop);
                // Reports the stop as ECANCELED, the same code PaneState::contents gives for a
                // raised flag.
                return FileOpError::system(ECANCELED);
            }
            return QList<FileItem>{virtualItem(place.archive, "first.txt")};
        };
        hooks->search = [hold](const ArchiveListing::Place&, const NameMatcher::Matcher&, bool, int,
                               std::stop_token stop) {
            hold(stop);
            return QList<FileItem>();
        };
        ArchiveListing::install(hooks);

        std::unique_ptr<PaneState> pane = openPane("Elsewhere");
        if (c.search) {
            waitForListing(*pane, [&] { pane->navigate(archive); });
            pane->setRecursiveSearch(true);
            pane->setFilterText("first");
        } else {
            pane->navigate(archive);
        }
        // Moving on before the work has begun could leave nothing to stop, and the count below
        // would stay at 0.
        ASSERT_TRUE(testing_support::waitUntil([&] { return started == 1; }));
        if (c.closing)
            pane.reset();
        else
            waitForListing(*pane, [&] { pane->navigate(path("Elsewhere")); });
        // The held task must return before its count is read; settle waits for the thread pool, so
        // stopped is final afterwards.
        settle();
        EXPECT_EQ(stopped, 1);
        if (pane) {
            EXPECT_EQ(pane->currentURL(), path("Elsewhere"));
            EXPECT_FALSE(pane->isSearching());
            EXPECT_FALSE(pane->isLoading());
        }
        // The hooks refer to this round's counters, so they are taken away before the counters go
        // out of scope.
        ArchiveListing::install(nullptr);
    }
}

TEST_F(PaneTest, ARaisedFlagStopsAListingOrSearchOfAFolder)
{
    for (int i = 0; i < 200; ++i)
        makeFile(QStringLiteral("Big/file-%1.txt").arg(i));
    const QString folder = path("Big");
    // One flag stays down and one is raised before the call, so the outcome does not depend on
    // timing. The functions are called directly, without a pane.
    CancelFlag running;
    CancelFlag raised;
    raised.cancel();
    const NameMatcher::Matcher all = NameMatcher::make("file");

    const auto listed = PaneState::contents(folder, false, &running);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed.value().size(), 200);
    EXPECT_EQ(PaneState::searchNames(folder, all, false, 1000, running).size(), 200);

    // A stopped listing is an error and so can't be taken for an empty folder; a stopped search
    // just gives an empty list.
    const auto stopped = PaneState::contents(folder, false, &raised);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, ECANCELED);
    EXPECT_TRUE(PaneState::searchNames(folder, all, false, 1000, raised).isEmpty());
}

TEST_F(PaneTest, AListingGivesEachEntryAsItsOwnItemWould)
{
    // A small folder, and one large enough to be listed in parts on several threads.
    for (const int fillers : {0, 5000}) {
        SCOPED_TRACE(fillers);
        const QString name = QStringLiteral("Mixed-%1").arg(fillers);
        makeFile(name + "/notes.txt", "hello");
        makeFile(name + "/Makefile", "all:");
        makeFile(name + "/.profile");
        makeFile(name + "/.hidden", "secret\n");
        makeFile(name + "/secret");
        makeFolder(name + "/Photos");
        makeLink(name + "/to photos", path(name + "/Photos"));
        makeLink(name + "/dangling", path(name + "/nowhere"));
        // The file secret is named in .hidden and so is missing here, as are the two dot files. A
        // dangling link is listed like any other entry.
        QStringList shown = {"Makefile", "Photos", "dangling", "notes.txt", "to photos"};
        QStringList all = {".hidden",  ".profile",  "Makefile", "Photos",
                           "dangling", "notes.txt", "secret",   "to photos"};
        for (int i = 0; i < fillers; ++i) {
            // Every tenth filler gets a leading dot: of 5000, 500 are hidden and 4500 shown, which
            // with the fixed entries makes 4505 shown names and 5008 in all. The contents run from
            // 0 to 6 bytes, so a size given to the wrong item would be noticed.
            const QString filler = QStringLiteral("%1fill-%2.txt").arg(i % 10 ? "" : ".").arg(i);
            makeFile(name + "/" + filler, QByteArray(i % 7, 'f'));
            all.append(filler);
            if (i % 10)
                shown.append(filler);
        }
        // Both sides are sorted before they are compared, so the order in which contents returns
        // the items does not matter here.
        shown.sort();
        all.sort();
        const QString folder = path(name);
        for (const bool showHidden : {false, true}) {
            SCOPED_TRACE(showHidden);
            const auto listed = PaneState::contents(folder, showHidden);
            ASSERT_TRUE(listed);
            QStringList names;
            for (const FileItem& item : listed.value()) {
                names.append(item.name);
                // The item from the listing must equal the one made from its path alone, whichever
                // way the folder was read.
                EXPECT_EQ(item, FileItem::make(item.url)) << item.name.toStdString();
            }
            names.sort();
            EXPECT_EQ(names, showHidden ? all : shown);
        }
    }
    // A folder that does not exist gives an error, not an empty list.
    EXPECT_FALSE(PaneState::contents(path("nowhere"), false));
}

TEST_F(PaneTest, PendingSelectionIsFoundThroughALink)
{
    makeFile("Real/report.txt");
    makeFile("Real/other.txt");
    makeLink("Via", path("Real"));
    const auto pane = openPane("Real");

    waitForListing(*pane, [&] {
        // The pending path goes through the link, while the rows have paths under Real. The item
        // must still be recognised, and the selection takes the row's own path. Once used, the
        // pending selection is cleared.
        pane->setPendingSelection(path("Via/report.txt"));
        pane->reload();
    });
    EXPECT_EQ(pane->selection(), QSet<QString>({path("Real/report.txt")}));
    EXPECT_FALSE(pane->pendingSelection());

    // An item that is not listed selects nothing and keeps what still is.
    waitForListing(*pane, [&] {
        pane->setPendingSelection(path("Real/missing.txt"));
        pane->reload();
    });
    EXPECT_EQ(pane->selection(), QSet<QString>({path("Real/report.txt")}));
}

TEST_F(PaneTest, AReloadDeselectsOnlyWhatVanished)
{
    makeFile("a.txt");
    makeFile("b.txt");
    const auto pane = openPane();
    pane->setSelection({path("a.txt"), path("b.txt")});
    // The selection itself is an unordered set; selectedURLs gives it as a list whose order the
    // test can rely on.
    EXPECT_EQ(pane->selectedURLs(), QStringList({path("a.txt"), path("b.txt")}));
    ASSERT_TRUE(QFile::remove(path("a.txt")));
    waitForListing(*pane, [&] { pane->reload(); });
    EXPECT_EQ(pane->selection(), QSet<QString>({path("b.txt")}));
}

TEST_F(PaneTest, ABurstOfChangesGivesOneReload)
{
    makeFolder("Watched");
    const auto pane = openPane("Watched");
    // Counting starts after the first listing, which openPane has already waited for.
    explorer_testing::SignalCount listings(pane.get(), &PaneState::listingApplied);

    // Each change restarts the 0.2 s delay. The changes come at 0, 0.1, 0.2, 0.3 and 0.4 s, so the
    // reload is due at 0.6; the loop ends at 0.5, the next step reaches 0.599 and the last one
    // 0.601.
    for (int i = 0; i < 5; ++i) {
        makeFile(QString("Watched/file%1.txt").arg(i));
        desktop().folderEvents().reportChange(path("Watched"));
        advance(0.1);
    }
    // Without settling, a listing started too early could still be on its way, and a count of 0
    // would prove nothing.
    settle();
    EXPECT_EQ(listings.count(), 0) << "still within 0.2 s of the last change";
    advance(0.099);
    settle();
    EXPECT_EQ(listings.count(), 0);
    advance(0.002);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listings.count() == 1; }));
    // Gives a second reload the chance to show itself before the count is checked again.
    settle();
    EXPECT_EQ(listings.count(), 1);
    EXPECT_EQ(pane->displayedItems().size(), 5);
}

TEST_F(PaneTest, ARefusedFolderShowsTheAccessMessageAndNoRows)
{
    // The superuser passes over permission bits, so the chmod to 0 below refuses the folder only
    // to an ordinary user.
    TAVELIN_RUN_AS_ORDINARY_USER();
    makeFile("Open/seen.txt");
    makeFile("Locked/secret.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(path("Locked")).constData(), 0), 0);

    const auto locked = openPane("Locked");
    EXPECT_EQ(locked->errorMessage(), "This folder's permissions don't let you open it.");
    EXPECT_TRUE(locked->displayedItems().isEmpty());
    EXPECT_FALSE(locked->isLoading());

    // A pane that showed rows loses them, and gets them back with the next good listing.
    const auto pane = openPane("Open");
    ASSERT_EQ(names(*pane), QStringList({"seen.txt"}));
    waitForListing(*pane, [&] { pane->navigate(path("Locked")); });
    EXPECT_TRUE(pane->displayedItems().isEmpty());
    // Both lists are checked, because displayedItems alone could also be empty through a filter.
    EXPECT_TRUE(pane->allItems().isEmpty());
    EXPECT_EQ(pane->errorMessage(), "This folder's permissions don't let you open it.");
    waitForListing(*pane, [&] { pane->goBack(); });
    EXPECT_EQ(names(*pane), QStringList({"seen.txt"}));
    EXPECT_FALSE(pane->errorMessage());
}

TEST_F(PaneTest, AVanishedFolderShowsTheSystemsSentence)
{
    const auto pane = openPane();
    waitForListing(*pane, [&] { pane->navigate(path("nowhere")); });
    // Asserted before the message is dereferenced. No fixed wording is expected, just some text
    // that is not the access message.
    ASSERT_TRUE(pane->errorMessage());
    EXPECT_NE(*pane->errorMessage(), "This folder's permissions don't let you open it.");
    EXPECT_FALSE(pane->errorMessage()->isEmpty());
}

TEST_F(PaneTest, HistoryBackForwardAndUp)
{
    makeFolder("A");
    makeFolder("B");
    const auto pane = openPane();
    const auto go = [&](const QString& relative) {
        waitForListing(*pane, [&] { pane->navigate(path(relative)); });
    };
    // The back stack holds the folders left, oldest first, repeats included: after A, B, A it is
    // the start, A, B, and the next move to B adds A once more.
    go("A");
    go("B");
    go("A");
    EXPECT_EQ(pane->backStack(), QStringList({path(""), path("A"), path("B")}));
    go("B");
    EXPECT_EQ(pane->backStack(), QStringList({path(""), path("A"), path("B"), path("A")}));

    // Back selects the folder left once listed... (from B to A: B is not in A, nothing shows)
    waitForListing(*pane, [&] { pane->goBack(); });
    // Going back puts B, the folder just left, on the forward stack; going forward takes it off
    // again.
    EXPECT_EQ(pane->currentURL(), path("A"));
    EXPECT_EQ(pane->forwardStack(), QStringList({path("B")}));
    waitForListing(*pane, [&] { pane->goForward(); });
    EXPECT_EQ(pane->currentURL(), path("B"));
    EXPECT_TRUE(pane->forwardStack().isEmpty());

    // ...and up selects the folder one came from.
    waitForListing(*pane, [&] { pane->goUp(); });
    EXPECT_EQ(pane->currentURL(), path(""));
    EXPECT_EQ(pane->selection(), QSet<QString>({path("B")}));

    // The location shown already is only listed again: no history, and neither the selection
    // (A is listed, and would be selected) nor the filter changes.
    const QStringList back = pane->backStack();
    // The /./ at the end spells the same folder in another way, so the pane has to compare cleaned
    // paths to see that it is already there.
    waitForListing(*pane, [&] { pane->navigate(path("") + "/./", true, path("A")); });
    EXPECT_EQ(names(*pane), QStringList({"A", "B"}));
    EXPECT_EQ(pane->backStack(), back);
    EXPECT_EQ(pane->selection(), QSet<QString>({path("B")}));
    pane->setFilterText("B");
    waitForListing(*pane, [&] { pane->navigate(path(""), true); });
    EXPECT_EQ(pane->backStack(), back);
    EXPECT_EQ(pane->filterText(), "B");
    // The filter B would keep A from being a row, so it is cleared before A is to be shown and
    // selected.
    pane->setFilterText(QString());

    // Showing an item there selects it, still without history; elsewhere it moves.
    waitForListing(*pane, [&] { pane->showItem(path("A")); });
    EXPECT_EQ(pane->backStack(), back);
    EXPECT_EQ(pane->selection(), QSet<QString>({path("A")}));
    makeFile("B/note.txt");
    waitForListing(*pane, [&] { pane->showItem(path("B/note.txt")); });
    EXPECT_EQ(pane->currentURL(), path("B"));
    // Moving to another folder adds one entry, the folder left.
    EXPECT_EQ(pane->backStack(), back + QStringList{path("")});
    EXPECT_EQ(pane->selection(), QSet<QString>({path("B/note.txt")}));
}

TEST_F(PaneTest, UpWalksOutOfAnArchive)
{
    // A real file, so that the folder around it lists the archive and the last step up can select
    // it.
    const QString archive = makeFile("box.zip");
    ArchiveListing::install(fakeArchive(archive, [](const ArchiveListing::Place& place) {
        // Items carry the full path of the place asked for; at the archive's root the inner path
        // is empty, and adding it would double the slash.
        const QString folder =
            place.inner.isEmpty() ? place.archive : place.archive + '/' + place.inner;
        return QList<FileItem>{virtualItem(folder, "entry.txt")};
    }));
    const auto pane = openPane();
    waitForListing(*pane, [&] { pane->navigate(archive + "/docs/old"); });
    EXPECT_TRUE(pane->isInArchive());
    EXPECT_EQ(pane->archiveLocation()->inner, "docs/old");
    EXPECT_EQ(names(*pane), QStringList({"entry.txt"}));
    // Opening the pane on a real folder has not saved that folder either, so the setting is still
    // unset here.
    EXPECT_FALSE(AppSettings::shared().lastFolder()) << "a place in an archive is not saved";

    // Three steps lead out: from docs/old to docs, from docs to the archive's root, and from there
    // to the real folder, which is saved as the last one.
    waitForListing(*pane, [&] { pane->goUp(); });
    waitForListing(*pane, [&] { pane->goUp(); });
    EXPECT_EQ(pane->currentURL(), archive);
    EXPECT_EQ(pane->archiveLocation()->inner, "");
    waitForListing(*pane, [&] { pane->goUp(); });
    EXPECT_FALSE(pane->isInArchive());
    EXPECT_EQ(pane->selection(), QSet<QString>({archive}));
    EXPECT_EQ(AppSettings::shared().lastFolder(), path(""));
}

// "/" is titled by the volume mounted there, by its label; a root without one, or none
// listed, is the computer.
class RootTitleTest : public explorer_testing::ExplorerTest {
protected:
    // Simulated backends let the test decide what is mounted at / instead of depending on the
    // machine's own volumes.
    RootTitleTest() : ExplorerTest(Backends::simulated) {}
};

TEST_F(RootTitleTest, TheRootIsTitledByItsVolumesNameElseComputer)
{
    struct Case {
        const char* name;
        std::optional<QString> label;
        bool listed;
        QString title;
    };
    const Case cases[] = {
        {"labelled", QStringLiteral("Data"), true, QStringLiteral("Data")},
        {"empty label", QString(), true, QStringLiteral("Computer")},
        {"no label", std::nullopt, true, QStringLiteral("Computer")},
        {"not listed", QStringLiteral("Data"), false, QStringLiteral("Computer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the mount of the round before, so a case does not see the label of an earlier
        // one.
        desktop().volumes().unmount("/");
        platform::MountedVolume facts;
        facts.mountPoint = "/";
        facts.name = c.label;
        desktop().volumes().mount(facts, "root", !c.listed);
        EXPECT_EQ(PaneState::rootTitle(), c.title);
        // The path bar must name the root just as the pane does.
        EXPECT_EQ(PathBar::displayName("/"), c.title);
    }
}

TEST_F(PaneTest, NothingToGoToDoesNothing)
{
    // Built directly, since openPane takes paths relative to the test's files. No listing is
    // waited for: the checks concern location, title and history, and the fixture's end waits for
    // work still running.
    const auto root = std::make_unique<PaneState>("/");
    EXPECT_FALSE(root->canGoUp());
    EXPECT_EQ(root->title(), PaneState::rootTitle()); // this machine's root volume
    root->goUp();
    root->goBack();
    root->goForward();
    EXPECT_EQ(root->currentURL(), "/");
    EXPECT_TRUE(root->backStack().isEmpty());

    const auto recents = std::make_unique<PaneState>(PaneState::recentsURL());
    EXPECT_FALSE(recents->canGoUp());
    EXPECT_EQ(recents->title(), "Recents");
}

TEST_F(PaneTest, ViewModesPerFolderAndTheRecentsView)
{
    makeFolder("Pictures");
    makeFolder("Documents");
    // Saved before the pane goes there, so the visit has to take up the stored mode instead of
    // keeping the list mode of Documents.
    AppSettings::shared().setViewMode(ViewMode::icons, path("Pictures"));
    const auto pane = openPane("Documents");
    EXPECT_EQ(pane->viewMode(), ViewMode::list);

    waitForListing(*pane, [&] { pane->navigate(path("Pictures")); });
    EXPECT_EQ(pane->viewMode(), ViewMode::icons);
    EXPECT_EQ(AppSettings::shared().lastFolder(), path("Pictures"));

    // Recents shows a list, by date, newest first, and saves neither.
    waitForListing(*pane, [&] { pane->navigate(PaneState::recentsURL()); });
    EXPECT_EQ(pane->viewMode(), ViewMode::list);
    EXPECT_EQ(AppSettings::shared().viewMode(PaneState::recentsURL()), ViewMode::list);
    EXPECT_EQ(pane->sortOrder(),
              SortOrder({SortDescriptor{SortDescriptor::Field::modified, false}}));
    EXPECT_EQ(AppSettings::shared().lastFolder(), path("Pictures"));
    EXPECT_TRUE(pane->isRecursiveResult());

    // Visiting a folder saves its mode, the default one too; the date order stays.
    waitForListing(*pane, [&] { pane->navigate(path("Documents")); });
    // The visit stored list for Documents, so the new default, tiles, does not reach it; Elsewhere
    // has no stored mode and takes the default.
    EXPECT_EQ(AppSettings::shared().viewMode(path("Documents")), ViewMode::list);
    EXPECT_EQ(pane->sortColumn(), SortColumn::modified);
    AppSettings::shared().setDefaultViewMode(ViewMode::tiles);
    EXPECT_EQ(AppSettings::shared().viewMode(path("Documents")), ViewMode::list);
    EXPECT_EQ(AppSettings::shared().viewMode(path("Elsewhere")), ViewMode::tiles);
}

TEST_F(PaneTest, AssigningAnEqualSelectionNotifiesNobody)
{
    makeFile("a.txt");
    const auto pane = openPane();
    // Counting begins with nothing selected: the first call changes the selection and is counted,
    // the equal second one is not.
    explorer_testing::SignalCount changes(pane.get(), &PaneState::selectionChanged);
    pane->setSelection({path("a.txt")});
    pane->setSelection({path("a.txt")});
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
