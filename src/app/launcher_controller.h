#pragma once

#include <QtGlobal>

// The start menu. Until the feature exists, the stand-in logs "Launcher: not available yet" and
// answers with nothing. Main thread only.
class LauncherController {
public:
    LauncherController() = default;
    virtual ~LauncherController() = default;
    Q_DISABLE_COPY_MOVE(LauncherController)

    // The installed instance, else the stand-in.
    static LauncherController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(LauncherController* instance);

    virtual void toggle(bool focusSearch);
};
