#include "settings/mouse_button_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto mouseActionFields = std::tuple{
    field("kind", &MouseAction::kind),
    field("hotKey", &MouseAction::hotKey, Presence::omittable),
    field("command", &MouseAction::command),
};

const auto buttonMappingFields = std::tuple{
    field("id", &ButtonMapping::id),
    field("button", &ButtonMapping::button),
    field("modifiers", &ButtonMapping::modifiers),
    field("press", &ButtonMapping::press),
    field("action", &ButtonMapping::action),
};

const auto holdButtonFields = std::tuple{
    field("mode", &HoldButtonPrefs::mode),
    field("button", &HoldButtonPrefs::button),
    field("swipeLeft", &HoldButtonPrefs::swipeLeft),
    field("swipeRight", &HoldButtonPrefs::swipeRight),
    field("swipeUp", &HoldButtonPrefs::swipeUp),
    field("swipeDown", &HoldButtonPrefs::swipeDown),
};

const auto mouseButtonFields = std::tuple{
    field("enabled", &MouseButtonPrefs::enabled),
    field("sideButtonsNavigate", &MouseButtonPrefs::sideButtonsNavigate),
    field("controlWheelZooms", &MouseButtonPrefs::controlWheelZooms),
    field("middleClickTaskbar", &MouseButtonPrefs::middleClickTaskbar),
    field("swapButtons", &MouseButtonPrefs::swapButtons),
    field("mappings", &MouseButtonPrefs::mappings),
    field("debounce", &MouseButtonPrefs::debounce),
    field("debounceMilliseconds", &MouseButtonPrefs::debounceMilliseconds),
    field("holdButton", &MouseButtonPrefs::holdButton),
    field("clickLock", &MouseButtonPrefs::clickLock),
    field("clickLockSeconds", &MouseButtonPrefs::clickLockSeconds),
    field("hidePointerWhileTyping", &MouseButtonPrefs::hidePointerWhileTyping),
    field("locatePointerWithControl", &MouseButtonPrefs::locatePointerWithControl),
};

} // namespace

TAVELIN_FIELD_CODING(MouseAction, mouseActionFields)
TAVELIN_FIELD_CODING(ButtonMapping, buttonMappingFields)
TAVELIN_FIELD_CODING(HoldButtonPrefs, holdButtonFields)
TAVELIN_FIELD_CODING(MouseButtonPrefs, mouseButtonFields)
