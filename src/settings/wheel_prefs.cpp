/*
 * Gives the wheel settings their keys for the JSON coding, and holds the trackpad's defaults and
 * the lookup of an application's rule. The tables nest: WheelPrefs contains the four smaller
 * types, and MouseProfile contains a DeviceScroll, so each type has a table of its own.
 */
#include "settings/wheel_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto deviceScrollFields = std::tuple{
    field("wheelDirection", &DeviceScroll::wheelDirection),
    field("lineByLineScroll", &DeviceScroll::lineByLineScroll),
    field("linesPerNotch", &DeviceScroll::linesPerNotch),
    field("horizontalReversed", &DeviceScroll::horizontalReversed),
    field("style", &DeviceScroll::style),
    field("distance", &DeviceScroll::distance),
    field("pixelsPerNotch", &DeviceScroll::pixelsPerNotch),
    field("speed", &DeviceScroll::speed),
    field("acceleration", &DeviceScroll::acceleration),
};

const auto wheelModifiersFields = std::tuple{
    field("shift", &WheelModifiers::shift),
    field("control", &WheelModifiers::control),
    field("option", &WheelModifiers::option),
    field("command", &WheelModifiers::command),
};

const auto mouseProfileFields = std::tuple{
    field("name", &MouseProfile::name),
    field("scroll", &MouseProfile::scroll),
    field("swapButtons", &MouseProfile::swapButtons),
    field("pointerSpeed", &MouseProfile::pointerSpeed),
};

const auto appMouseRuleFields = std::tuple{
    field("bundleID", &AppMouseRule::bundleID),
    field("name", &AppMouseRule::name),
    field("leaveAlone", &AppMouseRule::leaveAlone),
    field("scrollSpeed", &AppMouseRule::scrollSpeed),
};

// The mouse, the trackpad and the scroll of each profile are all DeviceScroll values, so a key
// changed in that table changes for all of them.
const auto wheelPrefsFields = std::tuple{
    field("enabled", &WheelPrefs::enabled),
    field("mouse", &WheelPrefs::mouse),
    field("trackpad", &WheelPrefs::trackpad),
    field("acceleration", &WheelPrefs::acceleration),
    field("pointerSpeed", &WheelPrefs::pointerSpeed),
    field("modifiers", &WheelPrefs::modifiers),
    field("autoscroll", &WheelPrefs::autoscroll),
    field("perMouse", &WheelPrefs::perMouse),
    field("appRules", &WheelPrefs::appRules),
};

} // namespace

DeviceScroll DeviceScroll::trackpadDefaults()
{
    // Starts from the mouse defaults and changes two members; the rest, such as 3 lines per notch,
    // follow the mouse.
    DeviceScroll scroll;
    scroll.wheelDirection = WheelDirection::natural;
    scroll.lineByLineScroll = false;
    return scroll;
}

const AppMouseRule* WheelPrefs::ruleFor(const QString& bundleID) const
{
    // Scans in stored order, so of two rules with one identifier the earlier wins. The result
    // points into appRules: use it before the list changes or the settings object goes.
    for (const AppMouseRule& rule : appRules) {
        if (rule.bundleID == bundleID)
            return &rule;
    }
    return nullptr;
}

TAVELIN_FIELD_CODING(DeviceScroll, deviceScrollFields)
TAVELIN_FIELD_CODING(WheelModifiers, wheelModifiersFields)
TAVELIN_FIELD_CODING(MouseProfile, mouseProfileFields)
TAVELIN_FIELD_CODING(AppMouseRule, appMouseRuleFields)
TAVELIN_FIELD_CODING(WheelPrefs, wheelPrefsFields)
