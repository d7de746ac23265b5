#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The recordings library window (capture role). Until the feature exists, the stand-in logs
// "Recordings library: not available yet" and answers with nothing. Main thread only.
class RecordingLibraryController {
public:
    RecordingLibraryController() = default;
    virtual ~RecordingLibraryController() = default;
    Q_DISABLE_COPY_MOVE(RecordingLibraryController)

    // The installed instance, else the stand-in.
    static RecordingLibraryController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(RecordingLibraryController* instance);

    virtual void show(const std::optional<QString>& selecting);
};
