#pragma once

#include "recorder/recording_camera_overlay.h"
#include "settings/recording_prefs.h"

#include <QSize>

#include <memory>

// The camera of a quick recording, drawn into its pictures: the bubble a fifth of the shorter
// side, its centre at 15 % from the left and 80 % from the top (kept inside the picture), in the
// camera look's shape, recording mirror and background effect, with the live person mask.
namespace RecordingCameraRecording {

RecordingCameraOverlay::Placement placement(QSize picture, const RecordingCameraLook& look);
// An overlay for pictures of that size at that frame rate, already placed.
std::shared_ptr<RecordingCameraOverlay> overlay(QSize picture, double fps,
                                                const RecordingCameraLook& look,
                                                RecordingCameraOverlay::Mask mask);

} // namespace RecordingCameraRecording
