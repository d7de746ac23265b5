/*
 * Checks the status item's menu as MenuBuilder fills it, for the shell role and the capture role.
 * A build reads the shared settings and the answers of the fakes, so tests set those first, then
 * build and compare the menu as lines of text. An item that runs something carries a tag, counted
 * from 0 in menu order on each rebuild, that leads to a function held by the builder; triggering
 * the item runs it, and the fakes log the call in calls_. In the shell, recorder items open links
 * to the capture program instead, which are read back from the simulated workspace.
 */
#include "app/menu_builder.h"
#include "app/status_item.h"
#include "core/capture_link.h"
#include "platform/distributed_notifications.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "recorder/recording_menu.h"
#include "recorder/recording_recents.h"
#include "settings/shared_prefs.h"
#include "shell_fixture.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>

namespace {

// One line per item: "---" for a separator, else its text, then "[x]" with a check mark,
// "(off)" when disabled, and "#<tag>" when it runs something.
QStringList describe(const QMenu& menu)
{
    QStringList lines;
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            lines << QStringLiteral("---");
            continue;
        }
        QString line = item->text();
        if (item->isChecked())
            line += QStringLiteral(" [x]");
        if (!item->isEnabled())
            line += QStringLiteral(" (off)");
        // The test is whether a tag exists, not its value, so tag 0 is printed. An item that runs
        // nothing, such as "Saving… (off)", ends without a number.
        if (const std::optional<int> tag = MenuBuilder::tag(item))
            line += QStringLiteral(" #%1").arg(*tag);
        lines << line;
    }
    return lines;
}

// The builder puts the key's label after the title with exactly three spaces, and the lines are
// compared whole, so the gap has to match.
QString titled(const QString& title, const HotKey& hotKey)
{
    return title + QStringLiteral("   ") + hotKey.label();
}

QStringList withoutTags(QStringList lines)
{
    // Keeps what stands before the first " #": "Prompter [x] #6" becomes "Prompter [x]". The list
    // is a copy, so the caller's lines stay as they are.
    for (QString& line : lines)
        line = line.section(QStringLiteral(" #"), 0, 0);
    return lines;
}

class MenuBuilderTest : public neighbour_fakes::ShellTest {
protected:
    MenuBuilderTest()
    {
        // Starts from "not recording", whatever an earlier test left.
        CaptureLink::listen();
    }

    void configure(const std::function<void(AppPrefs&)>& change)
    {
        // Works on a copy and writes it back whole. What the change does not touch keeps its
        // present value, so several calls in one test add up.
        AppPrefs config = sharedPrefs().config();
        change(config);
        sharedPrefs().setConfig(config);
    }
    QStringList build(AppRole::Value role = AppRole::shell)
    {
        // The items' tags lead to functions held by this builder, so it stays in the fixture for
        // choose() to work after build() has returned. The menu is reused, so a second build must
        // replace the old items rather than add to them.
        builder_ = std::make_unique<MenuBuilder>(role);
        builder_->menuNeedsUpdate(&menu_);
        return describe(menu_);
    }
    // Chooses the item whose text starts with `title`.
    void choose(const QString& title)
    {
        // The first match wins. Comparing the start lets a test leave out the key label, but a
        // title that begins another one, as "Start" does "Start over…", finds whichever comes
        // first.
        for (QAction* item : menu_.actions()) {
            if (item->text().startsWith(title)) {
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
    }
    // The capture program says it records; returns once the shell has heard it.
    void captureRecords()
    {
        workspace().addRunning(
            {QCoreApplication::applicationPid(), platform::Suite::captureIdentifier(),
             QStringLiteral("Tavelin Capture"), root() + QStringLiteral("/bin/tavelin-capture")});
        desktop().notifications().post(CaptureLink::stateNotification(),
                                       QStringLiteral("recording"));
        ASSERT_TRUE(testing_support::waitUntil([] { return CaptureLink::isRecording(); }));
    }
    QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl& url : const_cast<MenuBuilderTest*>(this)->workspace().openedUrls())
            urls << url.toString();
        return urls;
    }

    QMenu menu_;
    std::unique_ptr<MenuBuilder> builder_;
};

