#pragma once

#include "settings/wheel_prefs.h"

#include <QtGlobal>

// Spreads the wheel's scroll requests over time. Until the feature exists, the stand-in does
// nothing (the tap then posts the wheel's own steps). Called on the event tap's thread.
class SmoothScroller {
public:
    SmoothScroller() = default;
    virtual ~SmoothScroller() = default;
    Q_DISABLE_COPY_MOVE(SmoothScroller)

    // The installed instance, else the stand-in.
    static SmoothScroller& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Before the tap runs.
    static void install(SmoothScroller* instance);

    // Adds a request of dy and dx pixels (the wheel's sign) in `style`; returns at once.
    virtual void add(double dy, double dx, ScrollStyle style);
    // Drops what is left of the movement.
    virtual void stop();
};
