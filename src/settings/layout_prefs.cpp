#include "settings/layout_prefs.h"

#include "settings/json_coding.h"

namespace {

const auto layoutPrefsFields = std::tuple{
    field("enabled", &LayoutPrefs::enabled),
    field("winArrows", &LayoutPrefs::winArrows),
    field("instantDesktopSwitch", &LayoutPrefs::instantDesktopSwitch),
    field("ctrlArrowSnap", &LayoutPrefs::ctrlArrowSnap),
    field("nativeTiling", &LayoutPrefs::nativeTiling),
    field("ctrlShiftMovesDisplay", &LayoutPrefs::ctrlShiftMovesDisplay),
    field("moveToDesktopKeys", &LayoutPrefs::moveToDesktopKeys),
    field("keyboardSnap", &LayoutPrefs::keyboardSnap),
    field("snapToEdges", &LayoutPrefs::snapToEdges),
    field("snapToCorners", &LayoutPrefs::snapToCorners),
    field("dragToTopFills", &LayoutPrefs::dragToTopFills),
    field("moveAcrossDisplays", &LayoutPrefs::moveAcrossDisplays),
    field("fillSuggestions", &LayoutPrefs::fillSuggestions),
    field("layoutPicker", &LayoutPrefs::layoutPicker),
    field("greenButton", &LayoutPrefs::greenButton),
    field("ctrlAltThirds", &LayoutPrefs::ctrlAltThirds),
    field("gap", &LayoutPrefs::gap),
};

} // namespace

TAVELIN_FIELD_CODING(LayoutPrefs, layoutPrefsFields)
