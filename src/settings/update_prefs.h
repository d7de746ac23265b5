#pragma once

#include "settings/coding_fwd.h"

// Automatic update checks. Stored under "updates".
struct UpdatePrefs {
    bool automatic = true;
};

TAVELIN_DECLARE_CODING(UpdatePrefs);
