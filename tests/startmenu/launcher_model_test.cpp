#include "platform/folders.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_file_search.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "startmenu/app_index.h"
#include "startmenu/launcher_model.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Kind = LaunchItem::Kind;
using testing_support::SimDesktopTest;
using testing_support::waitUntil;

// A file search that answers only when the test says, even after a newer search began: the
// model alone must drop what is no longer asked for.
class LateFileSearch final : public platform::FileSearch {
public:
    void search(const QString& text, int limit, Done done) override
    {
        asked << text;
        limits << limit;
        // Keeps the callback instead of calling it, so no file result exists until a test delivers
        // one.
        answers << std::move(done);
    }
    void cancel() override {}

    // The three lists grow together: the answer at an index belongs to the text and the limit at
    // the same index.
    QStringList asked;
    QList<int> limits;
    QList<Done> answers;
};

class LauncherModelTest : public SimDesktopTest {
protected:
    // The index and the model are members and already built when this body runs. The file search
    // installed here reaches the model because it is looked up when a search starts, not when the
    // model is made.
    LauncherModelTest()
    {
        platform::Platform::Services services = desktop().services(platform::Bundle::main());
        services.fileSearch = late_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        // Starts from empty lists, so that the pinned rows in a test come from what that test sets
        // or from the usual applications.
        store_.update([](AppPrefs& config) {
            config.launcher.pinned.clear();
            config.taskbar.pinnedApps.clear();
        });
    }

