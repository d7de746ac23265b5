/*
 * Checks how groups of system settings turn into JSON and back, and what their defaults are. Most
 * tests hand a group to the shared helpers three times: with values that must survive a round
 * trip, with keys required, and with values that decoding must refuse. The other tests look at
 * defaults that may depend on the installed platform or keyboard layout, so they change the
 * desktop first and construct the settings afterwards.
 */
#include "platform/keyboard_tables.h"
#include "platform/linux/absent_event_stream.h"
#include "settings/clip_history_prefs.h"
#include "settings/file_prefs.h"
#include "settings/menu_bar_prefs.h"
#include "settings/start_prefs.h"
#include "settings/stay_awake_prefs.h"
#include "settings/tray_prefs.h"
#include "settings/update_prefs.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace tables = platform::keyboard_tables;

class SystemPrefs : public SettingsTest {};

TEST_F(SystemPrefs, TrayEveryKeyCodes)
{
    // The count guards the list below: it names ten different keys, so a new tray setting fails
    // here until it is added to both.
    EXPECT_EQ(encodeJson(TrayPrefs()).toObject().size(), 10);
    expectEveryKeyRoundTrips<TrayPrefs>({
        {"calendarOnClockClick", "false"},
        {"showSeconds", "true"},
        {"volumeOverlay", "false"},
        {"showKeyboardLanguage", "false"},
        {"notifications", "false"},
        {"notificationCount", "false"},
        {"calendarCollapsed", "true"},
        {"capturesCollapsed", "true"},
        {"showRecentCaptures", "false"},
        {"notificationStyle", R"("mac")"},
    });
    expectEveryKeyRequired<TrayPrefs>();
    // Style names are matched with their case, so "Mac" is refused although "mac" is valid, and
    // the number 1 does not pass for true.
    expectBadValuesFail<TrayPrefs>({{"notificationStyle", R"("Mac")"}, {"showSeconds", "1"}});
}

TEST_F(SystemPrefs, MenuBarEveryKeyCodes)
{
    // A key may appear in more than one row, one value to a row. Here 0 and 7 are both tried for
    // the same delay.
    expectEveryKeyRoundTrips<MenuBarPrefs>({
        {"enabled", "true"},
        {"hideAfterSeconds", "0"},
        {"hideAfterSeconds", "7"}, // not one the page offers, kept
        {"hidesMacMenuBar", "true"},
    });
    expectEveryKeyRequired<MenuBarPrefs>();
    // The delay is a whole number: 5.5 must fail, not be rounded to 5 or 6.
    expectBadValuesFail<MenuBarPrefs>({{"hideAfterSeconds", "5.5"}, {"enabled", R"("no")"}});
}

TEST_F(SystemPrefs, StartEveryKeyCodes)
{
    // The shortcut here has no "letter", which is optional. The pinned and recent entries are
    // plain text that decoding keeps as it stands.
    expectEveryKeyRoundTrips<StartPrefs>({
        {"enabled", "false"},
        {"hotKey", R"({"key": 53, "with": ["ctrl", "shift"]})"},
        {"commandTapOpens", "true"},
        {"showsUserName", "false"},
        {"findsApps", "false"},
        {"findsFiles", "false"},
        {"findsSettings", "false"},
        {"calculator", "false"},
        {"pinned", R"(["com.apple.Safari"])"},
        {"recent", R"(["/Users/me/gone.txt"])"},
        {"recentSearches", R"(["12*7+3"])"},
    });
    expectEveryKeyRequired<StartPrefs>();
    // A shortcut must carry its "with" list; leaving it out does not mean no modifiers. One null
    // in a list of paths fails the decoding.
    expectBadValuesFail<StartPrefs>({{"hotKey", R"({"key": 53})"}, {"recent", R"([null])"}});
}

