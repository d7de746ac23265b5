#pragma once

#include "recorder/recording_project.h"

#include <QImage>
#include <QString>

#include <optional>

namespace platform {
class SerialQueue;
}

// The package work of the editor: its save queue, the text of a failed save and saving a copy
// of the package elsewhere. Renaming and the Trash go through the recordings library.
namespace RecordingEditorFiles {

// The one serial queue of every project write and copy of all editors,
// "Tavelin.Recording.Editor.Save", made on first use.
platform::SerialQueue& saveQueue();

// Why a write of "project.json" into `package` failed, as the user is told: the package gone,
// the disk full, the folder read-only, else the write's own reason.
QString saveFailureText(const QString& package, const QString& error);

// Copies the package into `folder` with `project` as its "project.json": every plain file of
// the package (no links), into a hidden working folder that then takes the first free name of
// "<name>.tavelincapture", "<name> 2.tavelincapture"... The new package's path, or none with
// the reason in `error` (nothing is left behind then).
std::optional<QString> saveCopy(const RecordingProject& project, const QString& package,
                                const QString& folder, QString* error);

// Removes what a project save cut off by a crash left in `package`: the temporary files of
// "project.json" by their exact names (`RecordingPackage::isPartialOf`), regular files only,
// written before this process started, under the package's lock so that no save under way is
// touched. How many were removed.
int sweepSaveLeftovers(const QString& package);

// Copies the file `file` into `package` as prefix + "-" + 8 hexadecimal digits + "." + its
// extension in lower case ("png" without one), created anew (never replacing a file); the
// name, or none with the reason in `error`.
std::optional<QString> copyIntoPackage(const QString& file, const QString& package, const QString& prefix,
                                       QString* error);
// The same for a picture held in memory, written as PNG.
std::optional<QString> writeIntoPackage(const QImage& picture, const QString& package, const QString& prefix,
                                        QString* error);

// The last path component of `package` without its extension.
QString packageName(const QString& package);

} // namespace RecordingEditorFiles
