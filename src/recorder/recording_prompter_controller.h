#pragma once

#include <QtGlobal>

// The teleprompter (capture role). Until the feature exists, the stand-in's commands log
// "Teleprompter: not available yet" and its answers are false. Main thread only.
class RecordingPrompterController {
public:
    RecordingPrompterController() = default;
    virtual ~RecordingPrompterController() = default;
    Q_DISABLE_COPY_MOVE(RecordingPrompterController)

    // The installed instance, else the stand-in.
    static RecordingPrompterController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(RecordingPrompterController* instance);

    virtual bool isVisible();
    virtual void show();
    virtual void hide();
};
