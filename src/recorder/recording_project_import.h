#pragma once

#include "recorder/recording_error.h"
#include "recorder/recording_new_look.h"
#include "recorder/recording_project.h"
#include "settings/recording_prefs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class FileCopy;
}

// Ordinary videos as projects: an MP4, MOV or M4V file copied as it is into a new package and
// described from its headers, and the "project.json" of a package whose project file is lost
// or damaged made again from the movie it holds.
namespace RecordingProjectImport {

// The extensions that can be imported, compared in lower case.
const QStringList& extensions();

struct Result {
    QString path;
    std::optional<RecordingError> error;
    // Why, naming the file, when it failed.
    QString why;
    // The name inside the package under which a repair kept the damaged project file.
    std::optional<QString> keptAs;
    // Whether a repair failed because the package, or its only movie, is a link (never followed).
    bool linked = false;
};

// A project of the movie `file` inside a package, under the name `name`: the first video's size
// turned upright by its display matrix (at least 2 a side), its frame rate (rounded, at most
// 120; 30 when not known), the file's duration and one audio track per sound stream. Fails
// with `noVideo` (and why) for a file without a usable video or duration.
std::optional<RecordingProject> describe(const QString& file, const QString& name, Result* failure);

struct ImportOptions {
    // Where the package goes; empty for the recordings folder of the settings.
    QString destination;
    // What copies the movie's bytes: none for the installed platform's, or a plain buffered
    // copy where no platform is installed.
    platform::FileCopy* fileCopy = nullptr;
    // The look the new project gets: its canvas and caption look only.
    std::optional<RecordingNewLook> newLook;
    // Asked between the steps and as the movie is copied (from the import's thread): true stops
    // the import, which removes its working package and fails with `stopped`.
    std::function<bool()> stopped;
};

// Copies `video` into a hidden working package in the destination, writes its project and
// thumbnail, and names the package after the video ("<name>.tavelincapture", never replacing
// anything). The source is never changed; on any failure the working package is removed.
// While it works, the working package is registered as running and its lock is held, so the
// library's sweep of abandoned imports leaves it alone. Once named, the package is complete.
Result importVideo(const QString& video, const RecordingPrefs& prefs, const ImportOptions& options = {});

// Whether `working` is the hidden working package of an import running in this process.
bool isRunning(const QString& working);

// Whether the editor opens a project's edits; false with the key at fault in `why` (may be null).
using EditsCheck = std::function<bool(const RecordingProject& project, QString* why)>;

// Writes a new "project.json" for the package from "recording.mov", else its first movie by
// name, with the side files it holds; the edits are the defaults. A project file that reads,
// is complete and whose edits pass `opens` (when given) is kept as it is. The damaged file is
// first kept beside it as "project.damaged-<n>.json" (the first free number; `keptAs` names
// it), and nothing is written when it cannot be. A movie that would not make a complete
// project fails the repair with the key at fault, so a repaired package always opens. Holds
// the package's lock.
Result repair(const QString& package, const EditsCheck& opens = {});

} // namespace RecordingProjectImport
