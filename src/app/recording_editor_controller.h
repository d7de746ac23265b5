#pragma once

#include <QUrl>
#include <QtGlobal>

// The video editor (capture role). Until the feature exists, the stand-in logs "Video editor: not
// available yet" and answers with nothing. Main thread only.
class RecordingEditorController {
public:
    RecordingEditorController() = default;
    virtual ~RecordingEditorController() = default;
    Q_DISABLE_COPY_MOVE(RecordingEditorController)

    // The installed instance, else the stand-in.
    static RecordingEditorController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(RecordingEditorController* instance);

    virtual void open(const QUrl& project, bool exportSheet);
};
