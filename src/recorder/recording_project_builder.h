#pragma once

#include "recorder/recording_error.h"
#include "recorder/recording_join.h"
#include "recorder/recording_manifest.h"
#include "recorder/recording_new_look.h"
#include "settings/recording_prefs.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <future>
#include <optional>

// Turns a finished take of the edit style into a project package in the recordings folder: the
// take's pieces joined into "recording.mov", the camera's into "camera.mov", the pointer log
// into "pointer.json", "keys.json" and the cursor pictures, a thumbnail and "project.json",
// all built in "project.tavelincapture" inside the take folder and moved to a free name only
// once complete. Every costly stage is noted in the take's manifest before the next begins,
// so a build cut off anywhere is finished by the next build of the same folder, and the take
// folder goes only once its package is in place and the manifest says so.
namespace RecordingProjectBuilder {

// The package under construction inside the take folder.
inline constexpr const char* workingPackage = "project.tavelincapture";
inline constexpr const char* screenMovie = "recording.mov";
inline constexpr const char* cameraMovie = "camera.mov";

// Where a build stands, as each stage begins.
enum class Stage { joining, cameraJoin, writingPackage, placing };

struct Options {
    // Where the package goes; empty for the recordings folder of the settings.
    QString destination;
    // The look the new project gets, with every part the project has a recording for.
    std::optional<RecordingNewLook> newLook;
    // The free space of a path (RecordingSpace::free unless set).
    std::function<std::optional<qint64>(const QString&)> freeSpace;
    // For tests: told as each stage begins, and the join's writer fault.
    std::function<void(Stage)> stage;
    std::function<int(int fragment)> fragmentFault;
    // For tests: told each name in the take folder before the removal deletes it.
    std::function<void(const QString& name)> removing;
};

struct Result {
    // The package in its place.
    QString path;
    std::optional<RecordingError> error;
    QString why;
    // The take had been placed by an earlier build cut off while its folder was removed: the
    // folder is gone now and `path` is empty.
    bool placedBefore = false;
    // Ready once the take folder is gone. The package in place and the take noted saved, the
    // build is done: the folder's pieces are deleted on a thread of its own meanwhile. Not
    // valid when no removal was begun.
    std::shared_future<void> removed;
};

Result build(const QString& takeFolder, const RecordingPrefs& prefs, const Options& options = {});

// Whether a build moved the take's package into place and was cut off before it noted the take
// saved: the manifest says joined (the package complete, or the join finished), yet neither the
// package nor the joined movie is in the folder, and no plain save noted a file it moved out.
bool placedUnnoted(const QString& takeFolder, const RecordingManifest& manifest);

// The join a build runs: a QuickTime movie with each of the take's sounds a track of its own,
// so the editor sets their levels apart.
RecordingJoin::Options joinOptions();

} // namespace RecordingProjectBuilder
