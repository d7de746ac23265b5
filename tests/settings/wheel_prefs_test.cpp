/*
 * Checks the JSON form of the wheel and pointer settings, their complete defaults, and which rule
 * is picked for an app. These are plain tests without the simulated desktop that other settings
 * tests use as a fixture. Values are tried one key at a time, with a dotted name such as
 * "mouse.speed" reaching into the nested object; per-mouse profiles and app rules are given whole.
 */
#include "settings/wheel_prefs.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// One complete profile, keyed by a pair of numbers. All four of its keys and all nine scroll keys
// are present, because a profile with a missing key is refused. The line breaks are harmless,
// since JSON ignores white space between its parts.
const char* const perMouse = R"({"1133:16507": {"name": "MX Master", "swapButtons": true,
    "pointerSpeed": 0.4,
    "scroll": {"wheelDirection": "natural", "lineByLineScroll": false, "linesPerNotch": 5,
               "horizontalReversed": true, "style": "glide", "distance": "pixels",
               "pixelsPerNotch": 120, "speed": 1.5, "acceleration": true}}})";

TEST(WheelPrefs, EveryKeyCodes)
{
    // Decoding checks kinds, not ranges: 500 lines a notch, a speed of 0 and a rule speed of -2
    // all come back as stored. Two rules for the same app are both kept, in their order.
    expectEveryKeyRoundTrips<WheelPrefs>({
        {"enabled", "false"},
        {"mouse.wheelDirection", R"("natural")"},
        {"mouse.lineByLineScroll", "false"},
        {"mouse.linesPerNotch", "500"},
        {"mouse.horizontalReversed", "true"},
        {"mouse.style", R"("smooth")"},
        {"mouse.style", R"("fluid")"},
        {"mouse.distance", R"("pixels")"},
        {"mouse.pixelsPerNotch", "90"},
        {"mouse.speed", "0"},
        {"mouse.acceleration", "true"},
        {"trackpad.wheelDirection", R"("classic")"},
        {"acceleration", R"("windows")"},
        {"acceleration", R"("none")"},
        {"pointerSpeed", "2.5"},
        {"modifiers.shift", R"("horizontal")"},
        {"modifiers.control", R"("system")"},
        {"modifiers.option", R"("faster")"},
        {"modifiers.command", R"("slower")"},
        {"autoscroll", "true"},
        {"perMouse", perMouse},
        {"appRules", R"([{"bundleID": "com.a", "name": "A", "leaveAlone": true, "scrollSpeed": -2},
                         {"bundleID": "com.a", "name": "A again", "leaveAlone": false,
                          "scrollSpeed": 3}])"},
    });
    expectEveryKeyRequired<WheelPrefs>();
}

TEST(WheelPrefs, Defaults)
{
    // The complete object is compared, so a new setting needs its default added here. Mouse and
    // trackpad have the same nine keys, and their defaults differ in just two: the wheel direction
    // and scrolling line by line.
    EXPECT_EQ(encodeJson(WheelPrefs()), json(R"({
        "enabled": true, "acceleration": "macOS", "pointerSpeed": 1, "autoscroll": false,
        "perMouse": {}, "appRules": [],
        "modifiers": {"shift": "system", "control": "zoom", "option": "system", "command": "system"},
        "mouse": {"wheelDirection": "classic", "lineByLineScroll": true, "linesPerNotch": 3,
                  "horizontalReversed": false, "style": "steps", "distance": "lines",
                  "pixelsPerNotch": 60, "speed": 1, "acceleration": false},
        "trackpad": {"wheelDirection": "natural", "lineByLineScroll": false, "linesPerNotch": 3,
                     "horizontalReversed": false, "style": "steps", "distance": "lines",
                     "pixelsPerNotch": 60, "speed": 1, "acceleration": false}})"));
}

TEST(WheelPrefs, StrictDecoding)
{
    // Names are matched with their case, and counts must be whole numbers, so 60.5 pixels fails.
    // The profile below lacks its "pointerSpeed", and the one incomplete app rule lacks its
    // "scrollSpeed". The empty [] and {} fail because each has the kind of container that the
    // other key needs.
    expectBadValuesFail<WheelPrefs>({
        {"mouse.style", R"("Smooth")"},
        {"mouse.style", R"("linear")"},
        {"mouse.pixelsPerNotch", "60.5"},
        {"mouse.linesPerNotch", R"("3")"},
        {"trackpad.speed", "null"},
        {"acceleration", R"("MacOS")"},
        {"modifiers.control", R"("pinch")"},
        // A profile gets nothing filled in: every key must be there.
        {"perMouse", R"({"1:2": {"name": "M", "swapButtons": false,
            "scroll": {"wheelDirection": "classic", "lineByLineScroll": true, "linesPerNotch": 3,
                       "horizontalReversed": false, "style": "steps", "distance": "lines",
                       "pixelsPerNotch": 60, "speed": 1, "acceleration": false}}})"},
        {"perMouse", R"([])"},
        {"appRules", R"([{"bundleID": "com.a", "name": "A", "leaveAlone": true}])"},
        {"appRules", R"({})"},
    });
}

TEST(WheelPrefs, TheFirstRuleOfAnAppApplies)
{
    WheelPrefs prefs;
    // Both rules are for the same app but differ in every other field, so the name shows which one
    // was picked.
    prefs.appRules = {{"com.a", "first", false, 2.0}, {"com.a", "second", true, 3.0}};
    // The lookups run on the decoded copy, which shows that storing the rules keeps the order on
    // which the choice depends.
    const std::optional<WheelPrefs> read = decodeJson<WheelPrefs>(encodeJson(prefs));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->appRules, prefs.appRules);
    ASSERT_TRUE(read->ruleFor(QStringLiteral("com.a")));
    EXPECT_EQ(read->ruleFor(QStringLiteral("com.a"))->name, QStringLiteral("first"));
    // Identifiers are compared with their case, so the same letters in capitals find no rule.
    EXPECT_FALSE(read->ruleFor(QStringLiteral("COM.A")));
}

} // namespace
