#pragma once

#include "recorder/recording_project.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Project packages for the editor's tests: a real little movie and its project.
namespace editor_testing {

// "<folder>/<name>.tavelincapture" with "recording.mov" of `seconds` (160 × 96, 10 fps) and
// its project (edits: `edits` laid over the defaults). The package's path.
QString makePackage(const QString& folder, const QString& name, double seconds = 3,
                    const QJsonObject& edits = {});
// A real sound file of `seconds` of a quiet tone, as the recorder writes one.
void writeSound(const QString& path, double seconds = 1);
// Every file of the folder, at any depth, with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder);
RecordingProject readProject(const QString& package);

} // namespace editor_testing