    // Making a folder that already exists succeeds, so a test may call this again just to get the
    // path.
    QString bundle(const QString& name)
    {
        const QString path = root() + "/Applications/" + name + ".app";
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void indexBundles(const QStringList& names)
    {
        for (const QString& name : names)
            bundle(name);
        // The count is read before the request, so the wait below ends on this rebuild and not on
        // an earlier one. Called with no names, this simply indexes the bundles already on disk.
        const int before = index_.rebuilds();
        index_.rebuild();
        ASSERT_TRUE(waitUntil([&] { return index_.rebuilds() > before; }));
    }
    // Types a query and lets its delay pass.
    void type(const QString& text)
    {
        model_.setQuery(text);
        // Moves the simulated clock, so no real time passes and the search has started when this
        // returns.
        advance(LauncherModel::debounce);
    }
    QStringList titles(Kind kind) const
    {
        QStringList found;
        // Goes through results and files together, in the order in which they are listed.
        for (const LaunchItem& row : model_.all()) {
            if (row.kind == kind)
                found << row.title;
        }
        return found;
    }
    QStringList ids(const QList<LaunchItem>& rows) const
    {
        QStringList found;
        for (const LaunchItem& row : rows)
            found << row.id;
        return found;
    }

    std::shared_ptr<LateFileSearch> late_ = std::make_shared<LateFileSearch>();
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    PrefsStore store_{desktop().scheduler()};
    AppIndex index_;
    // Declared last because it refers to the store and the index: it is built after both and
    // destroyed before them.
    LauncherModel model_{store_, index_};
};

TEST(LauncherRanking, ScoresTitlesForAQuery)
{
    // 0 means the title begins with the query, 1 that a later word does, 2 that the query stands
    // elsewhere in it, and no score that it is missing. Two spaces in a row still separate words.
    // A query may hold a space itself: "a te" begins "a tea", while "g te" merely occurs inside
    // "big tea".
    const struct {
        const char* title;
        const char* query;
        std::optional<int> score;
    } cases[] = {
        {"terminal", "te", 0},
        {"font tester", "te", 1},
        {"calculate", "te", 2},
        {"notes", "te", 2},
        {"mail", "te", std::nullopt},
        {"big  tent", "te", 1},
        {"tatete", "te", 2},
        {"a tea", "a te", 0},
        {"big tea", "g te", 2},
        {"firefox", "fire", 0},
        {"firefox", "chrome", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LauncherModel::score(c.title, c.query), c.score) << c.title << " / " << c.query;
}

// Titles beginning with the query, then those with a word beginning with it, then those holding
// it; the index's order within each.
TEST_F(LauncherModelTest, ApplicationsRankedByWhereTheQueryStands)
{
    indexBundles({"Terminal", "Font Tester", "Calculate", "Tea", "Big Tent", "Mail"});
    type("te");
    // "Tea" and "Terminal" score 0, "Big Tent" and "Font Tester" score 1, "Calculate" scores 2 and
    // "Mail" drops out. Each pair is in alphabetical order, as the index has it.
    EXPECT_EQ(titles(Kind::app),
              (QStringList{"Tea", "Terminal", "Big Tent", "Font Tester", "Calculate"}));
    // The web row closes the results, however well the others match.
    EXPECT_EQ(model_.results().last().kind, Kind::web);
    EXPECT_EQ(model_.selection(), 0);
}

TEST_F(LauncherModelTest, EachKindIsCapped)
{
    // One more than the cap allows, so "Zed 9" is the row that has to go.
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QString("Zed %1").arg(i);
    indexBundles(nine);
    type("zed");
    EXPECT_EQ(titles(Kind::app).size(), LauncherModel::maxApplications);
    EXPECT_EQ(titles(Kind::app).last(), "Zed 8");

    type("s");
    EXPECT_EQ(titles(Kind::setting).size(), LauncherModel::maxSettings);
    // This title holds no "s", so the title alone does not decide which settings are listed.
    EXPECT_EQ(titles(Kind::setting).first(), "Bluetooth");

    type("zz");
    // The "s" typed in between is missing here: a single character starts no file search.
    ASSERT_EQ(late_->asked, (QStringList{"zed", "zz"}));
    EXPECT_EQ(late_->limits.last(), LauncherModel::maxFiles);
    // Answers with more paths than the limit it was given, which shows that the model cuts the
    // list itself and does not rely on the search to do so.
    QStringList many;
    for (int i = 0; i < 14; ++i)
        many << QString("/h/zz%1").arg(i);
    late_->answers.last()(many);
    EXPECT_EQ(model_.files().size(), LauncherModel::maxFiles);
}

// Rows of each kind, in the order the search puts them.
TEST_F(LauncherModelTest, CalculationsPathsAndTheWebRow)
{
    const QString home = platform::Platform::current().folders().path(platform::Folder::home);
    // Space and tab around the text do not count. A bare number is no calculation. A text that
    // begins with a slash is a path even when it looks like arithmetic, as "/8*2" does. "~" is
    // replaced by the home folder, and a file URL is decoded, so "%20" becomes a space.
    const struct {
        const char* text;
        QStringList ids;
        QString first;
    } cases[] = {
        {"2+2", {"calc", "web"}, "= 4"},
        {"  1/3\t", {"calc", "web"}, "= 0.3333333333"},
        {"2^60", {"calc", "web"}, "= 1.152921505e+18"},
        {"1/0", {"calc", "web"}, "= inf"},
        {"42", {"web"}, "Search the web for “42”"},
        {"/", {"path", "web"}, "Open /"},
        {"/8*2", {"path", "web"}, "Open /8*2"},
        {"~/Documents", {"path", "web"}, "Open " + home + "/Documents"},
        {"file:///tmp/x%20y", {"path", "web"}, "Open /tmp/x y"},
    };
    for (const auto& c : cases) {
        type(c.text);
        EXPECT_EQ(ids(model_.results()), c.ids) << c.text;
        // Fatal, because first() must not be called on an empty list.
        ASSERT_FALSE(model_.results().isEmpty()) << c.text;
        EXPECT_EQ(model_.results().first().title, c.first) << c.text;
    }
    // Looks at the rows left by the last case of the loop, the file URL.
    EXPECT_EQ(model_.results().first().url, QUrl::fromLocalFile("/tmp/x y"));

    // Only spaces: nothing at all, not even the web row.
    type("   ");
    EXPECT_TRUE(model_.results().isEmpty());
    EXPECT_TRUE(model_.files().isEmpty());
}

TEST_F(LauncherModelTest, SearchesOnlyAfterTheQueryRests)
{
    model_.setQuery("2+");
    // Shorter than the delay, so "2+" is replaced before it is searched.
    advance(50ms);
    model_.setQuery("2+2");
    // The delay counts from the last change, not from the first: one millisecond before its end
    // there are still no rows, although 50 ms more have passed since "2+".
    advance(LauncherModel::debounce - 1ms);
    EXPECT_TRUE(model_.results().isEmpty());
    advance(1ms);
    ASSERT_FALSE(model_.results().isEmpty());
    EXPECT_EQ(model_.results().first().title, "= 4");
    // The unfinished "2+" never reached the file search.
    EXPECT_EQ(late_->asked, QStringList{"2+2"});

    // The same text again searches nothing.
    model_.setQuery("2+2");
    // Far longer than the delay, so a search started by the repeated text would have been recorded
    // by now.
    advance(1s);
    EXPECT_EQ(late_->asked, QStringList{"2+2"});
}

TEST_F(LauncherModelTest, SwitchedOffKindsAreLeftOut)
{
    indexBundles({"Calculator"});
    store_.update([](AppPrefs& config) {
        config.launcher.findsApps = false;
        config.launcher.calculator = false;
        config.launcher.findsSettings = false;
        config.launcher.findsFiles = false;
    });
    type("2*3");
    EXPECT_EQ(ids(model_.results()), QStringList{"web"});
    // This query would match the indexed application and is long enough for a file search. With
    // the kinds switched off, neither happens.
    type("calc");
    EXPECT_EQ(ids(model_.results()), QStringList{"web"});
    EXPECT_TRUE(late_->asked.isEmpty());
}

// Without the system's settings panes (Linux) only the suite's own settings are found.
TEST_F(LauncherModelTest, OnlyTheSuitesSettingsWithoutSystemPanes)
{
    desktop().installedApplications().setSystemSettingsPanes(false);
    type("sound");
    // "sound" is the name of a system pane, which is no longer offered.
    EXPECT_TRUE(titles(Kind::setting).isEmpty());
    type("settings");
    EXPECT_EQ(titles(Kind::setting), QStringList{"Tavelin Settings"});
}

// A file answer that arrives after a newer keystroke is dropped; the files shown stay until the
// newer answer replaces them.
TEST_F(LauncherModelTest, StaleFileResultsAreDropped)
{
    type("a");
    EXPECT_TRUE(late_->asked.isEmpty());
    type("ab");
    type("abc");
    // Both searches are now open. The two answers below are delivered one by one to show which of
    // them the model accepts.
    ASSERT_EQ(late_->asked, (QStringList{"ab", "abc"}));
    // Answers "ab" while "abc" is the current query, so it must change nothing.
    late_->answers[0]({"/h/ab.txt"});
    EXPECT_TRUE(model_.files().isEmpty());
    late_->answers[1]({"/h/abc.txt", "/h/x/abcd"});
    EXPECT_EQ(ids(model_.files()), (QStringList{"file:/h/abc.txt", "file:/h/x/abcd"}));
    EXPECT_EQ(model_.all().size(), model_.results().size() + 2);

    type("abcd");
    // The files are still those of "abc", as the search for "abcd" has not been answered. The list
    // does not flicker empty between keystrokes.
    EXPECT_EQ(model_.files().size(), 2);
    // One character empties the files and searches none.
    type("b");
    EXPECT_TRUE(model_.files().isEmpty());
    // "ab", "abc" and "abcd"; the single "b" added none.
    EXPECT_EQ(late_->asked.size(), 3);
    // The answer to "abcd" comes after its files were emptied and must not bring them back.
    late_->answers[2]({"/h/abcd"});
    EXPECT_TRUE(model_.files().isEmpty());
}

// Without a browser the web row is not the one Return carries out while anything else is listed.
TEST_F(LauncherModelTest, WithoutABrowserTheFirstFileIsChosenOverTheWebRow)
{
    // Puts the model on a desktop where it finds no browser for the web row.
    desktop().systemInfo().setMac(false);
    type("budget");
    ASSERT_EQ(titles(Kind::web).size(), 1);
    ASSERT_EQ(model_.results().size(), 1);
    EXPECT_EQ(model_.selection(), 0);
    late_->answers.last()({"/h/budget-report.txt"});
    // Files are counted after the results. The web row is the one result, at 0, so the first file
    // is at 1, and the selection moves there when the answer arrives.
    EXPECT_EQ(model_.selection(), 1);

    // A selection the user moved stays where it was put.
    type("budgets");
    // The number is the same as before, but it now counts as the user's choice, so the answer that
    // follows does not move it.
    model_.setSelection(0);
    late_->answers.last()({"/h/budgets.txt"});
    EXPECT_EQ(model_.selection(), 0);

    // With a browser the web row keeps its place as the first choice.
    desktop().systemInfo().setMac(true);
    type("budget");
    late_->answers.last()({"/h/budget-report.txt"});
    EXPECT_EQ(model_.selection(), 0);
}

TEST_F(LauncherModelTest, ResetEmptiesEverything)
{
    // Gives a calculation and a web row, so that selecting row 1 below is a real change for the
    // reset to undo.
    type("2+2");
    model_.setSelection(1);
    model_.reset();
    EXPECT_EQ(model_.query(), "");
    EXPECT_TRUE(model_.results().isEmpty());
    EXPECT_EQ(model_.selection(), 0);
}

TEST_F(LauncherModelTest, PinnedApplicationsThatAreInstalled)
{
    platform::SimInstalledApplications& installed = desktop().installedApplications();
    installed.setIdentifier("com.apple.Notes", bundle("Notes"));
    installed.setIdentifier("com.apple.mail", bundle("Mail"));
    // The identifier is known, but its bundle was not made on disk, so the application is left
    // out.
    installed.setIdentifier("com.apple.Safari", root() + "/Applications/Gone.app");
    // Mail comes first although Notes was registered first: the order is that of the model's usual
    // applications, not of installation.
    EXPECT_EQ(ids(model_.pinned()), (QStringList{"app:" + root() + "/Applications/Mail.app",
                                                 "app:" + root() + "/Applications/Notes.app"}));

    // The taskbar's list when the start menu has none; a usual one pinned comes once, first.
    store_.update([](AppPrefs& config) { config.taskbar.pinnedApps = {"com.apple.Notes"}; });
    EXPECT_EQ(model_.pinned().first().title, "Notes");
    // Notes, pinned on the taskbar, moves to the front and is not repeated among the usual ones.
    // Mail follows.
    EXPECT_EQ(model_.pinned().size(), 2);

    // Twenty pins exceed the cap. The rows keep the order of the list, so the last one shown is
    // number 17, the eighteenth counted from 0.
    QStringList pinned;
    for (int i = 0; i < 20; ++i) {
        const QString identifier = QString("org.example.app%1").arg(i);
        installed.setIdentifier(identifier, bundle(QString("App %1").arg(i)));
        pinned << identifier;
    }
    store_.update([&](AppPrefs& config) { config.launcher.pinned = pinned; });
    const QList<LaunchItem> rows = model_.pinned();
    EXPECT_EQ(rows.size(), LauncherModel::maxPinned);
    EXPECT_EQ(rows.last().title, "App 17");
}

// On a desktop of desktop entries the usual ones are its own programs for the same uses.
TEST_F(LauncherModelTest, PinnedUsualApplicationsAreTheDesktopsOwn)
{
    testing_support::DesktopEntriesPlatform entries(desktop(), root() + "/linux");
    entries.add("app.tavelin.tavelin", "Tavelin");
    // From here on an entry is recognised by what it declares: a handler for https, for plain
    // text, or a category. The titles below follow the order of these uses, not the alphabet.
    entries.add("firefox", "Firefox", "MimeType=x-scheme-handler/https;\n");
    entries.add("gedit", "Text Editor", "MimeType=text/plain;\n");
    entries.add("xcalc", "XCalc", "Categories=Utility;Calculator;\n");
    entries.add("synaptic", "Synaptic", "Categories=System;PackageManager;\n");
    QStringList titles;
    for (const LaunchItem& row : model_.pinned())
        titles << row.title;
    EXPECT_EQ(titles, (QStringList{"Tavelin", "Firefox", "Text Editor", "XCalc", "Synaptic"}));
}

TEST_F(LauncherModelTest, RecentItemsThatStillExist)
{
    const QString notes = bundle("Notes");
    QFile file(root() + "/letter.txt");
    // Opening it for writing creates the empty file, which is enough for it to exist.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    store_.update([&](AppPrefs& config) {
        config.launcher.recent = {root() + "/gone.txt", notes, file.fileName()};
    });
    const QList<LaunchItem> rows = model_.recents();
    // The missing file is dropped without leaving a gap, and the other two keep their stored
    // order.
    EXPECT_EQ(ids(rows), (QStringList{"rec:" + notes, "rec:" + file.fileName()}));
    EXPECT_EQ(rows[0].kind, Kind::app);
    EXPECT_EQ(rows[1].kind, Kind::file);
    EXPECT_EQ(rows[1].title, "letter.txt");
}

