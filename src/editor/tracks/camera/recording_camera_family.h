#pragma once

#include "editor/composition/recording_scene_families.h"

#include <memory>

// The camera track's part in every scene: the bubble's and the panels' painter, when a camera
// recording is drawn. Installed after the canvas, whose scale it sizes itself by.
std::shared_ptr<const RecordingSceneFamily> recordingCameraFamily();
