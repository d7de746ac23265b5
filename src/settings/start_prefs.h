#pragma once

#include "settings/coding_fwd.h"
#include "settings/hot_key.h"

#include <QStringList>

// The start menu: its shortcut, what its search finds, its pinned and recent items. Stored
// under "start".
struct StartPrefs {
    bool enabled = true;
    HotKey hotKey{53, Mods::ctrl, std::nullopt};
    // Win (Command) pressed and let go alone opens Start: on by default where the system keeps
    // no shortcuts of that key for itself (defaultCommandTapOpens).
    bool commandTapOpens = defaultCommandTapOpens();
    bool showsUserName = true;
    bool findsApps = true;
    bool findsFiles = true;
    bool findsSettings = true;
    bool calculator = true;
    QStringList pinned;
    QStringList recent;
    QStringList recentSearches;

    // On where the key is free of the system's own shortcuts, as on a PC's desktop; off on the
    // Mac, where it has other uses alone, and without a platform.
    static bool defaultCommandTapOpens();
};

TAVELIN_DECLARE_CODING(StartPrefs);
