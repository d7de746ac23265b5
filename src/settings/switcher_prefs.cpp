/*
 * Ties the switcher's settings to the key texts of their JSON coding.
 */
#include "settings/switcher_prefs.h"

#include "settings/json_coding.h"

namespace {

// A member added to SwitcherPrefs needs a line here too, or the coding isn't told of it. The key
// text stands apart from the member's name.
const auto switcherPrefsFields = std::tuple{
    field("enabled", &SwitcherPrefs::enabled),
    field("showsMinimized", &SwitcherPrefs::showsMinimized),
    field("includeHidden", &SwitcherPrefs::includeHidden),
    field("thumbnails", &SwitcherPrefs::thumbnails),
    field("takesOverCmdTab", &SwitcherPrefs::takesOverCmdTab),
    field("optionTabShowsApps", &SwitcherPrefs::optionTabShowsApps),
    field("allDesktops", &SwitcherPrefs::allDesktops),
    field("onlyCurrentDisplay", &SwitcherPrefs::onlyCurrentDisplay),
    field("doubleTapCyclesApp", &SwitcherPrefs::doubleTapCyclesApp),
};

} // namespace

TAVELIN_FIELD_CODING(SwitcherPrefs, switcherPrefsFields)