TEST_F(LauncherModelTest, ARecentApplicationShowsItsMenuNameWhenIndexed)
{
    indexBundles({"Notes"});
    const QString notes = bundle("Notes");
    // Exists on disk but lies outside the application folders, so the index does not know it.
    const QString unknown = root() + "/elsewhere/Tool.app";
    ASSERT_TRUE(QDir().mkpath(unknown));
    store_.update([&](AppPrefs& config) { config.launcher.recent = {notes, unknown}; });
    const QList<LaunchItem> rows = model_.recents();
    ASSERT_EQ(rows.size(), 2);
    // The index's title replaces the file name "Notes.app".
    EXPECT_EQ(rows[0].title, "Notes");
    // Not in the index: its file's name is all there is.
    EXPECT_EQ(rows[1].title, "Tool.app");
}

TEST_F(LauncherModelTest, TopApplicationsFromRecentThenRunning)
{
    const QString notes = bundle("Notes");
    const QString mail = bundle("Mail");
    // Adds no bundle, but rebuilds the index so that it holds the two made above.
    indexBundles({});
    desktop().installedApplications().setIdentifier("com.apple.mail", mail);
    desktop().installedApplications().setIdentifier("com.apple.Notes", notes);
    const auto running = [&](qint64 pid, const QString& identifier,
                             platform::ActivationPolicy policy) {
        platform::RunningApplication application;
        application.processId = pid;
        application.bundleIdentifier = identifier;
        // The name is set to the identifier on purpose: the title "Mail" checked below can then
        // not have come from the running program.
        application.name = identifier;
        application.activationPolicy = policy;
        desktop().workspace().addRunning(application);
    };
    running(41, "com.apple.mail", platform::ActivationPolicy::regular);
    running(42, "com.apple.Notes", platform::ActivationPolicy::regular);
    // A background process that may not show itself, with no bundle registered for it; it must not
    // appear.
    running(43, "org.example.daemon", platform::ActivationPolicy::prohibited);
    store_.update([&](AppPrefs& config) { config.launcher.recent = {notes}; });
    const QList<LaunchItem> rows = model_.topApps();
    // Notes is both recent and running. It is listed once, in its place as a recent item, and Mail
    // follows from the running programs.
    EXPECT_EQ(ids(rows), (QStringList{"top:" + notes, "top:" + mail}));
    EXPECT_EQ(rows[1].title, "Mail");
}

