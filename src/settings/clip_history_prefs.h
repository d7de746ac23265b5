#pragma once

#include "settings/coding_fwd.h"
#include "settings/hot_key.h"

#include <QtGlobal>

// The clipboard history: its shortcut, size and what it records. Stored under
// "clipboardHistory".
struct ClipHistoryPrefs {
    bool enabled = true;
    HotKey hotKey = HotKey::lettered(QStringLiteral("v"), 9, {Mods::ctrl, Mods::alt});
    qint64 maxItems = 100;
    bool keepImages = true;
    bool ignoreConcealed = true;
};

TAVELIN_DECLARE_CODING(ClipHistoryPrefs);
