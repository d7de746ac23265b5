/*
 * Holds the switcher's settings as plain values, with the initialisers as defaults, and declares
 * the coding that the matching source file defines.
 */
#pragma once

#include "settings/coding_fwd.h"

// The Alt-Tab window switcher. Stored under "switcher".
struct SwitcherPrefs {
    bool enabled = true;
    bool showsMinimized = true;
    bool includeHidden = true;
    bool thumbnails = true;
    bool takesOverCmdTab = true;
    bool optionTabShowsApps = false;
    bool allDesktops = false;
    bool onlyCurrentDisplay = false;
    bool doubleTapCyclesApp = true;
};

TAVELIN_DECLARE_CODING(SwitcherPrefs);
