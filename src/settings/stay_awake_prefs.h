#pragma once

#include "settings/coding_fwd.h"

#include <QtGlobal>

// Keeping the Mac awake with the lid closed. Stored under "stayAwake".
struct StayAwakePrefs {
    bool on = false;
    bool showIcon = true;
    qint64 cutoff = 5;
};

TAVELIN_DECLARE_CODING(StayAwakePrefs);
