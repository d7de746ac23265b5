#pragma once

#include "settings/coding_fwd.h"
#include "settings/hot_key.h"

// The Windows-key shortcuts and the Win+1...9 taskbar shortcuts. Stored under "winShortcuts".
struct WinKeysPrefs {
    bool enabled = true;
    HotKey showDesktop = HotKey::lettered(QStringLiteral("d"), 2, Mods::win);
    HotKey explorer = HotKey::lettered(QStringLiteral("e"), 14, Mods::win);
    HotKey lock = HotKey::lettered(QStringLiteral("l"), 37, Mods::win);
    HotKey run = HotKey::lettered(QStringLiteral("r"), 15, Mods::win);
    HotKey search = HotKey::lettered(QStringLiteral("s"), 1, Mods::win);
    HotKey settings = HotKey::lettered(QStringLiteral("i"), 34, Mods::win);
    HotKey taskView{48, Mods::win, std::nullopt};
    // The key that types ";" when the default is built; no letter, so it stays put.
    HotKey emoji = HotKey::onCharacter(QStringLiteral(";"), 47, Mods::win);
    HotKey layoutPicker = HotKey::lettered(QStringLiteral("z"), 6, Mods::win);
    HotKey hideAllWindows = HotKey::lettered(QStringLiteral("m"), 46, Mods::win);
    bool taskbarNumbers = true;
    bool taskbarNumbersOverMacShortcuts = false;
};

TAVELIN_DECLARE_CODING(WinKeysPrefs);
