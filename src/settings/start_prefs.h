#pragma once

#include "settings/coding_fwd.h"
#include "settings/hot_key.h"

#include <QStringList>

// The start menu: its shortcut, what its search finds, its pinned and recent items. Stored
// under "start".
struct StartPrefs {
    bool enabled = true;
    HotKey hotKey{53, Mods::ctrl, std::nullopt};
    bool commandTapOpens = false;
    bool showsUserName = true;
    bool findsApps = true;
    bool findsFiles = true;
    bool findsSettings = true;
    bool calculator = true;
    QStringList pinned;
    QStringList recent;
    QStringList recentSearches;
};

TAVELIN_DECLARE_CODING(StartPrefs);