TEST_F(MenuBuilderTest, ShellMenuWithDefaultSettings)
{
    const AppPrefs config = sharedPrefs().config();
    fakes().timedScreenshots.isRunningAnswer = false;
    const QStringList expected{
        titled("Tavelin: on", config.keyboard.masterToggleKey) + " [x] #0",
        "---",
        titled("Start", config.launcher.hotKey) + " #1",
        titled("Clipboard", config.clipboard.hotKey) + " #2",
        "---",
        titled("Capture region", config.screenshot.regionHotKey) + " #3",
        titled("Capture window", config.screenshot.singleWindowKey) + " #4",
        titled("Capture the whole screen", config.screenshot.wholeScreenKey) + " #5",
        titled("Repeat last region", config.screenshot.repeatRegionKey) + " #6",
        titled("Scrolling screenshot", config.screenshot.longCaptureKey) + " #7",
        // The capture program is not installed: no recorder commands.
        QStringLiteral("Timed screenshots (every %1 s) #8").arg(config.recording.timelapseInterval),
        "Capture library… #9",
        "---",
        titled("Save window layout", config.layouts.saveKey) + " #10",
        titled("Restore window layout", config.layouts.restoreKey) + " #11",
        titled("Window layouts…", config.layouts.pickerKey) + " #12",
        "Hide the desktop icons #13",
        // The menu-bar hider is off by default.
        "---",
        // The stand-in event tap turns no key into the settings: no label.
        "Settings… #14",
        "Quit Tavelin #15",
    };
    EXPECT_EQ(build(), expected);
    // Opened again: the same items, numbered from 0 again.
    builder_->menuNeedsUpdate(&menu_);
    EXPECT_EQ(describe(menu_), expected);
    // One function for each tag, 0 to 15. Functions kept from the first opening would make it 32.
    EXPECT_EQ(builder_->handlers().size(), 16U);

    // A picture of the menu under the build folder's screenshots/, for people to look at.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    menu_.adjustSize();
    menu_.grab().save(testing_support::buildPath(u"screenshots/status-menu.png"));
}

TEST_F(MenuBuilderTest, ShellItemsReachTheirNeighbours)
{
    // With this setting on, the menu gains an item for the hider. As the icons are expanded, it
    // reads "Hide menu bar icons" and must call setExpanded(false).
    configure([](AppPrefs& config) { config.menuBar.enabled = true; });
    fakes().menuBarHider.expandedAnswer = true;
    build();
    // Each row pairs the start of an item's title with the calls it must make. A "|" parts several
    // calls, in order: the desktop icons item first asks for the present state, then sets the
    // opposite.
    const std::vector<std::pair<const char*, const char*>> table{
        {"Tavelin: on", "ControllerCommands.setWindowsMode(false, true)"},
        {"Start", "LauncherController.toggle(false)"},
        {"Clipboard", "ClipboardController.toggle()"},
        {"Capture region", "ScreenshotController.start(region)"},
        {"Capture window", "ScreenshotController.start(window)"},
        {"Capture the whole screen", "ScreenshotController.captureFullScreen()"},
        {"Repeat last region", "ScreenshotController.captureLastRegion()"},
        {"Scrolling screenshot", "ScreenshotController.start(scrolling)"},
        {"Timed screenshots", "TimedScreenshots.toggle()"},
        {"Capture library…", "CaptureLibrary.show()"},
        {"Save window layout", "WindowLayouts.saveAll()"},
        {"Restore window layout", "WindowLayouts.restoreAll(false)"},
        {"Window layouts…", "LayoutPicker.toggle()"},
        {"Hide the desktop icons", "DesktopClutter.hidden()|DesktopClutter.setHidden(true)"},
        {"Hide menu bar icons", "MenuBarHider.setExpanded(false)"},
        {"Settings…", "ControllerCommands.showSettings(none)"},
        {"Quit Tavelin", "ControllerCommands.terminate()"},
    };
    for (const auto& [title, call] : table) {
        SCOPED_TRACE(title);
        // Building the menu and the row before both leave entries in the log, so it is emptied to
        // hold this item's calls alone.
        calls_.clear();
        choose(QString::fromUtf8(title));
        EXPECT_EQ(calls_, QString::fromUtf8(call).split('|'));
    }
}

