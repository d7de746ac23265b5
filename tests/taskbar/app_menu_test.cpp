// The app button's menu as lines: the jump list's sections, the one-window and application
// forms, the screenshot editor's menu, shortened titles, and what the items do.
#include "taskbar/taskbar_test_support.h"

#include "platform/folders.h"
#include "platform/sim/sim_recent_documents.h"
#include "platform/suite.h"
#include "taskbar/app_menu.h"
#include "taskbar/jump_lists.h"
#include "windows/markup_window.h"

#include <QDir>
#include <QFile>
#include <QWindow>

namespace {

// Identifies the application under test throughout. It has static storage, so the captureless
// lambdas in the tables below can use it.
const QString notesID = QStringLiteral("org.example.Notes");

// One line a row: "[Section]", "-", "Title", "Title (tooltip)", "Submenu > A | B".
QStringList menuRows(const QList<MenuLine>& lines)
{
    QStringList rows;
    for (const MenuLine& line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::section:
            rows << "[" + line.title + "]";
            break;
        case MenuLine::Kind::separator:
            rows << "-";
            break;
        case MenuLine::Kind::submenu:
            // The submenu's own lines go through the same function, so its entries keep their
            // tooltips: two pinned files under "Unpin" give "Unpin > a.md (~/a.md) | b.md
            // (~/b.md)".
            rows << line.title + " > " + menuRows(line.lines).join(" | ");
            break;
        case MenuLine::Kind::action:
            // A row without parentheses therefore also asserts that the line has no tooltip.
            rows << (line.help.isEmpty() ? line.title : line.title + " (" + line.help + ")");
            break;
        }
    }
    return rows;
}

// Chooses the line of that title (searching submenus too).
bool choose(const QList<MenuLine>& lines, const QString& title)
{
    // Searches depth first in menu order and runs the first match. A title that occurs twice, such
    // as an untitled window's "Notes" above the application's own "Notes", reaches the upper line.
    // An action without a handler is passed over, and false means nothing ran.
    for (const MenuLine& line : lines) {
        if (line.kind == MenuLine::Kind::action && line.title == title && line.chosen) {
            line.chosen();
            return true;
        }
        if (line.kind == MenuLine::Kind::submenu && choose(line.lines, title))
            return true;
    }
    return false;
}

// Adds jump lists, a home folder and an installed Notes application to the simulated desktop of
// the base fixture. The members are public because the FormCase lambdas drive the fixture from
// outside the class.
class AppMenuTest : public TaskbarModelTest {
public:
    AppMenuTest()
    {
        // The preferences store is shared by the whole process, so pins and flags are reset here
        // and again in the destructor; otherwise one test's pins would show up in the next one's
        // menus.
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists = JumpListPrefs(); });
        install(notesID, "Notes");
        home_ = platform::Platform::current().folders().path(platform::Folder::home);
        QDir().mkpath(home_);
    }
    ~AppMenuTest() override
    {
        // Drained before the reset, so work still pending runs under the test's own preferences,
        // and while the members and the base fixture still exist.
        lists_.drain();
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists = JumpListPrefs(); });
    }

    platform::SimRecentDocuments& recent() { return desktop().recentDocuments(); }
    // A file in the home folder.
    QString homeFile(const QString& name)
    {
        // Creates the file empty and returns its full path. Asking for the same name twice is
        // fine: the file is truncated and the path is the same, which is how a case names one file
        // as both pinned and recent.
        const QString path = QDir(home_).filePath(name);
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        return path;
    }
    // Gives the application its own type and these recent documents, then hovers it.
    void recentOf(const QStringList& paths)
    {
        recent().setDocumentTypes(notesID, {QStringLiteral("text/markdown")});
        QList<platform::SimRecentDocuments::Document> documents;
        // The first path is the newest: it is dated 60 seconds before the platform clock's now,
        // the second 120 seconds, and so on. Cases therefore list their recent files newest first.
        const QDateTime now = platform::Platform::current().clock().wallNow();
        for (int i = 0; i < paths.size(); ++i)
            documents << platform::SimRecentDocuments::Document{
                paths.at(i), now.addSecs(-60 * (i + 1)), QStringLiteral("text/markdown"),
                notesID};
        recent().setDocuments(documents);
        // The documents must be in place before the prefetch, and drain() comes last because
        // callers build the menu straight afterwards.
        JumpListFetchTimes::install(&lists_);
        lists_.forgetFetchTimes();
        lists_.prefetch(notesID, notesID);
        lists_.drain();
    }
    void probed(bool done)
    {
        // Sets whether the question about folder access counts as already asked. While it is
        // false, an application with document types of its own gets the "Show recent files from
        // all your folders…" row.
        PrefsStore::shared().update(
            [done](AppPrefs& prefs) { prefs.jumpLists.folderAccessAsked = done; });
    }
    // Built anew on each call, so it shows pins changed since the previous one.
    QStringList jumpList() { return menuRows(jumpListMenuLines(lists_, notesID, notesID)); }
    TaskbarApp entryOf(const QString& id)
    {
        // Refreshes first, so windows and programs added just before are found. An unknown id
        // fails the test but yields an empty entry, so the caller does not read an empty optional.
        // A program without an identifier is found as "pid:" and its process id, such as "pid:40".
        model_.refresh();
        const std::optional<TaskbarApp> found = model_.entry(id);
        EXPECT_TRUE(found) << id.toStdString();
        return found.value_or(TaskbarApp{});
    }
    TaskbarApp windowEntry(const QString& title)
    {
        // Does not refresh, unlike entryOf, so the caller does that first. It finds entries that
        // stand for one window, which is why its callers turn combineWindows off. The result is a
        // copy and stays as it was when the window later goes.
        for (const TaskbarApp& app : model_.apps())
            if (app.windowTitle == title)
                return app;
        ADD_FAILURE() << "no entry for " << title.toStdString();
        return {};
    }
    QList<MenuLine> menuOf(const TaskbarApp& app) { return appButtonMenuLines(app, model_, lists_); }

    QString home_;
    // Belongs to one test, but the pins made through it are kept in the shared preferences.
    JumpLists lists_;
};

