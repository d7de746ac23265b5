#pragma once

#include <QtGlobal>

// The snap-layout chooser. Until the feature exists, the stand-in logs "Snap layouts: not available
// yet" and answers with nothing. Main thread only.
class SnapLayouts {
public:
    SnapLayouts() = default;
    virtual ~SnapLayouts() = default;
    Q_DISABLE_COPY_MOVE(SnapLayouts)

    // The installed instance, else the stand-in.
    static SnapLayouts& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(SnapLayouts* instance);

    virtual void toggle();
};
