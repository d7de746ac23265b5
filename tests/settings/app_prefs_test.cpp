/*
 * Checks how the settings tree is written to JSON, read back, and reduced by effective(), which
 * returns a copy with neutral values for the pages that are switched off. Most tests compare whole
 * encoded trees, so a key that is lost, renamed or changed by mistake shows up as a difference.
 * busyTree() supplies a tree of non-default values; the table test turns switches off in its JSON
 * form, decodes that, and compares effective() with an expected tree built path by path. The last
 * test covers the letters that giveDefaultLetters() adds to shortcuts.
 */
#include "settings/app_prefs.h"
#include "settings_test_support.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using testing_support::SettingsTest;

class AppPrefsTest : public SettingsTest {};

// A per-mouse profile that differs from the defaults.
MouseProfile travelMouse()
{
    // Holds both kinds of value: swapButtons and pointerSpeed, which effective() resets when the
    // mouse page is off, and the name and scroll settings, which it must keep.
    MouseProfile profile;
    profile.name = QStringLiteral("Travel mouse");
    profile.swapButtons = true;
    profile.pointerSpeed = 0.4;
    profile.scroll.linesPerNotch = 7;
    return profile;
}

TEST_F(AppPrefsTest, DefaultTreeEncodesToTheTwentyTwoRootKeys)
{
    const QJsonObject tree = encodeJson(AppPrefs()).toObject();
    // QJsonObject::keys() returns sorted keys, so a new root key belongs in its sorted place here.
    // Capitals sort before small letters, which is why "winShortcuts" comes before "windowLayout".
    const QStringList expected = {"bar",           "capture",         "clipboardHistory",
                                  "ctrlShortcuts", "fileManager",     "jumpLists",
                                  "menuBarIcons",  "mouseButtons",    "notificationArea",
                                  "pcMode",        "screenRecording", "start",
                                  "stayAwake",     "switcher",        "thumbnails",
                                  "updates",       "version",         "welcomeDone",
                                  "wheel",         "winShortcuts",    "windowLayout",
                                  "windowMemory"};
    EXPECT_EQ(tree.keys(), expected);
    EXPECT_EQ(tree.value("version"), QJsonValue(3));
    // Looks at the stored number type as well as the value: the version must be held as an
    // integer, not as a double that equals 3.
    EXPECT_TRUE(tree.value("version").toVariant().typeId() != QMetaType::Double);
    EXPECT_EQ(tree.value("pcMode"), QJsonValue(true));
    EXPECT_EQ(tree.value("welcomeDone"), QJsonValue(false));
    EXPECT_EQ(tree.value("thumbnails"), QJsonValue(true));
    const auto decoded = decodeJson<AppPrefs>(tree);
    ASSERT_TRUE(decoded);
    // Encoding the decoded tree again must give the same JSON, which also covers the keys not
    // named above.
    EXPECT_EQ(encodeJson(*decoded), QJsonValue(tree));
}

TEST_F(AppPrefsTest, EveryRootKeyIsRequiredAndAnUnknownKeyIsIgnored)
{
    testing_support::expectEveryKeyRequired<AppPrefs>();
    QJsonObject tree = encodeJson(AppPrefs()).toObject();
    // An unknown key must not make decoding fail, but it isn't carried along either: the next
    // encoding drops it.
    tree.insert("foo", 1);
    const auto decoded = decodeJson<AppPrefs>(tree);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(encodeJson(*decoded).toObject().contains("foo"));
}

TEST_F(AppPrefsTest, StoredVersionIsKeptAsItIs)
{
    // The default version is 3, so a decoder that put in the current version instead of the stored
    // one would fail with this 2.
    const QJsonObject tree =
        testing_support::withValue(encodeJson(AppPrefs()).toObject(), "version", 2);
    const auto decoded = decodeJson<AppPrefs>(tree);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->formatVersion, 2);
    EXPECT_EQ(encodeJson(*decoded).toObject().value("version"), QJsonValue(2));
}

TEST_F(AppPrefsTest, EffectiveOfATreeWithEverySwitchOnIsTheTree)
{
    AppPrefs tree;
    // These two values would be lost if effective() reset a page whose master switch is on, or
    // returned a fresh default tree.
    tree.snapping.gap = 8;
    tree.mouse.swapButtons = true;
    EXPECT_EQ(encodeJson(tree.effective()), encodeJson(tree));
}