// Win alone opens Start by default where the system keeps no shortcuts of that key; a stored
// choice stays.
TEST_F(SystemPrefs, WinAloneOpensStartWhereTheKeyIsFree)
{
    // The default is taken when the object is constructed, so this line has to run before the
    // other platform is installed below.
    EXPECT_FALSE(StartPrefs().commandTapOpens);
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    // Only the event stream is exchanged; the other services remain those of the simulated
    // desktop.
    services.eventStream = std::make_shared<platform::AbsentEventStream>();
    platform::Platform free(std::move(services));
    platform::ScopedPlatform installed(free);
    EXPECT_TRUE(StartPrefs().commandTapOpens);
    // The default is true at this point, so a stored false that was ignored or replaced by the
    // default would show up as true.
    const std::optional<StartPrefs> stored = decodeJson<StartPrefs>(
        withValue(encodeJson(StartPrefs()).toObject(), "commandTapOpens", false));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->commandTapOpens);
}

TEST_F(SystemPrefs, ClipHistoryEveryKeyCodes)
{
    expectEveryKeyRoundTrips<ClipHistoryPrefs>({
        {"enabled", "false"},
        {"hotKey", R"({"key": 9, "with": ["cmd"], "letter": "v"})"},
        {"maxItems", "1000"},
        {"keepImages", "false"},
        {"ignoreConcealed", "false"},
    });
    expectEveryKeyRequired<ClipHistoryPrefs>();
    // A fraction and a null are both refused, so neither falls back to the default number of
    // items.
    expectBadValuesFail<ClipHistoryPrefs>({{"maxItems", "100.5"}, {"maxItems", "null"}});
}

TEST_F(SystemPrefs, StayAwakeUpdatesAndFilesEveryKeyCodes)
{
    expectEveryKeyRoundTrips<StayAwakePrefs>({
        {"on", "true"},
        {"showIcon", "false"},
        {"cutoff", "7"},
    });
    expectEveryKeyRequired<StayAwakePrefs>();
    // The cutoff is a number in JSON; the text "5" is not converted.
    expectBadValuesFail<StayAwakePrefs>({{"cutoff", R"("5")"}});

    // The whole object is compared, so this also fails when a second key appears.
    EXPECT_EQ(encodeJson(UpdatePrefs()), json(R"({"automatic": true})"));
    expectEveryKeyRoundTrips<UpdatePrefs>({{"automatic", "false"}});
    expectEveryKeyRequired<UpdatePrefs>();

    // The explorer is stored by its identifier, and one that is not installed is kept.
    expectEveryKeyRoundTrips<FilePrefs>({
        {"enabled", "false"},
        {"cutAndPaste", "false"},
        {"deleteKeyTrashes", "false"},
        {"backspaceGoesBack", "false"},
        {"f2Rename", "false"},
        {"enterOpens", "false"},
        {"ctrlClickAddsToSelection", "false"},
        {"pathShortcut", "false"},
        {"newTextFile", "false"},
        {"revealsHiddenFiles", "true"},
        {"revealsExtensions", "true"},
        {"explorerApp", R"("org.not.installed")"},
    });
    expectEveryKeyRequired<FilePrefs>();
    // A null is an error here, not a way of saying that no explorer is chosen.
    expectBadValuesFail<FilePrefs>({{"explorerApp", "null"}});
}

TEST_F(SystemPrefs, ShortcutDefaults)
{
    struct Case {
        const char* layout;
        int clipboardCode;
    };
    // The three layouts share one expected code, 9, so the clipboard shortcut must stay on the
    // same key. The empty name is the case without a named layout.
    const Case cases[] = {{tables::usAnsi, 9}, {tables::french, 9}, {"", 9}};
    for (const Case& c : cases) {
        useLayout(QString::fromLatin1(c.layout));
        // Both settings objects are built after the layout is set, so an effect of the layout on a
        // default would be seen. The clipboard shortcut carries its letter, while the Start
        // shortcut has none.
        EXPECT_EQ(ClipHistoryPrefs().hotKey,
                  (HotKey{c.clipboardCode, Mods::fromRawValue(6), QStringLiteral("v")}))
            << c.layout;
        EXPECT_EQ(StartPrefs().hotKey, (HotKey{53, Mods::fromRawValue(4), std::nullopt}))
            << c.layout;
    }
}

} // namespace
