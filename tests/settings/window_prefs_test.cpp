/*
 * Checks the settings for window layout, the window switcher and remembered window places: what
 * survives a round trip through JSON, what decoding refuses, and selected defaults. The shared
 * helpers do the coding checks from lists of keys and values, while the two tests of defaults look
 * at freshly constructed settings.
 */
#include "settings/layout_prefs.h"
#include "settings/switcher_prefs.h"
#include "settings/window_memory_prefs.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

class WindowPrefs : public SettingsTest {};

TEST_F(WindowPrefs, LayoutEveryKeyCodes)
{
    // Each row gives one value for one key. The gap has two rows, since it may be a fraction as
    // well as a large number.
    expectEveryKeyRoundTrips<LayoutPrefs>({
        {"enabled", "false"},
        {"winArrows", R"("desktops")"},
        {"instantDesktopSwitch", "true"},
        {"ctrlArrowSnap", "true"},
        {"nativeTiling", "true"},
        {"ctrlShiftMovesDisplay", "true"},
        {"moveToDesktopKeys", "false"},
        {"keyboardSnap", "false"},
        {"snapToEdges", "false"},
        {"snapToCorners", "false"},
        {"dragToTopFills", "false"},
        {"moveAcrossDisplays", "false"},
        {"fillSuggestions", "false"},
        {"layoutPicker", "false"},
        {"greenButton", R"("mac")"},
        {"ctrlAltThirds", "false"},
        {"gap", "7.5"},
        {"gap", "100"}, // no range check
    });
    expectEveryKeyRequired<LayoutPrefs>();
    // Choices must be spelled as stored, so "Snap" fails where "snap" is valid. The gap must be a
    // JSON number: neither text nor true is converted.
    expectBadValuesFail<LayoutPrefs>({
        {"winArrows", R"("Snap")"},
        {"winArrows", R"("tile")"},
        {"greenButton", R"("Mac")"},
        {"gap", R"("8")"},
        {"gap", "true"},
    });
}

TEST_F(WindowPrefs, LayoutDefaults)
{
    const QJsonObject encoded = encodeJson(LayoutPrefs()).toObject();
    EXPECT_EQ(encoded.value(QStringLiteral("winArrows")), QJsonValue(QStringLiteral("snap")));
    EXPECT_EQ(encoded.value(QStringLiteral("greenButton")), QJsonValue(QStringLiteral("windows")));
    EXPECT_EQ(encoded.value(QStringLiteral("gap")), QJsonValue(0));
    // Collects the switches that are off by default, so the test names the few exceptions and
    // expects the others to be on. A new switch that starts off fails here until it is listed.
    QStringList off;
    for (auto it = encoded.begin(); it != encoded.end(); ++it) {
        // The choices and the gap are not booleans and are passed over; without this check the gap
        // of 0 would be listed as well.
        if (it->isBool() && !it->toBool())
            off << it.key();
    }
    // QJsonObject goes through its keys in sorted order, so this list has to be alphabetical.
    EXPECT_EQ(off, (QStringList{"ctrlArrowSnap", "ctrlShiftMovesDisplay", "instantDesktopSwitch",
                                "nativeTiling"}));
}

TEST_F(WindowPrefs, SwitcherEveryKeyCodes)
{
    expectEveryKeyRoundTrips<SwitcherPrefs>({
        {"enabled", "false"},
        {"showsMinimized", "false"},
        {"includeHidden", "false"},
        {"thumbnails", "false"},
        {"takesOverCmdTab", "false"},
        {"optionTabShowsApps", "true"},
        {"allDesktops", "true"},
        {"onlyCurrentDisplay", "true"},
        {"doubleTapCyclesApp", "false"},
    });
    expectEveryKeyRequired<SwitcherPrefs>();
    // A null and a 0 are both refused; neither is read as off.
    expectBadValuesFail<SwitcherPrefs>({{"thumbnails", "null"}, {"allDesktops", "0"}});
}

TEST_F(WindowPrefs, WindowMemoryEveryKeyCodes)
{
    // Shortcuts are stored as key code, modifiers and an optional letter. The modifiers may be an
    // empty list, as for the picker, but the list itself is present. An ignored app need not be
    // installed.
    expectEveryKeyRoundTrips<WindowMemoryPrefs>({
        {"enabled", "false"},
        {"restoreWhenScreensChange", "false"},
        {"restoreAtLaunch", "true"},
        {"restoreWhenAppOpens", "true"},
        {"moveToSavedDesktop", "true"},
        {"ignoredApps", R"(["com.apple.Safari", "org.not.installed"])"},
        {"saveKey", R"({"key": 1, "with": ["ctrl", "cmd"], "letter": "s"})"},
        {"restoreKey", R"({"key": 15, "with": ["ctrl"], "letter": "r"})"},
        {"pickerKey", R"({"key": 122, "with": []})"},
        {"cycleKey", R"({"key": 35, "with": ["ctrl", "alt", "cmd"]})"},
    });
    expectEveryKeyRequired<WindowMemoryPrefs>();
    // The key is a numeric code, so the letter "s" is refused there, and app identifiers must be
    // text.
    expectBadValuesFail<WindowMemoryPrefs>({
        {"ignoredApps", R"([1])"},
        {"saveKey", R"({"key": "s", "with": []})"},
    });
}

TEST_F(WindowPrefs, WindowMemoryShortcutsKeepTheirLettersWithoutALayout)
{
    // Set before the settings are constructed, since their default shortcuts are what is being
    // tested.
    useLayout(QString());
    const WindowMemoryPrefs prefs;
    const Mods all{Mods::ctrl, Mods::alt, Mods::win};
    // Code 35 comes with "p" and code 37 with "l", so the letters are still there when no layout
    // can supply them.
    EXPECT_EQ(prefs.cycleKey, (HotKey{35, all, QStringLiteral("p")}));
    EXPECT_EQ(prefs.pickerKey, (HotKey{37, all, QStringLiteral("l")}));
}

} // namespace
