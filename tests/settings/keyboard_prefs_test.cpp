/*
 * Checks CtrlKeysPrefs and WinKeysPrefs: their JSON coding, and the defaults they take from the
 * platform and the keyboard layout. Defaults are worked out at construction, so each test changes
 * the simulated desktop, or installs a platform with one service replaced, and then builds new
 * prefs. One test also reads partial settings through PrefsStore, where an absent key takes the
 * platform's default, while direct decoding requires the keys to be present.
 */
#include "platform/event_stream.h"
#include "platform/keyboard_tables.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_system_info.h"
#include "settings/app_prefs.h"
#include "settings/chord.h"
#include "settings/ctrl_keys_prefs.h"
#include "settings/prefs_store.h"
#include "settings/win_keys_prefs.h"
#include "settings_test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace tables = platform::keyboard_tables;

class KeyboardPrefs : public SettingsTest {};

TEST_F(KeyboardPrefs, CtrlKeysEveryKeyCodes)
{
    // The combos are a map from id to flag, and an id that belongs to no known chord, such as
    // "ctrl-nosuch", must survive the round trip too.
    expectEveryKeyRoundTrips<CtrlKeysPrefs>({
        {"enabled", "false"},
        {"mode", R"("everywhere")"},
        {"ctrlCombos", R"({"ctrl-a": false, "ctrl-nosuch": true})"},
        {"nativeCtrlApps", R"(["com.example.app"])"},
        {"textNavigation", "false"},
        {"altOpensMenus", "false"},
        {"functionKeys", "false"},
        {"ctrlClickSelects", "false"},
        {"ctrlAltDelOpensTaskManager", "false"},
        {"masterToggleKey", R"({"key": 40, "with": ["ctrl"], "letter": "k"})"},
        {"leaveCommandShortcutsAlone", "false"},
    });
    expectEveryKeyRequired<CtrlKeysPrefs>();
    // "automatic" is the name of the enumerator, but the JSON spelling is "auto", so it fails. A
    // hot key without its "with" list fails as well, whereas a missing letter is allowed.
    expectBadValuesFail<CtrlKeysPrefs>({
        {"mode", R"("Everywhere")"},
        {"mode", R"("automatic")"},
        {"ctrlCombos", R"({"ctrl-a": 1})"},
        {"ctrlCombos", R"(["ctrl-a"])"},
        {"nativeCtrlApps", R"("com.apple.Terminal")"},
        {"masterToggleKey", R"({"key": 13})"},
        {"enabled", R"("true")"},
    });
}

TEST_F(KeyboardPrefs, CtrlKeysDefaults)
{
    const CtrlKeysPrefs prefs;
    EXPECT_EQ(prefs.mode, CtrlKeysMode::automatic);
    EXPECT_EQ(encodeJson(prefs.mode), QJsonValue(QStringLiteral("auto")));
    // The map starts with as many entries as there are chords, so a chord added to Chord::all()
    // changes both counts. The first and last ids pin the ends of the list's order.
    EXPECT_EQ(prefs.ctrlCombos.size(), 25);
    EXPECT_EQ(qsizetype(Chord::all().size()), 25);
    EXPECT_EQ(Chord::all().front().id, QStringLiteral("ctrl-a"));
    EXPECT_EQ(Chord::all().back().id, QStringLiteral("ctrl-enter"));
    // This is the length of the Mac's list, as the simulated desktop reports a Mac unless a test
    // says otherwise.
    EXPECT_EQ(prefs.nativeCtrlApps.size(), 14);
    EXPECT_EQ(prefs.masterToggleKey,
              (HotKey{13, {Mods::ctrl, Mods::alt, Mods::win}, QStringLiteral("w")}));
}

// A session whose system keeps no Command shortcuts of its own (Linux).
class NoSystemShortcutsStream final : public platform::EventStream {
public:
    // Taps and posted events do nothing here, because the default under test depends only on the
    // answer of systemHasCommandShortcuts().
    std::unique_ptr<platform::EventTapPort> createTap(const QString&, platform::EventMask,
                                                      TapCallback) override
    {
        return nullptr;
    }
    void post(const platform::InputEvent&, platform::EventTapLocation) override {}
    bool systemHasCommandShortcuts() const override { return false; }
};