TEST_F(AppPrefsTest, SwitchedOffPagesBecomeNeutralOnlyInTheEffectiveTree)
{
    AppPrefs tree;
    tree.keyboard.enabled = false;
    tree.snapping.enabled = false;
    tree.snapping.gap = 8;
    // The switcher has its own enabled flag, but the snapping switch overrules it. It is on here,
    // so the false expected below can only come from snapping.enabled being off.
    tree.altTab.enabled = true;
    tree.mouse.enabled = false;
    tree.mouse.swapButtons = true;
    tree.mouse.middleClickTaskbar = true;
    tree.mouse.mappings.append(ButtonMapping());
    // pointer.enabled is not touched in this test; its values become neutral because mouse.enabled
    // is off, so one switch governs both parts of the tree.
    tree.pointer.pointerSpeed = 0.4;
    tree.pointer.perMouse.insert(QStringLiteral("1133:49271"), travelMouse());

    const AppPrefs effective = tree.effective();
    EXPECT_EQ(effective.keyboard.mode, CtrlKeysMode::off);
    EXPECT_FALSE(effective.keyboard.textNavigation);
    // A page that is off isn't cleared as a whole. ctrlClickSelects, and below it gap and
    // middleClickTaskbar, keep the user's values.
    EXPECT_EQ(effective.keyboard.ctrlClickSelects, tree.keyboard.ctrlClickSelects);

    EXPECT_FALSE(effective.altTab.enabled);
    EXPECT_FALSE(effective.altTab.takesOverCmdTab);
    EXPECT_EQ(effective.snapping.greenButton, GreenButtonStyle::mac);
    EXPECT_FALSE(effective.snapping.snapToEdges);
    EXPECT_EQ(effective.snapping.gap, 8);

    EXPECT_FALSE(effective.mouse.swapButtons);
    EXPECT_TRUE(effective.mouse.mappings.isEmpty());
    EXPECT_TRUE(effective.mouse.middleClickTaskbar);
    EXPECT_FALSE(effective.pointer.enabled);
    EXPECT_EQ(effective.pointer.pointerSpeed, 1.0);
    EXPECT_EQ(effective.pointer.modifiers.control, WheelModifierAction::system);
    // value() returns a copy, which the const reference keeps alive to the end of the test. A
    // missing key would give a default profile, so the name check that follows also shows that the
    // entry itself is still there.
    const MouseProfile& neutral = effective.pointer.perMouse.value(QStringLiteral("1133:49271"));
    EXPECT_EQ(neutral.name, travelMouse().name);
    EXPECT_FALSE(neutral.swapButtons);
    EXPECT_EQ(neutral.pointerSpeed, 1.0);
    EXPECT_EQ(neutral.scroll, travelMouse().scroll);

    // The user's choices stay in the tree itself.
    EXPECT_TRUE(tree.altTab.enabled);
    EXPECT_TRUE(tree.mouse.swapButtons);
}

