#pragma once

#include "settings/coding_fwd.h"
#include "settings/hot_key.h"

#include <QStringList>

// Remembered window arrangements per set of screens: when they are restored, the apps left
// alone and the four shortcuts. Stored under "windowMemory".
struct WindowMemoryPrefs {
    bool enabled = true;
    bool restoreWhenScreensChange = true;
    bool restoreAtLaunch = false;
    bool restoreWhenAppOpens = false;
    bool moveToSavedDesktop = false;
    QStringList ignoredApps;
    HotKey saveKey = HotKey::lettered(QStringLiteral("s"), 1, {Mods::ctrl, Mods::alt, Mods::win});
    HotKey restoreKey =
        HotKey::lettered(QStringLiteral("r"), 15, {Mods::ctrl, Mods::alt, Mods::win});
    HotKey pickerKey =
        HotKey::lettered(QStringLiteral("l"), 37, {Mods::ctrl, Mods::alt, Mods::win});
    HotKey cycleKey = HotKey::lettered(QStringLiteral("p"), 35, {Mods::ctrl, Mods::alt, Mods::win});
};

TAVELIN_DECLARE_CODING(WindowMemoryPrefs);
