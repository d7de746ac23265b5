#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"

// What Win+arrows do.
enum class WinArrowMode { desktops, snap };

template <> struct EnumNames<WinArrowMode> {
    static constexpr std::array table{
        std::pair{WinArrowMode::desktops, "desktops"},
        std::pair{WinArrowMode::snap, "snap"},
    };
};

// What the green title-bar button offers.
enum class GreenButtonStyle { windows, mac };

template <> struct EnumNames<GreenButtonStyle> {
    static constexpr std::array table{
        std::pair{GreenButtonStyle::windows, "windows"},
        std::pair{GreenButtonStyle::mac, "mac"},
    };
};

// Window snapping from the keyboard and by dragging, moving windows between displays and
// desktops, the layout picker, the green button and the gap between snapped windows. Stored
// under "windowLayout".
struct LayoutPrefs {
    bool enabled = true;
    WinArrowMode winArrows = WinArrowMode::snap;
    bool instantDesktopSwitch = false;
    bool ctrlArrowSnap = false;
    bool nativeTiling = false;
    bool ctrlShiftMovesDisplay = false;
    bool moveToDesktopKeys = true;
    bool keyboardSnap = true;
    bool snapToEdges = true;
    bool snapToCorners = true;
    bool dragToTopFills = true;
    bool moveAcrossDisplays = true;
    bool fillSuggestions = true;
    bool layoutPicker = true;
    GreenButtonStyle greenButton = GreenButtonStyle::windows;
    bool ctrlAltThirds = true;
    double gap = 0;
};

TAVELIN_DECLARE_CODING(LayoutPrefs);