TEST_F(MenuBuilderTest, MasterSwitchOffReadsOffAndTurnsOnWithAToast)
{
    configure([](AppPrefs& config) { config.pcMode = false; });
    const QStringList lines = build();
    // The line has no check mark, unlike "Tavelin: on" in the default menu. Choosing it passes the
    // opposite state as the first argument, true here and false when the switch is on.
    EXPECT_EQ(lines[0],
              titled("Tavelin: off", sharedPrefs().config().keyboard.masterToggleKey) + " #0");
    calls_.clear();
    choose(QStringLiteral("Tavelin: off"));
    EXPECT_EQ(calls_, QStringList{"ControllerCommands.setWindowsMode(true, true)"});
}

TEST_F(MenuBuilderTest, StatesOfTheOptionalItems)
{
    // The change alters the settings, and the state alters the fakes' answers. The present and
    // absent texts are whole lines without tags, so "Timed screenshots (every 5 s)" does not match
    // a line with another interval.
    struct Case {
        const char* name;
        std::function<void(AppPrefs&)> change;
        std::function<void(neighbour_fakes::AllFakes&)> state;
        QStringList present;
        QStringList absent;
    };
    const std::vector<Case> cases{
        {"timed screenshots every 10 s",
         [](AppPrefs& config) { config.recording.timelapseInterval = 10; },
         [](neighbour_fakes::AllFakes&) {},
         {"Timed screenshots (every 10 s)"},
         {"Stop timed screenshots"}},
        {"timed screenshots running",
         [](AppPrefs&) {},
         [](neighbour_fakes::AllFakes& fakes) { fakes.timedScreenshots.isRunningAnswer = true; },
         {"Stop timed screenshots"},
         {"Timed screenshots (every 5 s)"}},
        {"desktop icons hidden",
         [](AppPrefs&) {},
         [](neighbour_fakes::AllFakes& fakes) { fakes.desktopClutter.hiddenAnswer = true; },
         {"Hide the desktop icons [x]"},
         {}},
        {"menu-bar icons hidden",
         [](AppPrefs& config) { config.menuBar.enabled = true; },
         [](neighbour_fakes::AllFakes&) {},
         {"Show hidden menu bar icons"},
         {"Hide menu bar icons"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Settings go back to the defaults and the fakes are made anew for each case, or running
        // timed screenshots or hidden icons would carry over into the next. The fakes must exist
        // before their answers are set and stay until build() is done.
        sharedPrefs().setConfig(AppPrefs());
        neighbour_fakes::AllFakes fakes(calls_);
        configure(testCase.change);
        testCase.state(fakes);
        const QStringList lines = withoutTags(build());
        for (const QString& line : testCase.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString& line : testCase.absent)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
    }
}

TEST_F(MenuBuilderTest, WithoutWindowMemoryNoLayoutItemsAndNoSeparatorLeft)
{
    configure([](AppPrefs& config) { config.layouts.enabled = false; });
    const QStringList lines = withoutTags(build());
    const qsizetype library = lines.indexOf("Capture library…");
    ASSERT_GE(library, 0);
    // With the layout items gone, the separator before them must go too, so the desktop icons item
    // follows the library directly. The next separator is the one before the settings.
    EXPECT_EQ(lines.mid(library, 4),
              (QStringList{"Capture library…", "Hide the desktop icons", "---", "Settings…"}));
    // The default shell menu has four separators; one less remains.
    EXPECT_EQ(lines.count("---"), 3);
}

TEST_F(MenuBuilderTest, RecorderCommandsNeedTheSettingAndTheCaptureProgram)
{
    const AppPrefs config = sharedPrefs().config();
    // Shows that the setting is on, so the recorder items can be absent below only because the
    // program is not installed.
    ASSERT_TRUE(config.recording.enabled);
    // Not installed.
    EXPECT_FALSE(withoutTags(build()).contains("All recordings…"));

    installCapture();
    QStringList lines = withoutTags(build());
    const qsizetype first = lines.indexOf("Record the screen…");
    ASSERT_GE(first, 0);
    const RecordingPrefs& recording = config.recording;
    // Taken from one line before the first recorder item: ten lines, the eight recorder items with
    // their neighbour on each side. That fixes their place as well as their order.
    EXPECT_EQ(lines.mid(first - 1, 10),
              (QStringList{
                  titled("Scrolling screenshot", config.screenshot.longCaptureKey),
                  "Record the screen…",
                  recording.shortcuts.recordWindow
                      ? titled("Record a window…", *recording.shortcuts.recordWindow)
                      : QStringLiteral("Record a window…"),
                  titled("Record an area…", recording.hotKey),
                  "Record the camera only…",
                  titled("Open the recorder", *recording.shortcuts.openRecorder),
                  "Prompter",
                  "Recent recordings",
                  "All recordings…",
                  QStringLiteral("Timed screenshots (every %1 s)").arg(recording.timelapseInterval),
              }));

    // In the shell they reach the capture program, never the recorder of this process.
    choose(QStringLiteral("Record an area…"));
    choose(QStringLiteral("Prompter"));
    choose(QStringLiteral("All recordings…"));
    EXPECT_EQ(openedUrls(), (QStringList{"tavelin-capture://record", "tavelin-capture://prompter",
                                         "tavelin-capture://library"}));
    EXPECT_FALSE(calls_.join(' ').contains("Recorder."));

    configure([](AppPrefs& prefs) { prefs.recording.enabled = false; });
    lines = withoutTags(build());
    EXPECT_FALSE(lines.contains("Record the screen…"));
    EXPECT_FALSE(lines.contains("All recordings…"));
}

TEST_F(MenuBuilderTest, RecentRecordingsListTheNewestFirstWithTheirTitles)
{
    installCapture();
    // Builds the whole menu again on each call, so it sees the recents as they are then. If there
    // is no submenu it returns an empty list, which fails the comparison.
    const auto recents = [this]() -> QStringList {
        build();
        for (QAction* item : menu_.actions())
            if (item->menu() && item->text() == QStringLiteral("Recent recordings"))
                return withoutTags(describe(*item->menu()));
        return {};
    };
    // The list belongs to a shared object that outlives this test, so it is emptied first and
    // again at the end.
    RecordingRecents::shared().setItems({});
    EXPECT_EQ(recents(), (QStringList{"No recordings yet (off)", "---", "All recordings…",
                                       "Open the videos folder"}));
    // A saved recording goes in front at once; a project is titled as one, "&" kept as typed.
    RecordingRecents::shared().setItems(RecordingRecents::merged(
        QStringLiteral("/videos/Q&A.mp4"), {QStringLiteral("/videos/Demo.tavelincapture")}));
    // A single "&" in a Qt menu text marks the next letter as its access key, so a literal one is
    // doubled. The video keeps its extension, while the project loses it and gains "(project)".
    EXPECT_EQ(recents(), (QStringList{"Q&&A.mp4", "Demo (project)", "---", "All recordings…",
                                       "Open the videos folder"}));
    RecordingRecents::shared().setItems({});
}

TEST_F(MenuBuilderTest, WhileTheCaptureProgramRecordsStopComesFirst)
{
    installCapture();
    captureRecords();
    const QStringList lines = build();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"Stop recording #0", "---"}));
    EXPECT_TRUE(lines[2].startsWith("Tavelin: on")) << lines[2].toStdString();
    choose(QStringLiteral("Stop recording"));
    EXPECT_EQ(openedUrls(), QStringList{"tavelin-capture://record/stop"});
}