struct TitleCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    QString title;
    // Expected from shortFile, which cuts in the middle so that the end of the name and its
    // extension stay readable.
    QString file;
    // Expected from shortWindowTitle, which cuts at the end.
    QString window;
};

// Needs no desktop: both functions take just a string.
class MenuTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(MenuTitles, ShortenLongNamesKeepingWhatTellsThemApart)
{
    EXPECT_EQ(MenuTitle::shortFile(GetParam().title), GetParam().file);
    EXPECT_EQ(MenuTitle::shortWindowTitle(GetParam().title), GetParam().window);
}

// Exactly 60 characters (56 + 4), the longest title left whole; the next one, with 61, is the
// shortest that gets cut.
const QString sixty = QString(56, 'a') + ".txt";
const QString sixtyOne = QString(40, 'b') + " " + QString(16, 'c') + ".txt";
// The accent is a code unit of its own, so the string has 62 units for 61 perceived characters.
// Counting units would give a different cut.
const QString accented = QString(60, 'e') + QString::fromUtf8("e\xcc\x81"); // 61 perceived

// A file name over 60 characters keeps its first 41 and last 18 around the ellipsis, 60 in total;
// a window title keeps its first 59 and the ellipsis. The 64 characters of
// "sameBeginningDifferentEnd" become 41 x, the ellipsis and "xxxx-draft-one.odt", or 50 x,
// "-draft-on" and the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTitles,
    testing::Values(
        TitleCase{"short", "report.txt", "report.txt", "report.txt"},
        TitleCase{"sixty", sixty, sixty, sixty},
        // The 41st character is a space: trimmed.
        TitleCase{"sixtyOne", sixtyOne, QString(40, 'b') + QChar(0x2026) + sixtyOne.right(18),
                  sixtyOne.left(59) + QChar(0x2026)},
        TitleCase{"sameBeginningDifferentEnd", QString(50, 'x') + "-draft-one.odt",
                  QString(41, 'x') + QChar(0x2026) + "xxxx-draft-one.odt",
                  QString(50, 'x') + "-draft-on" + QChar(0x2026)},
        TitleCase{"combiningAccentCountsOnce", accented,
                  QString(41, 'e') + QChar(0x2026) + QString(17, 'e') + QString::fromUtf8("e\xcc\x81"),
                  QString(59, 'e') + QChar(0x2026)}),
    [](const auto& info) { return std::string(info.param.name); });

