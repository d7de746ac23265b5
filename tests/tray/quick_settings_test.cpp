/*
 * Drives QuickSettings, the state behind the flyout's tiles, sliders and pages, on a simulated
 * desktop. A test builds it from the settings store and a set of service callbacks, acts on it,
 * and then compares its own getters with what reached the callbacks, the simulated devices and the
 * list of calls to its neighbours. The static tiles() works from readings handed to it, while the
 * method on an instance gathers them first from the store, the battery and the services. Where a
 * getter and a device could disagree, both are checked, because QuickSettings keeps levels and
 * outputs of its own.
 */
#include "core/action_sink.h"
#include "core/capture_library.h"
#include "core/osd.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "tray/flyouts.h"
#include "tray/quick_settings.h"

#include <QDir>
#include <QStringList>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Page = QuickSettings::Page;

namespace {

// Every neighbour the tiles and controls reach, writing one list of what happened, in order.
struct QsNeighbours final : Flyouts, ActionSink, CaptureLibrary, OSD {
    // The code under test finds these four through their install functions and not through an
    // argument, so one object has to be installed as each of them before a tile is activated.
    QsNeighbours()
    {
        Flyouts::install(this);
        ActionSink::install(this);
        CaptureLibrary::install(this);
        OSD::install(this);
    }
    // Without this, the four interfaces would still point at a destroyed fixture member when the
    // next test starts.
    ~QsNeighbours() override
    {
        Flyouts::install(nullptr);
        ActionSink::install(nullptr);
        CaptureLibrary::install(nullptr);
        OSD::install(nullptr);
    }
    // The arguments are dropped; the entry is there so that an unwanted toggle shows up in the
    // compared lists.
    void toggle(FlyoutKind, std::optional<int>) override { calls << "toggle"; }
    void dismiss() override { calls << "dismiss"; }
    void carryOut(const Action& action) override { calls << actionName(action.kind()); }
    void show() override { calls << "library"; }
    void showVolume() override { calls << "overlay shown"; }
    void setLevel(double level) override
    {
        // A double is written in its short form here, so 0.3 gives "overlay level 0.3", the text
        // the volume test compares.
        calls << QStringLiteral("overlay level %1").arg(level);
    }

    QStringList calls;
};

class QuickSettingsTest : public testing_support::SimDesktopTest {
protected:
    // The base class is constructed before the members, so platform() can already hand its
    // scheduler to the store.
    QuickSettingsTest() : store(platform().scheduler()) {}

    // Keeps the order of the tiles, so comparing two lists checks the places in the grid as well
    // as which tiles are there.
    QStringList ids(const QList<QuickSettings::Tile>& tiles)
    {
        QStringList list;
        for (const QuickSettings::Tile& tile : tiles)
            list << tile.id;
        return list;
    }

    // Puts one internal battery on the simulated desktop. The maximum is 100, so the current
    // capacity is the percentage itself.
    void giveBattery(int percent, bool charging)
    {
        QVariantMap battery{{"Type", QStringLiteral("InternalBattery")},
                            {"Current Capacity", percent},
                            {"Max Capacity", 100},
                            {"Is Charging", charging}};
        desktop().powerSources().setDescriptions({battery});
    }

