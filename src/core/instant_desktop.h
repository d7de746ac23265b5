#pragma once

#include <QtGlobal>

// Synthetic desktop-swipe gestures. Until the feature exists, the stand-in logs "Instant desktop
// switch: not available yet" and answers with nothing. Main thread only.
class InstantDesktop {
public:
    InstantDesktop() = default;
    virtual ~InstantDesktop() = default;
    Q_DISABLE_COPY_MOVE(InstantDesktop)

    // The installed instance, else the stand-in.
    static InstantDesktop& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(InstantDesktop* instance);

    virtual void post(int phase, double progress, double velocity);
};
