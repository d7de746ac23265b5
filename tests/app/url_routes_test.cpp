/*
 * Feeds URL strings to UrlRoutes::handle in the shell's or the capture program's role and checks
 * what comes of them. The faked neighbours write each call they get to the shared list calls_,
 * which the tests compare whole, order included. What leaves the program shows elsewhere:
 * handed-over URLs and launches in the simulated workspace, handled and unknown URLs in the
 * simulated system log. Those two keep growing during a test while calls_ is cleared between
 * steps, so checks on them use counts, the last entry or the full list of lines. The last test
 * calls the URL splitting helpers directly, without the shell fixture.
 */
#include "app/url_routes.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "settings/shared_prefs.h"
#include "shell_fixture.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

using neighbour_fakes::AllFakes;

// One URL and the complete, ordered list of calls it must cause. An empty list means that no faked
// neighbour is reached, not that nothing happened: a URL handed to the capture program also leaves
// no call.
struct RouteRow {
    const char* url;
    QStringList calls;
};

// The shell with every neighbour faked on one list of calls.
class UrlRoutesTest : public neighbour_fakes::ShellTest {
protected:
    // Clears the calls before each row, so a row sees its own calls alone. The fakes' answers, the
    // log and the workspace are not reset, so a test may check the log once after the whole table.
    void checkTable(const std::vector<RouteRow>& table, AppRole::Value role)
    {
        for (const RouteRow& row : table) {
            SCOPED_TRACE(row.url);
            calls_.clear();
            UrlRoutes::handle(QString::fromUtf8(row.url), role);
            EXPECT_EQ(calls_, row.calls);
        }
    }
    // The log lines that tell of an unknown URL.
    QStringList unknownLogged() { return logged(QStringLiteral("Unknown URL ")); }
    // The log lines that start with `prefix`.
    QStringList logged(const QString& prefix)
    {
        // Gathers from the entire log of the test so far, in log order, since nothing here empties
        // it between URLs.
        QStringList lines;
        for (const auto& entry : desktop().systemLog().entries()) {
            if (entry.message.startsWith(prefix))
                lines << entry.message;
        }
        return lines;
    }
};

// The fallbacks matter as much as the plain routes: a settings pane in the wrong letter case opens
// the settings with no pane, and an unknown word after "notifications" still shows the demo. The
// three toggle rows all expect false, so a recorded call does not change the mode the next row
// starts from.
TEST_F(UrlRoutesTest, ShellTableReachesItsNeighbours)
{
    const QStringList screens{"Screens.list()"};
    checkTable(
        {
            {"tavelin://toggle", {"ControllerCommands.setWindowsMode(false, true)"}},
            {"ostrevin://toggle", {"ControllerCommands.setWindowsMode(false, true)"}},
            {"tavelin:toggle", {"ControllerCommands.setWindowsMode(false, true)"}},
            {"tavelin://on", {"ControllerCommands.setWindowsMode(true, true)"}},
            {"tavelin://off", {"ControllerCommands.setWindowsMode(false, true)"}},
            {"tavelin://settings/winKeys", {"ControllerCommands.showSettings(\"winKeys\")"}},
            {"tavelin://settings/WinKeys", {"ControllerCommands.showSettings(none)"}},
            {"tavelin://settings", {"ControllerCommands.showSettings(none)"}},
            {"tavelin://welcome", {"OnboardingController.show()"}},
            {"tavelin://screenshot", {"ScreenshotController.start(region)"}},
            {"tavelin://fullscreen", {"ScreenshotController.captureFullScreen()"}},
            {"tavelin://clipboard", {"ClipboardController.toggle()"}},
            {"tavelin://desktop", {"WindowMover.toggleShowDesktop()"}},
            {"tavelin://launcher", {"LauncherController.toggle(false)"}},
            {"tavelin://start", {"LauncherController.toggle(false)"}},
            {"tavelin://history", {"CaptureLibrary.show()"}},
            {"tavelin://menubar", {"MenuBarHider.expanded()", "MenuBarHider.setExpanded(true)"}},
            {"tavelin://notifications/clear", {"NotificationFeed.clearAll()"}},
            {"tavelin://notifications/open", {"Flyouts.toggle(calendar, none)"}},
            {"tavelin://notifications", {"NotificationFeed.showDemo(now)"}},
            {"tavelin://notifications/other", {"NotificationFeed.showDemo(now)"}},
            {"tavelin://quicksettings", {"Flyouts.toggle(quickSettings, none)"}},
            {"tavelin://layouts/save", {"WindowLayouts.saveAll()"}},
            {"tavelin://layouts/restore", {"WindowLayouts.restoreAll(false)"}},
            {"tavelin://layouts/cycle", {"WindowLayouts.cycle()"}},
            {"tavelin://layouts", {"LayoutPicker.toggle()"}},
            {"tavelin://layouts/picker", {"LayoutPicker.toggle()"}},
            // A trailing "/" leaves the last component as it is.
            {"tavelin://layouts/save/", {"WindowLayouts.saveAll()"}},
            {"tavelin://settings/winKeys/", {"ControllerCommands.showSettings(\"winKeys\")"}},
            {"tavelin://settings/", {"ControllerCommands.showSettings(none)"}},
            // Foreign schemes and other files are ignored; schemes keep their letter case.
            {"TAVELIN://toggle", {}},
            {"Ostrevin://toggle", {}},
            {"tavelin-capture://record", {}},
            {"https://toggle", {}},
            {"toggle", {}},
            {"file:///tmp/notes.txt", {}},
        },
        AppRole::shell);
    // Covers the whole table above: neither the fallbacks nor the ignored schemes may be reported
    // as unknown.
    EXPECT_TRUE(unknownLogged().isEmpty());
    // Each route carried out is logged; what was ignored is not.
    const QStringList handled = logged(QStringLiteral("URL: "));
    EXPECT_TRUE(handled.contains("URL: tavelin:toggle"));
    // The URL is logged as it was given, with its trailing "/", not in a tidied form.
    EXPECT_TRUE(handled.contains("URL: tavelin://layouts/save/"));
    EXPECT_FALSE(handled.contains("URL: TAVELIN://toggle"));
    EXPECT_FALSE(handled.contains("URL: file:///tmp/notes.txt"));
}