    PrefsStore store;
    // Declared last and so destroyed first: the neighbours are uninstalled while the store and the
    // simulated desktop still exist.
    QsNeighbours neighbours;
};

// Only recording and a battery decide which tiles there are: the radios' and Focus's are there,
// off, without their devices.
TEST_F(QuickSettingsTest, TheGridHoldsNineTenOrElevenTiles)
{
    // The readings build on one another. noRecording starts from noBattery and so lacks both
    // "awake" and "rec", 11 - 2 = 9 tiles; notInstalled starts from the full set and loses just
    // "rec", which leaves 10. Recording and the capture program are on by default, or the first
    // case would not have its "rec" tile.
    QuickSettings::Readings all;
    all.wifi = true;
    all.hasBattery = true;
    QuickSettings::Readings noBattery = all;
    noBattery.hasBattery = false;
    QuickSettings::Readings noRecording = noBattery;
    noRecording.recordingEnabled = false;
    QuickSettings::Readings notInstalled = all;
    // Taking away the capture program removes "rec" alone: "shot" and "captures" have to stay.
    notInstalled.captureInstalled = false;
    struct Case {
        const char* name;
        QuickSettings::Readings readings;
        QStringList ids;
    };
    const Case cases[] = {
        {"eleven",
         all,
         {"wifi", "bt", "focus", "display", "shot", "rec", "captures", "clip", "awake", "dark",
          "settings"}},
        {"ten without a battery",
         noBattery,
         {"wifi", "bt", "focus", "display", "shot", "rec", "captures", "clip", "dark",
          "settings"}},
        {"nine without recording either",
         noRecording,
         {"wifi", "bt", "focus", "display", "shot", "captures", "clip", "dark", "settings"}},
        {"ten without the capture program",
         notInstalled,
         {"wifi", "bt", "focus", "display", "shot", "captures", "clip", "awake", "dark",
          "settings"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(QuickSettings::tiles(c.readings)), c.ids) << c.name;
}

TEST_F(QuickSettingsTest, TilesShowTheirLiveState)
{
    QuickSettings::Readings readings;
    readings.wifi = true;
    readings.focus = true;
    readings.bluetooth = false;
    readings.hasBattery = true;
    readings.stayAwake = true;
    readings.dark = true;
    readings.recording = true;
    const QList<QuickSettings::Tile> tiles = QuickSettings::tiles(readings);
    QStringList on;
    for (const QuickSettings::Tile& tile : tiles)
        if (tile.isOn)
            on << tile.id;
    // "rec" is missing from this list although a recording runs: that tile shows its state by its
    // title and symbol, not by isOn.
    EXPECT_EQ(on, (QStringList{"wifi", "focus", "awake", "dark"}));
    const auto rec = std::find_if(tiles.begin(), tiles.end(),
                                  [](const QuickSettings::Tile& tile) { return tile.id == "rec"; });
    // Stops the test when the tile is missing, since the end iterator must not be dereferenced
    // below.
    ASSERT_NE(rec, tiles.end());
    EXPECT_EQ(rec->title, "Stop");
    EXPECT_EQ(rec->symbol, "stop.fill");
    readings.recording = false;
    // Index 5 is "rec", after wifi, bt, focus, display and shot. The battery cannot shift it,
    // because "awake" comes later in the grid.
    EXPECT_EQ(QuickSettings::tiles(readings)[5].title, "Record");
    // The simulated desktop keeps the Mac's words in the tooltips.
    const auto help = [&tiles](const char* id) {
        for (const QuickSettings::Tile& tile : tiles)
            if (tile.id == QLatin1String(id))
                return tile.help;
        // A tile that is not there gives an empty text, so the comparison fails and names the
        // difference.
        return QString();
    };
    EXPECT_EQ(help("awake"), "Keeps the Mac awake with the lid closed");
    EXPECT_EQ(help("dark"), "Switches the Mac between light and dark");
}

TEST_F(QuickSettingsTest, TheReadingsComeFromTheSettingsTheBatteryAndTheServices)
{
    // Focus gets no callback here, which is why it is absent from the tiles that are on further
    // down.
    QuickSettings::Services services;
    services.captureInstalled = [] { return true; };
    services.isRecording = [] { return false; };
    services.wifiOn = [] { return std::optional<bool>(true); };
    // A radio without its device is off.
    services.bluetoothOn = [] { return std::optional<bool>(); };
    services.darkMode = [] { return std::optional<bool>(true); };
    QuickSettings quick(store, services);
    // No battery: no stay-awake tile.
    const auto on = [](const QList<QuickSettings::Tile>& tiles) {
        QStringList found;
        for (const QuickSettings::Tile& tile : tiles)
            if (tile.isOn)
                found << tile.id;
        return found;
    };
    // The battery is the one thing missing here, so these are the ten tiles without "awake".
    EXPECT_EQ(ids(quick.tiles()), (QStringList{"wifi", "bt", "focus", "display", "shot", "rec",
                                               "captures", "clip", "dark", "settings"}));
    EXPECT_EQ(on(quick.tiles()), (QStringList{"wifi", "dark"}));
    giveBattery(80, false);
    QuickSettings withBattery(store, services);
    // The settings change after withBattery was built, and its tiles still follow them: the store
    // is read when tiles() is called, not once in the constructor.
    store.update([](AppPrefs& prefs) {
        prefs.recording.enabled = false;
        prefs.stayAwake.on = true;
    });
    const QList<QuickSettings::Tile> tiles = withBattery.tiles();
    // Again ten tiles, but not the same ten: turning recording off took "rec" away and the battery
    // brought "awake".
    EXPECT_EQ(ids(tiles), (QStringList{"wifi", "bt", "focus", "display", "shot", "captures",
                                       "clip", "awake", "dark", "settings"}));
    EXPECT_EQ(on(tiles), (QStringList{"wifi", "awake", "dark"}));
    // Without any service, every radio, Focus and the appearance read off.
    EXPECT_TRUE(on(QuickSettings(store, {}).tiles()) == QStringList{"awake"});
}

TEST_F(QuickSettingsTest, TilesThatLeadElsewhereCloseTheFlyoutsFirst)
{
    int darkToggles = 0;
    QuickSettings::Services services;
    services.toggleDarkMode = [&darkToggles] { ++darkToggles; };
    QuickSettings quick(store, services);
    struct Case {
        const char* id;
        QStringList calls;
    };
    // The order within a list counts: "dismiss" has to come before the action, so the flyouts are
    // closed by the time something else opens. An empty list means the tile acts in place and
    // leaves the flyout open. "settings" has nothing after "dismiss" because it opens a link
    // through the workspace, which the neighbours do not see.
    const Case cases[] = {
        {"shot", {"dismiss", "screenshotRegion"}},
        {"rec", {"dismiss", "recorderOrStop"}},
        {"captures", {"dismiss", "library"}},
        {"clip", {"dismiss", "clipboardHistory"}},
        {"settings", {"dismiss"}},
        {"awake", {}},
        {"dark", {}},
    };
    // One instance takes all seven clicks, so the checks after the loop are totals over the run:
    // one opened link and one switch of the appearance.
    for (const Case& c : cases) {
        neighbours.calls.clear();
        quick.activate(c.id);
        EXPECT_EQ(neighbours.calls, c.calls) << c.id;
    }
    // The settings open on the page they showed last; stay-awake switched on; the appearance
    // switched once; the flyout is still on its main page.
    ASSERT_EQ(desktop().workspace().openedUrls().size(), 1);
    EXPECT_EQ(desktop().workspace().openedUrls()[0], QUrl("tavelin://settings"));
    EXPECT_TRUE(store.config().stayAwake.on);
    EXPECT_EQ(darkToggles, 1);
    EXPECT_EQ(quick.page(), Page::main);
    // The loop has already switched this on, so the second click must switch it off again.
    quick.activate("awake");
    EXPECT_FALSE(store.config().stayAwake.on);
    quick.activate("display");
    EXPECT_EQ(quick.page(), Page::display);
}

TEST_F(QuickSettingsTest, TheLevelButtonsRememberTheLevelTheyTurnedOff)
{
    struct Case {
        const char* name;
        double start;
        std::optional<double> slideTo; // moved before the clicks
        // The level expected after each click; the length of the list is also the number of
        // clicks.
        QList<double> afterClicks;
    };
    // From 0.4 the first click remembers 0.4 and goes to 0, the second returns to 0.4. A start of
    // 0.0005 counts as off and is not worth remembering, so the click goes to the default 0.5 and
    // later clicks switch between 0 and 0.5. Sliding from 0.7 to 0 does not remember 0.7 either:
    // only a click that turns the light off does, so the next one gives 0.5.
    const Case cases[] = {
        {"off, then back", 0.4, std::nullopt, {0.0, 0.4, 0.0}},
        {"almost dark at opening", 0.0005, std::nullopt, {0.5, 0.0, 0.5}},
        {"0.001 counts as off", 0.001, std::nullopt, {0.5}},
        {"slid to 0 with nothing remembered", 0.7, 0.0, {0.5}},
    };
    // Brightness and keyboard light have to follow the same rules, so each case runs once for
    // either.
    for (const bool keyboard : {false, true}) {
        for (const Case& c : cases) {
            QList<double> written;
            QuickSettings::Services services;
            // The reader goes on answering the start level whatever is written. That current()
            // still follows the clicks shows that QuickSettings holds the level itself and does
            // not read it back.
            QuickSettings::Level level{[&c] { return std::optional<double>(c.start); },
                                       [&written](double value) {
                                           written << value;
                                           return true;
                                       }};
            (keyboard ? services.keyboardLight : services.brightness) = level;
            QuickSettings quick(store, services);
            const auto current = [&] {
                // -1 lies outside the range of a level, so a missing one cannot pass for an
                // expected value.
                return (keyboard ? quick.keyboardLight() : quick.brightness()).value_or(-1);
            };
            EXPECT_EQ(current(), c.start) << c.name;
            if (c.slideTo)
                keyboard ? quick.setKeyboardLight(*c.slideTo) : quick.setBrightness(*c.slideTo);
            // Moving the slider writes a level too; it is dropped so that the list holds the
            // clicks alone.
            written.clear();
            for (const double expected : c.afterClicks) {
                keyboard ? quick.toggleKeyboardLight() : quick.toggleBrightness();
                EXPECT_EQ(current(), expected) << c.name << (keyboard ? " (keyboard)" : "");
            }
            // Equal lists also mean that a click writes exactly once.
            EXPECT_EQ(written, c.afterClicks) << c.name;
        }
    }
    // A slid level is remembered by the next click, as a level of its own.
    QList<double> written;
    QuickSettings::Services services;
    services.brightness = {[] { return std::optional<double>(0.9); },
                           [&written](double value) {
                               written << value;
                               return true;
                           }};
    QuickSettings quick(store, services);
    // The reader says 0.9 throughout, yet the second click returns to 0.3, the level that was
    // showing when the first one turned it off.
    quick.setBrightness(0.3);
    quick.toggleBrightness();
    quick.toggleBrightness();
    EXPECT_EQ(written, (QList<double>{0.3, 0.0, 0.3}));
}

TEST_F(QuickSettingsTest, SlidersAreClampedToTheirEnds)
{
    QList<double> written;
    QuickSettings::Services services;
    services.brightness = {[] { return std::optional<double>(0.5); },
                           [&written](double value) {
                               written << value;
                               return true;
                           }};
    QuickSettings quick(store, services);
    // NaN is neither smaller nor greater than any number, so a clamp made of plain comparisons can
    // let it through; it has to end at 0.0. Infinity is cut to 1.0 like any value that is too
    // large.
    const double cases[][2] = {{1.7, 1.0},
                               {-0.3, 0.0},
                               {std::nan(""), 0.0},
                               {std::numeric_limits<double>::infinity(), 1.0},
                               {0.25, 0.25}};
    for (const auto& c : cases) {
        quick.setBrightness(c[0]);
        EXPECT_EQ(quick.brightness(), c[1]) << c[0];
        // The device must get the clamped value as well, not just the getter.
        EXPECT_EQ(written.last(), c[1]) << c[0];
        // The volume has no callback among the services; it goes to the desktop's output, so the
        // simulated device is asked for it.
        quick.setVolume(c[0]);
        EXPECT_EQ(quick.volume(), c[1]) << c[0];
        EXPECT_EQ(desktop().outputVolume().level(), c[1]) << c[0];
    }
}

// The device's answer is not looked at: a refused level still moves the slider, and the sun
// button goes by the slider's level.
TEST_F(QuickSettingsTest, ARefusedLevelStillMovesTheSlider)
{
    double device = 0.4;
    bool refusing = false;
    QList<double> sent;
    QuickSettings::Services services;
    services.brightness.read = [&device] { return std::optional<double>(device); };
    // sent notes each attempt, while device changes only when the level is accepted, so the two
    // drift apart once refusing is set.
    services.brightness.write = [&](double value) {
        sent << value;
        if (refusing)
            return false;
        device = value;
        return true;
    };
    QuickSettings quick(store, services);
    quick.setBrightness(0.8);
    EXPECT_EQ(quick.brightness(), 0.8);
    refusing = true;
    quick.setBrightness(0.1);
    EXPECT_EQ(quick.brightness(), 0.1);
    quick.toggleBrightness();
    EXPECT_EQ(quick.brightness(), 0.0);
    quick.toggleBrightness();
    EXPECT_EQ(quick.brightness(), 0.1);
    // The first level was accepted and the other three refused: all four were sent, but the device
    // stays at 0.8 while the slider has moved on to 0.1.
    EXPECT_EQ(sent, (QList<double>{0.8, 0.1, 0.0, 0.1}));
    EXPECT_EQ(device, 0.8);
}

TEST_F(QuickSettingsTest, RowsOfUnreadableLevelsStayAway)
{
    // Two ways of having no level: the brightness has a reader without an answer, the keyboard
    // light no reader at all. Both must give an empty optional and not 0, which would be a real
    // level.
    QuickSettings::Services services;
    services.brightness.read = [] { return std::optional<double>(); };
    QuickSettings quick(store, services);
    EXPECT_EQ(quick.brightness(), std::nullopt);
    EXPECT_EQ(quick.keyboardLight(), std::nullopt);
    // A change without a writer changes the view's state and sends nothing.
    quick.setBrightness(0.2);
    EXPECT_EQ(quick.brightness(), 0.2);
}

TEST_F(QuickSettingsTest, TheVolumeControlsKeepTheOverlayLevelWithoutShowingIt)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    // Level 0 and muted, so the drag below has both to change.
    sound.setState(0.0, true);
    // No services are needed for the sound, as it is reached through the desktop.
    QuickSettings quick(store, {});
    EXPECT_EQ(quick.volume(), 0.0);
    EXPECT_TRUE(quick.muted());
    // Dragging up from 0 while muted unmutes.
    quick.setVolume(0.3);
    EXPECT_FALSE(quick.muted());
    EXPECT_FALSE(sound.isMuted());
    EXPECT_EQ(sound.level(), 0.3);
    quick.toggleMute();
    EXPECT_TRUE(quick.muted());
    EXPECT_TRUE(sound.isMuted());
    quick.toggleMute();
    // One entry for the drag and one for each of the two mute clicks. They all carry 0.3, so
    // muting leaves the level as it was and does not report 0. An "overlay shown" among them would
    // fail the comparison.
    EXPECT_EQ(neighbours.calls,
              (QStringList{"overlay level 0.3", "overlay level 0.3", "overlay level 0.3"}));
}

TEST_F(QuickSettingsTest, ChoosingAnOutputMakesItTheDefaultAndReadsItsSound)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    // The second argument is the default device, here the speakers.
    sound.setOutputs({{1, "Speakers"}, {7, "Headphones"}}, 1);
    QuickSettings quick(store, {});
    EXPECT_TRUE(quick.outputs().isEmpty()); // read when the page opens
    quick.setPage(Page::sound);
    ASSERT_EQ(quick.outputs().size(), 2);
    EXPECT_EQ(quick.currentOutput(), 1u);
    EXPECT_EQ(quick.currentOutputName(), "Speakers");
    sound.setState(0.8, true); // the headphones' own level, as the device reports it
    // The level and the mute state were changed after the page had opened, so choosing a device
    // must read them anew or the old ones would stay on the slider.
    quick.chooseOutput(7);
    EXPECT_EQ(sound.defaultOutput(), 7u);
    EXPECT_EQ(quick.currentOutput(), 7u);
    EXPECT_EQ(quick.currentOutputName(), "Headphones");
    EXPECT_EQ(quick.volume(), 0.8);
    EXPECT_TRUE(quick.muted());
    // Back on the main page, the volume row shows it.
    quick.back();
    EXPECT_EQ(quick.page(), Page::main);
    EXPECT_EQ(quick.volume(), 0.8);
}

// The sound page's devices are read as it opens and kept while it shows: a device plugged in
// or removed meanwhile shows at the next opening; a choice of a device gone marks the one the
// system keeps as its default.
TEST_F(QuickSettingsTest, TheSoundPagesDevicesAreThoseOfItsOpening)
{
    platform::SimOutputVolume& sound = desktop().outputVolume();
    sound.setOutputs({{1, "Speakers"}, {7, "Headphones"}}, 1);
    QuickSettings quick(store, {});
    quick.setPage(Page::sound);
    ASSERT_EQ(quick.outputs().size(), 2);
    // The system now has a third device and has made it the default. The open page must show
    // neither: it keeps its two rows and its mark on 1.
    sound.setOutputs({{1, "Speakers"}, {7, "Headphones"}, {9, "Display"}}, 9);
    EXPECT_EQ(quick.outputs().size(), 2);
    EXPECT_EQ(quick.currentOutput(), 1u);
    // Leaving the page and entering it again is what makes the list be read a second time.
    quick.setPage(Page::main);
    quick.setPage(Page::sound);
    EXPECT_EQ(quick.outputs().size(), 3);
    EXPECT_EQ(quick.currentOutput(), 9u);

    sound.setOutputs({{1, "Speakers"}}, 1); // unplugged while the page shows
    // The page still lists 7, but the system no longer has it. The default stays 1, so the mark
    // moves from 9 to 1 and not to the row that was chosen. The list keeps its three rows, since a
    // choice reads the default again but not the devices.
    quick.chooseOutput(7);
    EXPECT_EQ(sound.defaultOutput(), 1u);
    EXPECT_EQ(quick.currentOutput(), 1u);
    EXPECT_EQ(quick.outputs().size(), 3);
    // Without any default device, no row is marked.
    sound.setOutputs({}, std::nullopt);
    quick.chooseOutput(1);
    // 0 stands for no device. The name is empty too, although the rows of the old list are still
    // there.
    EXPECT_EQ(quick.currentOutput(), 0u);
    EXPECT_TRUE(quick.currentOutputName().isEmpty());
}

TEST_F(QuickSettingsTest, PanesOpenTheSystemsPaneOnTheMacAndElsewhereWhatStandsForIt)
{
    struct Case {
        bool mac;
        const char* pane;
        const char* url; // none: nothing opens
    };
    // On the Mac the pane's identifier is put behind the system settings scheme, and a text that
    // is no pane is refused. Elsewhere Keyboard and Mouse lead to pages of the suite, while Sound
    // and Focus open nothing here.
    const Case cases[] = {
        {true, "com.apple.Sound-Settings.extension",
         "x-apple.systempreferences:com.apple.Sound-Settings.extension"},
        {true, "com.apple.Keyboard-Settings.extension",
         "x-apple.systempreferences:com.apple.Keyboard-Settings.extension"},
        {true, "com.apple.Focus-Settings.extension",
         "x-apple.systempreferences:com.apple.Focus-Settings.extension"},
        {true, "not a pane at all", nullptr},
        {false, "com.apple.Sound-Settings.extension", nullptr},
        {false, "com.apple.Keyboard-Settings.extension", "tavelin://settings/keyboard"},
        {false, "com.apple.Mouse-Settings.extension", "tavelin://settings/pointer"},
        {false, "com.apple.Focus-Settings.extension", nullptr},
        {false, "not a pane at all", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + (c.mac ? " on the Mac" : " elsewhere"));
        desktop().systemInfo().setMac(c.mac);
        neighbours.calls.clear();
        // The workspace goes on collecting links over the cases, so each one is measured against
        // the count before it.
        const qsizetype before = desktop().workspace().openedUrls().size();
        // paneOpens has to foretell what pane does: true exactly where a link is expected.
        EXPECT_EQ(QuickSettings::paneOpens(c.pane), c.url != nullptr);
        QuickSettings::pane(c.pane);
        // The flyouts are closed even when nothing opens.
        EXPECT_EQ(neighbours.calls, QStringList{"dismiss"});
        const QList<QUrl>& opened = desktop().workspace().openedUrls();
        if (c.url) {
            // Checked with ASSERT so that last() is not called on an empty list.
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.last(), QUrl(c.url));
        } else {
            EXPECT_EQ(opened.size(), before);
        }
    }
}

