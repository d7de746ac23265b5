#pragma once

#include "settings/bar_prefs.h"

#include <QList>
#include <QString>

// A named taskbar look that the taskbar page offers as a swatch; not stored.
struct TaskbarPreset {
    QString id; // the translated display name, also the preset's identity
    TaskbarLook look = TaskbarLook::color;
    RGBA color;
    RGBA color2;
    double strength = 0.5;

    // Night, Ocean, Purple, Sunset and Forest, built once on first use.
    static const QList<TaskbarPreset>& all();
    // Whether the bar's look settings are this preset's: the same look, and unless it is a
    // glass look the same colour (and second colour for gradients) and an intensity within
    // 0.01 of the strength.
    bool matches(const BarPrefs& bar) const;
};