struct JumpListCase {
    const char* name;
    // In the order they are pinned, which is not the order of the rows: "pinnedOnly" pins b.md
    // first and expects a.md on top.
    QStringList pinned;
    QStringList recent;
    bool probeDone;
    // Whether the application declares document types; without them the offer row is left out even
    // before the probe.
    bool ownTypes;
    QStringList expected;
};

// The fixture already is a gtest test, so the parameter comes in through WithParamInterface rather
// than TestWithParam, which would bring a second test base.
class JumpListLines : public AppMenuTest, public testing::WithParamInterface<JumpListCase> {};

TEST_P(JumpListLines, ShowTheSectionsThatApply)
{
    const JumpListCase& param = GetParam();
    // togglePin pins here because the constructor left no pins; a name given twice in a case would
    // be unpinned again.
    for (const QString& name : param.pinned)
        lists_.togglePin(homeFile(name), notesID);
    QStringList recentPaths;
    for (const QString& name : param.recent)
        recentPaths << homeFile(name);
    recentOf(recentPaths);
    // Has to follow recentOf, which declares a type for the application every time.
    if (!param.ownTypes)
        recent().setDocumentTypes(notesID, {});
    probed(param.probeDone);
    EXPECT_EQ(jumpList(), param.expected);
}

// A file that is both pinned and recent is listed under the pinned ones alone. The closing
// separator belongs to the sections: with no section the list is empty, not a lone "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpListLines,
    testing::Values(
        JumpListCase{"pinnedAndRecent", {"a.md"}, {"b.md", "a.md"}, true, true,
                     {"[Pinned files]", "a.md (~/a.md)", "Unpin > a.md (~/a.md)",
                      "[Recent files]", "b.md (~/b.md)", "Pin to this list > b.md (~/b.md)",
                      "-"}},
        JumpListCase{"pinnedOnly", {"b.md", "a.md"}, {}, true, true,
                     {"[Pinned files]", "a.md (~/a.md)", "b.md (~/b.md)",
                      "Unpin > a.md (~/a.md) | b.md (~/b.md)", "-"}},
        JumpListCase{"nothing", {}, {}, true, true, {}},
        JumpListCase{"offerBeforeTheProbe", {}, {}, false, true,
                     {"[Recent files]", "Show recent files from all your folders…", "-"}},
        JumpListCase{"noOfferWithoutOwnTypes", {}, {}, false, false, {}},
        JumpListCase{"recentWithOffer", {}, {"c.md"}, false, true,
                     {"[Recent files]", "c.md (~/c.md)", "Pin to this list > c.md (~/c.md)",
                      "Show recent files from all your folders…", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppMenuTest, DocumentItemsOpenWithTheApplicationAndPinOrUnpin)
{
    const QString path = homeFile("a.md");
    recentOf({path});
    probed(true);
    ASSERT_TRUE(choose(jumpListMenuLines(lists_, notesID, notesID), "a.md"));
    // Guards the calls to last() below, which need a non-empty list.
    ASSERT_FALSE(workspace().filesOpenedWithApplication().isEmpty());
    EXPECT_EQ(workspace().filesOpenedWithApplication().last().paths, QStringList{path});
    EXPECT_EQ(workspace().filesOpenedWithApplication().last().bundleIdentifier, notesID);

    // With the probe done there is no offer row, so the lines are the section, a.md, the "Pin to
    // this list" submenu and the separator; index 2 is the submenu.
    const QList<MenuLine> lines = jumpListMenuLines(lists_, notesID, notesID);
    ASSERT_EQ(lines.at(2).kind, MenuLine::Kind::submenu);
    lines.at(2).lines.first().chosen(); // "Pin to this list"
    EXPECT_EQ(jumpList().first(), "[Pinned files]");
    // Section, file, "Unpin" submenu and separator. Listing the file under the recent ones as well
    // would add three rows and make it 7.
    EXPECT_EQ(jumpList().size(), 4) << "shown only under the pinned files";
    // The lines are fetched again because the earlier list still holds the pin action; "Unpin" now
    // stands at the same index.
    jumpListMenuLines(lists_, notesID, notesID).at(2).lines.first().chosen(); // "Unpin"
    EXPECT_TRUE(PrefsStore::shared().config().jumpLists.pinned.isEmpty());
}

struct FormCase {
    const char* name;
    // Sets up the desktop and returns the entry to open the menu on. It is a function because the
    // table is built before any fixture exists.
    std::function<TaskbarApp(AppMenuTest&)> entry;
    QStringList expected;
};

class AppMenuForms : public AppMenuTest, public testing::WithParamInterface<FormCase> {};

TEST_P(AppMenuForms, ListTheItemsOfTheEntry)
{
    // The entry is taken first and the menu is then built against the current model, so a window
    // removed after the entry was taken is already gone.
    EXPECT_EQ(menuRows(menuOf(GetParam().entry(*this))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppMenuForms,
    testing::Values(
        FormCase{"pinnedNotRunning",
                 [](AppMenuTest& t) {
                     t.setBar([](BarPrefs& bar) { bar.pinnedApps = {notesID}; });
                     return t.entryOf(notesID);
                 },
                 {"Notes", "New window", "-", "Unpin from taskbar"}},
        FormCase{"runningWithWindows",
                 [](AppMenuTest& t) {
                     // The untitled window is listed under the application's name, the dialog
                     // counts as a window and the floating palette gets no row. That leaves three
                     // windows, hence "Close all windows".
                     t.run(10, notesID, "Notes");
                     t.open(10, "Shopping");
                     t.open(10, "");
                     t.open(10, "Find", "AXDialog");
                     t.open(10, "Palette", "AXFloatingWindow");
                     return t.entryOf(notesID);
                 },
                 // In the application's order of its windows, the front one first.
                 {"Find", "Notes", "Shopping", "-", "Notes", "New window", "-", "Pin to taskbar",
                  "Close all windows"}},
        FormCase{"onlyPanels",
                 [](AppMenuTest& t) {
                     t.run(10, notesID, "Notes");
                     t.open(10, "Palette", "AXFloatingWindow");
                     TaskbarApp app = t.entryOf(notesID);
                     // Set by hand: the palette gives no window row, yet a count of 1 brings the
                     // "Close window" line.
                     app.windowCount = 1;
                     return app;
                 },
                 {"Notes", "New window", "-", "Pin to taskbar", "Close window"}},
        FormCase{"longWindowTitle",
                 [](AppMenuTest& t) {
                     // The title of 60 characters fits and has no tooltip; the one of 61 is cut to
                     // 59 and the ellipsis, with the whole title as its tooltip.
                     t.run(10, notesID, "Notes");
                     t.open(10, QString(60, 'w'));
                     t.open(10, QString(61, 'v'));
                     return t.entryOf(notesID);
                 },
                 {QString(59, 'v') + QChar(0x2026) + " (" + QString(61, 'v') + ")", QString(60, 'w'),
                  "-", "Notes", "New window", "-", "Pin to taskbar", "Close all windows"}},
        FormCase{"oneWindowEntry",
                 [](AppMenuTest& t) {
                     t.setBar([](BarPrefs& bar) { bar.combineWindows = false; });
                     t.run(10, notesID, "Notes");
                     t.open(10, "Shopping");
                     t.open(10, "Todo");
                     t.model_.refresh();
                     return t.windowEntry("Todo");
                 },
                 {"Notes", "New window", "-", "Pin to taskbar", "Close window"}},
        FormCase{"oneWindowEntryWhoseWindowWent",
                 [](AppMenuTest& t) {
                     t.setBar([](BarPrefs& bar) { bar.combineWindows = false; });
                     t.run(10, notesID, "Notes");
                     t.open(10, "Shopping");
                     const quint32 todo = t.open(10, "Todo");
                     t.model_.refresh();
                     const TaskbarApp app = t.windowEntry("Todo");
                     // The entry now names a window that is gone, so the menu takes the
                     // application's form and lists the remaining window, Shopping.
                     t.windows().removeWindow(todo);
                     return app;
                 },
                 {"Shopping", "-", "Notes", "New window", "-", "Pin to taskbar",
                  "Close window"}},
        // A program without an identifier that tells its command is started and pinned by it;
        // one that tells none offers neither.
        FormCase{"programWithItsCommand",
                 [](AppMenuTest& t) {
                     t.run(40, std::nullopt, "XClock", std::nullopt, {"/usr/bin/xclock"});
                     t.open(40, "xclock");
                     return t.entryOf("pid:40");
                 },
                 {"xclock", "-", "XClock", "New window", "-", "Pin to taskbar", "Close window"}},
        FormCase{"programWithNothingToStart",
                 [](AppMenuTest& t) {
                     t.run(40, std::nullopt, "XEyes");
                     t.open(40, "xeyes");
                     return t.entryOf("pid:40");
                 },
                 {"xeyes", "-", "XEyes", "Close window"}},
        FormCase{"jumpListFirst",
                 [](AppMenuTest& t) {
                     t.setBar([](BarPrefs& bar) { bar.pinnedApps = {notesID}; });
                     t.lists_.togglePin(t.homeFile("a.md"), notesID);
                     t.probed(true);
                     return t.entryOf(notesID);
                 },
                 {"[Pinned files]", "a.md (~/a.md)", "Unpin > a.md (~/a.md)", "-", "Notes",
                  "New window", "-", "Unpin from taskbar"}},
        FormCase{"jumpListsOff",
                 [](AppMenuTest& t) {
                     t.setBar([](BarPrefs& bar) { bar.pinnedApps = {notesID}; });
                     t.lists_.togglePin(t.homeFile("a.md"), notesID);
                     // The file stays pinned, so it is this switch, not a lack of content, that
                     // keeps the sections out.
                     PrefsStore::shared().update(
                         [](AppPrefs& prefs) { prefs.jumpLists.enabled = false; });
                     return t.entryOf(notesID);
                 },
                 {"Notes", "New window", "-", "Unpin from taskbar"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppMenuTest, CloseWindowClosesOnlyThatWindowAndTheOtherFormAsksToQuit)
{
    setBar([](BarPrefs& bar) { bar.combineWindows = false; });
    run(10, notesID, "Notes");
    const quint32 shopping = open(10, "Shopping");
    const quint32 todo = open(10, "Todo");
    model_.refresh();
    ASSERT_TRUE(choose(menuOf(windowEntry("Shopping")), "Close window"));
    EXPECT_FALSE(windows().window(shopping));
    EXPECT_TRUE(windows().window(todo));
    // Closing through a one-window entry does not ask the program to quit.
    EXPECT_TRUE(workspace().terminations().isEmpty());

    setBar([](BarPrefs& bar) { bar.combineWindows = true; });
    ASSERT_TRUE(choose(menuOf(entryOf(notesID)), "Close window"));
    EXPECT_EQ(workspace().terminations(), QList<qint64>{10});
}

TEST_F(AppMenuTest, AWindowRowBringsItsWindowForward)
{
    run(10, notesID, "Notes");
    open(10, "Shopping");
    // Opened minimized, so choosing its row has to restore it as well as bring the application to
    // the front.
    const quint32 todo = open(10, "Todo", "AXStandardWindow", true);
    ASSERT_TRUE(choose(menuOf(entryOf(notesID)), "Todo"));
    ASSERT_TRUE(windows().window(todo));
    EXPECT_FALSE(windows().window(todo)->minimized);
    EXPECT_EQ(workspace().frontmostApplication()->processId, 10);
}

TEST_F(AppMenuTest, TheScreenshotMenuListsTheEditorWindowsAndClosesThemAll)
{
    QWindow first;
    QWindow second;
    // These are real windows of the test process, not simulated ones; the mark is what makes the
    // model count them as editor windows.
    for (QWindow* window : {&first, &second}) {
        window->setGeometry(100, 100, 300, 200);
        MarkupWindow::mark(*window);
        window->show();
    }
    model_.refresh();
    // Relies on the editor's entry being the last in the bar, which the next line checks before
    // its menu is used.
    const TaskbarApp snap = model_.apps().last();
    ASSERT_EQ(snap.id, platform::Suite::snapIdentifier());
    const QList<MenuLine> lines = menuOf(snap);
    EXPECT_EQ(menuRows(lines), QStringList({"Screenshot 1", "Screenshot 2", "-", "New screenshot",
                                             "Open the capture library", "-",
                                             "Close all windows"}));
    ASSERT_TRUE(choose(lines, "Close all windows"));
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());

    // Closing hid the windows but the objects live on, so one can be shown again without a new
    // mark; after a refresh the single window makes the close line singular.
    first.show();
    model_.refresh();
    EXPECT_EQ(menuRows(menuOf(model_.apps().last())).last(), "Close window");
}

} // namespace