// The displays and the sound have no page in the suite: off the Mac the desktop's own program
// for them stands in, when there is one.
TEST_F(QuickSettingsTest, TheDisplaysAndSoundPanesOpenTheDesktopsPrograms)
{
    desktop().systemInfo().setMac(false);
    const struct {
        const char* pane;
        const char* program;
    } cases[] = {
        {"com.apple.Displays-Settings.extension", "arandr"},
        {"com.apple.Sound-Settings.extension", "pavucontrol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        const QString pane = QString::fromLatin1(c.pane);
        // Each round has two halves: first the program is missing and nothing may open, then it is
        // installed and the same pane must open it.
        const qsizetype before = desktop().workspace().openedApplications().size();
        EXPECT_FALSE(QuickSettings::paneOpens(pane));
        QuickSettings::pane(pane);
        EXPECT_EQ(desktop().workspace().openedApplications().size(), before);

        const QString program = root() + "/Applications/" + c.program + ".app";
        ASSERT_TRUE(QDir().mkpath(program));
        // The program is made known in two places: its identifier leads to the path, and the
        // workspace counts that path as installed.
        desktop().installedApplications().setIdentifier(QString::fromLatin1(c.program), program);
        desktop().workspace().setInstalledApplications({program});
        // The attempt that opened nothing has already left its "dismiss" in the list.
        neighbours.calls.clear();
        EXPECT_TRUE(QuickSettings::paneOpens(pane));
        QuickSettings::pane(pane);
        EXPECT_EQ(neighbours.calls, QStringList{"dismiss"});
        ASSERT_EQ(desktop().workspace().openedApplications().size(), before + 1);
        EXPECT_EQ(desktop().workspace().openedApplications().last(),
                  (platform::SimWorkspace::ApplicationOpen{program, {}}));
        // The program takes the place of a link, so none may be opened beside it.
        EXPECT_TRUE(desktop().workspace().openedUrls().isEmpty());
    }
}

TEST_F(QuickSettingsTest, TheMasterSwitchGoesThroughTheController)
{
    QList<bool> asked;
    QuickSettings::Services services;
    // The callback just notes what it was asked and leaves the store alone.
    services.setWindowsMode = [&asked](bool on) { asked << on; };
    QuickSettings quick(store, services);
    quick.setWindowsMode(false);
    quick.setWindowsMode(true);
    // The second call asks for true while the stored setting is still true, and it is passed on
    // all the same: the request is not compared with the settings first.
    EXPECT_EQ(asked, (QList<bool>{false, true}));
    // Without a controller nothing changes.
    QuickSettings alone(store, {});
    alone.setWindowsMode(false);
    // The switch does not write the setting itself, so without a callback it keeps its default,
    // true.
    EXPECT_TRUE(store.config().pcMode);
}

} // namespace