TEST(LauncherLists, TopApplicationsLeaveOutTheShellTheFileManagerAndRepeats)
{
    const auto url = [](const char* path) { return QUrl::fromLocalFile(path); };
    const QList<QUrl> opened{url("/Applications/Notes.app"), url("/Applications/Tavelin.app"),
                             url("/System/Library/CoreServices/Finder.app")};
    // The first path differs from the opened Notes by a "./" alone and has to count as the same
    // application.
    const QList<QUrl> running{url("/Applications/./Notes.app"), url("/Applications/Mail.app"),
                              url("/Applications/A.app"),       url("/Applications/B.app"),
                              url("/Applications/C.app"),       url("/Applications/D.app"),
                              url("/Applications/E.app")};
    // Of the opened ones just Notes remains. The running ones fill the list up to the limit of 6,
    // which cuts off the last, E.
    EXPECT_EQ(LauncherModel::topApps(opened, running, 6),
              (QList<QUrl>{url("/Applications/Notes.app"), url("/Applications/Mail.app"),
                           url("/Applications/A.app"), url("/Applications/B.app"),
                           url("/Applications/C.app"), url("/Applications/D.app")}));
    // This desktop's entries of the shell and of the suite's explorer.
    const QList<QUrl> entries{
        url("/usr/share/applications/app.tavelin.tavelin.desktop"),
        url("/usr/share/applications/app.tavelin.explorer.desktop"),
        url("/usr/share/applications/org.example.Notes.desktop")};
    EXPECT_EQ(LauncherModel::topApps(entries, {}, 6),
              QList<QUrl>{url("/usr/share/applications/org.example.Notes.desktop")});
}

