/*
 * Drives the start menu's controller against a simulated desktop, from opening the panel to what a
 * chosen row does to the system. The fixture gives the controller callbacks that write to calls_,
 * so a test reads the order of events there and the outcome in the simulated workspace, pasteboard
 * or power log. Keys and clicks go in as Qt events, queries through the model, and simulated time
 * is moved with advance(). Two running programs, with the editor in front, let a test see who
 * holds the keyboard after the panel closes. Preferences live in store_, which the controller
 * reads and writes.
 */
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_power_actions.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "startmenu/app_index.h"
#include "startmenu/launcher_model.h"
#include "startmenu/ui/launcher_controller.h"
#include "startmenu/ui/launcher_view.h"
#include "support/test_support.h"
#include "windows/ui/keyable_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;
using platform::PowerAction;

constexpr qint64 editorPid = 300;
constexpr qint64 otherPid = 301;

class LauncherControllerTest : public testing_support::SimDesktopTest {
protected:
    LauncherControllerTest()
    {
        // Emptied so that nothing but what a test adds shows up: the tests count rows and compare
        // the recent lists whole.
        store_.update([](AppPrefs& config) {
            config.launcher.pinned.clear();
            config.launcher.recent.clear();
            config.launcher.recentSearches.clear();
            config.taskbar.pinnedApps.clear();
        });
        desktop().workspace().addRunning({editorPid, "org.example.editor", "Editor", "/bin/editor"});
        desktop().workspace().addRunning({otherPid, "org.example.other", "Other", "/bin/other"});
        // In front before any panel opens, so the editor is the program the controller remembers
        // and later gives the keyboard back to.
        desktop().workspace().activate(editorPid);
        controller_.setNeighbours({
            .revealBars = [this] { calls_ << "revealBars"; },
            .handleShellUrl = [this](const QUrl& url) { calls_ << "shell " + url.toString(); },
            .reveal = [this](const QString& path) { calls_ << "reveal " + path; },
            .beep = [this] { calls_ << "beep"; },
            .confirm =
                [this](PowerAction) {
                    calls_ << "confirm";
                    return confirms_;
                },
            .toast = [this](const QString& text) { calls_ << "toast " + text; },
        });
    }

    qint64 front()
    {
        const auto app = desktop().workspace().frontmostApplication();
        return app ? app->processId : 0;
    }
    // A key typed into the open panel, as the search field receives it.
    void press(int key, const QString& text = {})
    {
        // An ASSERT in a helper leaves the helper alone, not the test. sendEvent handles the key
        // before it returns, so callers can check the result on the next line.
        ASSERT_NE(controller_.view(), nullptr);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(controller_.view()->searchField(), &event);
    }
    // The panel loses the keyboard to a click elsewhere.
    void clickElsewhere()
    {
        ASSERT_NE(controller_.panel(), nullptr);
        // Stands for the loss of focus only; it puts no other program in front, so a test
        // activates that one itself first.
        QEvent event(QEvent::WindowDeactivate);
        QApplication::sendEvent(controller_.panel(), &event);
    }
    void type(const QString& text)
    {
        // Sets the query on the model, past the search field, then moves the simulated clock over
        // the debounce instead of waiting for it. On return the rows for the query are there.
        controller_.model().setQuery(text);
        advance(LauncherModel::debounce);
        advance(std::chrono::milliseconds(0));
    }
    QString installApplication(const QString& name)
    {
        const QString path = root() + "/Applications/" + name + ".app";
        EXPECT_TRUE(QDir().mkpath(path));
        // The list is handed over whole, so earlier applications are kept in installed_ and a
        // second call adds to the first.
        installed_ << path;
        desktop().workspace().setInstalledApplications(installed_);
        // The rebuild ends later than the call that starts it. The count is taken before starting,
        // so a rise means one has finished since; without the wait a query could still meet the
        // old index.
        const int before = index_.rebuilds();
        index_.rebuild();
        EXPECT_TRUE(waitUntil([&] { return index_.rebuilds() > before; }));
        return path;
    }
    QString writeFile(const QString& name, const QByteArray& content,
                      QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = root() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        file.setPermissions(permissions);
        return path;
    }

    PrefsStore store_{desktop().scheduler()};
    AppIndex index_;
    // Built from the store and the index, so it has to stand after both: members are made in this
    // order and destroyed in reverse.
    LauncherController controller_{store_, index_};
    QStringList calls_;
    QStringList installed_;
    bool confirms_ = true;
};

