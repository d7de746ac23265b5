#pragma once

#include <QtGlobal>

// The screen recorder's toggles (capture role). Until the feature exists, the stand-in logs
// "Recorder: not available yet" and answers with nothing. Main thread only.
class Recorder {
public:
    Recorder() = default;
    virtual ~Recorder() = default;
    Q_DISABLE_COPY_MOVE(Recorder)

    // The installed instance, else the stand-in.
    static Recorder& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(Recorder* instance);

    virtual void toggle();
    virtual void toggleFullScreen();
};
