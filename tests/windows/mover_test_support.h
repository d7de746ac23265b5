#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"

#include <QRectF>
#include <QTemporaryDir>

#include <ostream>

// The process's settings store, made on a simulated desktop that outlives every test: the store
// keeps the scheduler it was made with.
inline PrefsStore& moverPrefs()
{
    static PrefsStore& store = []() -> PrefsStore& {
        static QTemporaryDir root;
        static platform::SimDesktop desktop(root.path());
        static const std::unique_ptr<platform::Platform> platform =
            desktop.makePlatform(platform::Bundle::main());
        platform::ScopedPlatform installation(*platform);
        return PrefsStore::shared();
    }();
    return store;
}

// Failures show rectangles as numbers.
inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
         << ")";
}