TEST_F(MenuBuilderTest, SettingsShortcutShowsOnlyWhenTheTapOpensTheSettingsWithIt)
{
    constexpr int tab = 48;
    const HotKey letterI = AppPrefs().winKeys.settings;
    struct Case {
        const char* name;
        HotKey shortcut;
        bool winKeys;
        bool altTab;
        bool takesOverCmdTab;
        std::optional<Action> tapAnswer;
        bool label;
    };
    // Three conditions must hold for the label: the Windows keys are on, the tap answers
    // openSettings, and the switcher does not claim the keys. With the switcher on, Alt+Tab is
    // claimed with or without Shift, Win+Tab only if takesOverCmdTab is set, and Ctrl+Alt+Tab is
    // free. With the switcher off, Alt+Tab is free too.
    const std::vector<Case> cases{
        {"tap opens settings", letterI, true, true, true, Action::openSettings, true},
        {"Windows keys off", letterI, false, true, true, Action::openSettings, false},
        {"tap runs something else", letterI, true, true, true, Action::launcherToggle, false},
        {"tap runs nothing", letterI, true, true, true, std::nullopt, false},
        {"Alt+Tab is the switcher's", HotKey{tab, Mods::alt, std::nullopt}, true, true, true,
         Action::openSettings, false},
        {"Alt+Shift+Tab is the switcher's", HotKey{tab, {Mods::alt, Mods::shift}, std::nullopt},
         true, true, false, Action::openSettings, false},
        {"Ctrl+Alt+Tab is not", HotKey{tab, {Mods::alt, Mods::ctrl}, std::nullopt}, true, true,
         true, Action::openSettings, true},
        {"Win+Tab while the switcher takes it", HotKey{tab, Mods::win, std::nullopt}, true, true,
         true, Action::openSettings, false},
        {"Win+Tab while it does not", HotKey{tab, Mods::win, std::nullopt}, true, true, false,
         Action::openSettings, true},
        {"Alt+Tab with the switcher off", HotKey{tab, Mods::alt, std::nullopt}, true, false, true,
         Action::openSettings, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        configure([&](AppPrefs& config) {
            config.winKeys.settings = testCase.shortcut;
            config.winKeys.enabled = testCase.winKeys;
            config.altTab.enabled = testCase.altTab;
            config.altTab.takesOverCmdTab = testCase.takesOverCmdTab;
        });
        fakes().eventTap.hotKeyActionAnswer = testCase.tapAnswer;
        const QStringList lines = withoutTags(build());
        // Lines are compared whole, so a labelled line does not count as the bare one. The two
        // checks together show that the expected form is there and the other is not.
        EXPECT_EQ(lines.contains(titled("Settings…", testCase.shortcut)), testCase.label);
        EXPECT_EQ(lines.contains("Settings…"), !testCase.label);
    }

    // The tap is asked about the key the layout gives the letter, without the function key,
    // with the recorder's shortcuts as they are.
    configure([&](AppPrefs& config) { config.winKeys = WinKeysPrefs(); });
    calls_.clear();
    build();
    EXPECT_TRUE(calls_.contains(QStringLiteral("EventTap.hotKeyAction(%1, %2, false, false)")
                                    .arg(letterI.currentKeyCode())
                                    .arg(letterI.modifiers.rawValue())))
        << calls_.join('\n').toStdString();
}

TEST_F(MenuBuilderTest, ATagWithoutItsFunctionDoesNothing)
{
    build();
    calls_.clear();
    // The default shell menu hands out 0 to 15, so 99 leads to no function. Neither this nor a
    // null action may run anything.
    QAction stranger(QStringLiteral("Stranger"));
    stranger.setProperty("tavelinTag", 99);
    builder_->run(&stranger);
    builder_->run(nullptr);
    EXPECT_TRUE(calls_.isEmpty());
}

TEST_F(MenuBuilderTest, AClickOnTheStatusItemOpensItsMenuBuiltAfresh)
{
    StatusItem item;
    item.setGlyph(true);
    builder_ = std::make_unique<MenuBuilder>(AppRole::shell);
    builder_->attach(&menu_);
    item.setMenu(&menu_);
    // Settings changed since the menu was first built show in it.
    configure([](AppPrefs& config) { config.pcMode = false; });

    item.click();
    ASSERT_TRUE(menu_.isVisible());
    EXPECT_TRUE(describe(menu_).first().startsWith(QStringLiteral("Tavelin: off")));
    // A second click while it is open leaves it open, built once.
    const QAction* first = menu_.actions().first();
    item.click();
    EXPECT_TRUE(menu_.isVisible());
    // A rebuild would have made new actions, so finding the same pointer in first place shows that
    // the open menu was left alone.
    EXPECT_EQ(menu_.actions().first(), first);
    menu_.close();

    // Without a menu (the capture role between recordings), a click does nothing.
    StatusItem bare;
    bare.click();
}

TEST_F(MenuBuilderTest, CaptureMenuFollowsTheRecorder)
{
    using Phase = Recorder::Phase;
    auto& recorder = fakes().recorder;
    // 75 seconds, shown as 1:15 in the status line.
    recorder.elapsedAnswer = 75;
    const RecordingPrefs prefs = sharedPrefs().config().recording;
    // Stop carries the key that the shell menu shows at "Record an area…", and pause and resume
    // share one key.
    const QString stop = titled("Stop recording", prefs.hotKey);
    const QString pause = titled("Pause recording", *prefs.shortcuts.pause);
    const QString resume = titled("Resume recording", *prefs.shortcuts.pause);
    const QString open = titled("Open the recorder", *prefs.shortcuts.openRecorder);
    struct Case {
        const char* name;
        // Filled by position. The phase comes first; then, going by the cases below, the flags for
        // asking, restarting and deleting, so {Phase::paused, false, true} is a paused recording
        // being started over.
        RecordingBarState bar;
        bool barHidden;
        QStringList lines;
    };
    // Idle and starting leave the menu empty, and stopping leaves one disabled line. While the
    // recorder asks or restarts, the items to pause or resume, start over and delete are gone, but
    // stop stays. "Show the control bar" appears in the two cases with a hidden bar, restarting
    // among them.
    const std::vector<Case> cases{
        {"idle", {Phase::idle}, false, {}},
        {"starting", {Phase::starting}, false, {}},
        {"saving", {Phase::stopping}, false, {"Saving… (off)"}},
        {"deleting", {Phase::stopping, false, false, true}, false, {"Deleting… (off)"}},
        {"recording",
         {Phase::recording},
         false,
         {"Recording · 1:15 (off)", stop, pause, "Start over…", "Delete the recording…", open,
          "Prompter"}},
        {"paused with the bar hidden",
         {Phase::paused},
         true,
         {"Paused · 1:15 (off)", stop, resume, "Start over…", "Delete the recording…",
          "Show the control bar", open, "Prompter"}},
        {"asking",
         {Phase::recording, true},
         false,
         {"Recording · 1:15 (off)", stop, open, "Prompter"}},
        {"restarting",
         {Phase::paused, false, true},
         true,
         {"Paused · 1:15 (off)", stop, "Show the control bar", open, "Prompter"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        recorder.barAnswer = testCase.bar;
        recorder.barHiddenAnswer = testCase.barHidden;
        EXPECT_EQ(withoutTags(build(AppRole::capture)), testCase.lines);
    }

    // The status line runs nothing; the others are numbered from 0 after it.
    recorder.barAnswer = {Phase::recording};
    const QStringList lines = build(AppRole::capture);
    EXPECT_EQ(lines[0], "Recording · 1:15 (off)");
    EXPECT_TRUE(lines[1].endsWith(" #0"));
}

TEST_F(MenuBuilderTest, CaptureMenuItemsRunTheRecorder)
{
    auto& recorder = fakes().recorder;
    recorder.barAnswer = {Recorder::Phase::recording};
    recorder.barHiddenAnswer = true;
    fakes().recordingPrompterController.isVisibleAnswer = true;
    const QStringList lines = build(AppRole::capture);
    // Six items that run something come before it: stop, pause, start over, delete, control bar
    // and open the recorder, 0 to 5. The check mark follows from the prompter being visible.
    EXPECT_TRUE(lines.contains("Prompter [x] #6")) << lines.join('\n').toStdString();

    const std::vector<std::pair<const char*, const char*>> table{
        {"Stop recording", "Recorder.stop()"},
        {"Pause recording", "Recorder.setPaused(true)"},
        {"Start over…", "Recorder.restart()"},
        {"Delete the recording…", "Recorder.discard()"},
        {"Show the control bar", "Recorder.bringControlsForward()"},
        {"Prompter", "RecordingPrompterController.hide()"},
    };
    for (const auto& [title, call] : table) {
        SCOPED_TRACE(title);
        calls_.clear();
        choose(QString::fromUtf8(title));
        // The prompter's item asks whether the prompter is visible before it hides it. That query
        // is dropped so that the single action remains to compare.
        calls_.removeAll(QStringLiteral("RecordingPrompterController.isVisible()"));
        EXPECT_EQ(calls_, QStringList{QString::fromUtf8(call)});
    }

    // Pause and resume do whatever fits the recorder's state, and nothing while it asks.
    const std::vector<std::tuple<RecordingBarState, QStringList>> pauses{
        {{Recorder::Phase::paused}, {"Recorder.setPaused(false)"}},
        {{Recorder::Phase::recording, true}, {}},
        {{Recorder::Phase::paused, false, true}, {}},
        {{Recorder::Phase::stopping}, {}},
    };
    for (const auto& [bar, calls] : pauses) {
        recorder.barAnswer = bar;
        calls_.clear();
        // Called directly, since the menu offers neither pause nor resume while the recorder asks,
        // restarts or saves. The same entry, resume, is passed in each row; the recorder's state
        // decides, and where the expected list is empty not even a query may be logged.
        RecordingMenu::perform(RecordingMenuEntry::resume);
        EXPECT_EQ(calls_, calls);
    }
}

} // namespace
