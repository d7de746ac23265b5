#pragma once

#include <QtGlobal>

// Synthetic desktop-swipe gestures: one call posts one gesture event pair. The window layer's
// swipe is the real one, installed by the application at start-up; without it, the stand-in
// logs "Instant desktop switch: not available yet" and posts nothing.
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