// A tree in which every value a master switch neutralises holds a value of the user's, every list
// has an entry, and values the switches leave alone differ from their defaults too.
AppPrefs busyTree()
{
    AppPrefs tree;
    CtrlKeysPrefs& keys = tree.keyboard;
    keys.mode = CtrlKeysMode::everywhere;
    // This value, leaveCommandShortcutsAlone and nativeCtrlApps have no row in the keyboardOff
    // table, so changing them proves that the keyboard switch leaves them alone.
    keys.ctrlClickSelects = false;
    keys.leaveCommandShortcutsAlone = false;
    keys.nativeCtrlApps.append(QStringLiteral("org.example.terminal"));

    LayoutPrefs& snap = tree.snapping;
    snap.winArrows = WinArrowMode::desktops;
    snap.greenButton = GreenButtonStyle::windows;
    // nativeTiling is raised with the others although snappingOff has no row for it: it must still
    // be true in the effective tree.
    for (bool* flag :
         {&snap.instantDesktopSwitch, &snap.ctrlArrowSnap, &snap.ctrlShiftMovesDisplay,
          &snap.moveToDesktopKeys, &snap.keyboardSnap, &snap.snapToEdges, &snap.snapToCorners,
          &snap.dragToTopFills, &snap.moveAcrossDisplays, &snap.fillSuggestions, &snap.layoutPicker,
          &snap.ctrlAltThirds, &snap.nativeTiling})
        *flag = true;
    snap.gap = 8;
    tree.altTab.enabled = true;
    tree.altTab.takesOverCmdTab = true;
    // Unlike the two switcher flags above, this one must survive when snapping is switched off.
    tree.altTab.allDesktops = true;

    MouseButtonPrefs& mouse = tree.mouse;
    for (bool* flag :
         {&mouse.sideButtonsNavigate, &mouse.controlWheelZooms, &mouse.swapButtons, &mouse.debounce,
          &mouse.clickLock, &mouse.hidePointerWhileTyping, &mouse.locatePointerWithControl})
        *flag = true;
    mouse.middleClickTaskbar = false;
    // Only the debounce and clickLock flags are neutralised; their timings stay, so they are still
    // there once the page is switched on again.
    mouse.debounceMilliseconds = 90;
    mouse.clickLockSeconds = 2.5;
    ButtonMapping mapping{};
    mapping.button = 3;
    mapping.action.kind = MouseActionKind::back;
    mouse.mappings.append(mapping);
    // Of these two only the mode becomes "off"; the chosen button 3 remains.
    mouse.holdButton.mode = HoldMode::gestures;
    mouse.holdButton.button = 3;

    WheelPrefs& wheel = tree.pointer;
    wheel.autoscroll = true;
    wheel.acceleration = MouseSpeedCurve::windows;
    wheel.pointerSpeed = 0.4;
    // None of the four is system, the neutral action, because each has its own row in mouseOff and
    // a row must change something.
    wheel.modifiers = {WheelModifierAction::horizontal, WheelModifierAction::faster,
                       WheelModifierAction::zoom, WheelModifierAction::slower};
    // The scroll amounts for mouse and trackpad have no row in mouseOff, so they must come through
    // unchanged.
    wheel.mouse.linesPerNotch = 5;
    wheel.trackpad.speed = 1.5;
    wheel.perMouse.insert(QStringLiteral("1133:49271"), travelMouse());
    wheel.appRules.append(
        AppMouseRule{QStringLiteral("org.example.editor"), QStringLiteral("Editor"), true, 2.0});
    return tree;
}

