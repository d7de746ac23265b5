#pragma once

#include "editor/recording_editor_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

// Project packages with a camera track for the camera family's tests.
namespace camera_testing {

// A package of `seconds` (its screen as `editor_testing::makePackage` makes it) with
// "camera.mov", 64 × 48 orange and blue stripes at ten pictures a second from recording time 0,
// as its camera track,
// and a scale of 0.25 pixels a point, so its bubble's margins and snap distance fit it.
// `cameraStart` is where the camera track starts on the recording's time line.
QString makeCameraPackage(const QString& folder, const QString& name, double seconds = 3,
                          const QJsonObject& edits = {}, double cameraStart = 0);

// The editor's model of such a package with `camera` as its camera style and `scenes` as its
// scenes, once loaded.
std::unique_ptr<RecordingEditorModel> openCamera(const QString& folder, const QString& name, const QJsonObject& camera,
                                                 const QJsonArray& scenes = {});

} // namespace camera_testing