// The start key, the search button and a click elsewhere, in the orders a person meets them:
// the toggle that follows a click on the open menu's own button is swallowed for 0.4 s, in
// that mode only.
TEST_F(LauncherControllerTest, TheToggleOpensClosesSwitchesAndSwallowsTheClickThatClosedIt)
{
    controller_.toggle(false);
    ASSERT_TRUE(controller_.isOpen());
    EXPECT_EQ(calls_.first(), "revealBars");
    EXPECT_FALSE(controller_.model().searchMode());
    EXPECT_EQ(controller_.previousApp()->processId, editorPid);

    // The other mode switches the open panel, whose model starts afresh.
    controller_.model().setQuery("notes");
    // Kept to show that a change of mode reuses the view and does not build a new one.
    LauncherView* view = controller_.view();
    controller_.toggle(true);
    EXPECT_TRUE(controller_.isOpen());
    EXPECT_TRUE(controller_.model().searchMode());
    EXPECT_TRUE(controller_.model().query().isEmpty());
    EXPECT_EQ(controller_.view(), view);

    // The same mode closes it and gives the keyboard back.
    desktop().workspace().activate(otherPid);
    controller_.toggle(true);
    EXPECT_FALSE(controller_.isOpen());
    EXPECT_EQ(front(), editorPid);

    struct Case {
        const char* name;
        bool openedInSearch;
        std::chrono::milliseconds after;
        bool toggledInSearch;
        bool opens;
    };
    // 399 and 400 ms mark both sides of the limit: the guard is over at 400 itself. The mode must
    // match as well, so a menu closed in start mode opens in search mode with no delay.
    const Case cases[] = {
        {"same mode at once", false, std::chrono::milliseconds(0), false, false},
        {"same mode just before the guard ends", true, std::chrono::milliseconds(399), true,
         false},
        {"other mode at once", false, std::chrono::milliseconds(0), true, true},
        {"same mode once the guard ended", false, std::chrono::milliseconds(400), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // open() and not toggle(), which could still fall within the guard left by the case
        // before.
        controller_.open(c.openedInSearch);
        ASSERT_TRUE(controller_.isOpen());
        desktop().workspace().activate(otherPid); // where the click went
        clickElsewhere();
        EXPECT_FALSE(controller_.isOpen());
        EXPECT_EQ(front(), otherPid) << "a click elsewhere keeps the focus where it went";
        advance(c.after);
        controller_.toggle(c.toggledInSearch);
        EXPECT_EQ(controller_.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(controller_.model().searchMode(), c.toggledInSearch);
        }
        controller_.close(false);
    }
}

// Just above the bar: centred or at the left, 12 points above a bar of its own thickness (10
// more when it floats), right on the screen's bottom with the bar off.
TEST_F(LauncherControllerTest, ThePanelStandsAboveTheBar)
{
    struct Case {
        const char* name;
        bool enabled, centered, floating;
        double x, gapBelow;
    };
    // Centred, x is (1440 - 640) / 2 = 400; otherwise it is the 12-point margin. With the bar off
    // its height no longer counts but the margin below stays, so the panel ends at 888.
    const Case cases[] = {
        {"centred", true, true, false, 400, 48 + 12},
        {"left", true, false, false, 12, 48 + 12},
        {"floating", true, true, true, 400, 48 + 10 + 12},
        {"off", false, false, false, 12, 12},
    };
    const QRectF screen(0, 0, 1440, 900);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarPrefs bar;
        bar.enabled = c.enabled;
        bar.centered = c.centered;
        bar.floating = c.floating;
        bar.height = 48;
        bar.iconSize = 28;
        const QRectF frame = LauncherController::panelFrame(screen, screen.height(), bar);
        EXPECT_EQ(frame.x(), c.x);
        EXPECT_EQ(screen.height() - frame.bottom(), c.gapBelow);
        EXPECT_EQ(frame.size(), QSizeF(640, 620));
    }
}

