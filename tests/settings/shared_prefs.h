#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"

#include <QTemporaryDir>

// The process's settings store, created on a simulated desktop that lives as long as the
// process: the store keeps the scheduler it was made with, which must outlive every test.
inline PrefsStore& sharedPrefs()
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