// The apps where Ctrl stays native are at first, on the Mac, its usual terminals and virtual
// machines; elsewhere the desktop's own: its terminal emulators, emulators and remote desktop
// viewers by their menu categories, and the virtual machine managers it has.
TEST_F(KeyboardPrefs, NativeCtrlAppsAreTheDesktopsTerminalsAndViewers)
{
    EXPECT_TRUE(CtrlKeysPrefs().nativeCtrlApps.contains("com.apple.Terminal")) << "the Mac";

    platform::SimInstalledApplications& installed = desktop().installedApplications();
    // Creates a real folder for the app, then registers its path and menu categories. ASSERT_TRUE
    // returns from the lambda only, so if the folder can't be made, that app stays unregistered
    // and the test goes on.
    const auto install = [&](const QString& id, const QStringList& categories) {
        const QString path = root() + QStringLiteral("/Applications/") + id + QStringLiteral(".app");
        ASSERT_TRUE(QDir().mkpath(path));
        installed.setIdentifier(id, path);
        installed.setCategories(id, categories);
    };
    // Each app stands for one rule: a terminal, an editor that must be left out, a remote desktop
    // viewer and an emulator, all judged by category. The last one, virt-manager, has only the
    // general "System" category, so it can be recognised only by its identifier.
    install("org.gnome.Terminal", {"GNOME", "System", "TerminalEmulator"});
    install("org.example.Editor", {"Development", "TextEditor"});
    install("org.remmina.Remmina", {"Network", "RemoteAccess"});
    install("virtualbox", {"Emulator", "System"});
    install("virt-manager", {"System"});
    // From here on new prefs look at the installed apps instead of using the Mac's fixed list.
    desktop().systemInfo().setMac(false);
    EXPECT_EQ(CtrlKeysPrefs().nativeCtrlApps,
              (QStringList{"org.gnome.Terminal", "org.remmina.Remmina", "virtualbox",
                           "virt-manager"}));
    // Nothing of the kind: an empty list, never the Mac's identifiers.
    for (const char* id : {"org.gnome.Terminal", "org.remmina.Remmina", "virtualbox"})
        installed.setCategories(id, {});
    // Removing the categories isn't enough for the virtual machine managers, which are found by
    // identifier, so their paths are cleared too. The editor stays installed and must still not be
    // listed.
    installed.setIdentifier("virtualbox", {});
    installed.setIdentifier("virt-manager", {});
    EXPECT_TRUE(CtrlKeysPrefs().nativeCtrlApps.isEmpty());
}

// Win shortcuts are left to the system only where it has shortcuts of its own; a settings file
// that names the choice keeps it either way.
TEST_F(KeyboardPrefs, CommandShortcutsLeftAloneByThePlatformsDefault)
{
    EXPECT_TRUE(CtrlKeysPrefs().leaveCommandShortcutsAlone) << "the simulated Mac";

    // Starts from the desktop's own services and replaces only the event stream, so any change in
    // the default comes from that one service.
    platform::Platform::Services services = desktop().services(platform().bundle());
    services.eventStream = std::make_shared<NoSystemShortcutsStream>();
    platform::Platform withoutShortcuts(std::move(services));
    // Destroyed before withoutShortcuts, which has to exist for as long as it is installed.
    platform::ScopedPlatform installed(withoutShortcuts);
    EXPECT_FALSE(CtrlKeysPrefs().leaveCommandShortcutsAlone);
    // The keyboard page inside a whole settings tree must take the same default as one built
    // alone.
    EXPECT_FALSE(AppPrefs().keyboard.leaveCommandShortcutsAlone);

    struct Case {
        const char* name;
        const char* file;
        bool expected;
    };
    // The platform's default is false here. "not named" shows that default filling the gap, and
    // "named on" shows that a stored choice wins over it.
    const Case cases[] = {
        {"not named", R"({"ctrlShortcuts": {"enabled": true}})", false},
        {"named on", R"({"ctrlShortcuts": {"leaveCommandShortcutsAlone": true}})", true},
        {"named off", R"({"ctrlShortcuts": {"leaveCommandShortcutsAlone": false}})", false},
    };
    for (const Case& c : cases) {
        const PrefsStore::LoadResult loaded = PrefsStore::decode(QByteArray(c.file));
        ASSERT_TRUE(loaded.tree) << c.name;
        EXPECT_EQ(loaded.tree->keyboard.leaveCommandShortcutsAlone, c.expected) << c.name;
    }
}

