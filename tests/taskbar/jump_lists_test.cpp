// The jump lists' recent documents over the simulated desktop's list, their throttling, the
// pinned documents and the folder probe.
#include "taskbar/taskbar_test_support.h"

#include "platform/folders.h"
#include "platform/sim/sim_recent_documents.h"
#include "taskbar/jump_lists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <atomic>
#include <future>

using namespace std::chrono_literals;

namespace {

const QString jumpEditorID = QStringLiteral("org.example.Editor");

// Every test starts from default jump list preferences and an editor whose one declared type is
// markdown. Searches run away from the test's thread, so a test has to drain the lists before it
// reads what a search stored.
class JumpListsTest : public TaskbarModelTest {
public:
    JumpListsTest()
    {
        // The preference store is shared by the whole process, so pins or a switched-off flag left
        // by one test would reach the next. That is why both the constructor and the destructor
        // put the defaults back.
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists = JumpListPrefs(); });
        recent().setDocumentTypes(jumpEditorID, {QStringLiteral("text/markdown")});
    }
    ~JumpListsTest() override
    {
        // The hook goes first, so that no later query runs a test's callback. Draining then lets
        // running searches finish while the fixture still stands, and only after that are the
        // preferences put back.
        recent().setOnQuery({});
        lists_.drain();
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists = JumpListPrefs(); });
    }

    platform::SimRecentDocuments& recent() { return desktop().recentDocuments(); }
    // The platform's clock, not the system's: document ages are counted from the same time that
    // advance() moves.
    QDateTime now() const { return platform::Platform::current().clock().wallNow(); }
    // A document of the given type used `days` ago, opened by default by `opener`.
    platform::SimRecentDocuments::Document document(const QString& name, double days,
                                                    const QString& type = "text/markdown",
                                                    const QString& opener = jumpEditorID)
    {
        // Fractions of a day count: 0.5 becomes 43200 seconds back. The opener is separate from
        // the type, so a case can vary one and keep the other.
        return {"/home/user/" + name, now().addSecs(qint64(-days * 86400)), type, opener};
    }
    // Hovers the editor and waits for its search.
    QStringList hovered()
    {
        // When the throttle or the preferences hold the search back, the drain has nothing to wait
        // for and the result is whatever an earlier search stored.
        lists_.prefetch(jumpEditorID, jumpEditorID);
        lists_.drain();
        return lists_.recentFiles(jumpEditorID);
    }
    // Creates an empty file under the test's root. Pin tests need real files, because pinned()
    // leaves out paths that don't exist.
    QString file(const QString& name)
    {
        const QString path = QDir(root()).filePath(name);
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        return path;
    }

    JumpLists lists_;
};

struct OwnTypesCase {
    const char* name;
    QStringList declared;
    QStringList expected;
};

class JumpListsOwnTypes : public JumpListsTest,
                          public testing::WithParamInterface<OwnTypesCase> {};

TEST_P(JumpListsOwnTypes, KeepTheApplicationsOwnSafeTypesOnce)
{
    recent().setDocumentTypes(jumpEditorID, GetParam().declared);
    EXPECT_EQ(JumpLists::ownTypes(jumpEditorID), GetParam().expected);
}

