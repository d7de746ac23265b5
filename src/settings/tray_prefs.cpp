/*
 * Lists the notification area's settings with their key texts for the JSON coding.
 */
#include "settings/tray_prefs.h"

#include "settings/json_coding.h"

namespace {

// The texts are what the coding knows the members by, so changing one parts it from values stored
// under the old text. notificationStyle is an enum, named through its EnumNames table.
const auto trayPrefsFields = std::tuple{
    field("calendarOnClockClick", &TrayPrefs::calendarOnClockClick),
    field("showSeconds", &TrayPrefs::showSeconds),
    field("volumeOverlay", &TrayPrefs::volumeOverlay),
    field("showKeyboardLanguage", &TrayPrefs::showKeyboardLanguage),
    field("notifications", &TrayPrefs::notifications),
    field("notificationCount", &TrayPrefs::notificationCount),
    field("calendarCollapsed", &TrayPrefs::calendarCollapsed),
    field("capturesCollapsed", &TrayPrefs::capturesCollapsed),
    field("showRecentCaptures", &TrayPrefs::showRecentCaptures),
    field("notificationStyle", &TrayPrefs::notificationStyle),
};

} // namespace

TAVELIN_FIELD_CODING(TrayPrefs, trayPrefsFields)
