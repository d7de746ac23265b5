#pragma once

#include "settings/coding_fwd.h"

#include <QtGlobal>

// Hiding menu-bar status icons behind an arrow, and hiding the system menu bar. Stored
// under "menuBarIcons".
struct MenuBarPrefs {
    bool enabled = false;
    qint64 hideAfterSeconds = 10;
    bool hidesMacMenuBar = false;
};

TAVELIN_DECLARE_CODING(MenuBarPrefs);