// Each path is tried twice: in the capture role it must reach the recorder, in the shell role it
// must leave the program. "pause" and "resume" share one action, and "recorder/other" falls back
// to opening the recorder, while "record/rewind" below has no such fallback.
TEST_F(UrlRoutesTest, RecordRoutesGiveTheirActionInBothRoles)
{
    const std::vector<std::pair<const char*, const char*>> table{
        {"record", "recordToggle"},
        {"record/start", "recordStart"},
        {"record/stop", "recordStop"},
        {"record/pause", "recordPause"},
        {"record/resume", "recordPause"},
        {"record/camera", "recordCamera"},
        {"record/fullscreen", "recordFullScreen"},
        {"record/restart", "recordRestart"},
        {"record/discard", "recordDiscard"},
        {"record/screen", "recordScreen"},
        {"record/window", "recordWindow"},
        {"recorder", "recorderOpen"},
        {"recorder/orstop", "recorderOrStop"},
        {"recorder/other", "recorderOpen"},
    };
    // Needed before the loop, as its shell half hands routes over to the capture program.
    installCapture();
    for (const auto& [path, action] : table) {
        SCOPED_TRACE(path);
        calls_.clear();
        UrlRoutes::handle(QStringLiteral("tavelin-capture://") + QString::fromLatin1(path),
                          AppRole::capture);
        // Stops here on any other count, because both entries are read by index next.
        ASSERT_EQ(calls_.size(), 2);
        EXPECT_EQ(calls_[0], QStringLiteral("ControllerCommands.setOpenedByLink(true)"));
        // Two actions go straight to the Recorder; the others pass through RecordingFlow under
        // their own name, so "record/start" gives RecordingFlow.perform(recordStart).
        if (QString::fromLatin1(action) == QStringLiteral("recordToggle"))
            EXPECT_EQ(calls_[1], QStringLiteral("Recorder.toggle()"));
        else if (QString::fromLatin1(action) == QStringLiteral("recordFullScreen"))
            EXPECT_EQ(calls_[1], QStringLiteral("Recorder.toggleFullScreen()"));
        else
            EXPECT_EQ(calls_[1], QStringLiteral("RecordingFlow.perform(%1)").arg(action));

        // In the shell the same route goes to the capture program as its URL.
        calls_.clear();
        UrlRoutes::handle(QStringLiteral("tavelin://") + QString::fromLatin1(path), AppRole::shell);
        EXPECT_TRUE(calls_.isEmpty());
        EXPECT_EQ(workspace().openedUrls().last().scheme(), QStringLiteral("tavelin-capture"));
    }
    // The loop has already left URLs and log lines behind, so the unknown command is measured
    // against these counts and not against zero.
    const qsizetype opened = workspace().openedUrls().size();
    const qsizetype lines = desktop().systemLog().entries().size();
    checkTable({{"tavelin://record/rewind", {}}}, AppRole::shell);
    // The empty call list alone would not prove that "record/rewind" was ignored, since a route
    // that is handed over records no call either. The unchanged count does.
    EXPECT_EQ(workspace().openedUrls().size(), opened);
    // An unknown recorder command does nothing and logs nothing.
    EXPECT_EQ(desktop().systemLog().entries().size(), lines);
}

