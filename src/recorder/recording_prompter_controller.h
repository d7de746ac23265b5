#pragma once

#include <QObject>
#include <QtGlobal>

// Tells the views that show whether the teleprompter is shown when that changes, whichever
// controller is installed.
class RecordingPrompterNotifier final : public QObject {
    Q_OBJECT
signals:
    void visibilityChanged();
};

// The teleprompter (capture role). This base is the stand-in until the capture role installs its
// panel: its commands log "Teleprompter: not available yet" and its answers are false. Main
// thread only.
class RecordingPrompterController {
public:
    // Emits `visibilityChanged` after `isVisible` of the installed controller changed.
    static RecordingPrompterNotifier& notifier();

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