// Two screens side by side, the second one higher: the panel opens on the one under the
// pointer, in Qt's coordinates; with the pointer on neither, on the main screen.
TEST_F(LauncherControllerTest, ThePanelOpensOnTheScreenUnderThePointer)
{
    platform::Display left;
    left.frame = QRectF(0, 0, 1440, 900);
    left.number = 1;
    platform::Display right;
    right.frame = QRectF(1440, 0, 1920, 1200); // bottoms aligned, in the screen space
    right.number = 2;
    // The 1 picks right, counted from zero, as the main screen; that is why the last case, with
    // the pointer on neither, ends up there.
    desktop().displays().setScreens({left, right}, 1);
    store_.update([](AppPrefs& config) {
        config.taskbar.enabled = true;
        config.taskbar.centered = false;
        config.taskbar.floating = false;
        config.taskbar.height = 48;
        config.taskbar.iconSize = 28;
    });
    // With y growing downward from the top of the left screen, the right one runs from -300 to
    // 900, so (2000, -200) lies on it. Both end at 900, which gives the same top for each: 900 -
    // 60 - 620 = 220. Only x differs, 0 + 12 or 1440 + 12.
    const struct {
        QPointF pointer;
        QRect frame;
    } cases[] = {
        {{100, 100}, QRect(12, 900 - 60 - 620, 640, 620)},
        {{2000, -200}, QRect(1452, 900 - 60 - 620, 640, 620)},
        {{-500, -500}, QRect(1452, 900 - 60 - 620, 640, 620)},
    };
    for (const auto& c : cases) {
        desktop().pointer().warp(c.pointer);
        controller_.open(false);
        EXPECT_EQ(controller_.panel()->geometry(), c.frame) << c.pointer.x();
        controller_.close(false);
    }
}

// Up and Down stay within the rows, Return carries the selected one out (and is the
// controller's even with nothing to carry out), Escape closes and gives the keyboard back,
// and every other key reaches the field.
TEST_F(LauncherControllerTest, TheKeysMoveTheSelectionLaunchAndClose)
{
    installApplication("Notes");
    installApplication("Notepad");
    controller_.toggle(false);
    // Nothing is typed and nothing pinned or recent, so there are no rows: the selection must stay
    // at 0 and Return must neither close the panel nor open anything.
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(controller_.model().selection(), 0) << "no rows";
    press(Qt::Key_Return);
    EXPECT_TRUE(controller_.isOpen());
    EXPECT_TRUE(desktop().workspace().openedApplications().isEmpty());

    press(Qt::Key_N, "n");
    EXPECT_EQ(controller_.view()->searchField()->text(), "n");
    type("note");
    const int rows = int(controller_.model().all().size());
    ASSERT_GE(rows, 3); // two applications and the web search
    // Two presses more than there are rows, to run into the last row and then into the first; the
    // selection stops there.
    for (int at = 0; at < rows + 2; ++at)
        press(Qt::Key_Down);
    EXPECT_EQ(controller_.model().selection(), rows - 1);
    for (int at = 0; at < rows + 2; ++at)
        press(Qt::Key_Up);
    EXPECT_EQ(controller_.model().selection(), 0);
    press(Qt::Key_Down);
    // A copy, taken before Return: launching closes the panel, and the row is still needed to
    // compare the path.
    const LaunchItem second = controller_.model().all().at(1);
    ASSERT_EQ(second.kind, LaunchItem::Kind::app);
    press(Qt::Key_Return);
    EXPECT_FALSE(controller_.isOpen());
    ASSERT_EQ(desktop().workspace().openedApplications().size(), 1);
    EXPECT_EQ(desktop().workspace().openedApplications().first().path, second.url.toLocalFile());

    // The editor is in front when the panel opens and the other program when Escape comes, so
    // finding the editor in front afterwards shows that the focus was handed back.
    desktop().workspace().activate(editorPid);
    controller_.toggle(false);
    desktop().workspace().activate(otherPid);
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller_.isOpen());
    EXPECT_EQ(front(), editorPid);
}

