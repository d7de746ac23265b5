#pragma once

#include <QtGlobal>

// Saved window layouts, per screen set-up and per program. Until the feature exists, the stand-in
// logs "Window layouts: not available yet" and answers with nothing. Main thread only.
class WindowLayouts {
public:
    WindowLayouts() = default;
    virtual ~WindowLayouts() = default;
    Q_DISABLE_COPY_MOVE(WindowLayouts)

    // The installed instance, else the stand-in.
    static WindowLayouts& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(WindowLayouts* instance);

    virtual void saveAll();
    virtual void restoreAll(bool quiet);
    virtual void cycle();
    virtual void saveFrontApp();
    virtual void restoreFrontApp();
};