TEST(LauncherLists, TrimmingTakesEverySpaceOfALine)
{
    // Besides space and tab, the spaces of other scripts and widths are taken from both ends, such
    // as the no-break and the ideographic space. A space between letters stays, and a text of
    // nothing but spaces becomes empty.
    const struct {
        const char16_t* text;
        const char16_t* trimmed;
    } cases[] = {
        {u" \tabc\t ", u"abc"},
        {u"\u00a0abc\u3000", u"abc"},
        {u"\u2003a b\u202f\u205f", u"a b"},
        {u"\u1680\u2000\u200a", u""},
        {u"\nabc\r", u"\nabc\r"}, // line breaks are not a line's space
    };
    for (const auto& c : cases)
        EXPECT_EQ(LauncherModel::trimmed(QString::fromUtf16(c.text)),
                  QString::fromUtf16(c.trimmed));
}

TEST(LauncherLists, RememberingASearch)
{
    // The search is trimmed and put first, and an older one that differs merely in case is
    // removed: "Safari" replaces "safari". A blank text changes nothing. The limit applies last:
    // "B" with a, b, c becomes B, a, c and is cut to B, a.
    const struct {
        const char* text;
        QStringList list;
        int limit;
        QStringList result;
    } cases[] = {
        {"  Safari\t", {"safari", "Notes"}, 5, {"Safari", "Notes"}},
        {" \t", {"a", "b"}, 5, {"a", "b"}},
        {"f", {"a", "b", "c", "d", "e"}, 5, {"f", "a", "b", "c", "d"}},
        {"B", {"a", "b", "c"}, 2, {"B", "a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LauncherModel::remembering(c.text, c.list, c.limit), c.result) << c.text;
}

} // namespace
