#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"
#include "settings/shared_prefs.h"

#include <QRectF>
#include <QTemporaryDir>

#include <ostream>

// The process's settings store (see sharedPrefs).
inline PrefsStore& moverPrefs()
{
    return sharedPrefs();
}

// Failures show rectangles as numbers.
inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
         << ")";
}