// Each kind of row opens its own way; applications and files become recent items, and a
// typed path never runs what it names.
TEST_F(LauncherControllerTest, EachKindOfRowOpensItsOwnWay)
{
    const QString app = installApplication("Notes");
    const QString document = writeFile("report.txt", "words");
    // Split in two literals because a hex escape takes in every hex digit that follows: in one
    // piece the E of ELF would be read as part of the number.
    const QString program =
        writeFile("tool", "\x7f" "ELF", QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    // Same ending and permissions as report.txt; only the content differs, and the #! at its start
    // is enough to have it revealed instead of opened.
    const QString script = writeFile("run.txt", "#!/bin/sh\necho hi\n");
    const QString entry = writeFile("start.desktop", "[Desktop Entry]\nExec=sh\n");
    // A folder like root(), but one that is revealed and not opened, so being a folder does not
    // settle it.
    const QString package = root() + "/Setup.pkg";
    ASSERT_TRUE(QDir().mkpath(package));
    platform::InstalledApplication installed{app, "Notes", {}, QUrl::fromLocalFile(app)};

    struct Case {
        const char* name;
        LaunchItem item;
        QStringList calls;
        QStringList openedFiles;
        QList<QUrl> openedUrls;
        QStringList openedApplications;
        QStringList recent;
    };
    const QUrl web = LaunchItem::webSearchUrl("weather");
    const QUrl pane("x-apple.systempreferences:com.apple.Displays-Settings.extension");
    // After the item come the expected callbacks, opened files, opened URLs, opened applications
    // and recent items. A found file goes out as a URL and is remembered, while the same file as a
    // typed path goes out as a file and is not.
    const Case cases[] = {
        {"application", LaunchItem::application(installed), {}, {}, {}, {app}, {app}},
        {"file", LaunchItem::foundFile(document, root()), {}, {}, {QUrl::fromLocalFile(document)},
         {}, {document}},
        {"web", LaunchItem::webSearch("weather"), {}, {}, {web}, {}, {}},
        {"settings pane", LaunchItem::settingsPane("Displays", pane.toString()), {}, {}, {pane},
         {}, {}},
        {"own settings", LaunchItem::settingsPane("Tavelin", "tavelin://settings"),
         {"shell tavelin://settings"}, {}, {}, {}, {}},
        {"typed document", LaunchItem::typedPath(document), {}, {document}, {}, {}, {}},
        {"typed folder", LaunchItem::typedPath(root()), {}, {root()}, {}, {}, {}},
        {"typed program", LaunchItem::typedPath(program), {"reveal " + program}, {}, {}, {}, {}},
        {"typed script", LaunchItem::typedPath(script), {"reveal " + script}, {}, {}, {}, {}},
        {"typed entry", LaunchItem::typedPath(entry), {"reveal " + entry}, {}, {}, {}, {}},
        {"typed package", LaunchItem::typedPath(package), {"reveal " + package}, {}, {}, {}, {}},
        {"typed missing path", LaunchItem::typedPath(root() + "/nothing"), {"beep"}, {}, {}, {},
         {}},
        {"row without address", LaunchItem{"x", LaunchItem::Kind::app, "X", "", QUrl(), ""}, {},
         {}, {}, {}, {}},
    };
    platform::SimWorkspace& workspace = desktop().workspace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.update([](AppPrefs& config) { config.launcher.recent.clear(); });
        calls_.clear();
        // The workspace's logs grow through all cases, so the sizes beforehand mark where this
        // case's entries begin; mid() then gives only those, or an empty list.
        const auto files = workspace.openedFiles().size();
        const auto urls = workspace.openedUrls().size();
        const auto apps = workspace.openedApplications().size();
        controller_.toggle(false);
        controller_.launch(c.item);
        EXPECT_FALSE(controller_.isOpen());
        EXPECT_EQ(calls_.mid(1), c.calls); // after revealing the bars
        EXPECT_EQ(workspace.openedFiles().mid(files), c.openedFiles);
        EXPECT_EQ(workspace.openedUrls().mid(urls), c.openedUrls);
        QStringList opened;
        for (const auto& open : workspace.openedApplications().mid(apps))
            opened << open.path;
        EXPECT_EQ(opened, c.openedApplications);
        EXPECT_EQ(store_.config().launcher.recent, c.recent);
    }
}

// Off the Mac a web search needs the desktop's browser; without one the notice says so, once,
// and nothing is opened.
TEST_F(LauncherControllerTest, AWebSearchWithoutABrowserSaysSo)
{
    desktop().systemInfo().setMac(false);
    platform::SimWorkspace& workspace = desktop().workspace();
    const auto urls = workspace.openedUrls().size();
    controller_.toggle(false);
    controller_.launch(LaunchItem::webSearch("weather"));
    EXPECT_FALSE(controller_.isOpen());
    EXPECT_EQ(workspace.openedUrls().size(), urls);
    EXPECT_EQ(calls_.filter(QStringLiteral("toast ")),
              QStringList{"toast This desktop has no web browser to search the web with."});

    const QString browser = installApplication("Browser");
    // An installed application with this identifier is what counts as the browser here, off the
    // Mac as well.
    desktop().installedApplications().setIdentifier(QStringLiteral("com.apple.Safari"), browser);
    // Drops the first notice, so that the last check speaks of the second search only.
    calls_.clear();
    controller_.toggle(false);
    controller_.launch(LaunchItem::webSearch("weather"));
    EXPECT_EQ(workspace.openedUrls().mid(urls),
              QList<QUrl>{LaunchItem::webSearchUrl("weather")});
    EXPECT_TRUE(calls_.filter(QStringLiteral("toast ")).isEmpty());
}

