#pragma once

#include "recorder/recording_project.h"

#include <QString>

#include <optional>

namespace platform {
class SerialQueue;
}

// The package work of the editor: its save queue, the text of a failed save, renaming the
// package and sending it to the Trash, and saving a copy of it elsewhere. Renaming and the
// Trash take the recordings library's rules: a new name never replaces another package.
namespace RecordingEditorFiles {

// The one serial queue of every project write and copy of all editors,
// "Tavelin.Recording.Editor.Save", made on first use.
platform::SerialQueue& saveQueue();

// Why a write of "project.json" into `package` failed, as the user is told: the package gone,
// the disk full, the folder read-only, else the write's own reason.
QString saveFailureText(const QString& package, const QString& error);

enum class RenameProblem { none, emptyName, taken, failed };
struct Renamed {
    std::optional<QString> path;
    RenameProblem problem = RenameProblem::none;
};
// The name as a package's file name: trimmed, "/" and control characters turned into "-",
// leading dots dropped.
QString cleanName(const QString& name);
// Renames the package at `package` within its folder to the cleaned `name` with the package's
// extension, never replacing anything.
Renamed rename(const QString& package, const QString& name);
// Sends the package to the Trash; false when it stays where it was.
bool moveToTrash(const QString& package);

// Copies the package into `folder` with `project` as its "project.json": every plain file of
// the package (no links), into a hidden working folder that then takes the first free name of
// "<name>.tavelincapture", "<name> 2.tavelincapture"... The new package's path, or none with
// the reason in `error` (nothing is left behind then).
std::optional<QString> saveCopy(const RecordingProject& project, const QString& package,
                                const QString& folder, QString* error);

// The last path component of `package` without its extension.
QString packageName(const QString& package);
// The path with "." and ".." taken out and no trailing slash.
QString standardPath(const QString& path);

} // namespace RecordingEditorFiles
