#pragma once

#include "core/action.h"

#include <QtGlobal>

// The recorder's commands (capture role). Until the feature exists, the stand-in logs "Recording
// flow: not available yet" and answers with nothing. Main thread only.
class RecordingFlow {
public:
    RecordingFlow() = default;
    virtual ~RecordingFlow() = default;
    Q_DISABLE_COPY_MOVE(RecordingFlow)

    // The installed instance, else the stand-in.
    static RecordingFlow& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(RecordingFlow* instance);

    virtual void perform(const Action& action);
};