// The calculation goes to the clipboard without its "= ", and the program in front before
// gets the keyboard back.
TEST_F(LauncherControllerTest, ACalculationIsCopiedAndTheKeyboardGoesBack)
{
    controller_.toggle(false);
    // Moves the focus away while the panel is open; otherwise the editor would be in front anyway
    // and the last check would show nothing.
    desktop().workspace().activate(otherPid);
    type("6*7");
    ASSERT_FALSE(controller_.model().all().isEmpty());
    ASSERT_EQ(controller_.model().all().first().kind, LaunchItem::Kind::calc);
    // The keypad's Enter, which has to act like Return.
    press(Qt::Key_Enter);
    EXPECT_EQ(desktop().pasteboard().string(), "42");
    EXPECT_EQ(front(), editorPid);
}

// The recent items: the newest first, each once, at most 8; the recent searches only from the
// search mode, the newest first, each once.
TEST_F(LauncherControllerTest, RecentItemsAndSearchesAreRemembered)
{
    QStringList paths;
    // One more than the limit of 8, so note0 drops out when note8 comes. Launching note5 again
    // then moves it up: 5, 8, 7, 6, 4, 3, 2, 1.
    for (int at = 0; at < 9; ++at)
        paths << writeFile(QStringLiteral("note%1.txt").arg(at), "x");
    for (const QString& path : paths)
        controller_.launch(LaunchItem::foundFile(path, root()));
    controller_.launch(LaunchItem::foundFile(paths.at(5), root()));
    const QStringList recent = store_.config().launcher.recent;
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.first(), paths.at(5));
    EXPECT_EQ(recent.count(paths.at(5)), 1);
    EXPECT_FALSE(recent.contains(paths.at(0))) << "the oldest went";

    const LaunchItem web = LaunchItem::webSearch("weather");
    controller_.toggle(false);
    controller_.model().setQuery("weather");
    controller_.launch(web);
    EXPECT_TRUE(store_.config().launcher.recentSearches.isEmpty()) << "start mode";
    controller_.toggle(true);
    controller_.model().setQuery("news");
    controller_.launch(LaunchItem::webSearch("news"));
    controller_.toggle(true);
    // The spaces around the word are not kept: the list holds "weather", ahead of the older
    // "news".
    controller_.model().setQuery("  weather ");
    controller_.launch(web);
    EXPECT_EQ(store_.config().launcher.recentSearches, (QStringList{"weather", "news"}));
    // The search home of the next opening lists them.
    controller_.toggle(true);
    ASSERT_NE(controller_.view(), nullptr);
    QStringList listed;
    // The buttons are found by their object name; if the view named them otherwise the list would
    // stay empty.
    for (const QAbstractButton* button :
         controller_.view()->findChildren<QAbstractButton*>(QStringLiteral("recentSearch")))
        listed << button->text();
    EXPECT_EQ(listed, (QStringList{"weather", "news"}));
}

// The power menu: lock and sleep at once; restart, shut down and log out once confirmed,
// never when cancelled; a refusal is told with its reason.
TEST_F(LauncherControllerTest, PowerActionsAskFirstWhereDueAndTellARefusal)
{
    platform::SimPowerActions& power = desktop().powerActions();
    struct Case {
        PowerAction action;
        bool confirms;
        bool asks;
        bool performed;
    };
    // The second field is the answer given if asked. For lock and sleep it is false and yet they
    // are performed, which shows that the answer was not sought.
    const Case cases[] = {
        {PowerAction::lock, false, false, true},     {PowerAction::sleep, false, false, true},
        {PowerAction::restart, true, true, true},    {PowerAction::restart, false, true, false},
        {PowerAction::shutDown, true, true, true},   {PowerAction::shutDown, false, true, false},
        {PowerAction::logOut, true, true, true},     {PowerAction::logOut, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        SCOPED_TRACE(c.confirms);
        calls_.clear();
        confirms_ = c.confirms;
        const auto before = power.performed().size();
        controller_.toggle(false);
        // The view has a PowerAction enum of its own, converted here through int, so both enums
        // must give each action the same number.
        emit controller_.view()->powerChosen(LauncherView::PowerAction(int(c.action)));
        EXPECT_FALSE(controller_.isOpen());
        EXPECT_EQ(calls_.contains("confirm"), c.asks);
        EXPECT_EQ(power.performed().mid(before),
                  c.performed ? QList<PowerAction>{c.action} : QList<PowerAction>{});
    }

    power.setFailure(QStringLiteral("Access denied by the policy"));
    calls_.clear();
    confirms_ = true;
    // Called directly with the panel closed, so calls_ has no revealBars; the question still comes
    // first and the refusal after it.
    controller_.performPower(PowerAction::shutDown);
    EXPECT_EQ(calls_, (QStringList{"confirm", "toast Access denied by the policy"}));
}

} // namespace