TEST_F(KeyboardPrefs, WinKeysEveryKeyCodes)
{
    const WinKeysPrefs prefs;
    // One key for each of the 13 rows below; no key is left out of the encoding of the defaults.
    EXPECT_EQ(encodeJson(prefs).toObject().size(), 13);
    expectEveryKeyRoundTrips<WinKeysPrefs>({
        {"enabled", "false"},
        {"showDesktop", R"({"key": 2, "with": ["ctrl"], "letter": "d"})"},
        {"explorer", R"({"key": 14, "with": ["alt", "cmd"], "letter": "e"})"},
        {"lock", R"({"key": 37, "with": ["cmd"]})"},
        {"run", R"({"key": 3, "with": ["cmd"], "letter": "f"})"},
        {"search", R"({"key": 49, "with": ["cmd"]})"},
        {"settings", R"({"key": 43, "with": ["cmd"]})"},
        {"taskView", R"({"key": 48, "with": ["alt"]})"},
        {"emoji", R"({"key": 47, "with": ["ctrl", "cmd"]})"},
        {"layoutPicker", R"({"key": 6, "with": ["shift", "cmd"], "letter": "z"})"},
        {"hideAllWindows", R"({"key": 46, "with": ["cmd"]})"},
        {"taskbarNumbers", "false"},
        {"taskbarNumbersOverMacShortcuts", "true"},
    });
    expectEveryKeyRequired<WinKeysPrefs>();
    // "with" must be a list even for a single modifier, and the number 1 isn't accepted as true.
    expectBadValuesFail<WinKeysPrefs>(
        {{"emoji", R"({"key": 47, "with": "cmd"})"}, {"taskbarNumbers", "1"}});
}

// Lettered defaults take the code that types the letter now; fixed ones do not move.
TEST_F(KeyboardPrefs, LetteredDefaultsFollowTheLayout)
{
    struct Case {
        const char* layout;
        int masterToggle; // "w"
        int layoutPicker; // "z"
        int hideAll;      // "m"
        int emoji;        // ";"
    };
    // The codes are physical keys. French swaps the places of "w" and "z" compared with the US
    // layout, so 13 and 6 change places, and its "m" moves from 46 to 41. Where ";" can't be typed
    // without Shift, or there is no layout, the emoji key falls back to 47.
    const Case cases[] = {
        {tables::usAnsi, 13, 6, 46, 41},
        {tables::french, 6, 13, 41, 43},
        {tables::german, 13, 16, 46, 47}, // no key types ";" unshifted
        {"", 13, 6, 46, 47},              // no layout: the fallbacks
    };
    for (const Case& c : cases) {
        // Must come before the two objects below, which look up their key codes when they are
        // built.
        useLayout(QString::fromLatin1(c.layout));
        const CtrlKeysPrefs ctrl;
        const WinKeysPrefs win;
        EXPECT_EQ(ctrl.masterToggleKey.keyCode, c.masterToggle) << c.layout;
        EXPECT_EQ(ctrl.masterToggleKey.letter, QStringLiteral("w"));
        EXPECT_EQ(win.layoutPicker.keyCode, c.layoutPicker) << c.layout;
        EXPECT_EQ(win.hideAllWindows.keyCode, c.hideAll) << c.layout;
        EXPECT_EQ(win.emoji.keyCode, c.emoji) << c.layout;
        // The emoji key's code follows the character ";", but no letter is stored with it, unlike
        // the master toggle.
        EXPECT_EQ(win.emoji.letter, std::nullopt);
        // A fixed default: code 48 is expected under every layout, and without one.
        EXPECT_EQ(win.taskView, (HotKey{48, Mods::win, std::nullopt})) << c.layout;
    }
}

} // namespace
