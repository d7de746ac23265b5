#pragma once

#include "settings/coding_fwd.h"

#include <QMap>
#include <QStringList>

// The jump lists of the taskbar icons' menus. Stored under "jumpLists".
struct JumpListPrefs {
    bool enabled = true;
    // Bundle identifier -> paths of its pinned files, in pin order.
    QMap<QString, QStringList> pinned;
    bool folderAccessAsked = false;
};

TAVELIN_DECLARE_CODING(JumpListPrefs);
