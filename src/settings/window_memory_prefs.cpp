/*
 * Ties the window memory settings to the key texts of their JSON coding.
 */
#include "settings/window_memory_prefs.h"

#include "settings/json_coding.h"

namespace {

// Three kinds of value share this table: switches, the list of ignored apps and four HotKey
// shortcuts. Each goes by its text here, so two entries must not share one.
const auto windowMemoryPrefsFields = std::tuple{
    field("enabled", &WindowMemoryPrefs::enabled),
    field("restoreWhenScreensChange", &WindowMemoryPrefs::restoreWhenScreensChange),
    field("restoreAtLaunch", &WindowMemoryPrefs::restoreAtLaunch),
    field("restoreWhenAppOpens", &WindowMemoryPrefs::restoreWhenAppOpens),
    field("moveToSavedDesktop", &WindowMemoryPrefs::moveToSavedDesktop),
    field("ignoredApps", &WindowMemoryPrefs::ignoredApps),
    field("saveKey", &WindowMemoryPrefs::saveKey),
    field("restoreKey", &WindowMemoryPrefs::restoreKey),
    field("pickerKey", &WindowMemoryPrefs::pickerKey),
    field("cycleKey", &WindowMemoryPrefs::cycleKey),
};

} // namespace

TAVELIN_FIELD_CODING(WindowMemoryPrefs, windowMemoryPrefsFields)