// The capture program's desktop entry offers "New recording", which reaches the recorder's
// set-up through its URL: the way in on a desktop without a tray.
TEST_F(UrlRoutesTest, TheCaptureEntrysNewRecordingActionOpensTheRecorder)
{
    const QString path = testing_support::sourcePath(u"desktop/app.tavelin.capture.desktop");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // In the entry's own group, before the first action's.
    EXPECT_LT(text.indexOf("\nActions=new-recording;\n"), text.indexOf("[Desktop Action new-recording]"));
    // indexOf gives -1 for a missing line, which would pass the order check above, so the line's
    // presence is checked on its own.
    EXPECT_GE(text.indexOf("\nActions=new-recording;\n"), 0);
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Action new-recording"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("New recording"));
    // Exec must be exactly the program and one URL, parted by a single space: the last part is
    // passed to the router below just as the desktop would pass it.
    const QStringList command = entry.value(QStringLiteral("Exec")).toString().split(QLatin1Char(' '));
    ASSERT_EQ(command.size(), 2);
    EXPECT_EQ(command.front(), QStringLiteral("tavelin-capture"));
    installCapture();
    calls_.clear();
    UrlRoutes::handle(command.back(), AppRole::capture);
    // Looks for the one call instead of comparing the list, because the capture role records
    // setOpenedByLink first.
    EXPECT_TRUE(calls_.contains(QStringLiteral("RecordingFlow.perform(recorderOpen)"))) << calls_.join(QLatin1Char(' ')).toStdString();
}

TEST_F(UrlRoutesTest, UnknownWordsAreOnlyLoggedAndWordsKeepTheirCase)
{
    checkTable({{"tavelin://Toggle", {}}, {"tavelin://nowhere/x", {}}}, AppRole::shell);
    // "toggle" is a word of the shell's table, so the capture program does not know it, yet it
    // still notes that it was opened by a link.
    checkTable({{"tavelin-capture://toggle", {"ControllerCommands.setOpenedByLink(true)"}}},
               AppRole::capture);
    // Holds the lines of both tables in the order handled, each with the URL's letter case kept.
    EXPECT_EQ(unknownLogged(),
              (QStringList{"Unknown URL tavelin://Toggle", "Unknown URL tavelin://nowhere/x",
                           "Unknown URL tavelin-capture://toggle"}));
}

TEST_F(UrlRoutesTest, QuickSettingsLooksForTheBuiltInScreenOnlyForTheExactFirstOnItem)
{
    // Display 1 comes first in the list; the second screen has no number, so it is asked about as
    // the main display, 5.
    fakes().screens.listAnswer = {{1, {1920, 1080}, 1}, {std::nullopt, {1512, 982}, 2}};
    fakes().screens.mainDisplayAnswer = 5;
    fakes().screens.isBuiltInAnswer = true;
    // The search stops at the first screen that is built in: display 5 is never asked about. The
    // flyout gets 0, the screen's place in the list, not its display number 1.
    const QStringList builtIn{"Screens.list()", "Screens.isBuiltIn(1)",
                              "Flyouts.toggle(quickSettings, 0)"};
    // The value is compared with its letter case, and a first "on" item with another value settles
    // the matter: the screens are then not even listed.
    checkTable(
        {
            {"tavelin://quicksettings?on=builtin", builtIn},
            {"tavelin://quicksettings?on=builtin&on=other", builtIn},
            {"tavelin://quicksettings?on=Builtin", {"Flyouts.toggle(quickSettings, none)"}},
            {"tavelin://quicksettings?on=other&on=builtin",
             {"Flyouts.toggle(quickSettings, none)"}},
        },
        AppRole::shell);

    // No screen built in: the default screen. A screen without a number stands for the main
    // display.
    fakes().screens.isBuiltInAnswer = false;
    // Display 1 says no, the unnumbered screen becomes 5 and says no too, so the flyout opens with
    // no screen given.
    checkTable({{"tavelin://quicksettings?on=builtin",
                 {"Screens.list()", "Screens.isBuiltIn(1)", "Screens.mainDisplay()",
                  "Screens.isBuiltIn(5)", "Flyouts.toggle(quickSettings, none)"}}},
               AppRole::shell);
}

