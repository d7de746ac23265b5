#include "settings/menu_bar_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto menuBarPrefsFields = std::tuple{
    field("enabled", &MenuBarPrefs::enabled),
    field("hideAfterSeconds", &MenuBarPrefs::hideAfterSeconds),
    field("hidesMacMenuBar", &MenuBarPrefs::hidesMacMenuBar),
};

} // namespace

TAVELIN_FIELD_CODING(MenuBarPrefs, menuBarPrefsFields)
