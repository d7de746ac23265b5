#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The recordings library window (capture role): shows it, selecting a recording when given.
// The window's controller installs itself at the capture role's start; without it the stand-in
// logs "Recordings library: not available yet". Main thread only.
class RecordingLibraryController {
public:
    RecordingLibraryController() = default;
    virtual ~RecordingLibraryController() = default;
    Q_DISABLE_COPY_MOVE(RecordingLibraryController)

    // The installed instance, else the stand-in.
    static RecordingLibraryController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(RecordingLibraryController* instance);
    // Whether anything but the stand-in is installed.
    static bool isInstalled();

    virtual void show(const std::optional<QString>& selecting);
};
