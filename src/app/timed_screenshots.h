#pragma once

#include <QtGlobal>

// Screenshots taken at a fixed interval. Until the feature exists, the stand-in never runs and
// its toggle logs "Timed screenshots: not available yet". Main thread only.
class TimedScreenshots {
public:
    TimedScreenshots() = default;
    virtual ~TimedScreenshots() = default;
    Q_DISABLE_COPY_MOVE(TimedScreenshots)

    // The installed instance, else the stand-in.
    static TimedScreenshots& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(TimedScreenshots* instance);

    virtual bool isRunning() { return false; }
    // Starts them when stopped, stops them when running.
    virtual void toggle();
};