// The expected tree is the stored JSON with just the listed paths replaced, and it is compared as
// a whole. The check therefore works both ways: a listed value that effective() forgets fails, and
// so does an unlisted value that it changes.
TEST_F(AppPrefsTest, EachSwitchOffNeutralisesExactlyItsValuesInTheEffectiveTreeOnly)
{
    using Values = std::vector<std::pair<const char*, QJsonValue>>;
    // The paths use JSON keys, not member names: keyboard is written as "ctrlShortcuts", snapping
    // as "windowLayout", altTab as "switcher" and pointer as "wheel".
    const Values keyboardOff{
        {"ctrlShortcuts.mode", "off"},
        {"ctrlShortcuts.textNavigation", false},
        {"ctrlShortcuts.altOpensMenus", false},
        {"ctrlShortcuts.functionKeys", false},
        {"ctrlShortcuts.ctrlAltDelOpensTaskManager", false},
    };
    const Values snappingOff{
        {"windowLayout.winArrows", "snap"},
        {"windowLayout.greenButton", "mac"},
        {"windowLayout.instantDesktopSwitch", false},
        {"windowLayout.ctrlArrowSnap", false},
        {"windowLayout.ctrlShiftMovesDisplay", false},
        {"windowLayout.moveToDesktopKeys", false},
        {"windowLayout.keyboardSnap", false},
        {"windowLayout.snapToEdges", false},
        {"windowLayout.snapToCorners", false},
        {"windowLayout.dragToTopFills", false},
        {"windowLayout.moveAcrossDisplays", false},
        {"windowLayout.fillSuggestions", false},
        {"windowLayout.layoutPicker", false},
        {"windowLayout.ctrlAltThirds", false},
        {"switcher.enabled", false},
        {"switcher.takesOverCmdTab", false},
    };
    // Covers two root keys, since the mouse switch also turns off the wheel page, including its
    // enabled flag. The key of the mouse contains a colon but no dot, so it stays a single step in
    // the dotted path.
    const Values mouseOff{
        {"mouseButtons.sideButtonsNavigate", false},
        {"mouseButtons.controlWheelZooms", false},
        {"mouseButtons.swapButtons", false},
        {"mouseButtons.debounce", false},
        {"mouseButtons.clickLock", false},
        {"mouseButtons.hidePointerWhileTyping", false},
        {"mouseButtons.locatePointerWithControl", false},
        {"mouseButtons.mappings", QJsonArray()},
        {"mouseButtons.holdButton.mode", "off"},
        {"wheel.enabled", false},
        {"wheel.autoscroll", false},
        {"wheel.acceleration", "macOS"},
        {"wheel.pointerSpeed", 1.0},
        {"wheel.modifiers.shift", "system"},
        {"wheel.modifiers.control", "system"},
        {"wheel.modifiers.option", "system"},
        {"wheel.modifiers.command", "system"},
        {"wheel.appRules", QJsonArray()},
        {"wheel.perMouse.1133:49271.swapButtons", false},
        {"wheel.perMouse.1133:49271.pointerSpeed", 1.0},
    };
    // The tables can simply be joined because no path occurs in two of them. A repeated path would
    // already be neutral at its second row and trip the EXPECT_NE below.
    Values allOff = keyboardOff;
    allOff.insert(allOff.end(), snappingOff.begin(), snappingOff.end());
    allOff.insert(allOff.end(), mouseOff.begin(), mouseOff.end());

    struct Case {
        QStringList switchesOff;
        Values neutral;
    };
    // The first case switches nothing off and expects no change, even with every list filled.
    const std::vector<Case> cases{
        {{}, {}},
        {{"ctrlShortcuts.enabled"}, keyboardOff},
        {{"windowLayout.enabled"}, snappingOff},
        {{"mouseButtons.enabled"}, mouseOff},
        {{"ctrlShortcuts.enabled", "windowLayout.enabled", "mouseButtons.enabled"}, allOff},
    };
    const QJsonObject busy = encodeJson(busyTree()).toObject();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.switchesOff.join(", ").toStdString());
        // Each case starts from its own copy of the busy tree, so switches turned off in one case
        // don't reach the next.
        QJsonObject stored = busy;
        for (const QString& path : testCase.switchesOff)
            stored = testing_support::withValue(stored, path, false);
        const auto tree = decodeJson<AppPrefs>(stored);
        ASSERT_TRUE(tree);
        // The three lists must have survived decoding. If they were empty already, finding them
        // empty or reset later would prove nothing.
        ASSERT_FALSE(tree->mouse.mappings.isEmpty());
        ASSERT_FALSE(tree->pointer.appRules.isEmpty());
        ASSERT_FALSE(tree->pointer.perMouse.isEmpty());

        QJsonObject expected = stored;
        for (const auto& [path, value] : testCase.neutral) {
            // Guards the table itself. For example, snapToEdges goes from true to false; if
            // busyTree() left it false, its row would pass without effective() doing anything. A
            // new row therefore needs a non-neutral value in busyTree().
            EXPECT_NE(testing_support::withValue(expected, path, value), expected)
                << path << " is already neutral in the busy tree";
            expected = testing_support::withValue(expected, path, value);
        }
        EXPECT_EQ(encodeJson(tree->effective()), QJsonValue(expected));
        // The user's choices stay in the tree itself.
        EXPECT_EQ(encodeJson(*tree), QJsonValue(stored));
    }
}

TEST_F(AppPrefsTest, GiveDefaultLettersOnlyWhereKeyAndModifiersAreStillTheDefault)
{
    const AppPrefs defaults;
    // Without a default letter the reset below would change nothing, and the comparison for lock
    // would pass even if giveDefaultLetters() did no work.
    ASSERT_TRUE(defaults.winKeys.lock.letter.has_value());

    AppPrefs tree;
    tree.winKeys.lock.letter.reset(); // default key, no letter
    tree.winKeys.run.letter.reset();
    tree.winKeys.run.modifiers = {Mods::win, Mods::shift}; // modifiers differ
    // Key and modifiers are the default ones, so only the letter already present keeps this
    // shortcut from being given the default letter.
    tree.winKeys.search = HotKey{defaults.winKeys.search.keyCode, defaults.winKeys.search.modifiers,
                                 QStringLiteral("q")}; // has a letter
    tree.giveDefaultLetters();

    EXPECT_EQ(tree.winKeys.lock, defaults.winKeys.lock);
    EXPECT_FALSE(tree.winKeys.run.letter.has_value());
    EXPECT_EQ(tree.winKeys.search.letter, QStringLiteral("q"));
    // Pins the number of shortcuts that letterShortcuts() lists, so adding or removing one has to
    // be reflected here.
    EXPECT_EQ(AppPrefs::letterShortcuts().size(), 19u);
}

} // namespace