// The capture role takes its own scheme and "tavelin", but not "ostrevin", which the shell does
// take. Its settings open at the "recording" pane, where the shell gives none.
TEST_F(UrlRoutesTest, CaptureTableAndTheSchemesItAccepts)
{
    const QString opened = QStringLiteral("ControllerCommands.setOpenedByLink(true)");
    checkTable(
        {
            {"tavelin-capture://prompter",
             {opened, "RecordingPrompterController.isVisible()",
              "RecordingPrompterController.show()"}},
            {"tavelin-capture://library", {opened, "RecordingLibraryController.show(none)"}},
            {"tavelin://settings", {opened, "ControllerCommands.showSettings(\"recording\")"}},
            // Ignored, yet the library stays closed after launch.
            {"ostrevin://record", {opened}},
            {"https://record", {opened}},
            {"TAVELIN-CAPTURE://library", {opened}},
        },
        AppRole::capture);
    // The prompter's route asks for the state first: the row above found it hidden and showed it,
    // this one must hide it.
    fakes().recordingPrompterController.isVisibleAnswer = true;
    checkTable({{"tavelin-capture://prompter",
                 {opened, "RecordingPrompterController.isVisible()",
                  "RecordingPrompterController.hide()"}}},
               AppRole::capture);
}

// The upper-case ending shows that a package is known by its extension in any letter case, unlike
// schemes and route words.
TEST_F(UrlRoutesTest, ProjectPackagesGoToTheCaptureProgramOrItsEditor)
{
    const QString project =
        QUrl::fromLocalFile(root() + QStringLiteral("/Demo.TAVELINCAPTURE")).toString();
    // Without the capture program the shell ignores it.
    UrlRoutes::handle(project, AppRole::shell);
    EXPECT_TRUE(workspace().launches().isEmpty());

    installCapture();
    UrlRoutes::handle(project, AppRole::shell);
    ASSERT_EQ(workspace().launches().size(), 1);
    EXPECT_EQ(workspace().launches().first().bundleIdentifier,
              platform::Suite::captureIdentifier());
    // The launched program gets a plain local path as its argument, not the file URL.
    EXPECT_EQ(workspace().launches().first().arguments,
              QStringList{root() + QStringLiteral("/Demo.TAVELINCAPTURE")});
    // The launch goes through the workspace, so no neighbour is called. The exact list after the
    // next step also relies on this, as calls_ is not cleared in between.
    EXPECT_TRUE(calls_.isEmpty());

    UrlRoutes::handle(project, AppRole::capture);
    // Within the capture program the editor is given the URL as written, not a path.
    EXPECT_EQ(calls_, (QStringList{"ControllerCommands.setOpenedByLink(true)",
                                   "RecordingEditorController.open(" + project + ", false)"}));

    // A package is a folder: its path may end in "/".
    calls_.clear();
    const QString folder = project + QStringLiteral("/");
    UrlRoutes::handle(folder, AppRole::capture);
    EXPECT_EQ(calls_, (QStringList{"ControllerCommands.setOpenedByLink(true)",
                                   "RecordingEditorController.open(" + folder + ", false)"}));
}

TEST(UrlRoutesWordTest, RouteWordIsTheHostAsWrittenElseThePath)
{
    EXPECT_EQ(UrlRoutes::routeWord(QStringLiteral("tavelin://settings/keyboard")), "settings");
    // QUrl turns a host into lower case, so the word has to come from the text as written;
    // otherwise "Toggle" would match the "toggle" route.
    EXPECT_EQ(UrlRoutes::routeWord(QStringLiteral("tavelin://Toggle")), "Toggle");
    EXPECT_EQ(UrlRoutes::routeWord(QStringLiteral("tavelin:toggle")), "toggle");
    EXPECT_EQ(UrlRoutes::routeWord(QStringLiteral("tavelin://quicksettings?on=builtin")),
              "quicksettings");
    EXPECT_EQ(UrlRoutes::followingComponents(QStringLiteral("tavelin://record/stop/x")),
              (QStringList{"stop", "x"}));
    // Without "//" there is no host, and the path's later parts do not count as following
    // components.
    EXPECT_TRUE(UrlRoutes::followingComponents(QStringLiteral("tavelin:record/stop")).isEmpty());
}

} // namespace
