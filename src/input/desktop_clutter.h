#pragma once

#include <QtGlobal>

// Hides the desktop icons. Until the feature exists, the stand-in's commands log "Desktop icons:
// not available yet" and its answers are false. Main thread only.
class DesktopClutter {
public:
    DesktopClutter() = default;
    virtual ~DesktopClutter() = default;
    Q_DISABLE_COPY_MOVE(DesktopClutter)

    // The installed instance, else the stand-in.
    static DesktopClutter& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(DesktopClutter* instance);

    virtual bool hidden();
    virtual void setHidden(bool hidden);
};
