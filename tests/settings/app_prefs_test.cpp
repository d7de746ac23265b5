#include "settings/app_prefs.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace {

using testing_support::SettingsTest;

class AppPrefsTest : public SettingsTest {};

TEST_F(AppPrefsTest, DefaultTreeEncodesToTheTwentyTwoRootKeys)
{
    const QJsonObject tree = encodeJson(AppPrefs()).toObject();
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
    EXPECT_TRUE(tree.value("version").toVariant().typeId() != QMetaType::Double);
    EXPECT_EQ(tree.value("pcMode"), QJsonValue(true));
    EXPECT_EQ(tree.value("welcomeDone"), QJsonValue(false));
    EXPECT_EQ(tree.value("thumbnails"), QJsonValue(true));
    const auto decoded = decodeJson<AppPrefs>(tree);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(encodeJson(*decoded), QJsonValue(tree));
}

TEST_F(AppPrefsTest, EveryRootKeyIsRequiredAndAnUnknownKeyIsIgnored)
{
    testing_support::expectEveryKeyRequired<AppPrefs>();
    QJsonObject tree = encodeJson(AppPrefs()).toObject();
    tree.insert("foo", 1);
    const auto decoded = decodeJson<AppPrefs>(tree);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(encodeJson(*decoded).toObject().contains("foo"));
}

TEST_F(AppPrefsTest, StoredVersionIsKeptAsItIs)
{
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
    tree.altTab.enabled = true;
    tree.mouse.enabled = false;
    tree.mouse.swapButtons = true;
    tree.mouse.middleClickTaskbar = true;
    tree.mouse.mappings.append(ButtonMapping());
    tree.pointer.pointerSpeed = 0.4;
    MouseProfile profile;
    profile.name = QStringLiteral("Travel mouse");
    profile.swapButtons = true;
    profile.pointerSpeed = 0.4;
    profile.scroll.linesPerNotch = 7;
    tree.pointer.perMouse.insert(QStringLiteral("1133:49271"), profile);

    const AppPrefs effective = tree.effective();
    EXPECT_EQ(effective.keyboard.mode, CtrlKeysMode::off);
    EXPECT_FALSE(effective.keyboard.textNavigation);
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
    const MouseProfile& neutral = effective.pointer.perMouse.value(QStringLiteral("1133:49271"));
    EXPECT_EQ(neutral.name, profile.name);
    EXPECT_FALSE(neutral.swapButtons);
    EXPECT_EQ(neutral.pointerSpeed, 1.0);
    EXPECT_EQ(neutral.scroll, profile.scroll);

    // The user's choices stay in the tree itself.
    EXPECT_TRUE(tree.altTab.enabled);
    EXPECT_TRUE(tree.mouse.swapButtons);
}

TEST_F(AppPrefsTest, GiveDefaultLettersOnlyWhereKeyAndModifiersAreStillTheDefault)
{
    const AppPrefs defaults;
    ASSERT_TRUE(defaults.winKeys.lock.letter.has_value());

    AppPrefs tree;
    tree.winKeys.lock.letter.reset(); // default key, no letter
    tree.winKeys.run.letter.reset();
    tree.winKeys.run.modifiers = {Mods::win, Mods::shift}; // modifiers differ
    tree.winKeys.search = HotKey{defaults.winKeys.search.keyCode, defaults.winKeys.search.modifiers,
                                 QStringLiteral("q")}; // has a letter
    tree.giveDefaultLetters();

    EXPECT_EQ(tree.winKeys.lock, defaults.winKeys.lock);
    EXPECT_FALSE(tree.winKeys.run.letter.has_value());
    EXPECT_EQ(tree.winKeys.search.letter, QStringLiteral("q"));
    EXPECT_EQ(AppPrefs::letterShortcuts().size(), 19u);
}

} // namespace
