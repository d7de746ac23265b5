/*
 * Checks how the mouse button settings travel to and from JSON: what the defaults encode to, which
 * values decode, and which ones the strict decoder refuses. Shared helpers take pairs of a dotted
 * key path and raw JSON text and run the same check on every pair. The remaining tests decode or
 * build single actions and mappings, to pin down the optional shortcut and the identifier of a new
 * mapping.
 */
#include "settings/mouse_button_prefs.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// The empty command has to be there: an action without that key is refused, as StrictDecoding
// shows.
const char* const mapping = R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "button": 0,
    "modifiers": [], "press": "longPress",
    "action": {"kind": "keyboardShortcut", "command": "",
               "hotKey": {"key": 9, "with": ["ctrl"], "letter": "v"}}}])";

TEST(MouseButtonPrefs, EveryKeyCodes)
{
    // Each value differs from its default, for example debounceMilliseconds 0 against 60 and
    // holdButton.button 7 against 4, so a key that decoding ignored could not pass by falling back
    // on the default.
    expectEveryKeyRoundTrips<MouseButtonPrefs>({
        {"enabled", "false"},
        {"sideButtonsNavigate", "false"},
        {"controlWheelZooms", "false"},
        {"middleClickTaskbar", "false"},
        {"swapButtons", "true"},
        {"mappings", mapping}, // button 0 without modifiers is kept, though it never applies
        {"debounce", "true"},
        {"debounceMilliseconds", "0"},
        {"holdButton.mode", R"("gestures")"},
        {"holdButton.mode", R"("scroll")"},
        {"holdButton.button", "7"},
        {"holdButton.swipeLeft", R"({"kind": "shellCommand", "command": "say hi"})"},
        {"holdButton.swipeRight.kind", R"("nothing")"},
        {"holdButton.swipeUp.kind", R"("launchpad")"},
        {"holdButton.swipeDown", R"({"kind": "keyboardShortcut", "command": "",
                                     "hotKey": {"key": 48, "with": ["cmd"]}})"},
        {"clickLock", "true"},
        {"clickLockSeconds", "0.05"},
        {"hidePointerWhileTyping", "true"},
        {"locatePointerWithControl", "true"},
    });
    expectEveryKeyRequired<MouseButtonPrefs>();
}

TEST(MouseButtonPrefs, Defaults)
{
    // The whole object is compared, so a key added to or dropped from the encoding fails here just
    // as a changed default does. The swipe actions show no hotKey, because an unset shortcut is
    // left out and not written as null.
    EXPECT_EQ(encodeJson(MouseButtonPrefs()), json(R"({
        "enabled": true, "sideButtonsNavigate": true, "controlWheelZooms": true,
        "middleClickTaskbar": true, "swapButtons": false, "mappings": [], "debounce": false,
        "debounceMilliseconds": 60, "clickLock": false, "clickLockSeconds": 1,
        "hidePointerWhileTyping": false, "locatePointerWithControl": false,
        "holdButton": {"mode": "off", "button": 4,
                       "swipeLeft": {"kind": "desktopLeft", "command": ""},
                       "swipeRight": {"kind": "desktopRight", "command": ""},
                       "swipeUp": {"kind": "missionControl", "command": ""},
                       "swipeDown": {"kind": "appWindows", "command": ""}}})"));
}

TEST(MouseButtonPrefs, StrictDecoding)
{
    // Names are matched with their case, so "Off" and "launchPad" fail where "off" and "launchpad"
    // are read. Nothing is converted either: 4.5 is not rounded to a button and "60" is not parsed
    // as a number.
    expectBadValuesFail<MouseButtonPrefs>({
        {"mappings", R"([{"button": 2, "modifiers": [], "press": "click",
                          "action": {"kind": "nothing", "command": ""}}])"}, // no id
        {"mappings", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "button": 2,
                          "modifiers": [], "press": "double",
                          "action": {"kind": "nothing", "command": ""}}])"},
        {"mappings", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "button": 2,
                          "modifiers": [], "press": "click", "action": {"kind": "nothing"}}])"},
        {"holdButton.mode", R"("Off")"},
        {"holdButton.swipeUp.kind", R"("launchPad")"},
        {"holdButton.swipeUp.hotKey", R"({"key": 9})"},
        {"holdButton.button", "4.5"},
        {"debounceMilliseconds", R"("60")"},
        {"clickLockSeconds", "false"},
    });
}

TEST(MouseButtonPrefs, ActionShortcutIsOptional)
{
    const std::optional<MouseAction> none =
        decodeJson<MouseAction>(json(R"({"kind": "keyboardShortcut", "command": ""})"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->hotKey);
    const std::optional<MouseAction> null = decodeJson<MouseAction>(
        json(R"({"kind": "keyboardShortcut", "command": "", "hotKey": null})"));
    ASSERT_TRUE(null);
    EXPECT_FALSE(null->hotKey);
    // An explicit null is read but not written back, so both spellings of "no shortcut" are stored
    // the same way.
    EXPECT_FALSE(encodeJson(*null).toObject().contains(QStringLiteral("hotKey")));
}

TEST(MouseButtonPrefs, NewMappingsGetTheirOwnIdentifier)
{
    const ButtonMapping first;
    const ButtonMapping second;
    // The identifier is made on construction, so two mappings that are otherwise equal can still
    // be told apart.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.button, 2);
    EXPECT_EQ(first.press, PressKind::click);
    EXPECT_EQ(first.action.kind, MouseActionKind::missionControl);
    // A stored id is kept as it is.
    const std::optional<MouseButtonPrefs> read = decodeJson<MouseButtonPrefs>(withValue(
        encodeJson(MouseButtonPrefs()).toObject(), QStringLiteral("mappings"), json(mapping)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mappings.at(0).id,
              QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
    // Adding or removing an action kind has to be matched by a change of this count.
    EXPECT_EQ(allCases<MouseActionKind>().size(), 25u);
}

} // namespace
