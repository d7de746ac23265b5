/*
 * Ties the Windows-key shortcuts and their switches to the key texts of the JSON coding.
 */
#include "settings/win_keys_prefs.h"

#include "settings/json_coding.h"

namespace {

// Most entries are whole HotKey values, while enabled and the two taskbarNumbers entries are plain
// switches. A shortcut added to the struct needs its line here as well.
const auto winKeysPrefsFields = std::tuple{
    field("enabled", &WinKeysPrefs::enabled),
    field("showDesktop", &WinKeysPrefs::showDesktop),
    field("explorer", &WinKeysPrefs::explorer),
    field("lock", &WinKeysPrefs::lock),
    field("run", &WinKeysPrefs::run),
    field("search", &WinKeysPrefs::search),
    field("settings", &WinKeysPrefs::settings),
    field("taskView", &WinKeysPrefs::taskView),
    field("emoji", &WinKeysPrefs::emoji),
    field("layoutPicker", &WinKeysPrefs::layoutPicker),
    field("hideAllWindows", &WinKeysPrefs::hideAllWindows),
    field("taskbarNumbers", &WinKeysPrefs::taskbarNumbers),
    field("taskbarNumbersOverMacShortcuts", &WinKeysPrefs::taskbarNumbersOverMacShortcuts),
};

} // namespace

TAVELIN_FIELD_CODING(WinKeysPrefs, winKeysPrefsFields)
