#pragma once

#include "settings/recording_prefs.h"

#include <QString>

// The shown names of the camera's shapes, sizes and background effects, in the words of the
// pickers that offer them.
namespace RecordingCameraLabels {

QString label(RecordingCameraShape shape);
QString label(RecordingCameraSize size);
QString label(RecordingCameraEffect effect);

} // namespace RecordingCameraLabels