// Generic types such as public.data, application/octet-stream and inode/directory drop out, while
// text/x-c stays. A type with a quote or a space, or an empty one, is dropped too, but plus signs,
// dots, digits and hyphens pass, as in x/y+z.1-2. Case names become test names, so they hold
// letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpListsOwnTypes,
    testing::Values(
        OwnTypesCase{"own", {"text/markdown", "image/png"}, {"text/markdown", "image/png"}},
        OwnTypesCase{"generic", {"public.data", "application/octet-stream", "inode/directory",
                                 "public.xml", "text/x-c"}, {"text/x-c"}},
        OwnTypesCase{"onlyGeneric", {"public.item", "public.content"}, {}},
        OwnTypesCase{"twice", {"text/plain", "text/plain"}, {"text/plain"}},
        OwnTypesCase{"unsafe", {"text/plain\" || true", "a b", "", "x/y+z.1-2"}, {"x/y+z.1-2"}},
        OwnTypesCase{"none", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The documents come from a function because the parameters are built before any fixture exists,
// and the ages need the running test's clock.
struct SearchCase {
    const char* name;
    // Scripts the list.
    std::function<QList<platform::SimRecentDocuments::Document>(JumpListsTest&)> documents;
    QStringList expected;
};

class JumpListsSearch : public JumpListsTest, public testing::WithParamInterface<SearchCase> {};

// Calls the static search directly, so it answers at once and neither the throttle nor the stored
// results play a part.
TEST_P(JumpListsSearch, KeepsTheNewestOwnDocumentsOfTheLastNinetyDays)
{
    recent().setDocuments(GetParam().documents(*this));
    EXPECT_EQ(JumpLists::search(jumpEditorID, jumpEditorID), GetParam().expected);
}

// Adds the same folder that document() uses and keeps the order, since the expected lists are
// compared in order.
QStringList jumpHomePaths(const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths << "/home/user/" + name;
    return paths;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JumpListsSearch,
    testing::Values(
        SearchCase{"newestFirst",
                   [](JumpListsTest& t) {
                       return QList{t.document("old.md", 5), t.document("new.md", 1),
                                    t.document("mid.md", 3)};
                   },
                   jumpHomePaths({"new.md", "mid.md", "old.md"})},
        SearchCase{"ninetyDays",
                   [](JumpListsTest& t) {
                       // The two ages lie on either side of the limit, 89.9 days kept and 91
                       // dropped; exactly ninety is left open.
                       return QList{t.document("in.md", 89.9), t.document("out.md", 91)};
                   },
                   jumpHomePaths({"in.md"})},
        SearchCase{"otherDefaultOpener",
                   [](JumpListsTest& t) {
                       // The second document is newer and of a matching type, so only its default
                       // opener can keep it out.
                       return QList{t.document("mine.md", 1),
                                    t.document("theirs.md", 0.5, "text/markdown",
                                               "org.example.Viewer")};
                   },
                   jumpHomePaths({"mine.md"})},
        SearchCase{"noOpener",
                   [](JumpListsTest& t) {
                       // A matching type alone is not enough: with no default opener the document
                       // belongs to no application.
                       auto orphan = t.document("orphan.md", 1);
                       orphan.opener.reset();
                       return QList{orphan};
                   },
                   {}},
        SearchCase{"otherType",
                   [](JumpListsTest& t) {
                       // The editor is the default opener here, but image/png is not among its
                       // declared types, so both conditions must hold.
                       return QList{t.document("picture.png", 1, "image/png")};
                   },
                   {}},
        SearchCase{"tenNewest",
                   [](JumpListsTest& t) {
                       QList<platform::SimRecentDocuments::Document> documents;
                       // Twelve documents, listed oldest first. Cutting to ten before sorting
                       // would keep days 12 to 3; the expected 1 to 10 show that the sort comes
                       // first.
                       for (int day = 12; day >= 1; --day)
                           documents << t.document(QStringLiteral("%1.md").arg(day), day);
                       return documents;
                   },
                   jumpHomePaths({"1.md", "2.md", "3.md", "4.md", "5.md", "6.md", "7.md", "8.md",
                              "9.md", "10.md"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JumpListsTest, AnApplicationWithoutOwnTypesIsNeverAskedAbout)
{
    // The document would match by opener, but public.data is generic, so no own type is left and
    // the list is not even queried.
    recent().setDocumentTypes(jumpEditorID, {QStringLiteral("public.data")});
    recent().setDocuments({document("a.md", 1)});
    EXPECT_TRUE(hovered().isEmpty());
    EXPECT_EQ(recent().queries(), 0);
}

TEST_F(JumpListsTest, SearchesAnApplicationAtMostOnceInTenSeconds)
{
    recent().setDocuments({document("a.md", 1)});
    EXPECT_EQ(hovered(), jumpHomePaths({"a.md"}));
    EXPECT_EQ(hovered(), jumpHomePaths({"a.md"}));
    EXPECT_EQ(recent().queries(), 1);

    // At 9.9 seconds the stored a.md still answers, although the list has changed. The next 100 ms
    // reach exactly ten seconds, which is enough for a new search.
    recent().setDocuments({document("b.md", 0.5)});
    advance(9900ms);
    EXPECT_EQ(hovered(), jumpHomePaths({"a.md"}));
    EXPECT_EQ(recent().queries(), 1);
    advance(100ms);
    EXPECT_EQ(hovered(), jumpHomePaths({"b.md"}));
    EXPECT_EQ(recent().queries(), 2);

    // A window that came or went makes the next hover search again, whatever the time.
    JumpListFetchTimes::install(&lists_);
    // The clock stands still from here, so the third query can only come from the forgotten fetch
    // times. Its empty result also replaces b.md.
    recent().setDocuments({});
    JumpListFetchTimes::shared().forgetFetchTimes();
    EXPECT_TRUE(hovered().isEmpty());
    EXPECT_EQ(recent().queries(), 3);
}

TEST_F(JumpListsTest, AHoverDuringASearchQueuesNoSecondOne)
{
    recent().setDocuments({document("a.md", 1)});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    // Shared, because a promise can't be copied and the hook's callable has to be copyable.
    auto searching = std::make_shared<std::promise<void>>();
    std::future<void> started = searching->get_future();
    // The first query reports that it has begun and then blocks. Dropping the promise afterwards
    // keeps a second query from setting it twice, which would throw, so an extra search would show
    // in the count instead.
    recent().setOnQuery([released, searching]() mutable {
        if (searching) {
            searching->set_value();
            searching.reset();
        }
        released.wait();
    });
    lists_.prefetch(jumpEditorID, jumpEditorID);
    started.wait();
    // Thirty seconds are well past the ten-second throttle, so only the search still running can
    // hold the second one back.
    advance(30s);
    lists_.prefetch(jumpEditorID, jumpEditorID);
    // Must come before the drain, which would otherwise wait forever for the blocked query.
    release.set_value();
    lists_.drain();
    EXPECT_EQ(recent().queries(), 1);
    EXPECT_EQ(lists_.recentFiles(jumpEditorID), jumpHomePaths({"a.md"}));
}

// The program ends (or a test's desktop goes) while searches run or wait: they finish on the
// services they began with.
TEST_F(JumpListsTest, SearchesOutliveThePlatformTheyBeganOn)
{
    const QString notesID = QStringLiteral("org.example.Notes");
    recent().setDocumentTypes(notesID, {QStringLiteral("text/plain")});
    recent().setDocuments({document("a.md", 1), document("b.txt", 2, "text/plain", notesID)});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto searching = std::make_shared<std::promise<void>>();
    std::future<void> started = searching->get_future();
    // Only the first question is held.
    auto asked = std::make_shared<std::atomic<int>>(0);
    recent().setOnQuery([released, searching, asked] {
        // fetch_add returns the value before the addition, so just the first caller sees 0 and
        // blocks; the notes search passes straight through.
        if (asked->fetch_add(1) == 0) {
            searching->set_value();
            released.wait();
        }
    });
    lists_.prefetch(jumpEditorID, jumpEditorID);
    started.wait();
    lists_.prefetch(notesID, notesID);

    // With the first search held and the second already requested, no platform is installed any
    // more. A search that looked up the current platform only now would find none.
    platform::Platform* const previous = platform::Platform::install(nullptr);
    // Puts the platform back on every way out of the test, before the fixture's destructor runs.
    const auto reinstall = qScopeGuard([previous] { platform::Platform::install(previous); });
    release.set_value();
    lists_.drain();
    EXPECT_EQ(recent().queries(), 2);
    EXPECT_EQ(lists_.recentFiles(jumpEditorID), jumpHomePaths({"a.md"}));
    EXPECT_EQ(lists_.recentFiles(notesID), jumpHomePaths({"b.txt"}));
}

TEST_F(JumpListsTest, SwitchedOffOrWithoutLocationNothingIsSearched)
{
    recent().setDocuments({document("a.md", 1)});
    // The first request lacks a location and the second comes after the switch is off. Draining
    // before the count makes sure that neither left a search behind.
    lists_.prefetch(jumpEditorID, std::nullopt);
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists.enabled = false; });
    lists_.prefetch(jumpEditorID, jumpEditorID);
    lists_.drain();
    EXPECT_EQ(recent().queries(), 0);
    EXPECT_TRUE(lists_.recentFiles(jumpEditorID).isEmpty());
}

TEST_F(JumpListsTest, PinningPutsFirstAndTogglingRemovesTheLastKey)
{
    const QString first = file("first.md");
    const QString second = file("second.md");
    // Reads the store anew at each call, so the checks see what was saved and not just what the
    // lists hold.
    const auto stored = [] { return PrefsStore::shared().config().jumpLists.pinned; };

    lists_.togglePin(first, jumpEditorID);
    lists_.togglePin(second, jumpEditorID);
    EXPECT_EQ(stored().value(jumpEditorID), QStringList({second, first}));
    EXPECT_EQ(lists_.pinned(jumpEditorID), QStringList({second, first}));

    lists_.togglePin(second, jumpEditorID);
    EXPECT_EQ(stored().value(jumpEditorID), QStringList({first}));
    // Removing the last pin removes the application's key as well, instead of leaving an empty
    // list under it.
    lists_.togglePin(first, jumpEditorID);
    EXPECT_FALSE(stored().contains(jumpEditorID));
}

TEST_F(JumpListsTest, AMissingPinnedFileIsHiddenButKept)
{
    const QString path = file("moved.md");
    lists_.togglePin(path, jumpEditorID);
    // The file is checked when the pins are read and the stored list stays as it is, so renaming
    // the file back brings the pin back without another toggle.
    ASSERT_TRUE(QFile::rename(path, path + ".away"));
    EXPECT_TRUE(lists_.pinned(jumpEditorID).isEmpty());
    EXPECT_EQ(PrefsStore::shared().config().jumpLists.pinned.value(jumpEditorID), QStringList{path});
    ASSERT_TRUE(QFile::rename(path + ".away", path));
    EXPECT_EQ(lists_.pinned(jumpEditorID), QStringList{path});
}

TEST_F(JumpListsTest, TheFolderProbeListsTheFoldersForgetsTheSearchesAndIsRecorded)
{
    const platform::Folders& folders = platform::Platform::current().folders();
    QDir().mkpath(folders.path(platform::Folder::desktop));
    QDir().mkpath(folders.path(platform::Folder::documents));
    QDir().remove(folders.path(platform::Folder::downloads));
    recent().setDocuments({document("a.md", 1)});
    // Stores a result first; otherwise the empty list after the probe would prove nothing.
    hovered();

    std::optional<QList<FolderAccess>> rows;
    lists_.requestFolderAccess([&rows](const QList<FolderAccess>& probed) { rows = probed; });
    lists_.drain();
    EXPECT_TRUE(lists_.recentFiles(jumpEditorID).isEmpty());
    // The drain finishes the probe, but its answer reaches the callback through the event loop, so
    // rows is filled only once events are processed. The rows come in the order desktop,
    // documents, downloads.
    QCoreApplication::processEvents();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).folder, folders.path(platform::Folder::desktop));
    EXPECT_TRUE(rows->at(0).allowed);
    EXPECT_TRUE(rows->at(1).allowed);
    EXPECT_FALSE(rows->at(2).allowed) << "a folder that cannot be listed";
    EXPECT_TRUE(PrefsStore::shared().config().jumpLists.folderAccessAsked);

    // No time has passed since the first hover, so a second query shows that the probe cleared the
    // fetch times along with the results.
    hovered();
    EXPECT_EQ(recent().queries(), 2);
}

} // namespace
